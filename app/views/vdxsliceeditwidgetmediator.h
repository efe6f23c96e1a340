// VDXSliceEditWidgetMediator: the logic of the slice editor: its commands
// and context menu, their enabled states following the section's
// selection, the editing tools they start, and the lock requests of
// running tools.
#pragma once

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "app/views/vdxsliceedittools.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "app/widgets/vdxactiontable.h"
#include "app/widgets/vdxmenu.h"
#include "stack/stacksliceselectioninfo.h"

class QContextMenuEvent;
class QMenu;
class VDXSliceEditWidget;
class VDXSliceEditWidgetCanvas;
class VDXSliceEditWidgetStatusBar;

// Commands (the first nine also on the canvas, so their shortcuts work in
// the window that holds it): "Cancel" (Escape), "Delete" (Delete), "Edit
// points" (E), "Change origin", "Resample" (R), "Run Snake" (S), "Smooth
// (Fourier)", "Select all" (Ctrl+A), "Split contour", and "Decimate",
// "Decimate (Douglas-Peucker)", "Properties...". With a selection summary
// of the section (single: not multiple; whole: not partial):
//   "Delete", "Decimate": something selected;
//   "Edit points": something selected, single;
//   "Properties...": single, geometry not Polypoint;
//   "Run Snake", "Smooth (Fourier)", "Change origin", "Resample",
//   "Split contour": single, geometry Polygon, whole;
//   "Decimate (Douglas-Peucker)": single, geometry Polygon or Polyline,
//   whole;
//   "Cancel", "Select all": always.
// At first only "Cancel" and "Select all" are on. The summary is taken
// afresh when a section is shown, follows the bus's selection events for
// that section, and is empty once the view is cleared.
//
// Context menu (through the prompter), only while a section is shown:
// "Draw" (always enabled) with "Manual" (every model of the stack) and
// "Automatic" (the Polygon models), "Edit" (the nine entries from
// "Properties..." to "Run Snake"; enabled with a selection), "Select" (the
// models with an item on the section; enabled without a selection),
// "Convert" (every model, each entry enabled when its own model's geometry
// is the selection's; enabled when the selection has one geometry),
// "Delete", then the contextual actions of the owner in the order added.
// Model lists have an entry per model, sorted by name case-sensitively,
// models of one name in the stack's order (detail::stackModelEntries):
// each entry carries its model, not its name, so that two models of one
// name, or one whose name is not valid UTF-8, are each reached. Each list
// is taken when its menu is about to show, so that a right-click costs
// nothing per model; a long one scrolls and is split into submenus of
// consecutive names (VDXMenu). The model chosen is acted on only while it
// is still one of the shown section's stack (nothing otherwise).
//
// Lock: a tool that must keep its section while it runs asks for the lock
// (requestLock(true)) and gives it back (requestLock(false)); the editor
// passes the request on (lockRequested) for its window to lock
// navigation. Meanwhile every command and menu but "Cancel" is disabled,
// since shortcuts reach the commands before any tool sees the key; giving
// the lock back enables them again from a fresh summary of the section.
//
// Tools: built in initialize() by the widget's tool maker (none: every
// command stays without effect). Choosing a model in "Manual" or
// "Automatic" first cancels the selection, then starts the tool. Commands
// that act on the section do nothing while none is shown; "Cancel" still
// stops a running drawing, vertex edition or snake run. The selection tool
// is active while a section is shown. Every active tool is ended before
// the mediator goes. GUI thread only; every command and handler runs
// behind the GUI guard.
//
// Runs: a tool's run (a snake, a filter with its dialog, a thresholding)
// is marked from beginRun() to endRun() (VDXToolRun pairs them). It may process events (the
// snake does, every fifth step; dialogs run loops of their own), so an
// owner that would destroy the editor meanwhile asks isRunning() first,
// stops the tools and waits for runEnded(): destroyed under a run, the
// editor would leave the run to return into freed tools.
class VDXSliceEditWidgetMediator : public VDXSliceWidgetMediator {
  Q_OBJECT

 public:
  explicit VDXSliceEditWidgetMediator(VDXSliceEditWidget& widget);
  ~VDXSliceEditWidgetMediator() override;

  VDXSliceEditWidgetCanvas& getCanvas();
  const VDXSliceEditWidgetCanvas& getCanvas() const;
  VDXSliceEditWidgetStatusBar& getStatusBar();
  const VDXSliceEditWidgetStatusBar& getStatusBar() const;

  // The commands onto the canvas, the tools built, the snake's progress
  // relayed, then the section view's set-up.
  void initialize() override;
  // Activates the selection tool, shows the section, takes its summary.
  void setSlice(StackSlice& slice) override;
  // Deactivates the selection tool, empties the view and the summary.
  void clear() override;

  // Emits lockRequested(on), after the commands' states have followed it.
  void requestLock(bool on);
  // A tool's run starts and ends; the last run to end emits runEnded().
  void beginRun() { ++runs_; }
  void endRun();
  bool isRunning() const { return runs_ > 0; }
  // What "Cancel" does to the tools besides the selection: a drawing is
  // dropped, a vertex edition ends, a running snake is asked to stop (its
  // run ends once the snake returns).
  void stopTools();
  // Ends every active tool: the drawing dropped (cancelCreation), the
  // others deactivated, the selection tool last. Owners call it, with no run under way, while
  // what the tools reach (the status bar, the receiver of the lock
  // requests) still stands; the destructor calls it too.
  void endTools();
  // Not owned; shown at the end of every context menu.
  void addContextualMenuAction(QAction* action);
  // Enables the commands and menus for the summary (see above).
  void selectionChange(const StackSliceSelectionInfo& info);
  void sliceItemSelectionEvent(VDXSliceItemSelectionEvent& event) override;

  // Shows the context menu; false (not consumed) without a section.
  bool contextMenuEvent(QContextMenuEvent* event);
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void lockRequested(bool on);
  // The last run under way has ended (its tool deactivated). Emitted
  // from the end of the run's scope, while the tool's handler is still on
  // the call stack: connect it queued only, since a direct receiver would
  // run inside the tool's scope (and an editor destroyed there would
  // leave the handler to return into freed tools).
  void runEnded();

 private:
  void createActions();
  void createMenus();
  void updateEnabled();
  StackSliceSelectionInfo currentSelectionInfo() const;
  // Runs a command of the tools while a section is shown.
  void onSection(const std::function<void()>& command);
  // Activates the tool unless it runs already (or is missing, or no
  // section is shown).
  void start(VDXSliceEditWidgetMediatorDelegate* tool);
  // Ends whatever the editing tools are doing and drops the selection
  // (Escape); not named cancel, which would override the progress relay's
  // own.
  void cancelTools();
  // Runs the command on the model of a menu entry's key while it is one
  // of the shown section's stack; nothing otherwise.
  void onChosenModel(const QVariant& key, const std::function<void(Model&)>& command);
  void drawByHand(const QVariant& model);
  void drawByThreshold(const QVariant& model);
  void selectModel(const QVariant& model);
  void convertSelection(const QVariant& model);
  // The stack's models, each enabled when it has the selection's
  // geometry; none without a section.
  std::vector<VDXMenu::Entry> convertEntries() const;

  VDXActionTable commands_;
  QAction* cancelAction_;
  QAction* deleteAction_;
  QAction* editPointsAction_;
  QAction* decimateAction_;
  QAction* douglasPeuckerAction_;
  QAction* changeOriginAction_;
  QAction* resampleAction_;
  QAction* fourierAction_;
  QAction* snakeAction_;
  QAction* selectAllAction_;
  QAction* splitAction_;
  QAction* propertiesAction_;
  std::unique_ptr<QMenu> drawMenu_;
  std::unique_ptr<VDXMenu> manualMenu_;
  std::unique_ptr<VDXMenu> automaticMenu_;
  std::unique_ptr<QMenu> editMenu_;
  std::unique_ptr<VDXMenu> selectMenu_;
  std::unique_ptr<VDXMenu> convertMenu_;
  VDXSliceEditTools tools_;
  QList<QAction*> contextualActions_;
  StackSliceSelectionInfo selection_;
  bool locked_;
  int runs_ = 0;
};
