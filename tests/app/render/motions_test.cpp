// The viewer's motions and animation, stepped directly (never by waiting
// on their timers).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "app/render/curvepaintergl.h"
#include "app/render/shapeviewerpaintergl.h"
#include "app/render/vieweranimation.h"
#include "app/render/viewerrandommotion.h"
#include "app/render/viewerspinningmotion.h"
#include "stack/pose.h"

namespace {

// The difference of two angles in degrees, brought into (-180, 180].
double angleDifference(double a, double b) {
  // fmod keeps the sign of a − b, so d lies in (−360, 360). The two shifts bring it into (−180,
  // 180]. Example: a = 350, b = 10 gives 340, which becomes −20.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

TEST(RandomMotion, StepsWrapAtHalfATurnAndReverseRarely) {
  ViewerRandomMotion motion;
  const long seed = 17;
  // A fixed seed makes the random directions and reversals repeat from run to run, so the exact
  // values below hold.
  motion.seed(seed);
  SCOPED_TRACE("seed 17");
  QSignalSpy changed(&motion, &ViewerMotion::rotationChanged);
  motion.setRotation(Vector<float>{180, -180, 0});
  // Each axis steps by 1 in direction 1. For x, 180 + 1 = 181 wraps to −179. For y, −180 + 1 =
  // −179. For z, 0 + 1 = 1.
  motion.step();
  ASSERT_EQ(motion.getDirection(), (Vector<int>{1, 1, 1}));
  EXPECT_EQ(motion.getRotation(), (Vector<float>{-179, -179, 1}));
  // Each step emits rotationChanged once.
  EXPECT_EQ(changed.count(), 1);

  motion.setAngle(0);
  motion.step();
  EXPECT_EQ(motion.getRotation(), (Vector<float>{-179, -179, 1}));
  // With an angle of 0 the rotation stays put, but the step still emits the signal.
  EXPECT_EQ(changed.count(), 2);

  // About once per 1000 steps per axis.
  motion.setAngle(1);
  int reversals = 0;
  Vector<int> direction = motion.getDirection();
  for (int k = 0; k < 30000; ++k) {
    motion.step();
    for (int axis = 0; axis < 3; ++axis)
      if (motion.getDirection()[axis] != direction[axis]) ++reversals;
    direction = motion.getDirection();
  }
  // 30000 steps on 3 axes make 90000 chances to reverse. At about 1 in 1000 that is near 90
  // reversals, and the range 45 to 135 allows for chance.
  EXPECT_GT(reversals, 45);
  EXPECT_LT(reversals, 135);
  // However the directions turn, wrapping keeps every angle within [−180, 180].
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LE(motion.getRotation()[axis], 180.0f);
    EXPECT_GE(motion.getRotation()[axis], -180.0f);
  }
}

TEST(SpinningMotion, TurnsAboutTheVerticalAxisOfTheView) {
  ViewerSpinningMotion motion;
  motion.setAngle(90);
  // The y angle steps by 90: 90, 180, then 270 wraps to −90 and 360 to 0. Only y changes.
  const double expected[4][3] = {{0, 90, 0}, {0, 180, 0}, {0, -90, 0}, {0, 0, 0}};
  for (const auto& e : expected) {
    motion.step();
    // (0, 180, 0) and (180, 0, 180) are one rotation; compare the view of
    // a point instead of the angles where they may differ.
    const Vector<float>& r = motion.getRotation();
    const bool flipped = std::abs(angleDifference(r[0], 180)) < 1e-3;
    for (int axis = 0; axis < 3; ++axis) {
      // In the flipped form, y reads 0 while x and z read 180.
      const double want = flipped ? (axis == 1 ? 0 : 180) : e[axis];
      EXPECT_NEAR(angleDifference(r[axis], want), 0, 1e-3) << axis;
    }
  }
  // A pose tells the motion where to continue from.
  Pose pose;
  pose.setRotation(Vector<float>{0, 45, 0});
  // Setting the rotation from a pose makes the next step start there: 45 + 90 = 135.
  motion.setRotation(pose);
  motion.step();
  EXPECT_NEAR(motion.getRotation()[1], 135, 1e-3);
}

TEST(Motion, TimeoutAndActivity) {
  ViewerRandomMotion motion;
  EXPECT_FALSE(motion.isActive());
  motion.toggle();
  EXPECT_TRUE(motion.isActive());
  // The motion owns its timer as a Qt child, so the test reads the interval straight from it. The
  // default is 50 ms.
  QTimer* const timer = motion.findChild<QTimer*>();
  EXPECT_EQ(timer->interval(), 50);
  motion.setTimeout(200);
  EXPECT_EQ(timer->interval(), 200);
  // Asking an active motion to be active again leaves it active, and the next toggle stops it.
  motion.setActive(true);
  EXPECT_TRUE(motion.isActive());
  motion.toggle();
  EXPECT_FALSE(motion.isActive());
}

// Five shape entries whose proxies are curve painters.
class AnimationTest : public ::testing::Test {
 protected:
  // All five proxies draw the same curve. Each entry wraps one proxy, and painters_ keeps plain
  // pointers to the entries, which the unique_ptrs keep alive for the whole fixture.
  AnimationTest() : curve_(3, 2, 0, 0, true) {
    for (int k = 0; k < 5; ++k) {
      proxies_.push_back(std::make_unique<CurvePainterGL<float>>());
      proxies_.back()->setShape(curve_);
      entries_.push_back(std::make_unique<ShapeViewerPainterGL>());
      entries_.back()->setProxy(proxies_.back().get());
      painters_.push_back(entries_.back().get());
    }
  }

  // Visibility is read from the proxies, so it shows what the animation did to them through the
  // entries.
  std::set<int> visible() const {
    std::set<int> shown;
    for (int k = 0; k < 5; ++k)
      if (proxies_[k]->isVisible()) shown.insert(k);
    return shown;
  }

  // The visible windows of `count` steps after a start.
  std::vector<std::set<int>> play(ViewerAnimation& animation, int count) {
    std::vector<std::set<int>> windows;
    // Starting shows the first window without a step, so count windows take count − 1 steps.
    animation.toggle();
    windows.push_back(visible());
    for (int k = 1; k < count; ++k) {
      animation.makeOneStep();
      windows.push_back(visible());
    }
    return windows;
  }

  Curve<float> curve_;
  std::vector<std::unique_ptr<CurvePainterGL<float>>> proxies_;
  std::vector<std::unique_ptr<ShapeViewerPainterGL>> entries_;
  // The animation is given these entry pointers, not the proxies.
  std::vector<PainterGL<float>*> painters_;
};

TEST_F(AnimationTest, CircularWindowsStartAgainAtZero) {
  ViewerAnimation animation;
  animation.setCircular(true);
  animation.setPainters(painters_);
  // With five painters, windows of two step 0–1, 2–3, then the lone 4. A circular animation then
  // begins again at 0.
  EXPECT_EQ(play(animation, 4),
            (std::vector<std::set<int>>{{0, 1}, {2, 3}, {4}, {0, 1}}));
  // Stopping leaves the last window.
  animation.makeOneStep();
  animation.toggle();
  EXPECT_FALSE(animation.isRunning());
  EXPECT_EQ(visible(), (std::set<int>{2, 3}));
}

TEST_F(AnimationTest, OtherwiseTheWindowTurnsBackAtTheEnds) {
  ViewerAnimation animation;
  animation.setPainters(painters_);
  // Without circular mode, after {4} the window moves backwards: {3, 4}, {1, 2}, {0, 1}.
  EXPECT_EQ(play(animation, 6),
            (std::vector<std::set<int>>{{0, 1}, {2, 3}, {4}, {3, 4}, {1, 2}, {0, 1}}));
}

// A step as wide as an int allows (the step dialog's maximum) shows every
// painter and turns back at the ends like any other.
TEST_F(AnimationTest, TheWidestStepTurnsBackAtTheEnds) {
  ViewerAnimation animation;
  animation.setStepSize(std::numeric_limits<int>::max());
  animation.setPainters(painters_);
  const std::set<int> all{0, 1, 2, 3, 4};
  // A window this wide covers all five painters. Turning back at the end shows {3, 4}, and the
  // next step shows all of them again.
  EXPECT_EQ(play(animation, 4), (std::vector<std::set<int>>{all, {3, 4}, all, {3, 4}}));
  // After three steps the current index is 3, the start of the {3, 4} window.
  EXPECT_EQ(animation.getCurrentIndex(), 3);
  // Toggling stops the running animation and its timer.
  animation.toggle();
}

TEST_F(AnimationTest, WithoutPaintersOnlyTheIndexIsAnnounced) {
  ViewerAnimation animation;
  QSignalSpy index(&animation, &ViewerAnimation::currentIndexChanged);
  animation.toggle();
  animation.makeOneStep();
  animation.makeOneStep();
  // One index is announced when the animation starts and one at each step. With no painters it
  // stays at 0.
  ASSERT_EQ(index.count(), 3);
  for (const QList<QVariant>& emitted : index) EXPECT_EQ(emitted[0].toInt(), 0);
  QTimer* const timer = animation.findChild<QTimer*>();
  // setTimeout sets the interval of the animation's own timer.
  animation.setTimeout(70);
  EXPECT_EQ(timer->interval(), 70);
  animation.toggle();
}

}  // namespace
