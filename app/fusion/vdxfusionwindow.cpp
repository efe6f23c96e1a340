// The normalisation window.
#include "app/fusion/vdxfusionwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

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

  auto* const row = new QHBoxLayout;
  row->setContentsMargins(5, 5, 5, 5);
  row->setSpacing(5);
  row->addWidget(posePanel_, 0);
  row->addWidget(canvas_, 1);
  row->addWidget(tabs_, 0);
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

void VDXFusionWindow::togglePosePanelView() { posePanel_->setVisible(posePanel_->isHidden()); }

void VDXFusionWindow::toggleShapeTableView() { shapeTable_->setVisible(shapeTable_->isHidden()); }

void VDXFusionWindow::toggleAttributeEditorView() {
  attributeEditor_->setVisible(attributeEditor_->isHidden());
}
