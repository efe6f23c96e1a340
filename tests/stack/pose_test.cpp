// Recorded poses and the stack's list of them.
#include "stack/pose.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "stack/stack.h"

namespace {

// Compares all three angles at once. The exact float equality is enough because the expected
// angles are whole numbers.
void expectRotation(const Pose& p, float x, float y, float z) {
  EXPECT_EQ(p.getRotation(), (Vector<float>{x, y, z}));
}

TEST(Pose, NewPose) {
  const Pose p;
  EXPECT_EQ(p.getName(), "");
  EXPECT_EQ(p.getStack(), nullptr);
  expectRotation(p, 0, 0, 0);
  EXPECT_EQ(p.getTranslation(), (Vector<int>{0, 0}));
  EXPECT_EQ(p.getZoom(), 100);
  EXPECT_EQ(p.getAmbientLight(), 0);
  EXPECT_EQ(p.getDiffuseLight(), 0);
  EXPECT_EQ(p.getSpecularLight(), 0);
}

TEST(Pose, CanonicalPoses) {
  expectRotation(Pose::canonicalPose1(), 0, 180, 0);
  expectRotation(Pose::canonicalPose2(), 0, 90, 0);
  expectRotation(Pose::canonicalPose3(), 90, 0, 0);
  expectRotation(Pose::reverseCanonicalPose1(), 0, 0, 0);
  expectRotation(Pose::reverseCanonicalPose2(), 0, -90, 0);
  expectRotation(Pose::reverseCanonicalPose3(), -90, 0, 0);
  const Pose reverse = Pose::reverseCanonicalPose1();
  EXPECT_EQ(reverse.getZoom(), 100);
  EXPECT_EQ(reverse.getTranslation(), (Vector<int>{0, 0}));
}

// The int getters truncate toward zero: 10.7 gives 10 and -20.7 gives -20.
TEST(Pose, RotationsTruncateTowardZero) {
  Pose p;
  p.setRotation(Vector<float>{10.7f, -20.7f, 0.0f});
  EXPECT_EQ(p.getXRotation(), 10);
  EXPECT_EQ(p.getYRotation(), -20);
  p.setZRotation(45);
  EXPECT_EQ(p.getZRotation(), 45);
  // Converting NaN gives 0. Values beyond the int range saturate at its maximum or minimum.
  p.setRotation(Vector<float>{std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f});
  EXPECT_EQ(p.getXRotation(), 0);
  EXPECT_EQ(p.getYRotation(), std::numeric_limits<int>::max());
  EXPECT_EQ(p.getZRotation(), std::numeric_limits<int>::min());
  p.setXTranslation(3);
  p.setYTranslation(-4);
  EXPECT_EQ(p.getTranslation(), (Vector<int>{3, -4}));
}

TEST(PoseOwner, AttachAndDetach) {
  Stack stack;
  auto first = std::make_unique<Pose>();
  first->setStack(stack);
  // attach adds the pose to the stack given by setStack, so setStack must come first.
  Pose& attached = Pose::attach(std::move(first));
  EXPECT_EQ(stack.getNumPoses(), 1);
  EXPECT_EQ(stack.findPose(attached), 0);

  auto second = std::make_unique<Pose>();
  second->setName("side");
  second->setStack(stack);
  Pose& other = Pose::attach(std::move(second));
  // Detaching hands ownership back to the caller and leaves the other pose in its place.
  std::unique_ptr<Pose> back = other.detach();
  ASSERT_EQ(back.get(), &other);
  EXPECT_EQ(back->getName(), "side");
  EXPECT_EQ(stack.getNumPoses(), 1);
  EXPECT_EQ(stack.getPose(0), &attached);
  // Destroying the stack destroys the pose still attached (checked by the
  // leak sanitizer).
}

TEST(PoseOwner, RemoveKeepsOrder) {
  Stack stack;
  Pose* poses[3];
  for (Pose*& p : poses) {
    auto pose = std::make_unique<Pose>();
    p = pose.get();
    stack.addPose(std::move(pose));
  }
  // Removal works by reference and by index. Either way the remaining poses keep their order.
  std::unique_ptr<Pose> middle = stack.removePose(*poses[1]);
  EXPECT_EQ(middle.get(), poses[1]);
  EXPECT_EQ(stack.getPose(0), poses[0]);
  EXPECT_EQ(stack.getPose(1), poses[2]);
  std::unique_ptr<Pose> first = stack.removePose(0);
  EXPECT_EQ(first.get(), poses[0]);
  EXPECT_EQ(stack.getNumPoses(), 1);
}

// A pose that is not in the list (of another stack, detached or never
// attached) changes nothing, where the list would otherwise lose its
// entry at index -1.
TEST(PoseOwner, RemovingAnAbsentPoseChangesNothing) {
  Stack stack;
  Stack other;
  auto mine = std::make_unique<Pose>();
  Pose* kept = mine.get();
  stack.addPose(std::move(mine));
  auto foreign = std::make_unique<Pose>();
  foreign->setStack(other);
  Pose& theirs = Pose::attach(std::move(foreign));
  EXPECT_EQ(stack.findPose(theirs), -1);
  // The pose belongs to another stack, so it is absent here. The call returns null and leaves both
  // lists as they were.
  EXPECT_EQ(stack.removePose(theirs), nullptr);
  EXPECT_EQ(stack.getNumPoses(), 1);
  EXPECT_EQ(stack.getPose(0), kept);
  EXPECT_EQ(other.getNumPoses(), 1);

  Pose loose;
  // A pose never attached gives null, even after a stack has been set for it.
  EXPECT_EQ(loose.detach(), nullptr);
  loose.setStack(stack);
  EXPECT_EQ(loose.detach(), nullptr);
  EXPECT_EQ(stack.getNumPoses(), 1);
}

}  // namespace
