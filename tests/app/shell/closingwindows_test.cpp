// Closing a root window while its editor's tool is at work: in the middle
// of a drawing, a vertex edition, a split, a thresholding band or a
// selection band, inside a tool's dialog, and while a snake runs on one
// section. The tool ends as Cancel ends it (a run first returns), nothing
// freed is reached (the sanitizer build sees any such read), and the other
// window and the stack stay as they were; closing the last window then
// quits as it always does. Likewise inside an event loop of the window's
// own, shown for real on the X server (the editor's context menu, the
// vertex edition's menu, the About box), and while the window reads a
// stack; and the window manager's close of a window under a dialog, which
// Qt drops.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdximageproxy.h"
#include "app/models/vdxanalysiswindow.h"
#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationstatusbar.h"
#include "app/registration/vdxregistrationwindow.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/discimage.h"
#include "support/menupathprompter.h"
#include "support/registrationstack.h"
#include "support/rootwindows.h"
#include "support/signalwait.h"
#include "support/viewtesting.h"
#include "support/windowmanagerclose.h"

namespace {

// Sends a probe to the window and runs `meanwhile` until the program has
// handled it, and with it everything the X server sent before; false after
// 30 seconds without it.
bool whileTheProgramReadsWhatWasSent(QWidget& window, const ProbeFilter& probes,
                                     const std::function<void()>& meanwhile) {
  const int before = probes.seen;
  sendProbe(&window);
  QElapsedTimer waiting;
  waiting.start();
  while (probes.seen == before && waiting.elapsed() < 30000) meanwhile();
  return probes.seen > before;
}

// Lets the program handle everything the X server sent it so far.
bool handlesWhatWasSent(QWidget& window, const ProbeFilter& probes) {
  return whileTheProgramReadsWhatWasSent(
      window, probes, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
}

// A read in the window that reports on in its status bar, which lets no
// user input through, until the program has read everything the X server
// sent it so far (the window manager's closes among it held back).
void readsOnUntilAllIsRead(VDXRootWindow& reading, const ProbeFilter& probes) {
  whileTheProgramReadsWhatWasSent(reading, probes, [&reading] {
    reading.getStatusBar().subjectProgressed(std::string("Reading..."));
  });
}

// Answers menus by their paths and our own dialogs from the script, or,
// when asked, shows them for real in the event loops of QMenu::exec and
// QDialog::exec; every other question stays scripted, so that none waits
// for a user.
class LoopsPrompter : public MenuPathPrompter {
 public:
  bool realMenus = false;
  bool realDialogs = false;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    if (!realMenus) return MenuPathPrompter::exec(menu, at);
    asked.push_back({"menu", menu.title(), QString()});
    return VDXPrompter::exec(menu, at);
  }
  int exec(QDialog& dialog) override {
    return realDialogs ? VDXPrompter::exec(dialog) : ScriptedPrompter::exec(dialog);
  }

  // Message boxes shown for real when set, each clicked once on the screen
  // with the next of `buttons` (Cancel when none is left), after the
  // program has handled what the X server sent it before; `answered` then
  // runs with the box's number (0 the first), before the program goes on.
  bool realMessages = false;
  std::function<void(int)> answered;

  QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget* parent,
                                      const QString& title, const QString& text,
                                      QMessageBox::StandardButtons choices,
                                      QMessageBox::StandardButton defaultButton,
                                      Qt::TextFormat format) override {
    if (!realMessages)
      return MenuPathPrompter::message(icon, parent, title, text, choices, defaultButton, format);
    asked.push_back({"message", title, text, format});
    const int number = messagesShown_++;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (!buttons.empty()) {
      answer = buttons.front();
      buttons.pop_front();
    }
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->text() != text) return;
      user.stop();
      EXPECT_TRUE(handlesWhatWasSent(*box, probes_));
      box->button(answer)->click();
    });
    user.start(0);
    const QMessageBox::StandardButton chosen =
        VDXPrompter::message(icon, parent, title, text, choices, defaultButton, format);
    if (answered) answered(number);
    return chosen;
  }

 private:
  int messagesShown_ = 0;
  const ProbeFilter probes_;
};

class ClosingWindows : public RootWindowTest {
 protected:
  // A stack of two sections on a dark disc, with the Polygon model "A"
  // holding a circle about the disc on the first section, unmodified and
  // without undo steps.
  void SetUp() override {
    auto made = std::make_unique<VDXStack>();
    made->setName("s");
    const ImageSourceFile source = discImageSource(dir / "disc.tif", DiscPicture{});
    for (int k = 0; k < 2; ++k) appendSlice(*made, &source).setName("s" + std::to_string(k));
    model = &appendModel(*made, MPrimitive::Polygon, "A");
    contour = &addItem(*model, *made->getSlice(0), circlePixels(40, 40.0, 100, 100));
    made->setModified(false);
    stack = &VDXStackServer::stackServer.addStack(std::move(made));
  }

  // The window shows the stack's first section, its image loaded, its
  // canvas at zoom 1 from the image's corner (canvas point = pixel).
  void show(VDXRootWindow& w) {
    w.getMediator().setStack(*stack);
    VDXImageProxy& proxy = canvas(w).getImageProxy();
    ASSERT_TRUE(waitForImage(proxy));
    canvas(w).setBestFitMode(false, false);
    canvas(w).setZoomFactor(1.0f);
    canvas(w).setViewOrigin(QPoint(0, 0));
  }

  static VDXRootSliceEditWidgetMediator& editor(VDXRootWindow& w) {
    return w.getRootWidget().getMediator();
  }
  static VDXSliceEditWidgetCanvas& canvas(VDXRootWindow& w) {
    return *w.getRootWidget().findChild<VDXSliceEditWidgetCanvas*>();
  }
  static void trigger(VDXRootWindow& w, const QString& command) {
    QAction* const action = findAction(editor(w), command);
    ASSERT_NE(action, nullptr) << command.toStdString();
    action->trigger();
  }
  // The editor's context menu, answered by the path ("Draw/Manual/A").
  void chooseFromMenu(VDXRootWindow& w, const QString& path) {
    menus.menuPaths.push_back(path);
    const QPoint at = canvas(w).rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas(w).mapToGlobal(at));
    QCoreApplication::sendEvent(&canvas(w), &event);
  }

  // The window is gone once the events posted by its close are handled.
  // A close handled while the status bar lets events through (a section
  // image arriving reports its progress there) waits for that to return,
  // so the window may go a round of events later.
  static bool goesOnceEventsAreHandled(QPointer<VDXRootWindow>& w) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (w.isNull()) return true;
    QSignalSpy gone(w.data(), &QObject::destroyed);
    return gone.wait(30000);
  }

  // The stack as it was: its contour alone, nothing to undo; the window
  // left over unlocked and drawing the stack without reaching anything
  // freed.
  void expectUntouched() {
    EXPECT_EQ(stack->getSlice(0)->getNumItems(), 1);
    EXPECT_EQ(stack->getSlice(1)->getNumItems(), 0);
    EXPECT_EQ(stack->getSlice(0)->getItem(0), contour);
    EXPECT_EQ(contour->getSize(), 40);
    EXPECT_FALSE(stack->history()->isUndoable());
    EXPECT_FALSE(stack->history()->isStepOpen());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(command("Open stack").isEnabled()) << "the lock is given back";
    window.getMediator().setStack(*stack);
    static_cast<void>(canvas(window).grabFramebuffer());
    EXPECT_TRUE(menus.askedOf("message").empty());
  }

  LoopsPrompter menus;
  VDXStack* stack = nullptr;
  Model* model = nullptr;
  ModelItem* contour = nullptr;
};

enum class Tool { Drawing, VertexEdition, Split, Thresholding, SelectionBand };

struct ToolCase {
  Tool tool;
  std::string name;
  // A vertex dragged when Cancel comes stays where it is, one undo step.
  bool recordsItsWork = false;
};

class ClosingUnderATool : public ClosingWindows, public testing::WithParamInterface<ToolCase> {
 protected:
  // Leaves the tool in the middle of its work in the window.
  void start(VDXRootWindow& w, Tool tool) {
    VDXSliceEditWidgetCanvas& c = canvas(w);
    switch (tool) {
      case Tool::Drawing:
        chooseFromMenu(w, "Draw/Manual/A");
        for (const QPoint at : {QPoint(20, 20), QPoint(60, 20), QPoint(60, 60)})
          QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_NE(c.getExtraItem(), nullptr);
        break;
      case Tool::VertexEdition:
        trigger(w, "Select all");
        trigger(w, "Edit points");
        QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
        QTest::mouseMove(&c, QPoint(150, 110));
        break;
      case Tool::Split:
        trigger(w, "Select all");
        trigger(w, "Split contour");
        QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, QPoint(20, 101));
        QTest::mouseMove(&c, QPoint(180, 101));
        ASSERT_NE(c.getRubberLine(), nullptr);
        break;
      case Tool::Thresholding:
        chooseFromMenu(w, "Draw/Automatic/A");
        QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseMove(&c, QPoint(150, 150));
        break;
      case Tool::SelectionBand:
        QTest::mousePress(&c, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseMove(&c, QPoint(190, 190));
        break;
    }
  }
};

// The editor's tools used to end with the editor, after the window's status
// bar had gone with the window's other parts, and reached it there.
TEST_P(ClosingUnderATool, EndsTheToolAndLeavesTheOtherWindowAndTheStack) {
  QPointer<VDXRootWindow> closing = &program().openWindow({});
  show(*closing);
  start(*closing, GetParam().tool);
  EXPECT_TRUE(closing->close());
  EXPECT_TRUE(goesOnceEventsAreHandled(closing));
  if (GetParam().recordsItsWork) {
    ASSERT_TRUE(stack->history()->isUndoable());
    stack->history()->undo();
    stack->history()->destroyRedoList();
  }
  expectUntouched();
}

// Closing the last window under the tool quits: the stack closes (the
// tool follows it), and the window goes with the program.
TEST_P(ClosingUnderATool, QuittingUnderTheToolEndsItWithTheStack) {
  show(window);
  start(window, GetParam().tool);
  menus.buttons = {QMessageBox::Ignore};
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(VDXRootWindow::__uponQuitting);
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  EXPECT_EQ(canvas(window).getExtraItem(), nullptr);
  EXPECT_EQ(canvas(window).getRubberLine(), nullptr);
  static_cast<void>(canvas(window).grabFramebuffer());
  EXPECT_EQ(menus.askedOf("message").size(), GetParam().recordsItsWork ? 1u : 0u)
      << "a question about the stack only when the tool changed it";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ClosingUnderATool,
    testing::Values(ToolCase{Tool::Drawing, "Drawing"},
                    ToolCase{Tool::VertexEdition, "VertexEdition", true},
                    ToolCase{Tool::Split, "Split"}, ToolCase{Tool::Thresholding, "Thresholding"},
                    ToolCase{Tool::SelectionBand, "SelectionBand"}),
    [](const testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

// A tool's dialog runs an event loop of its own: a close that arrives
// there (the program's, since the dialog keeps the user's clicks from the
// window) waits until the run has returned, and the dialog's Cancel then
// leaves everything as it was.
TEST_F(ClosingWindows, AWindowClosedInsideAToolsDialogGoesOnceTheRunHasReturned) {
  for (const char* const command : {"Change origin", "Smooth (Fourier)", "Resample",
                                    "Decimate (Douglas-Peucker)", "Run Snake"}) {
    SCOPED_TRACE(command);
    QPointer<VDXRootWindow> closing = &program().openWindow({});
    show(*closing);
    trigger(*closing, "Select all");
    bool closedInside = true;
    menus.dialogs.push_back([&](QDialog&) {
      closedInside = closing->close();
      return static_cast<int>(QDialog::Rejected);
    });
    trigger(*closing, command);
    EXPECT_FALSE(closedInside);
    ASSERT_FALSE(closing.isNull()) << "the run is still on the call stack";
    EXPECT_TRUE(goesOnceEventsAreHandled(closing));
    expectUntouched();
    menus.dialogs.clear();
  }
}

// Reading a stack lets events other than the user's through while the
// status bar shows its progress, and the window manager's close is one of
// them. A window closed there used to go at once, and the reading went on
// into its freed status bar; it now goes once the stack is open, and the
// stack stays open for the other window.
TEST_F(ClosingWindows, AWindowClosedWhileItOpensAStackGoesOnceTheStackIsOpen) {
  const std::string file = dir / "copy.sdf";
  StackWriter().write(*stack, file);
  QPointer<VDXRootWindow> closing = &program().openWindow({});
  bool closedInside = true;
  QMetaObject::invokeMethod(
      closing.data(), [&] { closedInside = closing->close(); }, Qt::QueuedConnection);
  closing->getMediator().openStack(QString::fromStdString(file));
  EXPECT_FALSE(closedInside);
  ASSERT_FALSE(closing.isNull());
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 2);
  EXPECT_TRUE(goesOnceEventsAreHandled(closing));
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 2);
  expectUntouched();
}

// Counts the close events the widgets receive, and signals each once its
// handler has returned.
class CloseEvents : public QObject {
  Q_OBJECT

 public:
  explicit CloseEvents(std::initializer_list<QWidget*> widgets) {
    for (QWidget* const widget : widgets) widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      ++count;
      QMetaObject::invokeMethod(this, &CloseEvents::handled, Qt::QueuedConnection);
    }
    return false;
  }
  int count = 0;

 signals:
  void handled();
};

// A dialog blocks the windows under it, and Qt drops the window manager's
// close of a blocked window before any of it sees the request: the window
// stays open (the user closes it once the dialog is answered), while the
// dialog's own close is its Cancel.
TEST_F(ClosingWindows, TheWindowManagersCloseOfAWindowUnderADialogIsDropped) {
  QPointer<VDXRootWindow> closing = &program().openWindow({});
  show(*closing);
  trigger(*closing, "Select all");
  menus.realDialogs = true;
  const CloseEvents closes({closing.data()});
  bool dialogClosed = false;
  QTimer::singleShot(0, closing.data(), [&] {
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QSignalSpy finished(dialog, &QDialog::finished);
    // The window's close first: the dialog's, handled after it, ends the
    // wait.
    sendWindowManagerClose({closing.data(), dialog});
    dialogClosed = finished.wait(30000);
    if (!dialogClosed) dialog->reject();
  });
  trigger(*closing, "Change origin");
  EXPECT_TRUE(dialogClosed);
  EXPECT_EQ(closes.count, 0);
  QCoreApplication::sendPostedEvents();
  ASSERT_FALSE(closing.isNull());
  EXPECT_TRUE(closing->isVisible());
  expectUntouched();
  EXPECT_TRUE(closing->close());
  EXPECT_TRUE(goesOnceEventsAreHandled(closing));
}

// Work that reports in the status bar lets no user input through, and on
// X11 the window manager's close is such input: it is held back while the
// status bar repaints. It used to stay unseen once the work had returned,
// until the X server sent something else (the user's next move); it now
// arrives then.
TEST_F(ClosingWindows, TheWindowManagersCloseHeldBackWhileTheStatusBarRepaintsArrivesAfterwards) {
  QPointer<VDXRootWindow> closing = &program().openWindow({});
  const CloseEvents closes({closing.data()});
  const ProbeFilter probes;
  // What the window's showing brought in first.
  sendProbe(closing.data());
  while (probes.seen == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  sendWindowManagerClose({closing.data()});
  sendProbe(closing.data());
  QElapsedTimer reporting;
  reporting.start();
  while (probes.seen == 1 && reporting.elapsed() < 30000)
    closing->getStatusBar().subjectProgressed(std::string("Reading..."));
  ASSERT_EQ(probes.seen, 2) << "the close is read and held back";
  // The work goes on reporting a while: the X connection's news, if any
  // came with the probe, is taken meanwhile.
  for (int report = 0; report < 3; ++report)
    closing->getStatusBar().subjectProgressed(std::string("Reading..."));
  EXPECT_EQ(closes.count, 0);
  // One pass of the event loop, as when the work has returned.
  QCoreApplication::processEvents();
  EXPECT_EQ(closes.count, 1);
  EXPECT_TRUE(goesOnceEventsAreHandled(closing));
}

// A snake on one section processes events while it runs; a close handled
// there stops the run as Cancel does, and the window goes once the run
// has returned into its tool. Closing the last window that way quits.
TEST_F(ClosingWindows, ASnakeRunningOnOneSectionStopsAndItsWindowGoesAfterIt) {
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "the last window" : "one of two windows");
    QPointer<VDXRootWindow> closing = &window;
    if (!last) closing = &program().openWindow({});
    show(*closing);
    trigger(*closing, "Select all");
    bool closedInside = true;
    bool ranMeanwhile = false;
    QTimer::singleShot(0, closing.data(), [&] {
      for (QObject* const child : editor(*closing).children())
        if (auto* const snake = dynamic_cast<VDXSliceEditWidgetMediatorSnakeDelegate*>(child))
          ranMeanwhile = snake->isActive();
      closedInside = closing->close();
    });
    menus.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    trigger(*closing, "Run Snake");
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_FALSE(closedInside);
    ASSERT_FALSE(closing.isNull());
    if (!last) {
      EXPECT_TRUE(goesOnceEventsAreHandled(closing));
      expectUntouched();
      continue;
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(VDXRootWindow::__uponQuitting);
    EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
    EXPECT_TRUE(menus.askedOf("message").empty()) << "the stopped run changed nothing";
  }
}

// Where the loop runs: the editor's context menu (with its "Draw" submenu
// open), the vertex edition's own menu, or the window's About box (a
// dialog of the window).
enum class Loop { EditorMenu, EditionMenu, AboutBox };

struct LoopCase {
  Loop loop;
  std::string name;
};

class ClosingInsideALoop : public ClosingWindows, public testing::WithParamInterface<LoopCase> {
 protected:
  // Opens the loop in the window; `inside` runs within it, with the menu
  // or dialog up, as the window manager's close would arrive there. Once
  // the loop has handled what `inside` posted, a menu still open (a close
  // that left it up) and the dialog are closed, so that the loop returns
  // and the test goes on.
  void runLoop(VDXRootWindow& w, const std::function<void()>& inside) {
    const Loop loop = GetParam().loop;
    if (loop == Loop::EditionMenu) {
      trigger(w, "Select all");
      trigger(w, "Edit points");
    }
    QTimer::singleShot(0, &w, [loop, inside] {
      QPointer<QWidget> up = loop == Loop::AboutBox ? QApplication::activeModalWidget()
                                                    : QApplication::activePopupWidget();
      ASSERT_FALSE(up.isNull());
      ASSERT_TRUE(up->isVisible());
      if (loop == Loop::EditorMenu) {
        QTest::keyClick(up, Qt::Key_Down);
        QTest::keyClick(up, Qt::Key_Right);
        const QWidget* const submenu = QApplication::activePopupWidget();
        EXPECT_TRUE(submenu != nullptr && submenu != up.data()) << "the submenu is open";
      }
      inside();
      if (loop != Loop::AboutBox) {
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the close shuts the menus";
      }
      // After what the close posted, as the user answers later.
      QMetaObject::invokeMethod(
          qApp,
          [up] {
            while (QWidget* const popup = QApplication::activePopupWidget()) popup->close();
            if (!up.isNull()) up->close();
          },
          Qt::QueuedConnection);
    });
    if (loop == Loop::AboutBox) {
      w.about();
      return;
    }
    const QPoint at = canvas(w).rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas(w).mapToGlobal(at));
    QCoreApplication::sendEvent(&canvas(w), &event);
  }

  void SetUp() override {
    ClosingWindows::SetUp();
    menus.realMenus = true;
    menus.realDialogs = true;
  }
};

// A window's deferred deletion used to run inside the loop, deleting the
// canvas and with it the menu on the handler's stack frame (or the About
// box, a child of the window): the close now shuts the menu, leaves a
// dialog to its answer, and the window goes once the loop has returned.
TEST_P(ClosingInsideALoop, TheWindowGoesOnceTheLoopHasReturned) {
  QPointer<VDXRootWindow> closing = &program().openWindow({});
  show(*closing);
  bool closedInside = true;
  runLoop(*closing, [&] { closedInside = closing->close(); });
  EXPECT_FALSE(closedInside);
  ASSERT_FALSE(closing.isNull()) << "the loop's caller is still on the call stack";
  EXPECT_TRUE(goesOnceEventsAreHandled(closing));
  expectUntouched();
}

// Closing the last window inside a menu's loop quits: the stacks close,
// the program's event loop ends with every loop inside it, and the
// windows go after them.
class QuittingInsideAMenu : public ClosingInsideALoop {};

TEST_P(QuittingInsideAMenu, ClosingTheLastWindowQuitsTheProgram) {
  QPointer<VDXRootWindow> last = &window;
  show(window);
  bool returned = false;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        runLoop(*last, [&] { last->close(); });
        returned = true;
      },
      Qt::QueuedConnection);
  EXPECT_EQ(QApplication::exec(), 0);
  // A quit request left posted would end the next test's loops at once.
  QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(VDXRootWindow::__uponQuitting);
  EXPECT_TRUE(last.isNull());
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  EXPECT_TRUE(menus.askedOf("message").empty());
}

const auto loopName = [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; };

INSTANTIATE_TEST_SUITE_P(Loops, ClosingInsideALoop,
                         testing::Values(LoopCase{Loop::EditorMenu, "EditorMenu"},
                                         LoopCase{Loop::EditionMenu, "EditionMenu"},
                                         LoopCase{Loop::AboutBox, "AboutBox"}),
                         loopName);
INSTANTIATE_TEST_SUITE_P(Menus, QuittingInsideAMenu,
                         testing::Values(LoopCase{Loop::EditorMenu, "EditorMenu"},
                                         LoopCase{Loop::EditionMenu, "EditionMenu"}),
                         loopName);

// The root windows shown on the screen.
int visibleRootWindows() {
  int visible = 0;
  for (const VDXRootWindow* const root : VDXRootWindow::windows()) visible += root->isVisible();
  return visible;
}

// Closes that arrive together: each window's close is handled before the
// windows closed first have gone. The last window to go still runs the
// quit, and Cancel keeps it with the stack and its change.
class ClosingTogether : public ClosingWindows {
 protected:
  // A second window beside the first, both on the stack, which has lost
  // its first section (Edit > Delete slice); the quit's question is to be
  // cancelled.
  void SetUp() override {
    ClosingWindows::SetUp();
    other = &program().openWindow({});
    show(window);
    show(*other);
    command("Delete slice").trigger();
    ASSERT_TRUE(stack->isModified());
    ASSERT_EQ(stack->getNumSlices(), 1);
    menus.buttons = {QMessageBox::Cancel};
  }

  // Waits until both windows have had a close handled and the first
  // window either asked or went.
  bool settled(const CloseEvents& closes) {
    QSignalSpy handled(&closes, &CloseEvents::handled);
    QPointer<VDXRootWindow> first = &window;
    return waitUntil(handled, [&] {
      return closes.count >= 2 && (!menus.askedOf("message").empty() || first.isNull() ||
                                   !first->isVisible());
    });
  }

  // One window left, the quit asked once and cancelled, the stack open
  // with its change.
  void expectAskedAndKept() {
    const std::vector<ScriptedPrompter::Question> asked = menus.askedOf("message");
    ASSERT_EQ(asked.size(), 1u) << "the last window to go asks";
    EXPECT_EQ(asked[0].title, "Closing stack...");
    EXPECT_FALSE(VDXRootWindow::__uponQuitting);
    EXPECT_EQ(visibleRootWindows(), 1);
    ASSERT_EQ(VDXStackServer::stackServer.getNumStacks(), 1);
    EXPECT_EQ(VDXStackServer::stackServer.getStack(0), stack);
    EXPECT_TRUE(stack->isModified());
    EXPECT_EQ(stack->getNumSlices(), 1) << "the deletion is kept";
  }

  QPointer<VDXRootWindow> other;
};

// Both windows closed in one flush, as a window manager's "close all
// windows" does: the second close used to see two windows still in
// existence and go too, and the program ended without a question.
TEST_F(ClosingTogether, TwoWindowsClosedInOneFlushAskAboutTheModifiedStack) {
  CloseEvents closes({other.data(), &window});
  sendWindowManagerClose({other.data(), &window});
  ASSERT_TRUE(settled(closes));
  ASSERT_NO_FATAL_FAILURE(expectAskedAndKept());
  EXPECT_TRUE(window.isVisible());
}

// A window reads a stack, and the user closes it and then the other window
// meanwhile: the reading lets no user input through, and the closes
// arrive together once the stack is open. The stack just read closes
// unasked, the modified one asks.
TEST_F(ClosingTogether, WindowsClosedWhileAStackIsReadAskOnceItIsOpen) {
  const std::string file = dir / "copy.sdf";
  StackWriter().write(*stack, file);
  CloseEvents closes({other.data(), &window});
  bool sentDuringTheRead = false;
  QMetaObject::invokeMethod(
      other.data(),
      [&] {
        sendWindowManagerClose({other.data(), &window});
        sentDuringTheRead = true;
      },
      Qt::QueuedConnection);
  other->getMediator().openStack(QString::fromStdString(file));
  EXPECT_TRUE(sentDuringTheRead);
  ASSERT_TRUE(settled(closes));
  ASSERT_NO_FATAL_FAILURE(expectAskedAndKept());
  EXPECT_TRUE(window.isVisible());
}

struct LoggedReadCase {
  std::string name;
  // Appended to the stack's description: rejected statements only, or a
  // section whose image is missing, which refuses the stack.
  std::string statements;
  bool twoWindows;
};

// A read that ends in the reader's log ("Stack error messages", shown for
// real), the stack opened or refused. Meanwhile the user closes the window
// that reads, the last one, or that window and then the other: the reading
// holds the closes back, as it holds all input.
class ClosingDuringALoggedRead : public ClosingTogether,
                                 public testing::WithParamInterface<LoggedReadCase> {};

// The closes used to reach the windows inside the log dialog's loop, where
// Qt drops a close to a window under a dialog: after OK nothing happened.
// They are now taken once the log is closed, and the last window asks about
// the modified stack.
TEST_P(ClosingDuringALoggedRead, TheClosesAreTakenOnceTheLogIsClosed) {
  const std::string file = dir / "logged.sdf";
  StackWriter().write(*stack, file);
  std::ofstream(file, std::ios::binary | std::ios::app) << GetParam().statements;
  if (!GetParam().twoWindows) {
    EXPECT_TRUE(other->close());
    ASSERT_TRUE(goesOnceEventsAreHandled(other));
  }
  VDXRootWindow& reading = GetParam().twoWindows ? *other : window;
  const ProbeFilter probes;
  CloseEvents closes({&reading});
  if (GetParam().twoWindows) window.installEventFilter(&closes);
  menus.realDialogs = true;
  bool sentDuringTheRead = false;
  bool answered = false;
  // The user reads the log while the program handles all it has received,
  // then answers OK.
  std::function<void()> answer = [&] {
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(0, &window, answer);
      return;
    }
    EXPECT_EQ(dialog->windowTitle(), "Stack error messages");
    EXPECT_TRUE(handlesWhatWasSent(*dialog, probes));
    answered = true;
    dialog->accept();
  };
  QMetaObject::invokeMethod(
      &reading,
      [&] {
        sentDuringTheRead = QApplication::activeModalWidget() == nullptr;
        if (GetParam().twoWindows)
          sendWindowManagerClose({other.data(), &window});
        else
          sendWindowManagerClose({&window});
        readsOnUntilAllIsRead(reading, probes);
        QTimer::singleShot(0, &window, answer);
      },
      Qt::QueuedConnection);
  reading.getMediator().openStack(QString::fromStdString(file));
  EXPECT_TRUE(sentDuringTheRead);
  EXPECT_TRUE(answered);
  EXPECT_EQ(closes.count, 0) << "no close reaches a window before the log is closed";
  QSignalSpy handled(&closes, &CloseEvents::handled);
  ASSERT_TRUE(waitUntil(handled, [&] { return !menus.askedOf("message").empty(); }))
      << "the close is taken once the log is closed";
  ASSERT_NO_FATAL_FAILURE(expectAskedAndKept());
  EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ClosingDuringALoggedRead,
    testing::Values(LoggedReadCase{"OpenedOneWindow", "x;\n", false},
                    LoggedReadCase{"RefusedOneWindow", "SLICE \"a\" \"nowhere.tif\";\n", false},
                    LoggedReadCase{"OpenedTwoWindows", "x;\n", true},
                    LoggedReadCase{"RefusedTwoWindows", "SLICE \"a\" \"nowhere.tif\";\n", true}),
    [](const testing::TestParamInfo<LoggedReadCase>& info) { return info.param.name; });

// For a test that expects the program's event loop to end once a window
// at work has gone: the loop ends with status 2 when it still runs 10
// seconds after that, so that the test fails instead of hanging.
class QuitDeadline {
 public:
  QuitDeadline() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  }
  void startWhenGone(QObject& window) {
    QObject::connect(&window, &QObject::destroyed, &timer_, [this] { timer_.start(10000); });
  }
  // For a program that is to end on its own: 30 seconds from now.
  void start() { timer_.start(30000); }
  // The program's event loop; its status.
  static int runProgram() {
    const int status = QApplication::exec();
    // A quit request left posted would end the next test's loops at once.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    return status;
  }

 private:
  QTimer timer_;
};

// "Register all" on a stack of five sections in a registration window
// opened from the root window ("Register"), with the root window's close
// sent from inside the run, after its first section.
class ClosingWhileRegistering : public ClosingWindows {
 protected:
  void SetUp() override {
    ClosingWindows::SetUp();
    shapes = &openShapeStack(
        dir.path(), {{}, {5.0, 2.0, 1.0}, {10.0, 2.0, 1.0}, {15.0, 2.0, 1.0}, {20.0, 2.0, 1.0}}, 96,
        96);
    VDXStackServer::stackServer.removeStack(*stack);
    stack = nullptr;
    window.getMediator().setStack(*shapes);
    command("Register").trigger();
    registration = registrationWindows().value(0);
    ASSERT_FALSE(registration.isNull());
  }

  static QList<VDXRegistrationWindow*> registrationWindows() {
    QList<VDXRegistrationWindow*> found;
    for (QWidget* const widget : QApplication::topLevelWidgets())
      if (auto* const w = dynamic_cast<VDXRegistrationWindow*>(widget); w != nullptr && w->isVisible())
        found.append(w);
    return found;
  }

  // Runs `inside` once, from the run's progress after its first section.
  void runAll(std::function<void()> inside) {
    QObject::connect(registration->statusBar().progressBar(), &QProgressBar::valueChanged,
                     registration.data(), [inside = std::move(inside), done = false](int) mutable {
                       if (done) return;
                       done = true;
                       inside();
                     });
    for (QCheckBox* const box : registration->automaticPanel().findChildren<QCheckBox*>())
      box->setChecked(true);
    for (QPushButton* const button : registration->automaticPanel().findChildren<QPushButton*>())
      if (button->text() == "Run") QTest::mouseClick(button, Qt::LeftButton);
  }

  VDXStack* shapes = nullptr;
  QPointer<VDXRegistrationWindow> registration;
};

// The last root window closed while every section registers: Ignore
// closes the modified stack under the run, and the registration window,
// still at work, refuses to go until the run has returned. Qt's quit used
// to give up at it: the program stayed with an empty root window and
// accepted every later close without a question. The quit now waits for
// the run, as before the quit meanwhile, and the program then ends.
TEST_F(ClosingWhileRegistering, AQuitEndsTheProgramOnceTheRunHasReturned) {
  shapes->setModified(true);
  menus.buttons = {QMessageBox::Ignore};
  QPointer<VDXRootWindow> root = &window;
  bool waitedAsBefore = false;
  QuitDeadline deadline;
  deadline.startWhenGone(*registration);
  QMetaObject::invokeMethod(
      &window,
      [&] {
        runAll([&] {
          QSignalSpy closed(shapes, &QObject::destroyed);
          sendWindowManagerClose({root.data()});
          ASSERT_TRUE(closed.wait(30000));
          waitedAsBefore = !VDXRootWindow::__uponQuitting && !registration.isNull() &&
                           !root.isNull() && root->isVisible();
        });
      },
      Qt::QueuedConnection);
  EXPECT_EQ(QuitDeadline::runProgram(), 0) << "the program ended";
  EXPECT_TRUE(waitedAsBefore);
  EXPECT_EQ(menus.askedOf("message").size(), 1u);
  EXPECT_TRUE(registration.isNull());
  EXPECT_TRUE(root.isNull());
}

// "Quit" chosen while the analysis window measures the stack (its sheets
// let events run): the window, at work, refuses to go until its sheets
// have stopped, and the program ends then, as with a registration.
TEST_F(ClosingWindows, AQuitWhileTheAnalysisWindowMeasuresEndsTheProgramOnceItHasStopped) {
  show(window);
  stack->setModified(true);
  menus.buttons = {QMessageBox::Ignore};
  QPointer<VDXAnalysisWindow> analysis;
  bool waitedAsBefore = false;
  QuitDeadline deadline;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        // Inside the first round of events the sheets let run.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
              for (QWidget* const widget : QApplication::topLevelWidgets())
                if (auto* const found = qobject_cast<VDXAnalysisWindow*>(widget)) analysis = found;
              ASSERT_FALSE(analysis.isNull());
              deadline.startWhenGone(*analysis);
              command("Quit").trigger();
              waitedAsBefore = !VDXRootWindow::__uponQuitting && !analysis.isNull() &&
                               window.isVisible();
            },
            Qt::QueuedConnection);
        command("Run").trigger();
      },
      Qt::QueuedConnection);
  EXPECT_EQ(QuitDeadline::runProgram(), 0) << "the program ended";
  EXPECT_TRUE(waitedAsBefore);
  EXPECT_EQ(menus.askedOf("message").size(), 1u);
  EXPECT_TRUE(analysis.isNull());
}

// The registration window's own close during the run is refused until the
// run has returned; meanwhile it still counts as the stack's registration
// window, and "Register" opens no second one.
TEST_F(ClosingWhileRegistering, ARegistrationWindowClosedWhileAtWorkStaysTheStacksOne) {
  int openMeanwhile = 0;
  runAll([&] {
    CloseEvents closes({registration.data()});
    QSignalSpy handled(&closes, &CloseEvents::handled);
    sendWindowManagerClose({registration.data()});
    ASSERT_TRUE(handled.wait(30000));
    command("Register").trigger();
    openMeanwhile = static_cast<int>(registrationWindows().size());
  });
  EXPECT_EQ(openMeanwhile, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(registration.isNull()) << "it goes once the run has returned";
  EXPECT_FALSE(shapes->registrationWindowOpen);
}

// Three stacks opened in turn, "demo2", "demo" and "W", each saved to its
// file and then edited (Edit > Delete slice): the quit asks about W first,
// then demo, then demo2, in message boxes shown for real. While W is
// written, after the first box's answer, the user closes the window again
// through the window manager; the program reads that close once the second
// box is up.
class ClosingWhileQuitting : public ClosingWindows {
 protected:
  void SetUp() override {
    ClosingWindows::SetUp();
    VDXStackServer::stackServer.removeStack(*stack);
    stack = nullptr;
    for (const char* const name : {"demo2", "demo", "W"}) {
      VDXStack& opened = openStack(name, 3);
      ASSERT_TRUE(opened.write(file(name)));
      window.getMediator().setStack(opened);
      command("Delete slice").trigger();
      ASSERT_TRUE(opened.isModified());
    }
    menus.realMessages = true;
    menus.answered = [this](int box) {
      if (box == 0) sendWindowManagerClose({&window});
    };
  }

  std::string file(const std::string& name) const { return dir / (name + ".sdf"); }

  // The stacks the quit asked about, in order.
  std::vector<QString> askedAbout() const {
    std::vector<QString> texts;
    for (const ScriptedPrompter::Question& question : menus.askedOf("message")) {
      EXPECT_EQ(question.title, "Closing stack...");
      texts.push_back(question.text.section('"', 1, 1));
    }
    return texts;
  }

  // The sections of the stack saved in the file.
  int savedSections(const std::string& name) const {
    Stack saved;
    EXPECT_TRUE(StackReader().read(saved, file(name))) << name;
    return saved.getNumSlices();
  }
};

struct QuitStart {
  std::string name;
  bool byMenu;  // "Quit", else the window manager's close
};

class SavingEveryStackWhileQuitting : public ClosingWhileQuitting,
                                      public testing::WithParamInterface<QuitStart> {};

// The second close used to be taken again inside the third box, as a
// second quit under the first: two boxes on the screen and a crash once
// they were answered (by the menu), or the program ending without a
// question about demo2, whose change was lost (by the window manager). It
// is now part of the quit under way: each stack is asked about once and
// every answer is on disk.
TEST_P(SavingEveryStackWhileQuitting, AsksAboutEachStackOnceAndKeepsEveryAnswer) {
  menus.buttons = {QMessageBox::Save, QMessageBox::Save, QMessageBox::Save};
  QuitDeadline deadline;
  deadline.start();
  QMetaObject::invokeMethod(
      &window,
      [this] {
        if (GetParam().byMenu)
          command("Quit").trigger();
        else
          sendWindowManagerClose({&window});
      },
      Qt::QueuedConnection);
  EXPECT_EQ(QuitDeadline::runProgram(), 0) << "the program ended";
  EXPECT_EQ(askedAbout(), (std::vector<QString>{"W", "demo", "demo2"}));
  for (const char* const name : {"W", "demo", "demo2"})
    EXPECT_EQ(savedSections(name), 2) << name << ": the deletion is saved";
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, SavingEveryStackWhileQuitting,
                         testing::Values(QuitStart{"ByTheMenu", true},
                                         QuitStart{"ByTheWindowManager", false}),
                         [](const testing::TestParamInfo<QuitStart>& info) {
                           return info.param.name;
                         });

// Cancel in the second box ends the quit, and the close made before it was
// part of that quit: it used to be taken again right after the Cancel,
// asking about demo once more. Nothing more is asked, also once the program
// is back at its own loop; W is saved and closed, demo and demo2 stay open
// with their changes.
TEST_F(ClosingWhileQuitting, CancelInTheSecondBoxEndsTheQuitForGood) {
  menus.buttons = {QMessageBox::Save, QMessageBox::Cancel};
  const ProbeFilter probes;
  command("Quit").trigger();
  ASSERT_TRUE(handlesWhatWasSent(window, probes));
  QCoreApplication::processEvents();
  EXPECT_EQ(askedAbout(), (std::vector<QString>{"W", "demo"}));
  EXPECT_FALSE(VDXRootWindow::__uponQuitting);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(savedSections("W"), 2);
  ASSERT_EQ(VDXStackServer::stackServer.getNumStacks(), 2);
  for (int k = 0; k < 2; ++k) {
    const VDXStack& kept = *VDXStackServer::stackServer.getStack(k);
    EXPECT_TRUE(kept.isModified()) << kept.getName();
    EXPECT_EQ(kept.getNumSlices(), 2) << kept.getName();
  }
}

// The program starts with two stacks whose reads end in the reader's log,
// as "veldra first.sdf second.sdf" reads them before its event loop runs,
// and the user closes the window while the first is read. Held back by the
// read and set aside by the first log, the close used to be taken inside
// the second read: the first stack closed unasked, and the program, not yet
// in its loop, did not end, its window standing empty. The close is now
// taken once the reads are over, and the program ends.
TEST_F(ClosingWindows, AWindowClosedWhileTheFirstOfTwoLoggedStacksIsReadGoesAfterBoth) {
  std::vector<std::string> files;
  for (const char* const name : {"first.sdf", "second.sdf"}) {
    files.push_back(dir / name);
    StackWriter().write(*stack, files.back());
    std::ofstream(files.back(), std::ios::binary | std::ios::app) << "x;\n";
  }
  VDXStackServer::stackServer.removeStack(*stack);
  stack = nullptr;
  menus.realDialogs = true;
  const ProbeFilter probes;
  const CloseEvents closes({&window});
  // The user reads each log once the program has handled all it received,
  // then answers OK.
  int logsAnswered = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* const log = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (log == nullptr || !log->isVisible()) return;
    user.stop();
    EXPECT_EQ(log->windowTitle(), "Stack error messages");
    EXPECT_TRUE(handlesWhatWasSent(*log, probes));
    ++logsAnswered;
    log->accept();
    user.start(0);
  });
  user.start(0);
  bool sentDuringTheRead = false;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        sentDuringTheRead = QApplication::activeModalWidget() == nullptr;
        sendWindowManagerClose({&window});
        readsOnUntilAllIsRead(window, probes);
      },
      Qt::QueuedConnection);
  for (const std::string& file : files) window.startupOpenStack(QString::fromStdString(file));
  user.stop();
  EXPECT_TRUE(sentDuringTheRead);
  EXPECT_EQ(logsAnswered, 2);
  EXPECT_EQ(closes.count, 0) << "no close reaches the window while the stacks are read";
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 2);
  QuitDeadline deadline;
  deadline.start();
  EXPECT_EQ(QuitDeadline::runProgram(), 0) << "the close is taken once the reads are over";
  EXPECT_EQ(closes.count, 1);
  EXPECT_TRUE(menus.askedOf("message").empty());
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
}

}  // namespace

#include "closingwindows_test.moc"
