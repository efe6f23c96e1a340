// The logic of the slice editor.
#include "app/views/vdxsliceeditwidgetmediator.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <vector>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/views/vdxmodelkey.h"
#include "app/views/vdxmodelnames.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/widgets/vdxmenu.h"
#include "foundation/progresssubject.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

// The run counter starts at zero from its member initializer, and the lock starts off.
VDXSliceEditWidgetMediator::VDXSliceEditWidgetMediator(VDXSliceEditWidget& widget)
    : VDXSliceWidgetMediator(widget), commands_(*this, &widget), locked_(false) {
  // Actions come before menus because createMenus puts these actions into the Edit menu; in the
  // other order it would add unset pointers.
  createActions();
  createMenus();
}

VDXSliceEditWidgetMediator::~VDXSliceEditWidgetMediator() {
  // Tools end first, while the mediator still stands for them to reach.
  endTools();
  // Undoes the monitor registration made in initialize.
  if (tools_.snakeProgress != nullptr) tools_.snakeProgress->removeMonitor(*this);
}

void VDXSliceEditWidgetMediator::endRun() {
  // Only the step down to zero emits: with two runs begun, the first endRun leaves one and the
  // second emits runEnded.
  if (--runs_ == 0) emit runEnded();
}

void VDXSliceEditWidgetMediator::createActions() {
  // Wraps a condition so that every command built with it is also disabled while the lock is held.
  const auto unlocked = [this](auto condition) {
    return [this, condition] { return !locked_ && condition(); };
  };
  const auto some = [this] { return !selection_.emptySelection(); };
  const auto single = [this] { return !selection_.multipleSelection(); };
  // One item selected wholly, of a geometry that passes the test.
  const auto wholeOne = [this](bool (*geometryFits)(MPrimitive)) {
    // Takes a plain function pointer, so the capture-less lambdas below convert to it.
    return [this, geometryFits] {
      return !selection_.multipleSelection() && !selection_.partialSelection() &&
             geometryFits(selection_.selectionGeometry());
    };
  };
  const auto wholePolygon = wholeOne([](MPrimitive g) { return g == MPrimitive::Polygon; });
  const auto wholeContour =
      wholeOne([](MPrimitive g) { return g == MPrimitive::Polygon || g == MPrimitive::Polyline; });
  cancelAction_ =
      commands_.add({"Cancel", "", QKeySequence(Qt::Key_Escape), [this] { cancelTools(); }, {}});
  deleteAction_ = commands_.add({"Delete", "", QKeySequence(Qt::Key_Delete),
                                 [this] { onSection(tools_.removeSelection); }, unlocked(some)});
  editPointsAction_ =
      commands_.add({"Edit points", "", QKeySequence(Qt::Key_E), [this] { start(tools_.edition); },
                     unlocked([some, single] { return some() && single(); })});
  decimateAction_ =
      commands_.add({"Decimate", "", QKeySequence(),
                     [this] { onSection(tools_.decimateSelection); }, unlocked(some)});
  douglasPeuckerAction_ =
      commands_.add({"Decimate (Douglas-Peucker)", "", QKeySequence(),
                     [this] { start(tools_.douglasPeucker); }, unlocked(wholeContour)});
  changeOriginAction_ = commands_.add({"Change origin", "", QKeySequence(),
                                       [this] { start(tools_.reorigin); }, unlocked(wholePolygon)});
  resampleAction_ = commands_.add({"Resample", "", QKeySequence(Qt::Key_R),
                                   [this] { start(tools_.resampling); }, unlocked(wholePolygon)});
  fourierAction_ = commands_.add({"Smooth (Fourier)", "", QKeySequence(),
                                  [this] { start(tools_.fourier); }, unlocked(wholePolygon)});
  snakeAction_ = commands_.add({"Run Snake", "", QKeySequence(Qt::Key_S),
                                [this] { start(tools_.snake); }, unlocked(wholePolygon)});
  selectAllAction_ = commands_.add({"Select all", "", QKeySequence(Qt::CTRL | Qt::Key_A),
                                    [this] { onSection(tools_.selectAllModelItems); },
                                    unlocked([] { return true; })});
  splitAction_ = commands_.add({"Split contour", "", QKeySequence(),
                                [this] { start(tools_.split); }, unlocked(wholePolygon)});
  propertiesAction_ = commands_.add(
      {"Properties...", "", QKeySequence(), [this] { onSection(tools_.editSelectionProperties); },
       unlocked([this, single] {
         // This condition does not test for a non-empty selection, unlike Edit points.
         return single() && selection_.selectionGeometry() != MPrimitive::Polypoint;
       })});
  for (QAction* const action : commands_.actions())
    action->setEnabled(action == cancelAction_ || action == selectAllAction_);
}

void VDXSliceEditWidgetMediator::createMenus() {
  // A plain menu whose only content is the two model submenus added below.
  drawMenu_ = std::make_unique<QMenu>(QStringLiteral("Draw"));
  manualMenu_ = std::make_unique<VDXMenu>(QStringLiteral("Manual"), nullptr);
  automaticMenu_ = std::make_unique<VDXMenu>(QStringLiteral("Automatic"), nullptr);
  editMenu_ = std::make_unique<QMenu>(QStringLiteral("Edit"));
  selectMenu_ = std::make_unique<VDXMenu>(QStringLiteral("Select"), nullptr);
  convertMenu_ = std::make_unique<VDXMenu>(QStringLiteral("Convert"), nullptr);
  drawMenu_->addMenu(manualMenu_.get());
  drawMenu_->addMenu(automaticMenu_.get());
  editMenu_->addActions({propertiesAction_, editPointsAction_, decimateAction_,
                         douglasPeuckerAction_, resampleAction_, changeOriginAction_, splitAction_,
                         fourierAction_, snakeAction_});
  // Edit and Convert stay off until a selection summary turns them on in updateEnabled.
  editMenu_->setEnabled(false);
  convertMenu_->setEnabled(false);
  // Each list is taken when its menu is about to show: a right-click
  // costs nothing per model.
  const auto listed = [this](std::vector<VDXMenu::Entry> (*entries)(const StackSlice&)) {
    return [this, entries] {
      return getCanvas().hasSlice() ? entries(getCanvas().getSlice())
                                    : std::vector<VDXMenu::Entry>();
    };
  };
  manualMenu_->listOnShow(listed(&detail::stackModelEntries));
  automaticMenu_->listOnShow(listed(&detail::polygonModelEntries));
  selectMenu_->listOnShow(listed(&detail::sliceModelEntries));
  // The conversion list depends on the selection, so it goes through convertEntries rather than a
  // per-slice list.
  convertMenu_->listOnShow([this] { return convertEntries(); });
  // Each menu passes the chosen entry's key to its handler, which resolves it back to a model.
  VDXGuiGuard::connect(manualMenu_.get(), &VDXMenu::chosen, this,
                       &VDXSliceEditWidgetMediator::drawByHand);
  VDXGuiGuard::connect(automaticMenu_.get(), &VDXMenu::chosen, this,
                       &VDXSliceEditWidgetMediator::drawByThreshold);
  VDXGuiGuard::connect(selectMenu_.get(), &VDXMenu::chosen, this,
                       &VDXSliceEditWidgetMediator::selectModel);
  VDXGuiGuard::connect(convertMenu_.get(), &VDXMenu::chosen, this,
                       &VDXSliceEditWidgetMediator::convertSelection);
}

VDXSliceEditWidgetCanvas& VDXSliceEditWidgetMediator::getCanvas() {
  // The reference cast throws std::bad_cast if the base's canvas is not the slice editor's canvas.
  return dynamic_cast<VDXSliceEditWidgetCanvas&>(VDXImageWidgetMediator::getCanvas());
}

const VDXSliceEditWidgetCanvas& VDXSliceEditWidgetMediator::getCanvas() const {
  return dynamic_cast<const VDXSliceEditWidgetCanvas&>(VDXImageWidgetMediator::getCanvas());
}

VDXSliceEditWidgetStatusBar& VDXSliceEditWidgetMediator::getStatusBar() {
  return dynamic_cast<VDXSliceEditWidgetStatusBar&>(VDXImageWidgetMediator::getStatusBar());
}

const VDXSliceEditWidgetStatusBar& VDXSliceEditWidgetMediator::getStatusBar() const {
  return dynamic_cast<const VDXSliceEditWidgetStatusBar&>(VDXImageWidgetMediator::getStatusBar());
}

void VDXSliceEditWidgetMediator::initialize() {
  // Decimate, Douglas-Peucker and Properties are not added to the canvas, so they have no canvas
  // shortcut and run only from the menu.
  getCanvas().addActions({cancelAction_, deleteAction_, editPointsAction_, changeOriginAction_,
                          resampleAction_, snakeAction_, fourierAction_, selectAllAction_,
                          splitAction_});
  const VDXSliceEditToolMaker& makeTools =
      dynamic_cast<VDXSliceEditWidget&>(getWidget()).getToolMaker();
  // Without a tool maker, tools_ keeps its defaults; every command then checks for a missing tool
  // and does nothing.
  if (makeTools) tools_ = makeTools(*this);
  // The mediator relays the snake's progress until the destructor removes it.
  if (tools_.snakeProgress != nullptr)
    tools_.snakeProgress->addMonitor(static_cast<ProgressMonitor&>(*this));
  // The base set-up runs last, after the tools exist.
  VDXSliceWidgetMediator::initialize();
}

void VDXSliceEditWidgetMediator::setSlice(StackSlice& slice) {
  // Activates only an inactive selection tool, so showing one section after another does not
  // activate it twice.
  if (tools_.selection != nullptr && !tools_.selection->isActive()) tools_.selection->activate();
  // The base shows the section first: currentSelectionInfo reads the canvas's slice, so it must
  // come after.
  VDXSliceWidgetMediator::setSlice(slice);
  selectionChange(currentSelectionInfo());
}

void VDXSliceEditWidgetMediator::clear() {
  if (tools_.selection != nullptr && tools_.selection->isActive()) tools_.selection->deactivate();
  VDXSliceWidgetMediator::clear();
  // A default summary is empty, which turns Edit and Convert off and Select on.
  selectionChange(StackSliceSelectionInfo());
}

void VDXSliceEditWidgetMediator::requestLock(bool on) {
  // Set first so that updateEnabled already sees the new lock state.
  locked_ = on;
  // Locking keeps the old summary; unlocking takes a fresh one, since the selection may have
  // changed while the lock was held.
  if (on)
    updateEnabled();
  else
    selectionChange(currentSelectionInfo());
  // Emitted after the commands have followed the lock, as the header promises.
  emit lockRequested(on);
}

void VDXSliceEditWidgetMediator::addContextualMenuAction(QAction* action) {
  contextualActions_.append(action);
}

void VDXSliceEditWidgetMediator::selectionChange(const StackSliceSelectionInfo& info) {
  selection_ = info;
  updateEnabled();
}

void VDXSliceEditWidgetMediator::updateEnabled() {
  // Draw depends only on the lock. Edit needs a selection, Select needs none, and Convert needs a
  // single geometry across the selection.
  drawMenu_->setEnabled(!locked_);
  editMenu_->setEnabled(!locked_ && !selection_.emptySelection());
  selectMenu_->setEnabled(!locked_ && selection_.emptySelection());
  convertMenu_->setEnabled(!locked_ && selection_.homogeneousSelection());
  // The command table then takes its states from the conditions given in createActions.
  commands_.updateEnabled();
}

StackSliceSelectionInfo VDXSliceEditWidgetMediator::currentSelectionInfo() const {
  StackSliceSelectionInfo info;
  // With no section shown the summary stays empty.
  if (getCanvas().hasSlice()) info.setSlice(getCanvas().getSlice());
  return info;
}

void VDXSliceEditWidgetMediator::sliceItemSelectionEvent(VDXSliceItemSelectionEvent& event) {
  // The event is handled behind the GUI guard. It is taken only when it concerns the section shown
  // now; events for other sections are ignored.
  VDXGuiGuard::runDeferred([&] {
    const VDXSliceEditWidgetCanvas& canvas = getCanvas();
    if (canvas.hasSlice() && &event.getSlice() == &canvas.getSlice())
      selectionChange(event.getSelectionInfo());
  });
}

void VDXSliceEditWidgetMediator::onSection(const std::function<void()>& command) {
  // An empty command or a missing section leaves this as a no-op.
  if (command && getCanvas().hasSlice()) command();
}

void VDXSliceEditWidgetMediator::start(VDXSliceEditWidgetMediatorDelegate* tool) {
  // An active tool is not restarted, so pressing a shortcut again has no effect while the tool
  // runs.
  if (tool != nullptr && !tool->isActive() && getCanvas().hasSlice()) tool->activate();
}

void VDXSliceEditWidgetMediator::cancelTools() {
  // The selection is dropped only with a section shown; the tools below are stopped even without
  // one.
  onSection(tools_.cancelSelection);
  stopTools();
}

void VDXSliceEditWidgetMediator::stopTools() {
  for (const std::function<void()>& stop :
       {tools_.cancelCreation, tools_.cancelEdition, tools_.cancelSnake})
    if (stop) stop();
}

void VDXSliceEditWidgetMediator::onChosenModel(const QVariant& key,
                                               const std::function<void(Model&)>& command) {
  // The slice's stack is read when the entry is chosen, not when the menu was filled.
  if (!command || !getCanvas().hasSlice()) return;
  Stack* const stack = getCanvas().getSlice().getStack();
  // A menu is modal, but what it ran meanwhile may have deleted the model.
  Model* const model = stack != nullptr ? stackModelOfKey(*stack, key) : nullptr;
  // An unknown or deleted model's key resolves to null and runs nothing.
  if (model != nullptr) command(*model);
}

void VDXSliceEditWidgetMediator::drawByHand(const QVariant& model) {
  onChosenModel(model, [this](Model& chosen) {
    // The selection is cancelled before the tool starts, so a drawing begins with nothing
    // selected.
    onSection(tools_.cancelSelection);
    if (tools_.startCreation) tools_.startCreation(chosen);
  });
}

void VDXSliceEditWidgetMediator::drawByThreshold(const QVariant& model) {
  onChosenModel(model, [this](Model& chosen) {
    onSection(tools_.cancelSelection);
    if (tools_.startThresholding) tools_.startThresholding(chosen);
  });
}

void VDXSliceEditWidgetMediator::selectModel(const QVariant& model) {
  // The tools' function is passed as it is; if it is empty, onChosenModel returns early.
  onChosenModel(model, tools_.selectModelItems);
}

void VDXSliceEditWidgetMediator::convertSelection(const QVariant& model) {
  onChosenModel(model, tools_.convertSelection);
}

std::vector<VDXMenu::Entry> VDXSliceEditWidgetMediator::convertEntries() const {
  if (!getCanvas().hasSlice()) return {};
  // Uses a fresh summary of the shown section, taken when the menu is about to show, rather than
  // the stored one.
  return detail::conversionTargets(getCanvas().getSlice(),
                                   currentSelectionInfo().selectionGeometry());
}

bool VDXSliceEditWidgetMediator::contextMenuEvent(QContextMenuEvent* event) {
  VDXSliceEditWidgetCanvas& canvas = getCanvas();
  if (!canvas.hasSlice()) return false;
  // The popup lives on the stack; the submenus it shows are owned by the mediator and outlive it.
  QMenu popup(&canvas);
  popup.addMenu(drawMenu_.get());
  popup.addMenu(editMenu_.get());
  popup.addMenu(selectMenu_.get());
  popup.addMenu(convertMenu_.get());
  popup.addAction(deleteAction_);
  popup.addActions(contextualActions_);
  // Context menus are shown through the prompter.
  VDXPrompter::current().exec(popup, event->globalPos());
  // Returns true: a shown menu consumes the event.
  return true;
}

bool VDXSliceEditWidgetMediator::eventFilter(QObject* watched, QEvent* event) {
  // Only context-menu events on this mediator's canvas are handled here; everything else goes to
  // the section view's filter.
  if (!hasCanvas() || watched != &VDXImageWidgetMediator::getCanvas() ||
      event->type() != QEvent::ContextMenu)
    return VDXSliceWidgetMediator::eventFilter(watched, event);
  // Stays true unless contextMenuEvent runs and returns false (no section), which lets the event
  // continue.
  bool consumed = true;
  VDXGuiGuard::run(&getWidget(),
                   [&] { consumed = contextMenuEvent(static_cast<QContextMenuEvent*>(event)); });
  return consumed;
}

// Called by owners and again by the destructor; tools already inactive are skipped, so a second
// call does nothing.
void VDXSliceEditWidgetMediator::endTools() {
  // The tools go with the mediator, and none may go while it runs: a
  // drawing is dropped, the others stop as they would on their own.
  for (VDXSliceEditWidgetMediatorDelegate* const tool :
       {tools_.edition, tools_.thresholding, tools_.douglasPeucker, tools_.split, tools_.resampling,
        tools_.reorigin, tools_.fourier, tools_.snake, tools_.creation, tools_.selection}) {
    if (tool == nullptr || !tool->isActive()) continue;
    VDXGuiGuard::runDeferred([&] {
      // The creation tool is cancelled through cancelCreation, which drops the drawing; it is
      // deactivated directly only when that callback is missing.
      if (tool == tools_.creation && tools_.cancelCreation)
        tools_.cancelCreation();
      else
        tool->deactivate();
    });
  }
}
