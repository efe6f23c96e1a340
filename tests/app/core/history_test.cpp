// The undo history: steps, their order, signals, descriptions, misuse, and
// the guards that keep a failing command from leaving a step or a batch
// open or an error loose in the event loop.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scriptedprompter.h"
#include "support/recordingclient.h"
#include "app/core/vdxactionhistory.h"
#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxstepguard.h"
#include "foundation/filereaderror.h"
#include "foundation/usageerror.h"
#include "support/expecterror.h"

namespace {

using Log = std::vector<std::string>;

// Writes "apply <name>", "revert <name>" and "delete <name>" to a log.
class LoggedAction : public VDXAction {
 public:
  // The log is held by reference, so it must outlive every action; with failRevert set, revert
  // throws only after writing its line, which is why a failing revert still shows as "revert B" in
  // the abort test's log.
  LoggedAction(std::string name, Log& log, bool failRevert = false)
      : name_(std::move(name)), log_(log), failRevert_(failRevert) {}
  // The "delete" line shows when the history frees an action; for example, a new step after an
  // undo logs "delete B" once the redo list is emptied.
  ~LoggedAction() override { log_.push_back("delete " + name_); }
  void apply() override {
    VDXAction::apply();
    log_.push_back("apply " + name_);
  }
  void revert() override {
    VDXAction::revert();
    log_.push_back("revert " + name_);
    if (failRevert_) throw std::runtime_error("revert failed");
  }
  // The flag is ignored and the name is returned; the tests read a step's description as that of
  // its first action, such as "A" for the step A, B, C.
  QString description(bool) const override { return QString::fromStdString(name_); }

 private:
  std::string name_;
  Log& log_;
  bool failRevert_;
};

// Records one step of the named actions, applying each as it is pushed.
void record(VDXActionHistory& history, Log& log, const std::vector<std::string>& names) {
  // openStep refuses with UsageError when a step is already open, so this helper cannot run inside
  // a step another guard holds; passing true applies each action as it is pushed, logging "apply
  // <name>" per name.
  history.openStep();
  for (const std::string& name : names)
    history.push(std::make_unique<LoggedAction>(name, log), true);
  history.closeStep();
}

// One step of three actions: undo reverts them last first, and redo applies them again in push
// order.
TEST(ActionHistory, StepsAreUndoneLastFirstAndRedoneInOrder) {
  Log log;
  VDXActionHistory history;
  record(history, log, {"A", "B", "C"});
  log.clear();
  history.undo();
  EXPECT_EQ(log, (Log{"revert C", "revert B", "revert A"}));
  log.clear();
  history.redo();
  EXPECT_EQ(log, (Log{"apply A", "apply B", "apply C"}));
  EXPECT_EQ(history.getUndoDescription(false), "A");
}

TEST(ActionHistory, UndoAndRedoEmitInOrderAndANewEditEmptiesTheRedoList) {
  Log log;
  Log signalsSeen;
  VDXActionHistory history;
  QObject::connect(&history, &VDXActionHistory::changed, [&] { signalsSeen.push_back("changed"); });
  QObject::connect(&history, &VDXActionHistory::undoEnabled,
                   [&](bool on) { signalsSeen.push_back(on ? "undo on" : "undo off"); });
  QObject::connect(&history, &VDXActionHistory::redoEnabled,
                   [&](bool on) { signalsSeen.push_back(on ? "redo on" : "redo off"); });

  // On an empty history, undo, redo and an empty step all do nothing and emit no signal; an empty
  // step also leaves nothing to undo.
  history.undo();
  history.redo();
  EXPECT_TRUE(signalsSeen.empty());
  history.openStep();
  history.closeStep();
  EXPECT_TRUE(signalsSeen.empty());
  EXPECT_FALSE(history.isUndoable());

  record(history, log, {"A"});
  record(history, log, {"B"});
  signalsSeen.clear();
  history.undo();
  // With steps A and B, undoing B emits changed, then redo on, then undo on; undo stays enabled
  // because A remains.
  EXPECT_EQ(signalsSeen, (Log{"changed", "redo on", "undo on"}));
  EXPECT_EQ(history.getRedoDescription(false), "B");
  signalsSeen.clear();
  log.clear();
  // The new step first applies C and then drops B from the redo list, so the log reads "apply C"
  // then "delete B", and "redo off" is emitted before changed.
  record(history, log, {"C"});
  EXPECT_FALSE(history.isRedoable());
  EXPECT_EQ(log, (Log{"apply C", "delete B"}));
  EXPECT_EQ(signalsSeen, (Log{"redo off", "changed", "undo on"}));
  EXPECT_EQ(history.getRedoDescription(false), "(Nothing to redo)");
  // Two undos take back C and A, leaving the placeholder text.
  history.undo();
  history.undo();
  EXPECT_EQ(history.getUndoDescription(false), "(Nothing to undo)");
}

TEST(ActionHistory, MisuseIsRefusedAndChangesNothing) {
  Log log;
  VDXActionHistory history;
  auto action = std::make_unique<LoggedAction>("A", log);
  // Each misuse throws UsageError carrying the function's signature and its message; the refused
  // push leaves the unique_ptr with the caller, which the check below relies on.
  expectErrors({
      {"close without step", [&] { history.closeStep(); }, typeid(UsageError),
       "void VDXActionHistory::closeStep()", "No open step to close"},
      {"push without step", [&] { history.push(std::move(action), true); }, typeid(UsageError),
       "void VDXActionHistory::push(VDXAction*, const bool)",
       "No step was open prior to action insertion"},
      {"abort without step", [&] { history.abortStep(); }, typeid(UsageError),
       "void VDXActionHistory::abortStep()", "No open step to abort"},
  });
  EXPECT_NE(action, nullptr) << "a refused action stays with the caller";
  EXPECT_TRUE(log.empty());
  history.openStep();
  // A second openStep is refused, but the first step stays open and is closed normally; being
  // empty, it records nothing.
  expectError<UsageError>([&] { history.openStep(); }, "void VDXActionHistory::openStep()",
                          "A step is already open");
  history.closeStep();
  EXPECT_FALSE(history.isUndoable());
}

TEST(ActionHistory, AnAbortedStepIsTakenBackEvenWhenARevertFails) {
  Log log;
  VDXActionHistory history;
  record(history, log, {"kept"});
  log.clear();
  history.openStep();
  history.push(std::make_unique<LoggedAction>("A", log), true);
  history.push(std::make_unique<LoggedAction>("B", log, true), true);
  // B's revert throws, yet abortStep still reverts A, then deletes A and B in push order before
  // the error leaves; the earlier step "kept" is untouched.
  EXPECT_THROW(history.abortStep(), std::runtime_error);
  EXPECT_EQ(log, (Log{"apply A", "apply B", "revert B", "revert A", "delete A", "delete B"}));
  EXPECT_FALSE(history.isStepOpen());
  EXPECT_EQ(history.getUndoDescription(false), "kept");
}

TEST(ActionHistory, TheStepGuardRecordsOrAbortsItsStep) {
  Log log;
  VDXActionHistory history;
  {
    // The guard opens a step when built; close() records it, while leaving the scope without
    // close() (here through an exception) aborts it, reverting and deleting B.
    VDXStepGuard step(history);
    history.push(std::make_unique<LoggedAction>("A", log), true);
    step.close();
  }
  EXPECT_EQ(history.getUndoDescription(false), "A");
  log.clear();
  try {
    VDXStepGuard step(history);
    history.push(std::make_unique<LoggedAction>("B", log), true);
    throw std::runtime_error("command failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(log, (Log{"apply B", "revert B", "delete B"}));
  EXPECT_FALSE(history.isStepOpen());
  EXPECT_EQ(history.getUndoDescription(false), "A");
}

// A history cleared while a command holds its step open (a tool that
// processes events, another window discarding a model meanwhile): the
// steps go, what the step held so far with them, and the recording goes on
// in a new step, which the command closes as one step or aborts.
TEST(ActionHistory, ClearingItWhileAStepIsOpenKeepsRecording) {
  // The same scenario runs twice: once closed by the guard, once aborted by the guard's
  // destruction.
  for (const bool closes : {true, false}) {
    SCOPED_TRACE(closes ? "closed" : "aborted");
    Log log;
    VDXActionHistory history;
    record(history, log, {"earlier"});
    {
      VDXStepGuard step(history);
      history.push(std::make_unique<LoggedAction>("before", log), true);
      log.clear();
      // clear deletes the finished steps and the actions the open step held so far, in that order,
      // yet leaves the step open, so the later push is still recorded.
      history.clear();
      EXPECT_EQ(log, (Log{"delete earlier", "delete before"}));
      EXPECT_TRUE(history.isStepOpen());
      log.clear();
      history.push(std::make_unique<LoggedAction>("after", log), true);
      if (closes) step.close();
    }
    EXPECT_FALSE(history.isStepOpen());
    // Once closed, "after" is the only step, so one undo empties the history; once aborted,
    // "after" is reverted and deleted, and nothing is undoable.
    if (closes) {
      EXPECT_EQ(history.getUndoDescription(false), "after");
      history.undo();
      EXPECT_FALSE(history.isUndoable());
      EXPECT_EQ(log, (Log{"apply after", "revert after"}));
    } else {
      EXPECT_FALSE(history.isUndoable());
      EXPECT_EQ(log, (Log{"apply after", "revert after", "delete after"}));
    }
  }
}

TEST(EventBatchGuard, AnErrorNeverLeavesTheBatchOpen) {
  Log log;
  RecordingClient client("c", log);
  // The guard's destruction during the throw ends the batch, which the recording client logs as
  // "c:end".
  try {
    VDXEventBatchGuard batch;
    throw std::runtime_error("command failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(VDXEventClient::eventBatchEnabled());
  EXPECT_EQ(log, (Log{"c:end"}));
  {
    // After an explicit close(), leaving the scope still finds the batch off.
    VDXEventBatchGuard batch;
    batch.close();
  }
  EXPECT_FALSE(VDXEventClient::eventBatchEnabled());
}

// Every kind of error stops at the boundary and shows the Error box; a
// command that fails halfway leaves the history as it was, and the next
// one works.
TEST(GuiGuard, ShowsTheErrorBoxAndLeavesNoStepOrBatchOpen) {
  FileReadError fileError;
  fileError.setWhat("Cannot open file for reading");
  fileError.setFile("/data/b.tif");
  UsageError usageError;
  usageError.setWhat("A step is already open");
  // Each case pairs a throw with the text the Error box must show: a FileReadError joins its
  // message and file with ": ", and a thrown int gets the generic "No details available".
  const std::vector<std::pair<std::function<void()>, QString>> cases = {
      {[&] { throw fileError; }, "Cannot open file for reading: /data/b.tif"},
      {[&] { throw usageError; }, "A step is already open"},
      {[] { throw std::runtime_error("out of range"); }, "out of range"},
      {[] { throw 42; }, "No details available"},
  };
  Log log;
  VDXActionHistory history;
  record(history, log, {"before"});
  for (const auto& [failing, text] : cases) {
    SCOPED_TRACE(text.toStdString());
    const std::function<void()>& fail = failing;
    ScriptedPrompter prompter;
    // run returns false when the function throws, after showing one box that the scripted prompter
    // records; the guards unwind in reverse order, so the step aborts and "half" is reverted
    // before the batch ends.
    const bool done = VDXGuiGuard::run(nullptr, [&] {
      VDXEventBatchGuard batch;
      VDXStepGuard step(history);
      history.push(std::make_unique<LoggedAction>("half", log), true);
      fail();
      step.close();
      batch.close();
    });
    EXPECT_FALSE(done);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text, text);
    EXPECT_FALSE(history.isStepOpen());
    EXPECT_FALSE(VDXEventClient::eventBatchEnabled());
    EXPECT_EQ(history.getUndoDescription(false), "before");
  }
  // A run that throws nothing returns true and shows no box, proving the failures left the history
  // usable.
  ScriptedPrompter noBox;
  EXPECT_TRUE(VDXGuiGuard::run(nullptr, [&] { record(history, log, {"next"}); }));
  EXPECT_TRUE(noBox.asked.empty());
  EXPECT_EQ(history.getUndoDescription(false), "next");
}

}  // namespace
