// The interim window.
#include "app/shell/vdxinterimwindow.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <algorithm>

#include "app/core/vdxconfig.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackio.h"
#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "app/views/vdxslicewidgetstatusbar.h"
#include "app/widgets/blackwhitedoubleslider.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxwindowgeometry.h"

// The overview is a separate window owned through the unique pointer; the other views are owned by
// their Qt parents.
VDXInterimWindow::VDXInterimWindow(VDXImageServer& sectionServer)
    : sectionServer_(sectionServer),
      sliceList_(nullptr),
      panorama_(nullptr),
      greyLevels_(nullptr),
      sliceView_(nullptr),
      overview_(std::make_unique<VDXOverviewWidget>()),
      overviewAction_(nullptr),
      shownSlice_(nullptr) {
  setWindowTitle(appName);
  setWindowIcon(VDXIcon::get(QStringLiteral("veldra")));
  resize(VDXWindowGeometry(QStringLiteral("rootWindow"), 2.0 / 3.0).defaultSize());

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  sliceList_ = new VDXSliceListWidget(splitter);
  panorama_ = new VDXPanorama(splitter);
  panorama_->show();
  auto* toolBar = addToolBar(QStringLiteral("View"));
  greyLevels_ = new BlackWhiteDoubleSlider(toolBar);
  sliceView_ = new VDXSliceWidget(splitter);
  sliceView_->setToolBar(*toolBar);
  sliceView_->setBlackWhiteDoubleSlider(*greyLevels_);
  VDXImageWidgetStatusBar* statusBar = sliceView_->newStatusBar();
  sliceView_->setStatusBar(*statusBar);
  sliceView_->initialize();
  sliceView_->setImageServer(sectionServer_);
  // The grey-level slider is placed on the tool bar only after the slice view has been given it.
  toolBar->addWidget(greyLevels_);
  setStatusBar(statusBar);
  // The list as wide as its names, one column of thumbnails, the rest for
  // the section view.
  splitter->setSizes({160, 310, std::max(width() - 470, 300)});
  // Only the section view grows or shrinks when the window is resized.
  splitter->setStretchFactor(2, 1);
  setCentralWidget(splitter);

  overview_->initialize();
  overview_->setImageServer(sectionServer_);
  overviewAction_ = menuBar()->addMenu(QStringLiteral("View"))->addAction(QStringLiteral("Overview"));
  overviewAction_->setCheckable(true);
  // Closing the overview sends hidden, which toggles the action so its tick follows the window.
  connect(overviewAction_, &QAction::toggled, overview_.get(), &QWidget::setVisible);
  connect(overview_.get(), &VDXOverviewWidget::hidden, overviewAction_, &QAction::toggle);
  // The overview follows the slice view's visible area, and moving that area in the overview moves
  // the slice view's origin.
  VDXGuiGuard::connect(sliceView_, &VDXImageWidget::viewChanged, overview_.get(),
                       &VDXOverviewWidget::setLocalView);
  VDXImageWidgetMediator& sliceMediator = sliceView_->getMediator();
  VDXGuiGuard::connect(overview_.get(), &VDXOverviewWidget::localViewOriginChanged,
                       &sliceMediator, &VDXImageWidgetMediator::setViewOrigin);

  VDXGuiGuard::connect(sliceList_, &VDXSliceListWidget::selectionChanged, this,
                       &VDXInterimWindow::sliceSelectionChange);
  VDXGuiGuard::connect(panorama_, &VDXPanorama::sliceSelected, this, &VDXInterimWindow::showSlice);
  VDXGuiGuard::connect(panorama_, &VDXPanorama::sliceActivated, this,
                       &VDXInterimWindow::showSlice);
  // Ticking the action after the connection is made shows the overview through the toggled signal.
  overviewAction_->setChecked(true);
}

VDXInterimWindow::~VDXInterimWindow() {
  // The views let go of the images of the stacks' sections before the
  // stacks, and with them the panorama's image servers, go.
  panorama_->clear();
  sliceView_->clear();
  overview_->clear();
  sliceList_->clear();
  VDXStackServer& stacks = VDXStackServer::stackServer;
  while (stacks.getNumStacks() > 0) stacks.removeStack(*stacks.getStack(stacks.getNumStacks() - 1));
}

void VDXInterimWindow::openStack(const QString& fileName) {
  VDXStackIO io(this);
  // The name is turned into the local file-name encoding; if opening fails, no stack is shown.
  if (VDXStack* stack = io.openStack(QFile::encodeName(fileName).toStdString())) showStack(*stack);
}

void VDXInterimWindow::showStack(VDXStack& stack) {
  sliceList_->setStack(stack);
  panorama_->setStack(stack);
  // An empty stack fills the list and panorama but leaves the section views as they were.
  if (stack.getNumSlices() > 0) showSlice(stack.getFirstSlice());
}

void VDXInterimWindow::showSlice(StackSlice& section) {
  // shownSlice_ is set before the views are told, so a view that signals back to showSlice with
  // the same section returns here at once.
  if (&section == shownSlice_) return;
  shownSlice_ = &section;
  sliceView_->setSlice(section);
  overview_->setSlice(section);
  sliceList_->setSelectedSlice(section);
  panorama_->setSlice(section);
}

void VDXInterimWindow::sliceSelectionChange() {
  // Only a single selection shows a section; an empty or multiple selection keeps the section
  // shown.
  const std::vector<StackSlice*> selected = sliceList_->selectedSlices();
  if (selected.size() == 1) showSlice(*selected.front());
}
