// The rendering window on application stacks: following the stack through
// the event bus (batches, deletions, edits, other stacks, closing), the
// previous and next stack, poses, the STL export and what carries over to
// the next window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxeventserver.h"
#include "app/core/vdxmovevertexaction.h"
#include "app/core/vdxstepguard.h"
#include "app/render/vdxmodelpaintergl.h"
#include "app/render/vdxrenderingmediator.h"
#include "app/render/vdxrenderingpaintergl.h"
#include "app/render/vdxrenderingtoolbar.h"
#include "app/render/vdxrenderingwindow.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/render/viewerrandommotion.h"
#include "foundation/valueerror.h"
#include "support/openstacks.h"
#include "support/recordingclient.h"
#include "support/renderstacks.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// Builds an event of type E around the subject and hands it to the event server, as the
// application does when something changes; whichever client receives it sees it as a real
// notification.
template <class E, class S>
void postToBus(S& subject) {
  E event(subject);
  VDXEventServer::notifyEvent(event);
}

// The window's menu entry of that text, submenus included.
QAction* windowEntry(const VDXRenderingWindow& window, const QString& text) {
  // Searches every QMenu among the window's descendants, submenus included, and returns the first
  // action whose text matches exactly, so an entry is found wherever it sits in the menu tree.
  for (QMenu* const menu : window.findChildren<QMenu*>())
    for (QAction* const action : menu->actions())
      if (action->text() == text) return action;
  // No menu holds that text; callers that use the result at once must check it first, as the
  // empty-stack test does for "Close".
  return nullptr;
}

// Each test opens stacks on the server and windows on them; windows opened through openWindow are
// deleted when the test ends unless they have already gone on their own.
class RenderingWindowTest : public ::testing::Test {
 protected:
  // Clears the saved window state so toolbar, pose panel and geometry stored by an earlier test,
  // such as the carry-over test, cannot leak into this one.
  RenderingWindowTest() { QSettings().remove("renderingWindow"); }
  ~RenderingWindowTest() override {
    // A window closed with WA_DeleteOnClose or removed with its stack leaves a null QPointer here,
    // and deleting a null pointer does nothing.
    for (const QPointer<VDXRenderingWindow>& window : windows_) delete window.data();
  }

  // A stack of the server (three sections, one circle model on all).
  VDXStack& openStack(const std::string& name, int models = 1) {
    // Every model spans the three sections; the last argument differs per model, 30 for model 0,
    // 35 for model 1 and 40 for model 2.
    std::unique_ptr<VDXStack> stack = makeRenderStack(name, 3);
    for (int m = 0; m < models; ++m)
      appendCircleModel(*stack, "m" + std::to_string(m), 3, 30 + 5 * m);
    // The stack is moved into the server; the returned reference is what the tests keep, and it
    // stays valid until the stack is removed.
    return OpenStacksScope::server().addStack(std::move(stack));
  }

  VDXRenderingWindow& openWindow(VDXStack& stack) {
    // open may throw, as a stack with an unknown rendering mode shows; nothing is recorded then,
    // and the fixture has nothing to delete.
    VDXRenderingWindow* const window = VDXRenderingWindow::open(stack);
    windows_.push_back(window);
    return *window;
  }

  // The painters' addresses, in order.
  static std::vector<const VDXRenderingPainterGL*> paintersOf(const VDXRenderingWindow& window) {
    // Raw addresses only: comparing two such lists before and after an event shows whether the
    // mediator replaced, added or dropped a painter.
    std::vector<const VDXRenderingPainterGL*> list;
    for (const auto& p : window.mediator().painters()) list.push_back(p.get());
    return list;
  }

  // The destructor body deletes the windows before any member is destroyed, so the stacks outlive
  // every window that shows them.
  OpenStacksScope stacks_;
  // QPointer rather than a raw pointer, because windows may delete themselves during a test.
  std::vector<QPointer<VDXRenderingWindow>> windows_;
};

TEST_F(RenderingWindowTest, AStackWithoutModelsShowsAnEmptyViewUnderItsName) {
  VDXStack& stack = openStack("empty stack", 0);
  VDXRenderingWindow& window = openWindow(stack);
  EXPECT_EQ(window.windowTitle(), "empty stack");
  // No models means no painters, and the canvas is still created and titled with the stack's name.
  EXPECT_TRUE(window.canvas().getPainters().empty());
  // Closing the window frees it, which is why the fixture tracks windows through QPointer.
  EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
  QStringList menus;
  for (QAction* const action : window.findChild<QMenuBar*>()->actions())
    menus.append(action->text());
  // The menu bar holds exactly these four menus, in this order.
  EXPECT_EQ(menus, (QStringList{"Rendering", "Edit", "Pose", "Show"}));
  ASSERT_NE(windowEntry(window, "Close"), nullptr);
  EXPECT_EQ(windowEntry(window, "Close")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  EXPECT_NE(windowEntry(window, "Export to STL..."), nullptr);
  EXPECT_NE(windowEntry(window, "Snapshot"), nullptr);
}

TEST_F(RenderingWindowTest, OnePainterPerModelOnTheCanvasInModelOrder) {
  VDXStack& stack = openStack("s", 3);
  VDXRenderingWindow& window = openWindow(stack);
  const auto painters = paintersOf(window);
  ASSERT_EQ(painters.size(), 3u);
  for (int m = 0; m < 3; ++m) {
    // Painter m is bound to model m, and the canvas holds the same painters in the same order.
    EXPECT_EQ(painters[m]->getModel(), stack.getModel(m));
    EXPECT_EQ(window.canvas().getPainters()[m], painters[m]);
  }
}

// Models and items announced inside one batch (as the spot extraction
// does) change nothing until the batch ends, and then once.
TEST_F(RenderingWindowTest, ABatchOfModelAndItemEventsGivesOneRebuild) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  const auto before = paintersOf(window);
  {
    // While the guard is open, model and item events are held; the window keeps its painters and
    // only marks a refresh as owed.
    VDXEventBatchGuard batch;
    for (int m = 0; m < 3; ++m) {
      // Three point models, each given one item per section with the pixel at (s, m), imitating
      // spot extraction.
      Model& model = appendModel(stack, MPrimitive::Polypoint, "spots" + std::to_string(m));
      postToBus<VDXModelCreateEvent>(model);
      for (int s = 0; s < 3; ++s)
        postToBus<VDXModelItemCreateEvent>(addItem(model, *stack.getSlice(s), Pixels{{s, m}}));
      // Nothing has been rebuilt after each model's announcements, even though a model was
      // created.
      EXPECT_EQ(paintersOf(window), before);
    }
    // An item added to the existing model, on the middle section, inside the same batch.
    postToBus<VDXModelItemCreateEvent>(
        addItem(*stack.getModel(0), *stack.getSlice(1), circlePixels(8, 5, 20, 20)));
    EXPECT_EQ(paintersOf(window), before);
    // The owed refresh is recorded, not yet done.
    EXPECT_TRUE(window.mediator().isRefreshPending());
    // Closing the batch inside the scope triggers the single rebuild here: one painter more per
    // created model, 1 + 3 = 4.
    batch.close();
  }
  EXPECT_FALSE(window.mediator().isRefreshPending());
  ASSERT_EQ(window.mediator().painters().size(), 4u);
  EXPECT_EQ(window.canvas().getPainters().size(), 4u);
  // The last painter belongs to "spots2", with one item painter for each of its three items.
  EXPECT_EQ(window.mediator().painters()[3]->getItemPainters().size(), 3u);
  // The rebuilt painter of the first model still has its surface painter after the extra contour.
  EXPECT_TRUE(window.mediator().painters()[0]->getModelPainter()->hasPainter());
}

TEST_F(RenderingWindowTest, ASpacingChangeInsideABatchRebuildsAtOnce) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  // Three sections with two gaps give a depth of 20, so each gap is 10 before the change.
  EXPECT_NEAR(window.mediator().painters()[0]->boundingBox().width(2), 20.0f, 1e-4);
  VDXEventBatchGuard batch;
  stack.setDefaultSliceSpacing(3.0f);
  stack.updateReconstruction();
  postToBus<VDXStackSliceSpacingEvent>(stack);
  // With spacing 3 the depth becomes 2 × 3 = 6 at once, although the batch is still open.
  EXPECT_NEAR(window.mediator().painters()[0]->boundingBox().width(2), 6.0f, 1e-4);
  // The spacing change is applied directly, so no refresh is left pending for when the batch
  // closes.
  EXPECT_FALSE(window.mediator().isRefreshPending());
  batch.close();
}

// A model deleted inside a batch and destroyed at once is never read
// again: not by a repaint, not by a later event, not when the batch ends.
TEST_F(RenderingWindowTest, AModelDeletedInABatchIsNeverDrawnAgain) {
  VDXStack& stack = openStack("s", 2);
  VDXRenderingWindow& window = openWindow(stack);
  Model& doomed = *stack.getModel(0);
  Model& kept = *stack.getModel(1);
  {
    VDXEventBatchGuard batch;
    // Discarding the model drops its painter immediately, inside the batch, not at its end.
    stack.discardModel(doomed);
    ASSERT_EQ(window.canvas().getPainters().size(), 1u);
    // Forces a real repaint, which draws only the kept model's painter.
    window.canvas().grabFramebuffer();
    // A later event for the surviving model, still inside the batch, must not reach the discarded
    // one.
    postToBus<VDXModelItemVertexEvent>(*kept.getItem(0));
    // Recomputing the frame walks the remaining painters only.
    window.canvas().updateBoundingBox();
    batch.close();
  }
  // A repaint after the batch ends, once the held events have been handled.
  window.canvas().grabFramebuffer();
  ASSERT_EQ(window.mediator().painters().size(), 1u);
  // Only the kept model remains in the mediator.
  EXPECT_EQ(window.mediator().painters()[0]->getModel(), &kept);
}

// Items without vertices have nothing to frame: the view stays where the
// other items put it instead of reaching out to the origin.
TEST_F(RenderingWindowTest, EmptyItemsLeaveTheFrameAlone) {
  VDXStack& stack = openStack("s", 0);
  // A point model with one spot on the first section and one on the last, far from the origin.
  Model& spots = appendModel(stack, MPrimitive::Polypoint, "spots");
  addItem(spots, *stack.getSlice(0), Pixels{{150, 150}});
  addItem(spots, *stack.getSlice(2), Pixels{{190, 170}});
  VDXRenderingWindow& window = openWindow(stack);
  const Vector<float> center = window.canvas().getCenter();
  const float radius = window.canvas().getRadius();
  // The view is framed on the spots, so its centre is well away from x = 0.
  ASSERT_GT(center[0], 40.0f);  // the items lie away from the origin

  // An item with no pixels announced on its own.
  postToBus<VDXModelItemCreateEvent>(addItem(spots, *stack.getSlice(1), Pixels{}));
  Model& lines = appendModel(stack, MPrimitive::Polyline, "lines");
  // A polyline model drawn as curves, whose only item is also empty.
  lines.getProperties().setRenderingMode(RenderingMode::Curve);
  addItem(lines, *stack.getSlice(1), Pixels{});
  postToBus<VDXModelCreateEvent>(lines);
  // Two painters now: the spots and the new lines model.
  ASSERT_EQ(window.canvas().getPainters().size(), 2u);
  // Exact equality: neither empty item changed the centre or radius at all.
  EXPECT_EQ(window.canvas().getCenter(), center);
  EXPECT_EQ(window.canvas().getRadius(), radius);
  // The lines painter has no vertices to bound, so its box stays invalid.
  EXPECT_FALSE(window.mediator().painters()[1]->boundingBox().isValid());
}

TEST_F(RenderingWindowTest, MovingAVertexMovesTheSurface) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  const float width = window.mediator().painters()[0]->boundingBox().width(0);
  ModelItem& item = *stack.getModel(0)->getItem(1);
  {
    // The step guard groups the actions pushed inside it into one history step, which the undo
    // later reverses as a whole.
    VDXStepGuard step(*stack.history());
    auto move = std::make_unique<VDXMoveVertexAction>(item);
    move->setIndex(0);
    move->setPoint(Vector<int>{160, 100});  // 30 pixels further out, on the right
    stack.history()->push(std::move(move), true);
    step.close();
  }
  // The surface widens by about the 30 pixels moved; the 2 pixel tolerance allows for how the
  // surface follows the contour.
  EXPECT_NEAR(window.mediator().painters()[0]->boundingBox().width(0), width + 30.0f, 2.0f);
  stack.history()->undo();
  // Undo restores the width within 1e-3.
  EXPECT_NEAR(window.mediator().painters()[0]->boundingBox().width(0), width, 1e-3);
}

TEST_F(RenderingWindowTest, EventsOfAnotherStackChangeNothing) {
  VDXStack& shown = openStack("shown", 1);
  VDXStack& other = openStack("other", 1);
  VDXRenderingWindow& window = openWindow(shown);
  const auto before = paintersOf(window);
  const float width = window.mediator().painters()[0]->boundingBox().width(0);
  // The other stack's vertex really moves, so a window following it would see a wider box.
  other.getModel(0)->getItem(0)->moveVertex(0, Vector<int>{0, 0});
  postToBus<VDXModelItemVertexEvent>(*other.getModel(0)->getItem(0));
  postToBus<VDXModelCreateEvent>(*other.getModel(0));
  // Even a registration change of the other stack is ignored.
  postToBus<VDXStackRegistrationEvent>(other);
  // No painter replaced and no width changed.
  EXPECT_EQ(paintersOf(window), before);
  EXPECT_EQ(window.mediator().painters()[0]->boundingBox().width(0), width);
}

TEST_F(RenderingWindowTest, PreviousAndNextGoRoundTheOpenStacks) {
  VDXStack& first = openStack("first", 1);
  VDXRenderingWindow& window = openWindow(first);
  QList<QToolButton*> buttons = window.toolbar().findChildren<QToolButton*>();
  // Six tool buttons; index 4 is previous and index 5 is next.
  ASSERT_EQ(buttons.size(), 6);
  buttons[4]->click();  // P
  // With one open stack, previous and next both stay on it.
  EXPECT_EQ(window.mediator().getStack(), &first);
  buttons[5]->click();  // N
  EXPECT_EQ(window.mediator().getStack(), &first);
  VDXStack& second = openStack("second", 2);
  buttons[5]->click();
  // Next moves to the newly opened stack; title and painters follow it.
  EXPECT_EQ(window.mediator().getStack(), &second);
  EXPECT_EQ(window.windowTitle(), "second");
  EXPECT_EQ(window.canvas().getPainters().size(), 2u);
  buttons[5]->click();
  // Next from the last stack wraps round to the first, and previous from the first wraps to the
  // last.
  EXPECT_EQ(window.mediator().getStack(), &first);
  buttons[4]->click();
  EXPECT_EQ(window.mediator().getStack(), &second);
}

TEST_F(RenderingWindowTest, ClosingAStackClosesTheWindowsShowingIt) {
  VDXStack& closing = openStack("closing", 1);
  VDXStack& staying = openStack("staying", 1);
  QPointer<VDXRenderingWindow> a = &openWindow(closing);
  QPointer<VDXRenderingWindow> b = &openWindow(closing);
  QPointer<VDXRenderingWindow> c = &openWindow(staying);
  // Counts a's destruction, which happens only once deferred deletions run.
  QSignalSpy gone(a.data(), &QObject::destroyed);
  OpenStacksScope::server().removeStack(closing);
  // Right after removal the window has dropped its painters and its stack and is hidden, but still
  // exists.
  EXPECT_TRUE(a->mediator().painters().empty());
  EXPECT_TRUE(a->canvas().getPainters().empty());
  EXPECT_EQ(a->mediator().getStack(), nullptr);
  EXPECT_FALSE(a->isVisible());
  // The windows go once control is back in the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gone.count(), 1);
  // Both windows on the closed stack are gone, not only the one spied on.
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
  ASSERT_FALSE(c.isNull());
  // The window on the other stack stays open and shown.
  EXPECT_TRUE(c->isVisible());
}

TEST_F(RenderingWindowTest, PosesAreRecordedSelectedAndDeleted) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  // The menu is refreshed on demand; with no poses, Select and Delete are disabled.
  window.updatePoseMenu();
  EXPECT_FALSE(windowEntry(window, "Select")->isEnabled());
  EXPECT_FALSE(windowEntry(window, "Delete")->isEnabled());

  // Answers input prompts from inputs in order and records what was asked.
  ScriptedPrompter prompter;
  window.canvas().setRotation(Vector<float>{10, 20, 30});
  window.canvas().setZoom(150);
  // The first answer is padded, the second empty; the third prompt finds no answer left and counts
  // as cancelled.
  prompter.inputs = {QStringLiteral("  front   view "), QString()};
  windowEntry(window, "Record...")->trigger();
  window.canvas().setRotation(Vector<float>{0, 45, 0});
  windowEntry(window, "Record...")->trigger();
  windowEntry(window, "Record...")->trigger();  // cancelled
  ASSERT_EQ(stack.getNumPoses(), 2);
  // Outer spaces trimmed and inner runs collapsed: "  front   view " becomes "front view".
  EXPECT_EQ(stack.getPose(0)->getName(), "front view");
  // An empty name is still a pose; only the cancelled prompt recorded nothing.
  EXPECT_EQ(stack.getPose(1)->getName(), "");
  EXPECT_EQ(stack.getPose(0)->getRotation(), (Vector<float>{10, 20, 30}));
  EXPECT_EQ(stack.getPose(0)->getZoom(), 150);
  // The test never set the light, so 80 is the canvas's starting ambient light, stored with the
  // pose.
  EXPECT_EQ(stack.getPose(0)->getAmbientLight(), 80);
  EXPECT_EQ(stack.getPose(0)->getStack(), &stack);
  // Recording a pose marks the stack modified.
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(prompter.askedOf("input")[0].text, "Enter pose name:");
  EXPECT_EQ(prompter.askedOf("input")[0].title, "Rendering");

  window.updatePoseMenu();
  QMenu* const select = windowEntry(window, "Select")->menu();
  ASSERT_EQ(select->actions().size(), 2);
  EXPECT_EQ(select->actions()[0]->text(), "front view");
  EXPECT_TRUE(select->isEnabled());
  window.canvas().setAmbientLight(33);
  select->actions()[0]->trigger();
  EXPECT_EQ(window.canvas().getPose().getRotation(), (Vector<float>{10, 20, 30}));
  // Selecting restores the rotation but leaves the light the user set, 33, not the pose's 80.
  EXPECT_EQ(window.canvas().getPose().getAmbientLight(), 33);

  // Cleared so that deleting can be seen to mark the stack modified again.
  stack.setModified(false);
  QMenu* const remove = windowEntry(window, "Delete")->menu();
  remove->actions()[0]->trigger();
  // The first pose is removed, leaving the unnamed one.
  ASSERT_EQ(stack.getNumPoses(), 1);
  EXPECT_EQ(stack.getPose(0)->getName(), "");
  EXPECT_TRUE(stack.isModified());
}

// "Edit models..." runs the model dialog on the stack shown; a model made
// there reaches the view as a painter of its own.
TEST_F(RenderingWindowTest, TheModelDialogEditsTheStackShown) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  const std::size_t before = window.mediator().painters().size();
  ScriptedPrompter prompter;
  // The scripted dialog clicks New and then Apply, and reports that it was accepted.
  prompter.dialogs.push_back([](QDialog& dialog) {
    for (const QString text : {"New", "Apply"})
      for (QPushButton* const button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) button->click();
    return static_cast<int>(QDialog::Accepted);
  });
  windowEntry(window, "Edit models...")->trigger();
  ASSERT_EQ(prompter.askedOf("dialog").size(), 1u);
  // The dialog's title quotes the stack's name.
  EXPECT_EQ(prompter.askedOf("dialog")[0].title, "Models for stack \"s\"");
  ASSERT_EQ(stack.getNumModels(), static_cast<int>(before) + 1);
  // The new model reached the view as one more painter.
  EXPECT_EQ(window.mediator().painters().size(), before + 1);
}

TEST_F(RenderingWindowTest, AnAnimationDialogSetsTheMotions) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  ScriptedPrompter prompter;
  // Consumed in order: 7 by the angle prompt, 250 by the timeout prompt.
  prompter.inputs = {7, 250};
  windowEntry(window, "Animation angle")->trigger();
  windowEntry(window, "Animation timeout")->trigger();
  EXPECT_EQ(window.mediator().getRandomMotionAngle(), 7);
  EXPECT_EQ(window.mediator().getRandomMotionTimeout(), 250);
  EXPECT_EQ(prompter.askedOf("input")[0].text, "Enter animation angle (deg.):");
  EXPECT_EQ(prompter.askedOf("input")[1].text, "Enter animation interval (msec):");
}

// A painter that fails while following an event stops at the window: the
// Error box shows once the event has been delivered to every client.
TEST_F(RenderingWindowTest, AnErrorWhileFollowingAnEventStopsAtTheWindow) {
  VDXStack& stack = openStack("s", 2);
  VDXRenderingWindow& window = openWindow(stack);
  std::vector<std::string> log;
  // Created after the window, this client receives each event after it and logs "name:code".
  const RecordingClient later("later", log);
  ScriptedPrompter prompter;
  Model& broken = *stack.getModel(0);
  // A mode the painters cannot draw makes the next rebuild fail.
  broken.getProperties().setRenderingMode(RenderingMode::Unknown);
  postToBus<VDXModelItemAttributeEvent>(*broken.getItem(0));
  // The stack marks itself modified on the way (4); the event goes on to
  // the client after the window (20).
  EXPECT_EQ(log, (std::vector<std::string>{"later:4", "later:20"}));
  // No box appears during delivery, so the failure cannot stop the event from reaching later
  // clients.
  EXPECT_TRUE(prompter.asked.empty());
  // The error box is posted and shows only once the event loop runs.
  QApplication::processEvents();
  ASSERT_GE(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "Error");
  EXPECT_EQ(prompter.askedOf("message")[0].text, "Unexpected model rendering mode");
  // Mended, the model is drawn again; a repaint of the broken one on the
  // way may have reported once more, never after.
  broken.getProperties().setRenderingMode(RenderingMode::Surface);
  postToBus<VDXModelPropertiesEvent>(broken);
  QApplication::processEvents();
  QApplication::processEvents();
  // Whatever was reported so far is the baseline; a later repaint must add nothing.
  const std::size_t reported = prompter.askedOf("message").size();
  window.canvas().grabFramebuffer();
  QApplication::processEvents();
  EXPECT_EQ(prompter.askedOf("message").size(), reported);
  // Both models have painters again once the mode is mended.
  EXPECT_EQ(window.mediator().painters().size(), 2u);
}

// A window that cannot show its stack goes at once: none is left behind,
// unseen and still following the bus.
TEST_F(RenderingWindowTest, AWindowThatCannotShowItsStackIsNotLeftBehind) {
  VDXStack& stack = openStack("s", 1);
  stack.getModel(0)->getProperties().setRenderingMode(RenderingMode::Unknown);
  // Counts the rendering windows among the application's top-level widgets.
  const auto renderingWindows = [] {
    int count = 0;
    for (QWidget* const widget : QApplication::topLevelWidgets())
      if (qobject_cast<VDXRenderingWindow*>(widget) != nullptr) ++count;
    return count;
  };
  const int before = renderingWindows();
  // Opening fails with ValueError, and the count is unchanged, so no half-built window remains.
  EXPECT_THROW(VDXRenderingWindow::open(stack), ValueError);
  EXPECT_EQ(renderingWindows(), before);
}

// A pose name is kept as the stack file will read it back; one the file
// cannot hold is refused with the Error box.
TEST_F(RenderingWindowTest, APoseNameTheStackFileCannotHoldIsRefused) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  ScriptedPrompter prompter;
  prompter.inputs = {QStringLiteral("see __NL__ here")};
  windowEntry(window, "Record...")->trigger();
  // The scripted name is refused: no pose is added, and one Error box is shown.
  EXPECT_EQ(stack.getNumPoses(), 0);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "Error");
}

// Adds a temporary folder as the export target.
class StlExportTest : public RenderingWindowTest {
 protected:
  // Exports the window's stack into the folder through the menu.
  void exportTo(VDXRenderingWindow& window, ScriptedPrompter& prompter, const QString& folder) {
    // The folder is the answer the export's directory prompt receives.
    prompter.directories.push_back(folder);
    windowEntry(window, "Export to STL...")->trigger();
  }
  TempDir folder_;
};

TEST_F(StlExportTest, WritesEachSurfaceModelAndStopsAtAFileThatExists) {
  VDXStack& stack = openStack("s", 2);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  // An empty file already there under the second model's name.
  QFile(folder + "/s-m1.stl").open(QIODevice::WriteOnly);
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  // The first model's surface is written before the clash is met.
  EXPECT_TRUE(QFileInfo(folder + "/s-m0.stl").size() > 0);
  // The existing file is left untouched at size 0.
  EXPECT_EQ(QFileInfo(folder + "/s-m1.stl").size(), 0);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "STL export: write error");
  // The report names the clashing path, says the export stopped and lists both files of the first
  // model, mesh and surface.
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            (folder + "/s-m1.stl:\n\nfile already exists.\n\nExport to STL interrupted.\n\n" +
             "Files written to " + folder + ":\n  s-m0.qm\n  s-m0.stl")
                .toStdString());
  EXPECT_EQ(prompter.askedOf("directory")[0].title, "Select export directory");
  // The chosen folder is remembered in the settings for the next export.
  EXPECT_EQ(QSettings().value("exportDirectory").toString(), folder);
}

// Names become one path component each: the file stays in the folder.
TEST_F(StlExportTest, ModelNamesCannotLeaveTheFolder) {
  VDXStack& stack = openStack("s", 0);
  appendCircleModel(stack, "../../x", 3);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  // The expected name keeps no '/', so the file lands directly inside the folder.
  EXPECT_TRUE(QFileInfo::exists(folder + "/s-___.._x.stl"));
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "STL export");
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            ("Files written to " + folder + ":\n  s-___.._x.qm\n  s-___.._x.stl").toStdString());
}

// Two models whose names give one file name: the second is refused in the
// exporter's words, not as a file that was there before.
TEST_F(StlExportTest, ModelsOfOneFileNameAreReportedInTheExportersWords) {
  VDXStack& stack = openStack("s", 0);
  // "a/b" and "a_b" both give the file name s-a_b, so the second model clashes with the first.
  appendCircleModel(stack, "a/b", 3);
  appendCircleModel(stack, "a_b", 3, 20);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  // The first of the two is written.
  EXPECT_GT(QFileInfo(folder + "/s-a_b.stl").size(), 0);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            (folder +
             "/s-a_b.stl:\n\nThe model \"a_b\" would replace the files of an earlier "
             "model\n\nExport to STL interrupted.\n\nFiles written to " +
             folder + ":\n  s-a_b.qm\n  s-a_b.stl")
                .toStdString());
}

// The mesh file beside the surface is refused the same way as the surface.
TEST_F(StlExportTest, AnExistingMeshFileIsAFileThatExists) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  // An empty mesh file already there blocks the export before the surface is written.
  QFile(folder + "/s-m0.qm").open(QIODevice::WriteOnly);
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  EXPECT_EQ(QFileInfo(folder + "/s-m0.qm").size(), 0);
  // No surface file is written either, and the report says nothing was written.
  EXPECT_FALSE(QFileInfo::exists(folder + "/s-m0.stl"));
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            (folder + "/s-m0.qm:\n\nfile already exists.\n\nExport to STL interrupted.\n\n" +
             "Nothing was written to " + folder + ".")
                .toStdString());
}

// Point models are named among the models not exported; the two lines on
// point models come first once one of them has an item.
TEST_F(StlExportTest, PointModelsAreNotExportedAndSaySo) {
  VDXStack& stack = openStack("p", 0);
  Model& spots = appendModel(stack, MPrimitive::Polypoint, "spots");
  // A second point model that never gets an item.
  appendModel(stack, MPrimitive::Polypoint, "none");
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  ScriptedPrompter prompter;
  const QString summary =
      "Models not exported:\n  spots: a point model\n  none: a point model\n\n"
      "Nothing was written to " +
      folder + ".";
  exportTo(window, prompter, folder);
  // With no point items, only the list of models not exported is shown.
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);  // no item yet
  EXPECT_EQ(prompter.askedOf("message")[0].title, "STL export");
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(), summary.toStdString());
  // Once one point model has an item, the two lines about points precede the list.
  addItem(spots, *stack.getSlice(0), Pixels{{1, 1}});
  exportTo(window, prompter, folder);
  ASSERT_EQ(prompter.askedOf("message").size(), 2u);
  EXPECT_EQ(prompter.askedOf("message")[1].title, "STL export");
  EXPECT_EQ(prompter.askedOf("message")[1].text.toStdString(),
            ("STL supports only surface objects\n Point models could not be saved\n\n" + summary)
                .toStdString());
  // No file is written in either run.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

  // A long list (spots extracted one model per spot) is cut, saying how
  // many more there are, so that the box fits on the screen.
  for (int m = 3; m <= 25; ++m)
    addItem(appendModel(stack, MPrimitive::Polypoint, "spot" + std::to_string(m)),
            *stack.getSlice(0), Pixels{{m, m}});
  exportTo(window, prompter, folder);
  ASSERT_EQ(prompter.askedOf("message").size(), 3u);
  const QStringList lines = prompter.askedOf("message")[2].text.split('\n');
  const int first = static_cast<int>(lines.indexOf("Models not exported:"));
  ASSERT_GE(first, 0) << prompter.askedOf("message")[2].text.toStdString();
  ASSERT_GT(lines.size(), first + 23);
  // 20 names are listed: spots, none and spot3 to spot20; spot21 to spot25 are summed up as 5
  // more.
  EXPECT_EQ(lines[first + 20].toStdString(), "  spot20: a point model");
  EXPECT_EQ(lines[first + 21].toStdString(), "  and 5 more");
  EXPECT_EQ(lines[first + 22].toStdString(), "");
  EXPECT_EQ(lines[first + 23].toStdString(),
            ("Nothing was written to " + folder + ".").toStdString());
}

// A cell and its nucleus drawn in one model, a model without items and one
// whose contours are all empty give no file: each is named with its
// reason beside the files written.
TEST_F(StlExportTest, ModelsWithoutAFileAreNamedWithTheirReason) {
  VDXStack& stack = openStack("s", 0);
  // Sections renamed s1 to s3, so the report can name the second as s2.
  for (int i = 0; i < 3; ++i) stack.getSlice(i)->setName("s" + std::to_string(i + 1));
  Model& cell = appendCircleModel(stack, "cell", 3, 60);
  // A second contour of the cell model on the middle section.
  addItem(cell, *stack.getSlice(1), circlePixels(12, 10, 100, 100));
  appendModel(stack, MPrimitive::Polygon, "nothing");
  // A polygon model whose only item has no pixels.
  addItem(appendModel(stack, MPrimitive::Polygon, "blank"), *stack.getSlice(0), Pixels{});
  // A circle on two sections, the only model exported.
  appendCircleModel(stack, "outline", 2);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "STL export");
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            ("Models not exported:\n"
             "  cell: a model with more than one contour on section s2\n"
             "  nothing: a model without items\n"
             "  blank: a model whose contours are all empty\n\n"
             "Files written to " +
             folder + ":\n  s-outline.qm\n  s-outline.stl")
                .toStdString());
  // The folder holds exactly the two files of the exported model.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"s-outline.qm", "s-outline.stl"}));
}

// Two sections made without a name share the name "<slice>": at one depth,
// each with one contour of the model, they are named as two sections.
TEST_F(StlExportTest, TwoSectionsOfOneNameAtOneDepthAreNamedAsTwo) {
  VDXStack& stack = openStack("s", 0);
  // Sections made without a name share one name.
  ASSERT_EQ(stack.getSlice(0)->getName(), stack.getSlice(1)->getName());
  // Places the second section at the first one's depth, as the report's "at one depth" shows.
  stack.getSlice(1)->setRelativePosition(0.0f);
  stack.updateReconstruction();
  appendCircleModel(stack, "flat", 2);
  VDXRenderingWindow& window = openWindow(stack);
  const QString folder = QString::fromStdString(folder_.path());
  ScriptedPrompter prompter;
  exportTo(window, prompter, folder);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].text.toStdString(),
            ("Models not exported:\n"
             "  flat: a model with contours on sections <slice> and <slice> at one depth\n\n"
             "Nothing was written to " +
             folder + ".")
                .toStdString());
  // The model is refused, so nothing is written.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// A folder that cannot be written is reported with the writer's own words,
// not as a file that exists.
TEST_F(StlExportTest, AWriteFailureIsReportedAsSuch) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  // A folder that does not exist.
  const QString missing = QString::fromStdString(folder_.path()) + "/gone";
  ScriptedPrompter prompter;
  exportTo(window, prompter, missing);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  const QString text = prompter.askedOf("message")[0].text;
  // The report starts with whichever of the model's two files was tried first.
  EXPECT_TRUE(text.startsWith(missing + "/s-m0.")) << text.toStdString();
  EXPECT_FALSE(text.contains("already exists")) << text.toStdString();
  // The report still ends with the interruption and the empty summary.
  EXPECT_TRUE(
      text.endsWith("\n\nExport to STL interrupted.\n\nNothing was written to " + missing + "."))
      << text.toStdString();
}

TEST_F(RenderingWindowTest, ToolBarPanelAndGeometryCarryOverToTheNextWindow) {
  VDXStack& stack = openStack("s", 1);
  {
    VDXRenderingWindow& first = openWindow(stack);
    // With the settings cleared, the tool bar starts shown and its entry checked.
    EXPECT_TRUE(windowEntry(first, "Tool bar")->isChecked());
    windowEntry(first, "Tool bar")->trigger();
    windowEntry(first, "Pose panel")->trigger();
    EXPECT_TRUE(first.toolbar().isHidden());
    EXPECT_TRUE(first.posePanel().isHidden());
    EXPECT_FALSE(windowEntry(first, "Pose panel")->isChecked());
    // The window's minimum follows the hidden panel once its layout runs.
    QApplication::processEvents();
    // Size and position set after the layout has run, so the window's minimum does not override
    // them.
    first.resize(640, 480);
    first.move(40, 50);
    QApplication::processEvents();
    // Closing stores the state the next window reads back.
    first.close();
  }
  VDXRenderingWindow& next = openWindow(stack);
  EXPECT_TRUE(next.toolbar().isHidden());
  EXPECT_TRUE(next.posePanel().isHidden());
  EXPECT_FALSE(windowEntry(next, "Tool bar")->isChecked());
  // The size is restored exactly.
  EXPECT_EQ(next.size(), QSize(640, 480));
  windowEntry(next, "Tool bar")->trigger();
  EXPECT_FALSE(next.toolbar().isHidden());
  // Showing the tool bar again is saved to the settings at once.
  EXPECT_TRUE(QSettings().value("renderingWindow/toolBarVisible").toBool());
}

TEST_F(RenderingWindowTest, TheHomeButtonResetsTheView) {
  VDXStack& stack = openStack("s", 1);
  VDXRenderingWindow& window = openWindow(stack);
  window.canvas().setRotation(Vector<float>{5, 6, 7});
  // The first tool button resets the rotation to zero.
  window.toolbar().findChildren<QToolButton*>()[0]->click();
  EXPECT_EQ(window.canvas().getPose().getRotation(), (Vector<float>{0, 0, 0}));
  window.toolbar().findChildren<QToolButton*>()[1]->click();
  // The second tool button starts the random motion.
  EXPECT_TRUE(window.mediator().randomMotion().isActive());
  window.toolbar().findChildren<QToolButton*>()[1]->click();
}

}  // namespace
