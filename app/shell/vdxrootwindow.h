// VDXRootWindow: the program's main window: menus, tool bar, the browser of
// open stacks and their sections, the panorama or the single-section
// editor, and the status bar.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QToolBar;
class VDXPanorama;
class VDXRootBrowser;
class VDXRootMediator;
class VDXRootSliceEditWidget;
class VDXRootStatusBar;

// Several root windows can be open; all show the same open stacks, each
// with its own current stack. The window builds and lays out its parts,
// keeps its geometry ("rootWindow/pos", "rootWindow/size") and the
// visibility of its browser, tool bar and status bar
// ("rootWindow/browserVisible", ...) in the settings store at every
// change, and leaves everything else to its mediator.
//
// A root window is a top-level window that deletes itself when its close
// is accepted and when the event loop ends; the program deletes any left
// when it ends without one (VDXProgram).
//
// Closing: the last root window on the screen never just closes: closing
// it runs the quit procedure (quit()), which closes every open stack,
// asking about each modified one; any Cancel keeps the window, the stacks
// and their changes ("Exit canceled"). Closing one of several root windows
// closes that window only; the stacks stay open in the others. Closes that
// arrive together (a window manager's "close all", closes held back while
// a stack is read) are taken one at a time, so the last of them still
// runs the quit. A confirmed quit ends the program; a window at work that
// refuses to close (a registration over all sections) holds it back, the
// program standing as before the quit, until the window has gone: the
// quit then runs again and ends the program. The editor's
// tools end as "Cancel" ends them before anything of the window goes.
// While a tool's run is under way (a snake processing events, a tool's
// dialog), neither the window nor the stacks may go: a close or a quit
// then asks the tools to stop and takes effect once the run has
// returned. Nor does the window go while a nested event loop is under
// way (VDXNestedLoops: a context menu, the vertex edition's menu, a
// message box, a dialog, the status bar's repaint while a stack is read
// or written): its close shuts the menus, leaves a dialog to its answer
// and takes effect once the loop has returned. Closing the last window
// there still quits at once: the windows go only after the program's own
// event loop has ended. The window manager's close of a window that a
// modal dialog blocks never reaches it: Qt drops it. One made before the
// dialog came, held back by work that ended in the dialog (the reader's
// log after a read), is taken once the program is back at its own event
// loop with nothing asked and nothing running (VDXHeldCloses). A close or a
// quit that comes while the quit runs (a close held back while a stack is
// saved between two of its questions, or sent from code) is part of it
// (VDXClosingRun): it starts no second quit, and nothing more is asked
// once the user has cancelled.
//
// Dropped files (URLs of local files) are opened as stack files in drop
// order once the drop is over, each joining the open stacks; nothing open
// is closed or replaced, and a file that is not a readable stack file is
// named in the Error box.
class VDXRootWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and shows it, with "Ready." in the status bar.
  VDXRootWindow();
  ~VDXRootWindow() override;

  // Opens a stack file named on the command line; whatever fails is shown
  // in the Error box, and the window goes on.
  void startupOpenStack(const QString& fileName);
  // Closes every open stack, the newest first, through the stack front
  // end; false when the user cancelled one (it and the older ones stay).
  bool confirmQuit();

  VDXRootMediator& getMediator() const { return *mediator_; }
  VDXRootStatusBar& getStatusBar() const { return *statusBar_; }
  VDXRootBrowser& getBrowser() const { return *browser_; }
  VDXPanorama& getPanorama() const { return *panorama_; }
  VDXRootSliceEditWidget& getRootWidget() const { return *rootWidget_; }
  QToolBar& getToolBar() const { return *toolBar_; }

  // The root windows in existence.
  static int __numRootWindows;
  // The root windows that are top-level widgets, in the application's order.
  static QList<VDXRootWindow*> windows();
  // Set once a quit is confirmed and no window holds it back: from then
  // on every close is accepted.
  static bool __uponQuitting;

 public slots:
  // Another root window, of this one's size, at the stored position.
  void newWindow();
  // "Exiting application...", then every stack closed (confirmQuit) and
  // the event loop ended; or "Exit canceled" for a second.
  void quit();
  // appName, or appName + " - " + text; "[*]" in the text stands for the
  // modified mark.
  void setTitle(const QString& text);
  void toggleBrowser();
  void toggleToolBar();
  void toggleStatusBar();
  // The modal About box.
  void about();
  void openHomepage();
  void openPDFManual();
  void subscribeMailingList();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Counts the window from its construction to its destruction, also when
  // the construction fails half way.
  struct Count {
    Count() { ++__numRootWindows; }
    ~Count() { --__numRootWindows; }
    Count(const Count&) = delete;
    Count& operator=(const Count&) = delete;
  };

  // Shows or hides the part as asked and stores its visibility.
  void showPart(QWidget& part, const QString& key, bool visible);
  // When the editor of one of the windows runs a tool: stops its tools,
  // has `then` called once the run has returned, and answers true.
  bool waitForRunningTools(const QList<VDXRootWindow*>& windows, std::function<void()> then);
  // When a question's event loop is under way (VDXNestedLoops): closes its
  // menus, has `then` called once the last loop has returned, and answers
  // true.
  bool waitForNestedLoops(std::function<void()> then);
  // Closes in turn the top-level windows other than root windows, menus
  // and dialogs of a window, up to the first one at work that refuses to
  // go: then has `then` called once that one has gone (deleted) and
  // answers true.
  bool waitForBusyWindows(std::function<void()> then);
  // Another root window is on the screen (one whose close was accepted is
  // hidden until it goes).
  bool anotherWindowOpen() const;

  Count count_;
  QToolBar* toolBar_;
  VDXRootSliceEditWidget* rootWidget_;
  VDXPanorama* panorama_;
  VDXRootStatusBar* statusBar_;
  VDXRootBrowser* browser_;
  std::unique_ptr<VDXRootMediator> mediator_;
  // Connected while a close or a quit waits for a run to end.
  QMetaObject::Connection afterRun_;
  // Connected while a close waits for the questions' loops to return.
  QMetaObject::Connection afterLoops_;
  // Connected while a quit waits for a window at work to go.
  QMetaObject::Connection afterBusy_;
};
