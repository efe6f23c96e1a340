// The normalisation window.
#include "app/fusion/vdxfusionwindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxfusionwindowmediator.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/render/shapeviewerattributeseditor.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/widgets/vdxstatusbar.h"
#include "app/widgets/vdxwindowgeometry.h"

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
  auto* const row = new QHBoxLayout;
  row->setContentsMargins(5, 5, 5, 5);
  row->setSpacing(5);
  row->addWidget(poseArea_, 0);
  row->addWidget(canvas_, 1);
  row->addWidget(tabsArea_, 0);
  canvas_->installEventFilter(this);
  auto* const layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar);
  layout->addLayout(row, 1);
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
  // high it shows the whole scene, narrower it cuts the scene's sides.
  int room = width() - 15;
  for (const QWidget* const area : {static_cast<QWidget*>(poseArea_), static_cast<QWidget*>(tabsArea_)})
    if (!area->isHidden()) room -= area->minimumWidth() + 5;
  const int wanted = std::max(0, std::min(canvas_->height(), room));
  if (canvas_->minimumWidth() != wanted) canvas_->setMinimumWidth(wanted);
}

void VDXFusionWindow::toggleShapeTableView() { shapeTable_->setVisible(shapeTable_->isHidden()); }

void VDXFusionWindow::toggleAttributeEditorView() {
  attributeEditor_->setVisible(attributeEditor_->isHidden());
}
