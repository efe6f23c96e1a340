// The application stack and the open-stack server: the events they post,
// what marks a stack modified, the order of open stacks, and a model
// deleted outside the undo history.
#include "app/core/vdxstack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "support/recordingclient.h"
#include "app/core/vdxeventserver.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstackserver.h"
#include "app/core/vdxstepguard.h"
#include "foundation/filewriteerror.h"
#include "stack/pose.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

using Log = std::vector<std::string>;

TEST(VDXStackServer, KeepsOpeningOrderAndWrapsAround) {
  VDXStackServer& server = VDXStackServer::stackServer;
  const int before = VDXStackServer::getSessionNumStacks();
  Log log;
  RecordingClient client("c", log);
  int countAtClose = -1;
  client.onEvent = [&](VDXEvent& e) {
    if (e.type() == 1) countAtClose = server.getNumStacks();
  };
  VDXStack& a = server.addStack(std::make_unique<VDXStack>());
  EXPECT_EQ(server.getPreviousStack(a), &a);
  EXPECT_EQ(server.getNextStack(a), &a);
  VDXStack& b = server.addStack(std::make_unique<VDXStack>());
  VDXStack& c = server.addStack(std::make_unique<VDXStack>());
  EXPECT_EQ(log, (Log{"c:0", "c:0", "c:0"}));
  EXPECT_EQ(client.lastSender, &server);
  EXPECT_EQ(server.getPreviousStack(a), &c);
  EXPECT_EQ(server.getNextStack(c), &a);
  EXPECT_EQ(server.find(b), 1);

  server.removeStack(b);
  EXPECT_EQ(countAtClose, 3);
  EXPECT_EQ(server.getNumStacks(), 2);
  EXPECT_EQ(server.getStack(1), &c);
  EXPECT_EQ(VDXStackServer::getSessionNumStacks(), before + 3);
  server.removeStack(a);
  server.removeStack(c);
  EXPECT_EQ(VDXStackServer::getSessionNumStacks(), before + 3);
}

TEST(VDXStack, FileNameAndModifiedFlagPostAsTheyShould) {
  VDXStack stack;
  Log log;
  RecordingClient client("c", log);
  stack.setFilename("");
  stack.setModified(false);
  stack.setFilename("a.sdf");
  stack.setFilename("a.sdf");
  EXPECT_EQ(log, (Log{"c:4", "c:3"}));
}

TEST(VDXStack, FollowsChangesOfItsOwnSectionsItemsAndPoses) {
  SizedImageSource source(32, 32);
  VDXStack mine, other;
  StackSlice& section = appendSlice(mine, &source);
  section.setName("s1");
  StackSlice& foreign = appendSlice(other, &source);
  Model& model = appendModel(mine, MPrimitive::Polypoint);
  Model& otherModel = appendModel(other, MPrimitive::Polypoint);
  Log log;
  RecordingClient client("c", log);

  ModelItem& elsewhere = addItem(otherModel, foreign, Pixels{{1, 1}});
  VDXModelItemCreateEvent foreignItem(elsewhere);
  VDXEventServer::notifyEvent(foreignItem);
  EXPECT_FALSE(mine.isModified());
  EXPECT_EQ(mine.getLastSegmentedSlice(), "");

  ModelItem& item = addItem(model, section, Pixels{{1, 1}});
  VDXModelItemCreateEvent created(item);
  VDXEventServer::notifyEvent(created);
  EXPECT_TRUE(mine.isModified());
  EXPECT_EQ(mine.getLastSegmentedSlice(), "s1");

  // A spacing change of a section cascades: maps, a stack spacing event,
  // and through it a modify event, before the next client hears of it.
  mine.setModified(false);
  log.clear();
  VDXSliceSpacingEvent spacing(section);
  VDXEventServer::notifyEvent(spacing);
  EXPECT_EQ(log, (Log{"c:4", "c:6", "c:11"}));
  EXPECT_TRUE(mine.isModified());

  mine.setModified(false);
  VDXSliceLockEvent lock(section);
  VDXEventServer::notifyEvent(lock);
  VDXModelItemSelectEvent select(item);
  VDXEventServer::notifyEvent(select);
  EXPECT_FALSE(mine.isModified());

  auto pose = std::make_unique<Pose>();
  pose->setStack(mine);
  Pose& recorded = Pose::attach(std::move(pose));
  VDXPoseCreateEvent poseEvent(recorded);
  VDXEventServer::notifyEvent(poseEvent);
  EXPECT_TRUE(mine.isModified());
}

// Deleting a model outside the history (the model dialogs) clears the
// history first: an earlier step still names the model's item, and undoing
// it would put the item back into a model that no longer exists.
TEST(VDXStack, DiscardingAModelClearsTheHistory) {
  // Outlives the stack, whose history still signals while it is destroyed.
  bool undoEnabled = true;
  SizedImageSource source(32, 32);
  VDXStack stack;
  StackSlice& section = appendSlice(stack, &source);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  ModelItem& item = addItem(model, section, Pixels{{0, 0}, {4, 0}, {4, 4}});
  VDXActionHistory& history = *stack.history();
  {
    VDXStepGuard step(history);
    history.push(std::make_unique<VDXItemDeletionAction>(item), true);
    step.close();
  }
  QObject::connect(&history, &VDXActionHistory::undoEnabled, [&](bool on) { undoEnabled = on; });
  stack.setModified(false);
  stack.discardModel(model);
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(stack.getNumModels(), 0);
  EXPECT_FALSE(history.isUndoable());
  EXPECT_FALSE(undoEnabled);
  history.undo();
  EXPECT_EQ(section.getNumItems(), 0);
}

// A save marks the stack unmodified before it takes the new name; a
// refused save leaves both, so the stack still asks to be saved on close.
TEST(VDXStack, WritingMarksItUnmodifiedThenNamesItAndARefusalChangesNeither) {
  TempDir dir;
  VDXStack stack;
  stack.setName("saved");
  StackSlice& section = appendSlice(stack, nullptr);
  section.setName("s1");
  stack.setFilename(dir / "old.sdf");
  stack.setModified(true);
  Log log;
  RecordingClient client("c", log);

  const std::string file = dir / "new.sdf";
  expectFileError<FileWriteError>([&] { stack.write(file); },
                                  "bool StackWriter::write(const Stack&, const string&)",
                                  "The section \"s1\" has no image file to write",
                                  std::filesystem::weakly_canonical(file).string());
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), dir / "old.sdf");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(std::filesystem::exists(file));

  section.setImageSource(imageSource(dir / "a.tif", 4, 4));
  EXPECT_TRUE(stack.write(file));
  EXPECT_EQ(log, (Log{"c:4", "c:3"}));
  EXPECT_FALSE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), file);
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("STACK \"saved\";"), std::string::npos) << text;

  log.clear();
  stack.setModified(true);
  EXPECT_TRUE(stack.write(file));
  EXPECT_EQ(log, (Log{"c:4", "c:4"}));
  EXPECT_FALSE(stack.isModified());
}

}  // namespace
