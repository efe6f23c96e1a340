// Fusion<T>: the sets with their pairs and records, the principal-axes
// alignment, the warpings onto a target, the error measures and the colour
// maps.
#include "statistics/fusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/colormap.h"
#include "meshbuilders.h"
#include "support/expecterror.h"

namespace {

// Sets of one closed tube (the reference) and carried marks, the tube of set
// i moved along x by offsets[i].
struct Specimens {
  // Each mesh, mark and set sits behind a unique_ptr, so the raw pointers handed to addShape stay
  // valid while the vectors grow. The mesh goes in as a reference shape and the mark as a carried
  // one.
  explicit Specimens(const std::vector<double>& offsets, int shift = 0) {
    for (double x : offsets) {
      meshes.push_back(std::make_unique<QuadMesh<double>>(tube<double>(4, 8, 2, shift)));
      meshes.back()->translate(Vector<double>{x, 0, 0});
      marks.push_back(std::make_unique<Vertices<double>>(pointList<double>({{x, 5, 5}})));
      sets.push_back(std::make_unique<ShapeSet<double>>());
      sets.back()->addShape(meshes.back().get(), true);
      sets.back()->addShape(marks.back().get(), false);
    }
  }
  std::vector<std::unique_ptr<QuadMesh<double>>> meshes;
  std::vector<std::unique_ptr<Vertices<double>>> marks;
  std::vector<std::unique_ptr<ShapeSet<double>>> sets;
};

// Each computeGlobalRegistrationError call over at least one set appends one value to the
// distances, so the newest result is always the last entry.
double globalError(Fusion<double>& fusion, bool match = false) {
  fusion.computeGlobalRegistrationError(match);
  return fusion.getDistances().back();
}

// The global error over every pair: sets at x = 0, 1 and 3 are 1, 3 and 2
// apart; after set 1 leaves, only 0 and 3.
TEST(Fusion, PairsFollowTheSetsInAndOut) {
  Specimens s({0, 1, 3});
  Fusion<double> fusion;
  // With no set the call appends nothing, so the distances stay empty.
  fusion.computeGlobalRegistrationError(false);
  EXPECT_TRUE(fusion.getDistances().empty());
  fusion.addShapeSet(s.sets[0].get());
  // A single set has no pair to compare, and the error comes back NaN.
  EXPECT_TRUE(std::isnan(globalError(fusion)));
  fusion.addShapeSet(s.sets[1].get());
  fusion.addShapeSet(s.sets[2].get());
  EXPECT_EQ(fusion.getSize(), 3);
  // Pairs 0-1, 0-3 and 1-3 are 1, 3 and 2 apart, which gives (1 + 9 + 4) / 3 = 14 / 3 under the
  // root.
  EXPECT_NEAR(globalError(fusion), std::sqrt(14.0 / 3), 1e-12);
  fusion.removeShapeSet(s.sets[1].get());
  EXPECT_NEAR(globalError(fusion), 3, 1e-12);
  ShapeSet<double> stranger;
  // Removing a set the fusion does not hold changes neither the sets nor the error.
  fusion.removeShapeSet(&stranger);
  EXPECT_NEAR(globalError(fusion), 3, 1e-12);
  // The same set may be added twice. The order x = 0, 3, 0 gives pairs 3, 0 and 3 apart, so (9 + 0
  // + 9) / 3.
  fusion.addShapeSet(s.sets[0].get());
  EXPECT_NEAR(globalError(fusion), std::sqrt(18.0 / 3), 1e-12);
  // Only the first occurrence is removed, which leaves the x = 3 set ahead of the re-added one.
  fusion.removeShapeSet(s.sets[0].get());
  EXPECT_EQ(fusion.getShapeSets(),
            (std::vector<ShapeSet<double>*>{s.sets[2].get(), s.sets[0].get()}));
  // That makes five values, one for each call made while at least one set was held.
  EXPECT_EQ(fusion.getDistances().size(), 5u);
  ShapeSet<double> shorter;
  // An empty set placed after full ones makes the pairwise comparison throw.
  fusion.addShapeSet(&shorter);
  expectErrorWhat<SizeError>([&] { fusion.computeGlobalRegistrationError(false); },
                             "The other set has fewer entries than this set");
  expectErrorWhat<UsageError>([&] { fusion.addShapeSet(nullptr); }, "Null shape set");
}

// Meshes that differ only in their start vertex: 0 once matched, and the
// stored sets keep their own indexing.
TEST(Fusion, TheMatchedErrorComparesReindexedCopies) {
  Specimens plain({0});
  // Shift 3 turns the start vertex, so vertices paired by index disagree until they are matched.
  Specimens turned({0}, 3);
  Fusion<double> fusion;
  fusion.addShapeSet(plain.sets[0].get());
  fusion.addShapeSet(turned.sets[0].get());
  const Rows before = coordinates(*turned.meshes[0]);
  EXPECT_GT(globalError(fusion, false), 1);
  EXPECT_NEAR(globalError(fusion, true), 0, 1e-12);
  // Matching leaves the stored mesh's own vertex order untouched.
  EXPECT_EQ(coordinates(*turned.meshes[0]), before);
}

TEST(Fusion, RecordsComposeAndRefuseOtherSizes) {
  Specimens s({0, 1, 2});
  Fusion<double> fusion;
  for (auto& set : s.sets) fusion.addShapeSet(set.get());
  const SquareMatrix<double> r = rotation<double>(0, 0, 1, 0.5);
  const SquareMatrix<double> r2 = rotation<double>(1, 0, 0, -0.3);
  // Each call composes onto the set's record. After (t1, r) and then (t2, r2), the rotation is r2
  // r and the translation r2 t1 + t2, kept as a 4 by 4 homogeneous matrix with bottom row (0, 0,
  // 0, 1).
  fusion.combineTransformMatrix(2, Vector<double>{1, 2, 3}, r);
  fusion.combineTransformMatrix(2, Vector<double>{-1, 0, 4}, r2);
  const SquareMatrix<double> rr(r2 * r);
  const Vector<double> t = r2 * Vector<double>{1, 2, 3} + Vector<double>{-1, 0, 4};
  const SquareMatrix<double> record = fusion.getTransformMatrices()[2];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(record(i, j), rr(i, j), 1e-15);
    EXPECT_NEAR(record(i, 3), t[i], 1e-15);
    EXPECT_EQ(record(3, i), 0.0);
  }
  EXPECT_EQ(record(3, 3), 1.0);

  // Offsets start at {0} for each set and are added to.
  fusion.combineOffsets(2, Vector<int>{4});
  // Removing set 1 shifts set 2's record and offsets down to index 1.
  fusion.removeShapeSet(s.sets[1].get());
  EXPECT_EQ(fusion.getTransformMatrices()[1], record);
  EXPECT_EQ(fusion.getOffsets()[1], Vector<int>{4});
  EXPECT_EQ(fusion.getOffsets()[0], Vector<int>{0});

  SquareMatrix<double> big;
  big.setIdentity(5);
  // No failing call may touch set 0's identity record or zero offset. The last lambda checks this
  // after every case.
  expectErrors(
      {
          {"index", [&] { fusion.combineOffsets(2, Vector<int>{1}); }, typeid(RangeError),
           std::nullopt, "Index out of range"},
          {"offsets",
           [&] {
             // A two-entry offset cannot be added to a one-entry offset.
             fusion.combineOffsets(0, Vector<int>{1, 2});
           },
           typeid(SizeError), "void Vector<T>::operator+=(const Vector&)",
           "Incompatible vector dimensions"},
          {"rotation",
           [&] {
             // A 5 by 5 rotation does not fit into the 3 by 3 block of the record.
             fusion.combineTransformMatrix(0, Vector<double>{0, 0, 0}, big);
           },
           typeid(SizeError), "void Matrix<T>::paste(...)",
           "Cannot paste block at specified position"},
          {"matrix", [&] { fusion.combineTransformMatrix(0, identity3<double>()); },
           typeid(SizeError), "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
           "The dimensions of the two matrices are not compatible"},
      },
      [&] {
        // A set that was never combined keeps the 4 by 4 identity as its record.
        SquareMatrix<double> identity;
        identity.setIdentity(4);
        EXPECT_EQ(fusion.getTransformMatrices()[0], identity);
        EXPECT_EQ(fusion.getOffsets()[0], Vector<int>{0});
      });
}

// Each set goes to the frame of its reference shapes, caps included, and
// its record maps the positions before onto those after.
TEST(Fusion, PrincipalAxesAlignmentMovesWholeSets) {
  // The specimen is both turned and moved off the origin, so the alignment has to undo both.
  Specimen<double> specimen(rotation<double>(0.6, 0, 0.8, 0.7), {5, -2, 1});
  // Caps are built before alignment to check that they move with the body.
  specimen.body.buildCaps();
  const Rows marks = coordinates(specimen.marks);
  const Rows cap = coordinates(*specimen.body.getBeginCap());
  Fusion<double> fusion;
  fusion.addShapeSet(&specimen.set);
  fusion.patAlignment();
  VertexStack<double> references;
  references.append(specimen.body);
  references.append(specimen.head);
  // After alignment, the centre of gravity of the reference shapes taken together sits at the
  // origin.
  const Vector<double> cog = references.cog();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cog[k], 0, 1e-12);
  const SquareMatrix<double>& record = fusion.getTransformMatrices()[0];
  // Applies the record's top three rows to each point, as a rotation followed by a translation.
  const auto apply = [&record](const Rows& rows) {
    Rows result;
    for (const auto& p : rows) {
      std::vector<double> q(3, 0.0);
      for (int i = 0; i < 3; ++i)
        q[i] = record(i, 0) * p[0] + record(i, 1) * p[1] + record(i, 2) * p[2] + record(i, 3);
      result.push_back(q);
    }
    return result;
  };
  // Marks and cap were read before alignment. Once mapped through the record, they must equal
  // their aligned positions.
  expectRowsNear(apply(marks), coordinates(specimen.marks), 1e-10);
  expectRowsNear(apply(cap), coordinates(*specimen.body.getBeginCap()), 1e-10);

  ShapeSet<double> noReference;
  noReference.addShape(&specimen.marks, false);
  fusion.addShapeSet(&noReference);
  // A set with no reference shape has no vertex to take axes from, and the alignment throws a
  // SizeError.
  expectErrorWhat<SizeError>([&] { fusion.patAlignment(); }, "This shape contains no vertex");
}

// Specimens that are affine images of the target (start vertex turned):
// both warpings bring the reference meshes onto the target, and the marks
// follow the same map.
TEST(Fusion, WarpingsBringReferencesOntoTheTarget) {
  // The target is the plain tube at x = 0, with its mark at (0, 5, 5).
  Specimens target({0});
  ShapeSet<double> targetReferences = target.sets[0]->referenceShapeSet();
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "polynomial" : "spline");
    // The start vertex is turned by 2, and the two sets are scaled differently along x and z, so
    // each one is an affine image of the target.
    Specimens s({0, 0}, 2);
    for (int i = 0; i < 2; ++i) {
      s.meshes[static_cast<std::size_t>(i)]->scale(Vector<double>{1.0 + 0.2 * i, 1, 1.5});
      s.marks[static_cast<std::size_t>(i)]->scale(Vector<double>{1.0 + 0.2 * i, 1, 1.5});
    }
    Fusion<double> fusion;
    ProgressLog log;
    fusion.addMonitor(log);
    fusion.addShapeSet(s.sets[0].get());
    fusion.addShapeSet(s.sets[1].get());
    if (kind == 0) {
      // Degree 1 allows an affine map, which can undo these scalings. With two sets the progress
      // runs over three steps.
      fusion.polynomialWarping(targetReferences, 1);
      EXPECT_EQ(log.lines,
                (std::vector<std::string>{"started ", "1/3", "2/3", "3/3", "finished "}));
    } else {
      fusion.tpsWarping(targetReferences);
      // The spline warping reports no progress at all.
      EXPECT_TRUE(log.lines.empty());
    }
    for (int i = 0; i < 2; ++i) {
      expectRowsNear(coordinates(*s.meshes[static_cast<std::size_t>(i)]),
                     coordinates(*target.meshes[0]), 1e-8);
      // The mark is not a reference shape, yet it lands on the target's mark because it follows
      // the same map.
      expectRowsNear(coordinates(*s.marks[static_cast<std::size_t>(i)]), {{0, 5, 5}}, 1e-8);
    }
  }
}

TEST(Fusion, WarpingsOverNothingNullTargetsAndCancellation) {
  Specimens target({0});
  ShapeSet<double> references = target.sets[0]->referenceShapeSet();
  Fusion<double> empty;
  ProgressLog log;
  empty.addMonitor(log);
  // Even with no set, the polynomial warping reports one step: one more than the set count, as
  // with two sets above.
  empty.polynomialWarping(references, 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/1", "finished "}));

  ShapeSet<double> withNull;
  withNull.addShape(nullptr, true);
  // A null entry in the target shape set raises a UsageError, even when there is no set to warp.
  expectErrorWhat<UsageError>([&] { empty.tpsWarping(withNull); }, "Null entry in shape set");

  Specimens s({1, 2});
  Fusion<double> fusion;
  fusion.addShapeSet(s.sets[0].get());
  fusion.addShapeSet(s.sets[1].get());
  // Cancelling at step 2 ends the log after "2/3" and leaves the second set's mark exactly where
  // it was.
  CancelAtStep cancel(fusion, 2);
  fusion.addMonitor(cancel);
  fusion.polynomialWarping(references, 1);
  EXPECT_EQ(cancel.lines, (std::vector<std::string>{"started ", "1/3", "2/3", "canceled "}));
  expectRowsNear(coordinates(*s.marks[1]), {{2, 5, 5}}, 0);

  // The spline reports nothing, but it reads the flag after each set too.
  Specimens again({1, 2});
  Fusion<double> spline;
  spline.addShapeSet(again.sets[0].get());
  spline.addShapeSet(again.sets[1].get());
  ProgressLog silent;
  spline.addMonitor(silent);
  // The flag is set before the call, yet the spline still warps the first set before it stops, and
  // the second set stays unmoved.
  spline.cancel();
  spline.tpsWarping(references);
  EXPECT_EQ(silent.lines, (std::vector<std::string>{"canceled "}));
  expectRowsNear(coordinates(*again.marks[0]), {{0, 5, 5}}, 1e-8);
  expectRowsNear(coordinates(*again.marks[1]), {{2, 5, 5}}, 0);
}

// Two tubes 2 apart: every vertex lies 1 from the mean; an entry that only
// one set fills gives zeros.
TEST(Fusion, NormalizationErrorAgainstTheMean) {
  // Set 0 gains a lone third reference tube, and set 1 gains a null carried entry at the same
  // index. So entry 2 is filled by one set only.
  Specimens s({0, 2});
  QuadMesh<double> alone = tube<double>(3, 6, 1);
  s.sets[0]->addShape(&alone, true);
  s.sets[1]->addShape(nullptr, false);
  Fusion<double> fusion;
  // With no set there is no map.
  EXPECT_TRUE(fusion.computeNormalizationError().empty());
  fusion.addShapeSet(s.sets[0].get());
  fusion.addShapeSet(s.sets[1].get());
  const std::vector<Matrix<double>> maps = fusion.computeNormalizationError();
  ASSERT_EQ(maps.size(), 3u);
  // The map holds one value per mesh vertex: 4 rings of 8.
  ASSERT_EQ(maps[0].getSize1(), 4);
  ASSERT_EQ(maps[0].getSize2(), 8);
  for (int l = 0; l < 4; ++l)
    for (int c = 0; c < 8; ++c) EXPECT_NEAR(maps[0](l, c), 1, 1e-12);
  // The carried marks give an empty map.
  EXPECT_EQ(maps[1].getSize1(), 0);
  EXPECT_EQ(maps[2].getSize1(), 3);
  // The entry that only one set fills is all zero.
  EXPECT_EQ(maps[2].max().max(), 0.0);
}

// The colour of entry e of the scale.
Vector<int> colour(int e) {
  // The scale has 256 entries, indexed 0 to 255.
  const Colormap colours = Colormap::cold2Hot(256);
  return Vector<int>{colours.getRed()[e], colours.getGreen()[e], colours.getBlue()[e]};
}

TEST(Fusion, ColourMapsClipTheTopFivePerCent) {
  Matrix<double> ramp(1u, 100u);
  for (int c = 0; c < 100; ++c) ramp(0, c) = c;
  Matrix<double> nearlyFlat(1u, 100u);
  nearlyFlat.setZeros();
  nearlyFlat(0, 99) = 1;
  Matrix<double> flat(1u, 4u);
  flat.setOnes();
  Matrix<double> withNan(1u, 3u);
  withNan(0, 0) = 0, withNan(0, 1) = NAN, withNan(0, 2) = 1;
  const Fusion<double> fusion;
  const std::vector<QuadMesh<int>> meshes =
      fusion.computeColorMaps({ramp, Matrix<double>(), nearlyFlat, flat, withNan});
  ASSERT_EQ(meshes.size(), 5u);
  EXPECT_EQ(meshes[0].getHeight(), 1);
  // Each mesh holds one RGB triple per matrix entry, in a single open row.
  EXPECT_EQ(meshes[0].getSpace(), 3);
  EXPECT_TRUE(meshes[0].isOpen());
  // 0 .. 99: the running count first passes 95 in bin 245, so the scale
  // ends at 99 / 255 x 245 (about 95.1).
  EXPECT_EQ(meshes[0][0][0], colour(0));
  // The value 94 gives 94 / 95.1 x 255, which is about 252.
  EXPECT_EQ(meshes[0][0][94], colour(252));
  // Values above the clipped end all take the hottest colour.
  for (int c = 95; c < 100; ++c) EXPECT_EQ(meshes[0][0][c], colour(255)) << c;
  // The empty matrix gives an empty mesh.
  EXPECT_EQ(meshes[1].getHeight(), 0);
  // 99 values in the lowest bin: nothing is clipped, so they stay cold.
  EXPECT_EQ(meshes[2][0][0], colour(0));
  EXPECT_EQ(meshes[2][0][99], colour(255));
  // With no spread at all, every value takes the coldest colour.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(meshes[3][0][c], colour(0));
  // NaN takes the coldest colour, and the 1 takes the hottest.
  EXPECT_EQ(meshes[4][0][1], colour(0));
  EXPECT_EQ(meshes[4][0][2], colour(255));
}

}  // namespace
