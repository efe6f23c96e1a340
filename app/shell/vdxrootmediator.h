// VDXRootMediator: the logic of one root window: its commands and menus,
// the current stack and section that its lists, panorama, editor, overview
// and status bar follow, the program-wide events it reacts to and the
// section lock of a running editing tool.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/core/canvasmode.h"
#include "app/core/vdxeventclient.h"
#include "app/widgets/vdxactiontable.h"

class Model;
class QAction;
class QMenu;
class QMenuBar;
class QTextEdit;
class QToolBar;
class Stack;
class StackSlice;
class VDXMenu;
class VDXOverviewWidget;
class VDXPanorama;
class VDXRootSliceEditWidget;
class VDXRootStatusBar;
class VDXRootWindow;
class VDXSliceListWidget;
class VDXStack;
class VDXStackIO;
class VDXStackListWidget;
template <class T>
class Shape;

// Every root window has one; all of them see the same open stacks
// (VDXStackServer::stackServer). The window hands over its parts (menu bar,
// lists, tool bar, editor, status bar, panorama), lets the mediator fill
// the "File", "Edit", "Process" and "Analyze" menus, then calls
// initialize(). The mediator owns its commands and the overview window.
//
// Current stack and section: none at first. A stack becomes current when
// the user picks it alone in the stack list or when a command of this
// window opens or creates it; it then shows the section named as its last
// segmented one when that is not its first section, else its first (none
// for a stack without sections). A section becomes current when picked
// alone in the section list, selected in the panorama or reached by the
// navigation commands. The current section always belongs to the current
// stack: when it leaves the stack (its deletion, the undo of its
// insertion, the redo of its deletion) the section now at its place
// becomes current, else the last one, else none. When the current stack
// closes, the window has no current stack until the user picks one.
//
// Commands are enabled by the rule of their row (updateActions). A command
// without work is one whose window another part of the program builds: it
// stands in its menu and tool bar, disabled, until its row is given its
// work (see createProcessActions and the "Edit models..." row).
//
// Section lock: while an editing tool of this window runs (the editor's
// lockRequested), a lock event goes to every window: this one disables
// its commands but "Quenta action1", its recent stacks and its lists,
// every other root window disables itself as a whole, and no window
// updates its commands until the lock is off.
//
// GUI thread only; every command, slot and bus handler runs behind the GUI
// guard, its Error box over the root window.
class VDXRootMediator : public QObject, private VDXEventClient {
  Q_OBJECT

 public:
  // Joins the event bus, makes the overview window and the commands.
  explicit VDXRootMediator(VDXRootWindow& window);
  // Gives back the section lock when an editing tool of this window still
  // holds it (the other windows would stay off for good), lets go of the
  // status bar as a monitor and destroys the overview window and the
  // listings of "Quenta action1".
  ~VDXRootMediator() override;

  void setMenuBar(QMenuBar& menuBar);
  void setStackListWidget(VDXStackListWidget& list);
  void setSliceListWidget(VDXSliceListWidget& list);
  void setToolBar(QToolBar& toolBar);
  void setRootWidget(VDXRootSliceEditWidget& editor);
  // The annotation commands become the default actions of its buttons.
  void setStatusBar(VDXRootStatusBar& statusBar);
  void setPanorama(VDXPanorama& panorama);

  void initFileMenu(QMenu& menu);
  void initEditMenu(QMenu& menu);
  void initProcessMenu(QMenu& menu);
  void initAnalyzeMenu(QMenu& menu);
  // The tool bar filled, the editor and the overview set up and wired,
  // the stacks already open listed (none becomes current).
  void initialize();

  VDXStack* getStack() const { return stack_; }
  StackSlice* getSlice() const { return slice_; }
  VDXOverviewWidget& getOverview() const { return *overview_; }
  // The commands, in the order of their rows.
  const QList<QAction*>& actions() const { return commands_.actions(); }
  VDXMenu& getRecentStacksMenu() const { return *recentStacksMenu_; }

  // Every command but "Quenta action1", and the recent stacks, at once.
  void enableActions(bool on);
  // Applies the enabling rules (nothing under the lock).
  void updateActions();
  // The window's title (the current stack's file name) and modified mark,
  // and the names in the status bar.
  void updateStatusBarDisplay();

  // Slots, so that each can also be reached by its name (invokeMethod, a
  // connection by signature); connections made in code run them through
  // the GUI guard.
 public slots:
  // Makes the stack current with the section given, or the one it shows
  // first; nothing when it is current already.
  void setStack(VDXStack& stack, StackSlice* slice = nullptr);
  // Makes the section current (and its stack, when another one is).
  void setSlice(StackSlice& slice);
  void setFirstSlice();
  void setNextSlice();
  void setPreviousSlice();
  void setLastSlice();

  // Stack commands through the stack front end, its boxes over the root
  // window; a stack opened or created becomes current.
  void createStack();
  void createStackFromFile();
  void openStack();
  // A file named on the command line, chosen among the recent stacks or
  // dropped on the window.
  void openStack(const QString& fileName);
  void saveStack();
  void saveStackAs();
  void closeStack();
  void closeAllStacks();
  // Before the current section, or first without one.
  void insertSlice();
  // The current section, as one undo step.
  void deleteSlice();

  void setCanvasMode(CanvasMode mode);
  void showPlainview();
  // A section activated in the panorama: current and shown in the editor.
  void showPlainview(StackSlice& slice);
  void showPanorama();

  void undo();
  void redo();
  void stackHistoryChange();

  // The model dialog on the current stack.
  void runStackModelsDialog();
  // The model transfer dialog over the open stacks.
  void runStackModelExchangeDialog();
  // The model filter dialog on the current stack.
  void runModelFilterDialog();
  void runStackPropertiesDialog();
  void runSlicePropertiesDialog();
  void runPreferencesDialog();
  // A registration window on the current stack, unless it has fewer than
  // two sections or shows in one already.
  void registerCurrentStack();
  // A 3-D rendering window on the current stack.
  void renderCurrentStack();
  // Spot extraction on the current stack, its threshold previewed on this
  // window's editor.
  void runSpotExtraction();
  // "Normalize": a new normalisation window, shown; it goes when it
  // closes.
  void runFusion();
  // An analysis window on the current stack.
  void runAnalysis();
  void runStackAnnotationDialog();
  void runSliceAnnotationDialog();

  void sliceSelectionChange();
  void stackSelectionChange();
  // Fills the recent-stacks submenu as it opens: one entry per recent
  // file, newest first, or the disabled entry "No recent stacks".
  void updateRecentFilesMenu();
  // Posts the section lock on the bus with this mediator as sender.
  void lockRequest(bool on);

  // For every open stack, the distance from each point of its model
  // "spotBarycenters" to the closed surface of its contour model "cell",
  // numbered on from the last listing, in a text window of its own.
  void runQuentaAction1();
  // One stack's listing; a stack without both models, or whose "cell"
  // has no contour, gets one line naming it and what it lacks.
  void runQuentaAction1(const Stack& stack, QTextEdit& text);
  // The listing of two shapes in 3-D: one line per vertex of `spots`, in
  // vertex order, with its distance to the closed surface (caps included)
  // of 50 levels of 100 points resampled from `cell`. A `cell` that is no
  // contour stack raises a TypeError, one without levels or with an empty
  // level the errors of the resampling; nothing is listed then.
  void runQuentaAction1(const Shape<float>& cell, const Shape<float>& spots, QTextEdit& text);

 private:
  void createFileActions();
  void createEditActions();
  void createProcessActions();
  void createAnalyzeActions();
  QAction* addCommand(VDXActionTable::Row row);

  // A front end whose boxes show over the root window, reporting to the
  // status bar when asked.
  enum class Progress { Shown, Hidden };
  std::unique_ptr<VDXStackIO> stackIO(Progress progress) const;
  void takeStack(VDXStack* stack);

  // The open stacks, not counting one that is closing.
  int openStackCount() const;
  bool hasCurrentSlice() const { return slice_ != nullptr; }
  bool isFirstSlice() const;
  bool isLastSlice() const;
  // The current section of the current stack, moved on when it left it.
  void followCurrentSlice();
  // The single stack or section selected in its list, or null.
  VDXStack* selectedStack() const;
  StackSlice* selectedSlice() const;
  // Forgets the current section and empties the views that showed it.
  void clearSlice();

  void stackOpenEvent(VDXStackOpenEvent& e) override;
  void stackCloseEvent(VDXStackCloseEvent& e) override;
  void stackNameEvent(VDXStackNameEvent& e) override;
  void stackFileNameEvent(VDXStackFileNameEvent& e) override;
  void stackModifyEvent(VDXStackModifyEvent& e) override;
  void sliceAnnotationEvent(VDXSliceAnnotationEvent& e) override;
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& a) override;
  void sliceLockEvent(VDXSliceLockEvent& e) override;
  void sliceNameEvent(VDXSliceNameEvent& e) override;

  VDXStack* stack_;
  StackSlice* slice_;
  // The index of the current section while it was in its stack.
  int sliceIndex_;
  VDXRootWindow& window_;
  std::unique_ptr<VDXOverviewWidget> overview_;
  VDXPanorama* panorama_;
  VDXRootSliceEditWidget* editor_;
  VDXRootStatusBar* statusBar_;
  QToolBar* toolBar_;
  VDXSliceListWidget* sliceList_;
  VDXStackListWidget* stackList_;
  QMenuBar* menuBar_;
  std::unique_ptr<VDXMenu> recentStacksMenu_;
  VDXActionTable commands_;

  QAction* newWindowAction_;
  QAction* closeWindowAction_;
  QAction* quitAction_;
  QAction* newStackAction_;
  QAction* newStackFromFileAction_;
  QAction* openStackAction_;
  QAction* saveStackAction_;
  QAction* saveStackAsAction_;
  QAction* closeStackAction_;
  QAction* closeAllStacksAction_;
  QAction* panoramaAction_;
  QAction* plainviewAction_;
  QAction* overviewAction_;
  QAction* undoAction_;
  QAction* redoAction_;
  QAction* editModelsAction_;
  QAction* insertSliceAction_;
  QAction* deleteSliceAction_;
  QAction* stackPropertiesAction_;
  QAction* slicePropertiesAction_;
  QAction* stackAnnotationAction_;
  QAction* sliceAnnotationAction_;
  QAction* preferencesAction_;
  QAction* firstSliceAction_;
  QAction* lastSliceAction_;
  QAction* nextSliceAction_;
  QAction* previousSliceAction_;
  QAction* registerAction_;
  QAction* reconstructAction_;
  QAction* findSpotsAction_;
  QAction* normalizeAction_;
  QAction* transferModelsAction_;
  QAction* filterModelsAction_;
  QAction* runAnalysisAction_;
  QAction* quentaAction_;

  // Set once initialize() has attached the status bar to the editor and
  // the panorama.
  bool initialized_;
  bool locked_;
  // The section locked by this window's editor, while it holds the lock.
  StackSlice* lockedSlice_;
  // The stack whose close event is being delivered.
  const VDXStack* closingStack_;
  // The text windows of "Quenta action1" still open.
  QList<QPointer<QTextEdit>> listings_;
};
