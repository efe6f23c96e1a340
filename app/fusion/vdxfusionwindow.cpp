// The normalisation window.
#include "app/fusion/vdxfusionwindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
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

// The width at which a side area shows its panel whole, given the width
// the panel needs: that, and a vertical scroll bar's when the panel is
// taller than the area.
int wholeWidth(const QScrollArea& area, int panelWidth) {
  const QWidget& panel = *area.widget();
  int width = panelWidth + 2 * area.frameWidth();
  if (panel.minimumSizeHint().height() > area.maximumViewportSize().height())
    width += area.verticalScrollBar()->sizeHint().width();
  return width;
}

}  // namespace

// The scroll area of a side panel. It asks for the width at which it shows
// its panel whole, as the window last told it, where that is more than a
// scroll area asks for: the width of a vertical scroll bar, when the
// panel needs one, comes on top of the panel's own.
class VDXFusionWindow::SideArea : public QScrollArea {
 public:
  explicit SideArea(QWidget* parent) : QScrollArea(parent), wholeWidth_(0) {}

  void setWholeWidth(int width) {
    if (width == wholeWidth_) return;
    wholeWidth_ = width;
    updateGeometry();
  }

  QSize sizeHint() const override {
    QSize hint = QScrollArea::sizeHint();
    hint.setWidth(std::max(hint.width(), wholeWidth_));
    return hint;
  }

 private:
  int wholeWidth_;
};

VDXFusionWindow::VDXFusionWindow() : QWidget(nullptr) {
  attributeEditor_ = new ShapeViewerAttributesEditor(this);
  attributeEditor_->setImmediate(true);
  shapeTable_ = new VDXFusionWindowShapeTable(this);
  posePanel_ = new ViewerPosePanel(this);
  viewBox_ = new QWidget(this);
  canvas_ = new ViewerCanvasGL(viewBox_);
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
  for (const auto& [text, toggle] : {std::pair{"Pose panel", &W::togglePosePanelView},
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
    auto* const area = new SideArea(this);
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
  row_->addWidget(viewBox_, 1);
  row_->addWidget(tabsArea_, 0);
  viewBox_->installEventFilter(this);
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
  if (watched == viewBox_ && event->type() == QEvent::Resize) {
    placeCanvas();
    fitCanvas();
  }
  return QWidget::eventFilter(watched, event);
}

void VDXFusionWindow::placeCanvas() {
  // The view draws a square as wide as its longer side: narrower than high
  // it would cut the scene's sides, so it is then only as high as it is
  // wide, in the middle of its room.
  const QRect room = viewBox_->rect();
  const int height = std::min(room.height(), room.width());
  canvas_->setGeometry(0, (room.height() - height) / 2, room.width(), height);
}

int VDXFusionWindow::tabsWidth() const {
  // The tabs' pages show whole at their least widths (their tables scroll
  // within them); the tab bar would rather scroll its titles.
  return std::max(tabs_->minimumSizeHint().width(), tabs_->tabBar()->sizeHint().width());
}

void VDXFusionWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCanvas();
}

void VDXFusionWindow::fitCanvas() {
  // Beside a view as wide as the row is high, the panels shown share the
  // rest, never less than their least width. Where that leaves them too
  // little to show whole, the view narrows for them down to
  // kMinimumViewWidth (and is then as high as it is wide, placeCanvas). The
  // pose panel, a column of fields of no use cut, takes first the width
  // that shows it whole; the tabs take the rest. Each area asks for its
  // whole width, which the layout gives it within its cap, the view taking
  // what is left. A maximum width, unlike a minimum, leaves the window free
  // to narrow.
  const bool poseShown = !poseArea_->isHidden();
  const bool tabsShown = !tabsArea_->isHidden();
  const int shown = (poseShown ? 1 : 0) + (tabsShown ? 1 : 0);
  if (shown == 0) return;
  const QRect row = row_->contentsRect();
  const int room = row.width() - shown * row_->spacing();
  const int poseWhole = poseShown ? wholeWidth(*poseArea_, posePanel_->sizeHint().width()) : 0;
  const int tabsWhole = tabsShown ? wholeWidth(*tabsArea_, tabsWidth()) : 0;
  const int panels =
      std::max(room - row.height(),
               std::min(poseWhole + tabsWhole, room - std::min(row.height(), kMinimumViewWidth)));
  int poseCap = std::max(kMinimumPanelWidth, panels);
  if (tabsShown)
    poseCap = std::clamp(poseWhole, kMinimumPanelWidth,
                         std::max(kMinimumPanelWidth, panels - kMinimumPanelWidth));
  const int tabsCap = std::max(kMinimumPanelWidth, poseShown ? panels - poseCap : panels);
  for (const auto& [area, whole, cap] :
       {std::tuple{poseArea_, poseWhole, poseCap}, std::tuple{tabsArea_, tabsWhole, tabsCap}}) {
    area->setWholeWidth(whole);
    if (area->maximumWidth() != cap) area->setMaximumWidth(cap);
  }
}

void VDXFusionWindow::toggleShapeTableView() { shapeTable_->setVisible(shapeTable_->isHidden()); }

void VDXFusionWindow::toggleAttributeEditorView() {
  attributeEditor_->setVisible(attributeEditor_->isHidden());
}
