// The normalisation window.
#include "app/fusion/vdxfusionwindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/core/vdxguiguard.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxfusionwindowmediator.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/render/shapeviewerattributeseditor.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/widgets/vdxstatusbar.h"
#include "app/widgets/vdxwindowgeometry.h"

namespace {

// The width at which a side area shows its panel whole: the panel's own,
// and a vertical scroll bar's when the panel is taller than the area.
int wholeWidth(const QScrollArea& area) {
  const QWidget& panel = *area.widget();
  int width = panel.sizeHint().width() + 2 * area.frameWidth();
  if (panel.minimumSizeHint().height() > area.maximumViewportSize().height())
    width += area.verticalScrollBar()->sizeHint().width();
  return width;
}

}  // namespace

VDXFusionWindow::VDXFusionWindow() : QWidget(nullptr) {
  attributeEditor_ = new ShapeViewerAttributesEditor(this);
  attributeEditor_->setImmediate(true);
  shapeTable_ = new VDXFusionWindowShapeTable(this);
  posePanel_ = new ViewerPosePanel(this);
  canvas_ = new ViewerCanvasGL(this);
  densityWidget_ = new VDXDensityMappingWidget(this);
  statusBar_ = new VDXStatusBar(this);
  mediator_ = std::make_unique<VDXFusionWindowMediator>(*this);

  mediator_->setAttributeEditor(*attributeEditor_);
  mediator_->setCanvas(*canvas_);
  mediator_->setShapeTable(*shapeTable_);
  mediator_->setPosePanel(*posePanel_);
  mediator_->setDensityMappingWidget(*densityWidget_);
  mediator_->setStatusBar(*statusBar_);
  mediator_->initialize();

  auto* const menuBar = new QMenuBar(this);
  mediator_->populateFusionMenu(*menuBar->addMenu(QStringLiteral("Normalize")));
  mediator_->populatePoseMenu(*menuBar->addMenu(QStringLiteral("Pose")));
  QMenu* const view = menuBar->addMenu(QStringLiteral("View"));
  using W = VDXFusionWindow;
  for (const auto& [text, toggle] :
       {std::pair{"Pose panel", &W::togglePosePanelView},
        std::pair{"Shape table", &W::toggleShapeTableView},
        std::pair{"Attribute panel", &W::toggleAttributeEditorView}}) {
    QAction* const action = view->addAction(QString::fromLatin1(text));
    action->setCheckable(true);
    action->setChecked(true);
    VDXGuiGuard::connect(action, &QAction::triggered, this, toggle);
  }

  tabs_ = new QTabWidget(this);
  auto* const shapesPage = new QWidget(tabs_);
  auto* const shapesLayout = new QVBoxLayout(shapesPage);
  shapesLayout->setSpacing(0);
  shapesLayout->setContentsMargins(0, 0, 0, 0);
  shapesLayout->addStretch(0);
  shapesLayout->addWidget(shapeTable_, 1);
  shapesLayout->addWidget(attributeEditor_, 0);
  tabs_->addTab(shapesPage, QStringLiteral("Shapes"));
  auto* const densityPage = new QWidget(tabs_);
  auto* const densityLayout = new QVBoxLayout(densityPage);
  densityLayout->addWidget(densityWidget_);
  tabs_->addTab(densityPage, QStringLiteral("Density maps"));

  // The panels beside the view scroll when the view needs their room.
  const auto sidePanel = [this](QWidget* panel) {
    auto* const area = new QScrollArea(this);
    area->setWidget(panel);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setMinimumWidth(kMinimumPanelWidth);
    return area;
  };
  poseArea_ = sidePanel(posePanel_);
  tabsArea_ = sidePanel(tabs_);
  row_ = new QHBoxLayout;
  row_->setContentsMargins(5, 5, 5, 5);
  row_->setSpacing(5);
  row_->addWidget(poseArea_, 0);
  row_->addWidget(canvas_, 1);
  row_->addWidget(tabsArea_, 0);
  canvas_->installEventFilter(this);
  auto* const layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar);
  layout->addLayout(row_, 1);
  layout->addWidget(statusBar_, 0);

  // The application's end closes the window, and so ends a run still
  // going before the event loop is gone.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
  VDXWindowGeometry geometry(QStringLiteral("fusionWindow"), 2.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this);
  setWindowTitle(QStringLiteral("Normalization"));
  setAttribute(Qt::WA_DeleteOnClose);
}

VDXFusionWindow::~VDXFusionWindow() { mediator_.reset(); }

VDXFusionWindow* VDXFusionWindow::open() {
  auto* const window = new VDXFusionWindow;
  window->show();
  return window;
}

void VDXFusionWindow::setFusionConfig(const VDXFusionConfig<float>& config) {
  mediator_->setFusionConfig(config);
}

void VDXFusionWindow::togglePosePanelView() {
  const bool show = posePanel_->isHidden();
  posePanel_->setVisible(show);
  poseArea_->setVisible(show);
  fitCanvas();
}

bool VDXFusionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas_ && event->type() == QEvent::Resize) fitCanvas();
  return QWidget::eventFilter(watched, event);
}

void VDXFusionWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCanvas();
}

void VDXFusionWindow::fitCanvas() {
  // The view draws a square as wide as its longer side: as wide as it is
  // high it shows the whole scene, narrower it cuts the scene's sides. So
  // the panels shown share what the row leaves beside a view as wide as it
  // is high, never less than their least width. The pose panel, a column
  // of fields of no use cut, takes first the width that shows it whole;
  // the tabs, whose tables scroll anyway, take the rest. A maximum width,
  // unlike a minimum, leaves the window free to narrow.
  const bool poseShown = !poseArea_->isHidden();
  const bool tabsShown = !tabsArea_->isHidden();
  const int shown = (poseShown ? 1 : 0) + (tabsShown ? 1 : 0);
  if (shown == 0) return;
  const int room = row_->contentsRect().width() - canvas_->height() - shown * row_->spacing();
  int poseCap = std::max(kMinimumPanelWidth, room);
  if (tabsShown)
    poseCap = std::clamp(wholeWidth(*poseArea_), kMinimumPanelWidth,
                         std::max(kMinimumPanelWidth, room - kMinimumPanelWidth));
  const int tabsCap = std::max(kMinimumPanelWidth, poseShown ? room - poseCap : room);
  for (const auto& [area, cap] : {std::pair{poseArea_, poseCap}, std::pair{tabsArea_, tabsCap}})
    if (area->maximumWidth() != cap) area->setMaximumWidth(cap);
}

void VDXFusionWindow::toggleShapeTableView() { shapeTable_->setVisible(shapeTable_->isHidden()); }

void VDXFusionWindow::toggleAttributeEditorView() {
  attributeEditor_->setVisible(attributeEditor_->isHidden());
}
