// TargetShapeSetGroupWarping<T>: every set of a group warped onto a target
// set, with its counts, progress, cancellation and refusals.
#include <gtest/gtest.h>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/shape.h"
#include "statistics/targetshapesetgroupwarping.h"
#include "statisticstesting.h"
#include "support/expecterror.h"

namespace {

// The target's reference shape, a tetrahedron of 5 vertices, and sets that
// hold an affine image of it as their reference with a carried point.
const Rows kTarget{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {1, 1, 1}};

// A warping aimed at the target, with a progress log.
class Warping : public ::testing::Test {
 protected:
  // The target set gets shape's address as its reference; members are destroyed in reverse order,
  // so shape outlives target and warping, and log exists before the body adds it as a monitor.
  Warping() : shape(pointList<double>(kTarget)) {
    target.addShape(&shape, true);
    warping.setTargetShapeSet(target);
    warping.addMonitor(log);
  }
  Vertices<double> shape;
  ShapeSet<double> target;
  TargetShapeSetGroupWarping<double> warping;
  ProgressLog log;
};

// Scale s makes the reference kTarget times s and the carried point (2s, 2s, 2s), which the warp
// back onto the target sends to (2, 2, 2) for every s. The null shape between them is a slot the
// warping has to pass over.
struct Specimen {
  explicit Specimen(double scale)
      : reference(pointList<double>(scaled(kTarget, scale))),
        carried(pointList<double>({{2 * scale, 2 * scale, 2 * scale}})) {
    set.addShape(&reference, true);
    set.addShape(nullptr, false);
    set.addShape(&carried, false);
  }
  // Takes the rows by value and returns the scaled copy, so the tests also use it for expected,
  // untouched coordinates.
  static Rows scaled(Rows rows, double s) {
    for (auto& p : rows)
      for (double& c : p) c *= s;
    return rows;
  }
  Vertices<double> reference;
  Vertices<double> carried;
  ShapeSet<double> set;
};

// Two specimens of the given scales in one group.
struct Pair {
  Pair(double a, double b) : first(a), second(b) {
    group.addShapeSet(first.set);
    group.addShapeSet(second.set);
  }
  Specimen first;
  Specimen second;
  ShapeSetGroup<double> group;
};

TEST_F(Warping, SetsLandOnTheTargetAndCarryTheirOtherShapes) {
  Pair pair(0.5, 3);
  ShapeSetGroup<double>& group = pair.group;
  // The second pass starts with both sets already on the target and still counts 12 evaluations,
  // so the counts belong to the latest apply and do not pile up.
  for (int pass = 0; pass < 2; ++pass) {
    warping.apply(group, 1);
    EXPECT_EQ(warping.numEvaluations(), 12);
    EXPECT_EQ(warping.numJacobianErrors(), 0);
  }
  for (const Specimen* s : {&pair.first, &pair.second}) {
    expectRowsNear(coordinates(s->reference), kTarget, 1e-10);
    // With scale 3 the carried point starts at (6, 6, 6) and with 0.5 at (1, 1, 1); both must end
    // at (2, 2, 2).
    expectRowsNear(coordinates(s->carried), {{2, 2, 2}}, 1e-10);
  }
  // Each apply logs its own run with empty subject texts: two sets give a total of 3, and an empty
  // group gives 1/1 below.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/3", "2/3", "3/3", "finished ",
                                                 "started ", "1/3", "2/3", "3/3", "finished "}));
}

TEST_F(Warping, AnEmptyGroupAndAnIdenticalSet) {
  ShapeSetGroup<double> group;
  warping.apply(group, 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/1", "finished "}));

  Specimen same(1);
  group.addShapeSet(same.set);
  warping.apply(group, 0);
  // A set that already equals the target stays exactly where it is, tolerance 0.
  expectRowsNear(coordinates(same.reference), kTarget, 0);
  EXPECT_EQ(warping.numJacobianErrors(), 0);
}

TEST_F(Warping, CancellingStopsAfterTheCurrentSet) {
  Pair pair(2, 2);
  warping.removeMonitor(log);
  // Only the cancelling monitor listens now; it cancels when 2/3 arrives, which is after the first
  // set.
  CancelAtStep monitor(warping, 2);
  warping.addMonitor(monitor);
  warping.apply(pair.group, 1);
  EXPECT_EQ(monitor.lines, (std::vector<std::string>{"started ", "1/3", "2/3", "canceled "}));
  expectRowsNear(coordinates(pair.first.reference), kTarget, 1e-10);
  // The first set is warped, the second is left bit for bit as it was, and the 6 evaluations are
  // half of the 12 that two sets cost.
  expectRowsNear(coordinates(pair.second.reference), Specimen::scaled(kTarget, 2), 0);
  EXPECT_EQ(warping.numEvaluations(), 6);
}

TEST_F(Warping, RefusalsComeBeforeTheSetMoves) {
  Specimen good(2);
  Vertices<double> fewer = pointList<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  ShapeSet<double> shortSet;
  shortSet.addShape(&fewer, true);
  ShapeSet<double> noReference;
  noReference.addShape(&good.carried, false);

  TargetShapeSetGroupWarping<double> aimless;
  ShapeSetGroup<double> group;
  group.addShapeSet(good.set);
  const char* const where = "void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>&, int)";
  // Without a target the error comes before any set moves: the reference stays at exactly twice
  // kTarget.
  expectError<UsageError>([&] { aimless.apply(group, 1); }, where, "No target shape set");
  expectRowsNear(coordinates(good.reference), Specimen::scaled(kTarget, 2), 0);

  // A reference of 4 vertices against the target's 5, and a set holding no reference at all, both
  // give the same size refusal.
  for (ShapeSet<double>* bad : {&shortSet, &noReference}) {
    ShapeSetGroup<double> mixed;
    mixed.addShapeSet(*bad);
    expectError<SizeError>([&] { warping.apply(mixed, 1); }, where,
                           "Source and target point stacks differ in size");
  }
  expectRowsNear(coordinates(fewer), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0);
}

}  // namespace
