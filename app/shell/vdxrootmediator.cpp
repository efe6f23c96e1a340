// The logic of a root window.
#include "app/shell/vdxrootmediator.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <algorithm>
#include <typeinfo>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxslicedeletion.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/fusion/vdxspotextractionprocess.h"
#include "app/models/vdxanalysiswindow.h"
#include "app/models/vdxmodeldialog.h"
#include "app/models/vdxmodelexchangedialog.h"
#include "app/models/vdxmodelfilterdialog.h"
#include "app/registration/vdxregistrationwindow.h"
#include "app/render/vdxrenderingwindow.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/shell/vdxrootwindow.h"
#include "app/shell/vdxslicepropertiesdialog.h"
#include "app/shell/vdxstackannotationdialog.h"
#include "app/shell/vdxstackio.h"
#include "app/shell/vdxstackpropertiesdialog.h"
#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/blackwhitedoubleslider.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxmenu.h"
#include "app/widgets/vdxpreferencesdialog.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/typeerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "geometry/trimeshquery.h"
#include "stack/model.h"
#include "stack/stackreconstruction.h"
#include "stack/stackslice.h"

namespace {

// The number of the next line of "Quenta action1", counted over the whole
// run of the program.
int quentaLines = 0;

}  // namespace

// The view and widget pointers stay null until the window hands them over through the set methods
// and initialize. The create steps only make commands, so they can run here, before any widget
// exists.
VDXRootMediator::VDXRootMediator(VDXRootWindow& window)
    : stack_(nullptr),
      slice_(nullptr),
      sliceIndex_(0),
      window_(window),
      overview_(std::make_unique<VDXOverviewWidget>()),
      panorama_(nullptr),
      editor_(nullptr),
      statusBar_(nullptr),
      toolBar_(nullptr),
      sliceList_(nullptr),
      stackList_(nullptr),
      menuBar_(nullptr),
      commands_(*this, &window),
      initialized_(false),
      locked_(false),
      lockedSlice_(nullptr),
      closingStack_(nullptr) {
  createFileActions();
  createEditActions();
  createProcessActions();
  createAnalyzeActions();
}

VDXRootMediator::~VDXRootMediator() {
  // If this window holds a section's lock, an event for that section is sent as it goes, through
  // the deferred guard, so the lock is not left standing after the window.
  if (lockedSlice_ != nullptr) {
    VDXSliceLockEvent unlock(*lockedSlice_);
    VDXGuiGuard::runDeferred([&] { notifyEvent(unlock); });
  }
  // The status bar was added as a monitor only in initialize, so it is removed only when
  // initialized_ is set. Before that, editor_ and panorama_ may still be null.
  if (initialized_) {
    editor_->getMediator().removeMonitor(*statusBar_);
    panorama_->removeMonitor(*statusBar_);
  }
  // A listing the user closed has already deleted itself (WA_DeleteOnClose), which leaves its
  // QPointer null, and deleting null does nothing.
  for (const QPointer<QTextEdit>& listing : listings_) delete listing.data();
}

// --- Commands ---

QAction* VDXRootMediator::addCommand(VDXActionTable::Row row) {
  // A command whose window is not part of the program yet has no work: it
  // keeps its place in menus and tool bar, disabled, until its row gets
  // its work.
  if (!row.run) row.enabled = [] { return false; };
  return commands_.add(std::move(row));
}

void VDXRootMediator::createFileActions() {
  // The predicates capture this and read stack_ each time they are called, not when the row is
  // made, so one lambda serves every row that needs a stack.
  const auto hasStack = [this] { return stack_ != nullptr; };
  newWindowAction_ = addCommand({"New window", {}, {}, [this] { window_.newWindow(); }, {}});
  closeWindowAction_ = addCommand(
      {"Close window", {}, QKeySequence(Qt::CTRL | Qt::Key_W), [this] { window_.close(); }, {}});
  quitAction_ =
      addCommand({"Quit", {}, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { window_.quit(); }, {}});
  newStackAction_ = addCommand(
      {"New stack", "filenew", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { createStack(); }, {}});
  newStackFromFileAction_ =
      addCommand({"New stack from file", {}, {}, [this] { createStackFromFile(); }, {}});
  openStackAction_ = addCommand({"Open stack", "fileopen", QKeySequence(Qt::CTRL | Qt::Key_O),
                                 [this] { openStack(); }, {}});
  saveStackAction_ =
      addCommand({"Save stack", "filesave", QKeySequence(Qt::CTRL | Qt::Key_S),
                  [this] { saveStack(); }, [this] { return stack_ != nullptr && stack_->isModified(); }});
  saveStackAsAction_ = addCommand({"Save stack as...", {}, {}, [this] { saveStackAs(); }, hasStack});
  closeStackAction_ = addCommand({"Close stack", "fileclose", QKeySequence(Qt::CTRL | Qt::Key_C),
                                  [this] { closeStack(); }, hasStack});
  // openStackCount leaves out a stack that is being closed. With one stack in the server and that
  // stack closing, Close all turns off.
  closeAllStacksAction_ = addCommand(
      {"Close all", {}, {}, [this] { closeAllStacks(); }, [this] { return openStackCount() >= 1; }});
}

void VDXRootMediator::createEditActions() {
  const auto hasStack = [this] { return stack_ != nullptr; };
  const auto hasSlice = [this] { return slice_ != nullptr; };
  panoramaAction_ = addCommand(
      {"Display stack panorama", "panorama", {}, [this] { showPanorama(); }, {}});
  plainviewAction_ =
      addCommand({"Display single slice", "plainview", {}, [this] { showPlainview(); }, {}});
  // The group is a child of the mediator. It makes the two view commands exclusive, so checking
  // one unchecks the other. Single slice starts checked, which matches the editor being the view
  // shown first.
  auto* const views = new QActionGroup(this);
  for (QAction* const action : {panoramaAction_, plainviewAction_}) {
    action->setCheckable(true);
    views->addAction(action);
  }
  plainviewAction_->setChecked(true);
  // The command runs after its click has flipped the check, so isChecked is already the new state:
  // checked shows the overview, unchecked hides it. It needs a current section.
  overviewAction_ = addCommand({"Display overview", "overview", QKeySequence(Qt::Key_V),
                                [this] { overview_->setVisible(overviewAction_->isChecked()); },
                                hasSlice});
  overviewAction_->setCheckable(true);

  // First and last need only a stack. Next and previous also need a current section. isFirstSlice
  // and isLastSlice are false with no section, so with a stack but no section, First and Last are
  // enabled.
  firstSliceAction_ =
      addCommand({"Select first slice", "bottom", {}, [this] { setFirstSlice(); },
                  [this] { return stack_ != nullptr && !isFirstSlice(); }});
  lastSliceAction_ = addCommand({"Select last slice", "top", {}, [this] { setLastSlice(); },
                                 [this] { return stack_ != nullptr && !isLastSlice(); }});
  nextSliceAction_ = addCommand({"Select next slice", "up", {}, [this] { setNextSlice(); },
                                 [this] { return hasCurrentSlice() && !isLastSlice(); }});
  previousSliceAction_ =
      addCommand({"Select previous slice", "down", {}, [this] { setPreviousSlice(); },
                  [this] { return hasCurrentSlice() && !isFirstSlice(); }});

  // Undo and Redo follow the history of the current stack only. stackHistoryChange also adjusts
  // their state and tooltips whenever that history changes.
  undoAction_ = addCommand(
      {"Undo", "undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); },
       [this] { return stack_ != nullptr && stack_->history()->isUndoable(); }});
  redoAction_ = addCommand(
      {"Redo", "redo", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { redo(); },
       [this] { return stack_ != nullptr && stack_->history()->isRedoable(); }});
  editModelsAction_ =
      addCommand({"Edit models...", {}, {}, [this] { runStackModelsDialog(); }, hasStack});
  insertSliceAction_ = addCommand({"Insert slice...", {}, {}, [this] { insertSlice(); }, hasStack});
  deleteSliceAction_ = addCommand({"Delete slice", {}, {}, [this] { deleteSlice(); }, hasSlice});
  stackPropertiesAction_ = addCommand(
      {"Stack properties...", {}, {}, [this] { runStackPropertiesDialog(); }, hasStack});
  slicePropertiesAction_ = addCommand(
      {"Slice properties...", {}, {}, [this] { runSlicePropertiesDialog(); }, hasSlice});
  stackAnnotationAction_ = addCommand(
      {"Annotate stack...", "text", {}, [this] { runStackAnnotationDialog(); }, hasStack});
  sliceAnnotationAction_ = addCommand(
      {"Annotate slice...", "text", {}, [this] { runSliceAnnotationDialog(); }, hasSlice});
  preferencesAction_ =
      addCommand({"Preferences...", {}, {}, [this] { runPreferencesDialog(); }, {}});
}

// The windows of other parts of the program open from these rows.
void VDXRootMediator::createProcessActions() {
  const auto hasStack = [this] { return stack_ != nullptr; };
  const auto severalStacks = [this] { return openStackCount() > 1; };
  // The test of at least two sections matches the early return in registerCurrentStack, so the
  // command is never enabled for a stack the method would refuse.
  registerAction_ =
      addCommand({"Register", "registration", {}, [this] { registerCurrentStack(); },
                  [this] { return stack_ != nullptr && stack_->getNumSlices() > 1; }});
  reconstructAction_ = addCommand(
      {"Reconstruct", "threedimensions", {}, [this] { renderCurrentStack(); }, hasStack});
  findSpotsAction_ =
      addCommand({"Find spots", {}, {}, [this] { runSpotExtraction(); }, hasStack});
  // Normalize and Transfer models need more than one open stack, again leaving out a stack being
  // closed.
  normalizeAction_ = addCommand({"Normalize", {}, {}, [this] { runFusion(); }, severalStacks});
  transferModelsAction_ = addCommand(
      {"Transfer models...", {}, {}, [this] { runStackModelExchangeDialog(); }, severalStacks});
  filterModelsAction_ =
      addCommand({"Filter models...", {}, {}, [this] { runModelFilterDialog(); }, hasStack});
}

void VDXRootMediator::createAnalyzeActions() {
  runAnalysisAction_ = addCommand({"Run", {}, QKeySequence(Qt::CTRL | Qt::Key_M),
                                   [this] { runAnalysis(); }, [this] { return stack_ != nullptr; }});
  // This row gives no enabled test. enableActions also skips this command, so the lock does not
  // turn it off.
  quentaAction_ = addCommand({"Quenta action1", {}, {}, [this] { runQuentaAction1(); }, {}});
}

// Turns every command except Quenta action1, and the recent-stacks menu, on or off in one pass.
// The lock handling uses it.
void VDXRootMediator::enableActions(bool on) {
  recentStacksMenu_->setEnabled(on);
  for (QAction* const action : commands_.actions())
    if (action != quentaAction_) action->setEnabled(on);
}

void VDXRootMediator::updateActions() {
  // While a lock is held, the state set by enableActions stands. The rest of this method would
  // otherwise turn commands back on under the lock.
  if (locked_) return;
  recentStacksMenu_->setEnabled(true);
  // The three window commands are turned on explicitly, since enableActions may have turned them
  // off.
  for (QAction* const action : {newWindowAction_, closeWindowAction_, quitAction_})
    action->setEnabled(true);
  commands_.updateEnabled();
  // The stack and section annotation commands show "textplus" when their object has a non-empty
  // annotation and "text" otherwise. The same actions sit in the status bar.
  const auto annotationIcon = [](bool annotated) {
    return VDXIcon::get(annotated ? QStringLiteral("textplus") : QStringLiteral("text"));
  };
  stackAnnotationAction_->setIcon(
      annotationIcon(stack_ != nullptr && !stack_->getAnnotation().empty()));
  sliceAnnotationAction_->setIcon(
      annotationIcon(slice_ != nullptr && !slice_->getAnnotation().empty()));
}

int VDXRootMediator::openStackCount() const {
  // Example: with three stacks in the server and one in the middle of closing, the count is 2.
  return VDXStackServer::stackServer.getNumStacks() - (closingStack_ != nullptr ? 1 : 0);
}

bool VDXRootMediator::isFirstSlice() const {
  // The test compares addresses and needs a section and a non-empty stack. With no current section
  // it is false.
  return slice_ != nullptr && stack_->getNumSlices() > 0 && &stack_->getFirstSlice() == slice_;
}

bool VDXRootMediator::isLastSlice() const {
  return slice_ != nullptr && stack_->getNumSlices() > 0 && &stack_->getLastSlice() == slice_;
}

// --- Hand-over and set-up ---

void VDXRootMediator::setMenuBar(QMenuBar& menuBar) { menuBar_ = &menuBar; }

void VDXRootMediator::setStackListWidget(VDXStackListWidget& list) {
  // A change in the list's selection runs stackSelectionChange behind the GUI guard. That method
  // switches stacks only when exactly one stack is selected.
  stackList_ = &list;
  VDXGuiGuard::connect(&list, &VDXStackListWidget::selectionChanged, this,
                       &VDXRootMediator::stackSelectionChange);
}

void VDXRootMediator::setSliceListWidget(VDXSliceListWidget& list) {
  sliceList_ = &list;
  VDXGuiGuard::connect(&list, &VDXSliceListWidget::selectionChanged, this,
                       &VDXRootMediator::sliceSelectionChange);
}

void VDXRootMediator::setToolBar(QToolBar& toolBar) { toolBar_ = &toolBar; }

void VDXRootMediator::setRootWidget(VDXRootSliceEditWidget& editor) { editor_ = &editor; }

void VDXRootMediator::setStatusBar(VDXRootStatusBar& statusBar) {
  statusBar_ = &statusBar;
  // The status bar gets the same annotation actions, so its controls and the menus share state and
  // icons.
  statusBar.setStackAnnotationAction(stackAnnotationAction_);
  statusBar.setSliceAnnotationAction(sliceAnnotationAction_);
}

void VDXRootMediator::setPanorama(VDXPanorama& panorama) {
  panorama_ = &panorama;
  // Selecting a section in the panorama makes it current. Activating it also switches to the
  // single-section view through showPlainview(StackSlice&).
  VDXGuiGuard::connect(&panorama, &VDXPanorama::sliceSelected, this,
                       qOverload<StackSlice&>(&VDXRootMediator::setSlice));
  VDXGuiGuard::connect(&panorama, &VDXPanorama::sliceActivated, this,
                       qOverload<StackSlice&>(&VDXRootMediator::showPlainview));
}

void VDXRootMediator::initFileMenu(QMenu& menu) {
  // The submenu is owned by the mediator and has the window as parent. It is rebuilt each time it
  // is about to show, and choosing an entry opens that file.
  recentStacksMenu_ = std::make_unique<VDXMenu>(QStringLiteral("Recent stacks..."), &window_);
  VDXGuiGuard::connect(recentStacksMenu_.get(), &QMenu::aboutToShow, this,
                       &VDXRootMediator::updateRecentFilesMenu);
  VDXGuiGuard::connect(recentStacksMenu_.get(), qOverload<const QString&>(&VDXMenu::triggered),
                       this, qOverload<const QString&>(&VDXRootMediator::openStack));
  menu.addAction(newStackAction_);
  menu.addAction(newStackFromFileAction_);
  menu.addAction(openStackAction_);
  menu.addMenu(recentStacksMenu_.get());
  menu.addAction(saveStackAction_);
  menu.addAction(saveStackAsAction_);
  menu.addAction(closeStackAction_);
  menu.addAction(closeAllStacksAction_);
  menu.addSeparator();
  menu.addAction(newWindowAction_);
  menu.addAction(closeWindowAction_);
  menu.addSeparator();
  menu.addAction(quitAction_);
}

void VDXRootMediator::initEditMenu(QMenu& menu) {
  menu.addAction(undoAction_);
  menu.addAction(redoAction_);
  menu.addSeparator();
  menu.addActions({editModelsAction_, insertSliceAction_, deleteSliceAction_,
                   stackPropertiesAction_, slicePropertiesAction_, stackAnnotationAction_,
                   sliceAnnotationAction_});
  menu.addSeparator();
  menu.addAction(preferencesAction_);
}

void VDXRootMediator::initProcessMenu(QMenu& menu) {
  menu.addActions({registerAction_, reconstructAction_, transferModelsAction_, findSpotsAction_,
                   normalizeAction_, filterModelsAction_});
}

void VDXRootMediator::initAnalyzeMenu(QMenu& menu) {
  menu.addActions({runAnalysisAction_, quentaAction_});
}

void VDXRootMediator::initialize() {
  // Needs initFileMenu to have run, since updateActions uses the recent-stacks menu, and every
  // widget handed over through the set methods. The commands get their state before they enter the
  // tool bar.
  updateActions();
  toolBar_->addActions({openStackAction_, saveStackAction_, closeStackAction_, panoramaAction_,
                        plainviewAction_, registerAction_, reconstructAction_, undoAction_,
                        redoAction_, overviewAction_});

  // The grey-level slider goes in the tool bar after the first group of commands. It is handed to
  // the editor, with the tool bar and status bar, before editor_->initialize.
  auto* const greyLevels = new BlackWhiteDoubleSlider(toolBar_);
  toolBar_->addWidget(greyLevels);
  editor_->setBlackWhiteDoubleSlider(*greyLevels);
  editor_->setToolBar(*toolBar_);
  editor_->setStatusBar(statusBar_->getSliceEditWidgetStatusBar());
  editor_->initialize();
  VDXRootSliceEditWidgetMediator& editing = editor_->getMediator();
  // Slice properties and slice annotation are also offered in the editor's context menu.
  editing.addContextualMenuAction(slicePropertiesAction_);
  editing.addContextualMenuAction(sliceAnnotationAction_);
  VDXGuiGuard::connect(&editing, &VDXSliceWidgetMediator::canvasModeChanged, this,
                       &VDXRootMediator::setCanvasMode);
  VDXGuiGuard::connect(&editing, &VDXSliceEditWidgetMediator::lockRequested, this,
                       &VDXRootMediator::lockRequest);

  toolBar_->addActions(
      {firstSliceAction_, previousSliceAction_, nextSliceAction_, lastSliceAction_});
  // The status bar watches both the editor and the panorama. initialized_ then lets the destructor
  // remove both monitors.
  editing.addMonitor(*statusBar_);
  panorama_->addMonitor(*statusBar_);
  initialized_ = true;

  // The overview shares the editor's image server and starts hidden. A view change in the editor
  // moves the overview's frame, and moving the frame in the overview sets the editor's view
  // origin.
  overview_->initialize();
  overview_->setImageServer(editor_->getImageServer());
  overview_->hide();
  VDXGuiGuard::connect(editor_, &VDXImageWidget::viewChanged, overview_.get(),
                       &VDXOverviewWidget::setLocalView);
  VDXGuiGuard::connect(overview_.get(), &VDXOverviewWidget::localViewOriginChanged, editor_,
                       &VDXRootSliceEditWidget::setViewOrigin);
  // Closed by the user, the overview only hides: its command follows.
  connect(overview_.get(), &VDXOverviewWidget::hidden, overviewAction_,
          [this] { overviewAction_->setChecked(false); });

  VDXStackServer& server = VDXStackServer::stackServer;
  // Stacks open before this window was made are listed here. Later ones arrive through
  // stackOpenEvent.
  for (int i = 0; i < server.getNumStacks(); ++i) stackList_->addStack(*server.getStack(i));
}

// --- Current stack and section ---

void VDXRootMediator::setStack(VDXStack& stack, StackSlice* slice) {
  // Choosing the stack already current does nothing, and the slice argument is then ignored.
  if (&stack == stack_) return;
  // The old stack's history is disconnected, so its changes no longer touch this window's Undo and
  // Redo.
  if (stack_ != nullptr) disconnect(stack_->history(), nullptr, this, nullptr);
  stack_ = &stack;
  panorama_->setStack(stack);
  stackList_->setSelectedStack(stack);
  sliceList_->setStack(stack);
  // The section shown is chosen in this order: the one given, else the last segmented one when
  // findSlice gives an index above 0, else the first. Example: last segmented at index 4 shows
  // section 4; not found (-1) or index 0 shows the first.
  if (slice != nullptr) {
    setSlice(*slice);
  } else if (stack.getNumSlices() > 0) {
    // A stack shows first the section its user segmented last.
    const int last = stack.findSlice(stack.getLastSegmentedSlice());
    setSlice(last > 0 ? *stack.getSlice(last) : stack.getFirstSlice());
  } else {
    clearSlice();
  }
  updateStatusBarDisplay();
  updateActions();
  // The history is connected last, after the stack is set up, and its errors are reported through
  // the deferred path.
  VDXGuiGuard::connect(stack.history(), &VDXActionHistory::changed, this,
                       &VDXRootMediator::stackHistoryChange, VDXGuiGuard::Report::Deferred);
}

void VDXRootMediator::setSlice(StackSlice& slice) {
  Stack* const owner = slice.getStack();
  // A section that belongs to no stack is ignored.
  if (owner == nullptr) return;
  // A section of another stack switches stacks first. setStack calls back here with that section,
  // and then the owner matches stack_.
  if (stack_ == nullptr || owner != static_cast<Stack*>(stack_)) {
    setStack(dynamic_cast<VDXStack&>(*owner), &slice);
    return;
  }
  if (&slice != slice_) {
    slice_ = &slice;
    // If the section is not found (-1), the index becomes 0, so followCurrentSlice never starts
    // from a negative place.
    sliceIndex_ = std::max(stack_->findSlice(slice), 0);
    const VDXWaitCursor wait;
    sliceList_->setSelectedSlice(slice);
    editor_->setSlice(slice);
    panorama_->setSlice(slice);
    // The overview is given the editor's image server again before the new section, so both read
    // the section from the same server.
    overview_->setImageServer(editor_->getImageServer());
    overview_->setSlice(slice);
    updateStatusBarDisplay();
  }
  // Even when the same section is chosen again, the command states are refreshed.
  updateActions();
}

void VDXRootMediator::clearSlice() {
  slice_ = nullptr;
  sliceIndex_ = 0;
  editor_->clear();
  overview_->clear();
  // Without a section the overview command is unchecked, so it does not show as on while it is
  // disabled.
  overviewAction_->setChecked(false);
}

void VDXRootMediator::setFirstSlice() {
  if (stack_ != nullptr && stack_->getNumSlices() > 0) setSlice(stack_->getFirstSlice());
}

void VDXRootMediator::setLastSlice() {
  if (stack_ != nullptr && stack_->getNumSlices() > 0) setSlice(stack_->getLastSlice());
}

void VDXRootMediator::setNextSlice() {
  // Next and previous are called only with a current section. Their commands are disabled at the
  // last and first section respectively.
  if (slice_ != nullptr) setSlice(stack_->getNextSlice(*slice_));
}

void VDXRootMediator::setPreviousSlice() {
  if (slice_ != nullptr) setSlice(stack_->getPreviousSlice(*slice_));
}

void VDXRootMediator::followCurrentSlice() {
  // Runs after sections are inserted or deleted. The current section keeps its place if it is
  // still in the stack, otherwise findSlice gives -1.
  const int index = slice_ != nullptr ? stack_->findSlice(*slice_) : -1;
  if (index >= 0) {
    sliceIndex_ = index;
    sliceList_->setSelectedSlice(*slice_);
    panorama_->setSlice(*slice_);
    return;
  }
  // The current section left the stack (or there was none): the one now
  // at its place, else the last one, takes over.
  const int count = stack_->getNumSlices();
  if (count == 0) {
    clearSlice();
    updateStatusBarDisplay();
    updateActions();
    return;
  }
  // Example: with six sections and the one at index 2 deleted, index 2 now holds the section that
  // followed it. If the last of six was deleted, min(5, 4) picks the new last. slice_ is set to
  // null so that setSlice treats the choice as new, even when it is the same address.
  StackSlice& next = *stack_->getSlice(std::min(sliceIndex_, count - 1));
  slice_ = nullptr;
  setSlice(next);
}

void VDXRootMediator::updateStatusBarDisplay() {
  if (stack_ != nullptr) {
    // The "[*]" placeholder lets Qt show the modified mark from setWindowModified. The title is
    // the stack's file name, decoded from the local encoding.
    window_.setTitle(
        VDXShownText::name(QFile::decodeName(QByteArray::fromStdString(stack_->getFilename()))) +
        QStringLiteral("[*]"));
    window_.setWindowModified(stack_->isModified());
  } else {
    window_.setTitle(QString());
    window_.setWindowModified(false);
  }
  statusBar_->setStack(stack_ != nullptr ? VDXShownText::name(stack_->getName()) : QString());
  statusBar_->setSlice(slice_ != nullptr ? VDXShownText::name(slice_->getName()) : QString());
}

VDXStack* VDXRootMediator::selectedStack() const {
  const std::vector<VDXStack*> selected = stackList_->selectedStacks();
  // Only a single selection counts. With none or several, null is returned, and the selection
  // handlers and dialogs do nothing.
  return selected.size() == 1 ? selected.front() : nullptr;
}

StackSlice* VDXRootMediator::selectedSlice() const {
  const std::vector<StackSlice*> selected = sliceList_->selectedSlices();
  return selected.size() == 1 ? selected.front() : nullptr;
}

void VDXRootMediator::stackSelectionChange() {
  if (VDXStack* const stack = selectedStack()) setStack(*stack);
}

void VDXRootMediator::sliceSelectionChange() {
  if (StackSlice* const slice = selectedSlice()) setSlice(*slice);
}

// --- Stack commands ---

std::unique_ptr<VDXStackIO> VDXRootMediator::stackIO(Progress progress) const {
  auto io = std::make_unique<VDXStackIO>(&window_);
  // Progress goes to the status bar only for open, save and close. New stack and insert run with
  // no progress shown.
  if (progress == Progress::Shown) io->addMonitor(*statusBar_);
  return io;
}

void VDXRootMediator::takeStack(VDXStack* stack) {
  // A null result, when nothing was made or opened, leaves the current stack as it was.
  if (stack != nullptr) setStack(*stack);
}

void VDXRootMediator::createStack() { takeStack(stackIO(Progress::Hidden)->newStack()); }

void VDXRootMediator::createStackFromFile() {
  takeStack(stackIO(Progress::Hidden)->newStackFromFile());
}

void VDXRootMediator::openStack() { takeStack(stackIO(Progress::Shown)->openStack()); }

void VDXRootMediator::openStack(const QString& fileName) {
  takeStack(stackIO(Progress::Shown)->openStack(QFile::encodeName(fileName).toStdString()));
}

void VDXRootMediator::saveStack() {
  if (stack_ != nullptr) stackIO(Progress::Shown)->saveStack(*stack_);
}

void VDXRootMediator::saveStackAs() {
  if (stack_ != nullptr) stackIO(Progress::Shown)->saveStackAs(*stack_);
}

void VDXRootMediator::closeStack() {
  if (stack_ != nullptr) stackIO(Progress::Shown)->closeStack(*stack_);
}

void VDXRootMediator::closeAllStacks() {
  const std::unique_ptr<VDXStackIO> io = stackIO(Progress::Shown);
  // The stack the user kept is shown, the current one having perhaps
  // just closed.
  if (!io->closeAllStacks()) setStack(*io->keptStack());
}

void VDXRootMediator::insertSlice() {
  if (stack_ == nullptr) return;
  // A new section goes at the current section's index, or at 0 when there is no section or it is
  // not found.
  const int position = slice_ != nullptr ? std::max(stack_->findSlice(*slice_), 0) : 0;
  stackIO(Progress::Hidden)->insertSlice(*stack_, position);
}

void VDXRootMediator::deleteSlice() {
  if (stack_ == nullptr || slice_ == nullptr) return;
  const int position = stack_->findSlice(*slice_);
  if (position < 0) return;
  VDXStack& stack = *stack_;
  deleteSliceAsStep(stack, position);
  stack.setModified(true);
}

void VDXRootMediator::registerCurrentStack() {
  // The flag on the stack keeps a second registration window from opening on the same stack. Fewer
  // than two sections also returns early.
  if (stack_ == nullptr || stack_->getNumSlices() < 2 || stack_->registrationWindowOpen) return;
  // Shows itself and deletes itself when closed (with its stack at the
  // latest).
  (new VDXRegistrationWindow)->setStack(*stack_);
}

// --- Views ---

void VDXRootMediator::showPanorama() {
  const VDXWaitCursor wait;
  // Hiding one view and showing the other keeps exactly one on screen. The wait cursor covers the
  // time the shown view takes to load.
  editor_->hide();
  panorama_->show();
  updateStatusBarDisplay();
}

void VDXRootMediator::showPlainview() {
  const VDXWaitCursor wait;
  panorama_->hide();
  editor_->show();
  updateStatusBarDisplay();
}

void VDXRootMediator::showPlainview(StackSlice& slice) {
  setSlice(slice);
  // The view command is checked so the exclusive group matches the view now shown after a panorama
  // activation.
  plainviewAction_->setChecked(true);
  showPlainview();
}

void VDXRootMediator::setCanvasMode(CanvasMode mode) { panorama_->setCanvasMode(mode); }

// --- Undo ---

void VDXRootMediator::undo() {
  if (stack_ != nullptr) stack_->history()->undo();
}

void VDXRootMediator::redo() {
  if (stack_ != nullptr) stack_->history()->redo();
}

void VDXRootMediator::stackHistoryChange() {
  const VDXActionHistory* const history = stack_ != nullptr ? stack_->history() : nullptr;
  if (history != nullptr) {
    // The tooltips join the command text with the history's description, giving for example "Undo
    // " followed by what would be undone.
    undoAction_->setToolTip(undoAction_->text() + ' ' + history->getUndoDescription(false));
    redoAction_->setToolTip(redoAction_->text() + ' ' + history->getRedoDescription(false));
  }
  // A tool that records while it holds the lock must not open Undo under
  // it.
  if (locked_) return;
  undoAction_->setEnabled(history != nullptr && history->isUndoable());
  redoAction_->setEnabled(history != nullptr && history->isRedoable());
}

// --- Dialogs ---

void VDXRootMediator::runStackPropertiesDialog() {
  // The properties and annotation dialogs act on the list's single selection, not on stack_ or
  // slice_. With no single selection, nothing opens.
  VDXStack* const stack = selectedStack();
  if (stack == nullptr) return;
  VDXStackPropertiesDialog dialog(nullptr);
  dialog.setStack(*stack);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runSlicePropertiesDialog() {
  StackSlice* const slice = selectedSlice();
  if (slice == nullptr) return;
  VDXSlicePropertiesDialog dialog(nullptr);
  dialog.setSlice(*slice);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runStackAnnotationDialog() {
  VDXStack* const stack = selectedStack();
  if (stack == nullptr) return;
  VDXStackAnnotationDialog dialog(nullptr);
  dialog.setStack(*stack);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runSliceAnnotationDialog() {
  StackSlice* const slice = selectedSlice();
  if (slice == nullptr) return;
  VDXStackAnnotationDialog dialog(nullptr);
  dialog.setSlice(*slice);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::renderCurrentStack() {
  // Its own window from then on: it goes when it closes.
  if (stack_ != nullptr) VDXRenderingWindow::open(*stack_);
}

void VDXRootMediator::runStackModelExchangeDialog() {
  VDXModelExchangeDialog dialog(nullptr);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runStackModelsDialog() {
  if (stack_ == nullptr) return;
  // The models dialog has the window as parent. The other dialogs here are made without a parent.
  VDXModelDialog dialog(&window_);
  dialog.setStack(*stack_);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runSpotExtraction() {
  if (stack_ == nullptr) return;
  // Spot extraction works on the editor's canvas for the current stack.
  VDXSpotExtractionProcess process(&window_);
  process.setCanvas(editor_->getMediator().getCanvas());
  process.run(*stack_);
}

void VDXRootMediator::runModelFilterDialog() {
  if (stack_ == nullptr) return;
  VDXModelFilterDialog dialog;
  dialog.setStack(*stack_);
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::runFusion() { VDXFusionWindow::open(); }

void VDXRootMediator::runAnalysis() {
  if (stack_ != nullptr) VDXAnalysisWindow::open(*stack_);
}

void VDXRootMediator::runPreferencesDialog() {
  VDXPreferencesDialog dialog;
  VDXPrompter::current().exec(dialog);
}

void VDXRootMediator::updateRecentFilesMenu() {
  recentStacksMenu_->clear();
  for (const QString& file : VDXSettings::getRecentFilesList())
    recentStacksMenu_->addLiteralEntry(file);
  // A menu that pops up empty has no size: Qt then keeps its window off
  // the screen, also at every later popup, so the submenu would never show
  // again in this run. A disabled entry gives it one.
  if (recentStacksMenu_->isEmpty())
    recentStacksMenu_->addAction(QStringLiteral("No recent stacks"))->setEnabled(false);
}

// --- Section lock ---

void VDXRootMediator::lockRequest(bool on) {
  // Without a current section, no lock request is sent.
  if (slice_ == nullptr) return;
  VDXSliceLockEvent event(*slice_);
  event.setLockOn(on);
  // sliceLockEvent tells this window's own request from another window's by the event's sender.
  notifyEvent(event);
}

void VDXRootMediator::sliceLockEvent(VDXSliceLockEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    locked_ = e.isLockOn();
    // The window that asked keeps itself usable for the locking tool but disables its commands and
    // both lists. Every other window is disabled as a whole until the lock ends.
    if (e.getSender() == static_cast<VDXEventClient*>(this)) {
      lockedSlice_ = locked_ ? &e.getSlice() : nullptr;
      enableActions(!locked_);
      updateActions();
      stackList_->setEnabled(!locked_);
      sliceList_->setEnabled(!locked_);
    } else {
      window_.setEnabled(!locked_);
    }
  });
}

// --- Events ---

void VDXRootMediator::stackOpenEvent(VDXStackOpenEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    // Every window lists the new stack and refreshes its commands, since several of them count the
    // open stacks.
    stackList_->addStack(e.getStack());
    // Commands that count the open stacks follow in every window.
    updateActions();
  });
}

void VDXRootMediator::stackCloseEvent(VDXStackCloseEvent& e) {
  VDXStack& stack = e.getStack();
  // While closingStack_ is set, openStackCount leaves this stack out, although the server still
  // holds it.
  closingStack_ = &stack;
  VDXGuiGuard::runDeferred([&] {
    stackList_->removeStack(stack);
    // When the closing stack is the current one, the views are cleared, its history is
    // disconnected and stack_ is reset, leaving the window with no stack.
    if (&stack == stack_) {
      disconnect(stack.history(), nullptr, this, nullptr);
      sliceList_->clear();
      panorama_->clear();
      clearSlice();
      // The overview lets go of the image server together with the stack's images.
      overview_->removeImageServer();
      stack_ = nullptr;
      updateStatusBarDisplay();
    }
    updateActions();
  });
  closingStack_ = nullptr;
}

void VDXRootMediator::stackNameEvent(VDXStackNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (&e.getStack() == stack_) updateStatusBarDisplay();
  });
}

void VDXRootMediator::stackFileNameEvent(VDXStackFileNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (&e.getStack() == stack_) updateStatusBarDisplay();
  });
}

void VDXRootMediator::stackModifyEvent(VDXStackModifyEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    // Only the current stack's changes touch this window's commands and its modified mark.
    if (&e.getStack() != stack_) return;
    updateActions();
    window_.setWindowModified(stack_->isModified());
  });
}

void VDXRootMediator::sliceAnnotationEvent(VDXSliceAnnotationEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (&e.getSlice() == slice_) updateActions();
  });
}

void VDXRootMediator::sliceNameEvent(VDXSliceNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (&e.getSlice() == slice_) updateStatusBarDisplay();
  });
}

void VDXRootMediator::processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& a) {
  VDXGuiGuard::runDeferred([&] {
    // Changes to other stacks are ignored.
    if (stack_ == nullptr || a.getSlice().getStack() != static_cast<Stack*>(stack_)) return;
    // The lists and the panorama hold one cell per section: rebuilt.
    sliceList_->clear();
    sliceList_->setStack(*stack_);
    panorama_->clear();
    panorama_->setStack(*stack_);
    followCurrentSlice();
    updateActions();
  });
}

// --- Quenta action1 ---

void VDXRootMediator::runQuentaAction1() {
  // A window of its own, deleted when the user closes it or when this
  // window goes.
  auto* const text = new QTextEdit;
  text->setAttribute(Qt::WA_DeleteOnClose);
  text->setReadOnly(true);
  text->setWindowTitle(QStringLiteral("Quenta action1"));
  text->resize(400, 600);
  // Listings the user already closed are pruned before the new one is added, so the list does not
  // grow with null entries.
  listings_.removeAll(nullptr);
  listings_.append(text);
  text->show();
  VDXStackServer& server = VDXStackServer::stackServer;
  // Each open stack appends its lines, or its skip reason, to the same listing.
  for (int i = 0; i < server.getNumStacks(); ++i) runQuentaAction1(*server.getStack(i), *text);
}

void VDXRootMediator::runQuentaAction1(const Stack& stack, QTextEdit& text) {
  const QString name = VDXShownText::name(stack.getName());
  const auto skip = [&](const QString& why) {
    text.append(name + QStringLiteral(": ") + why + QStringLiteral("; skipped"));
  };
  const int cellModel = stack.findModel("cell");
  // A skipped stack gives one line, for example: name: no model "cell"; skipped.
  if (cellModel < 0) return skip(QStringLiteral("no model \"cell\""));
  const int spotModel = stack.findModel("spotBarycenters");
  if (spotModel < 0) return skip(QStringLiteral("no model \"spotBarycenters\""));

  // Both models are mapped through the same reconstruction of the stack. The cell model must come
  // out as a contour stack.
  const StackReconstruction<float> maps(stack);
  const std::unique_ptr<VertexStack<float>> cell = maps.apply(*stack.getModel(cellModel));
  auto* const contours = dynamic_cast<CurveStack<float>*>(cell.get());
  if (contours != nullptr)
    for (int i = contours->getHeight() - 1; i >= 0; --i)
      if (contours->level(i).getNumVertices() == 0) contours->remove(static_cast<unsigned int>(i));
  // A cell model whose contour levels are all empty is skipped like a missing model.
  if (contours == nullptr || contours->getHeight() == 0)
    return skip(QStringLiteral("model \"cell\" has no contours"));

  const std::unique_ptr<VertexStack<float>> spots = maps.apply(*stack.getModel(spotModel));
  runQuentaAction1(*contours, *spots, text);
}

void VDXRootMediator::runQuentaAction1(const Shape<float>& cell, const Shape<float>& spots,
                                       QTextEdit& text) {
  const auto* const contours = dynamic_cast<const CurveStack<float>*>(&cell);
  // A shape that is not a contour stack throws a TypeError that names the shape.
  if (contours == nullptr)
    throwError<TypeError>(
        "void VDXRootMediator::runQuentaAction1(const Shape<float>&, const Shape<float>&, "
        "QTextEdit&)",
        "The shape \"" + cell.getName() + "\" is not a contour stack");
  // The contours are resampled with 50 and 100, made into a triangle mesh, and the query then
  // finds the mesh point closest to each spot.
  const std::unique_ptr<TriMesh<float>> surface = contours->resample(50, 100)->toTriMesh(true);
  const TriMeshQuery<float> query(*surface);
  Vector<float> closest;
  for (ConstVertexIterator<float> it(spots); it.current() != nullptr; it++) {
    const float distance = query.closestPoint(*it.current(), closest);
    // One line per spot: the running number, then the distance to 6 significant digits, for
    // example "7 12.3457". The numbering continues across listings for the whole run.
    text.append(QString::number(++quentaLines) + ' ' + QString::number(distance, 'g', 6));
  }
}
