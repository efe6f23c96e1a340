// The rigid registrations: the fitted motion applied to points, the
// principal-axes frame, and the least-squares fit by vertex order or from a
// correspondence list.
#include <gtest/gtest.h>

#include <random>

#include "foundation/programerror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "geometry/shape.h"
#include "statistics/leastsquaresrigidshaperegistration.h"
#include "meshbuilders.h"
#include "statistics/principalaxesshaperegistration.h"
#include "statisticstesting.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

// Typed fixture so that each TYPED_TEST below runs once for every element type in
// FloatingElementTypes.
template <class T>
class Rigid : public ::testing::Test {};
TYPED_TEST_SUITE(Rigid, FloatingElementTypes);

// n points of a non-planar cloud in [-10, 10]^3.
Rows cloud(int n, unsigned seed) { return uniformRows(n, 3, -10, 10, seed); }

// Copies a matrix into Rows of doubles, row by row, so that expectRowsNear can compare matrices of
// either element type against literal rows.
template <class T>
Rows matrixRows(const Matrix<T>& m) {
  Rows rows;
  for (int i = 0; i < m.getSize1(); ++i) {
    std::vector<double> row;
    for (int j = 0; j < m.getSize2(); ++j) row.push_back(static_cast<double>(m(i, j)));
    rows.push_back(row);
  }
  return rows;
}

// Applying the unfitted motion to a vector with no entries leaves it empty. A 3-vector fails in
// the matrix-vector product with a SizeError, and the point keeps its coordinates.
TEST(RigidShapeRegistration, AnUnfittedMotionMapsOnlyTheEmptyPoint) {
  LeastSquaresRigidShapeRegistration<float> unfitted;
  Vector<float> empty;
  unfitted.apply(empty);
  EXPECT_EQ(empty.getSize(), 0);
  Vector<float> point{1, 2, 3};
  expectError<SizeError>([&] { unfitted.apply(point); },
                         "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  EXPECT_EQ(point, (Vector<float>{1, 2, 3}));
}

// With a single vertex the rotation is exactly the identity (tolerance 0), and the translation
// takes the vertex to the origin: (1, 2, 3) maps to (0, 0, 0).
TYPED_TEST(Rigid, PrincipalAxesOfOneVertexCentreIt) {
  using T = TypeParam;
  PrincipalAxesShapeRegistration<T> registration;
  registration.fit(pointList<T>({{1, 2, 3}}));
  expectRowsNear(matrixRows(registration.getRotationMatrix()), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 0);
  Vector<T> p{1, 2, 3};
  registration.apply(p);
  expectRowsNear(
      {{static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])}},
      {{0, 0, 0}}, 0);
}

// Spreads 1, 2, 3 along x, y, z: sorting puts z first and negates x, moved
// to the last place; in decreasing order nothing moves.
TYPED_TEST(Rigid, PrincipalAxesSortBySpreadAndStayProper) {
  using T = TypeParam;
  PrincipalAxesShapeRegistration<T> registration;
  Vertices<T> sixPoints =
      pointList<T>({{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 3}, {0, 0, -3}});
  registration.fit(sixPoints);
  // Rows (0,0,1), (0,1,0), (-1,0,0) have determinant +1. They send (1,0,0) to (0,0,-1) and (0,0,3)
  // to (3,0,0), as the next check on the applied points expects.
  expectRowsNear(matrixRows(registration.getRotationMatrix()), {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                 0);
  registration.apply(sixPoints);
  expectRowsNear(coordinates(sixPoints),
                 {{0, 0, -1}, {0, 0, 1}, {0, 2, 0}, {0, -2, 0}, {3, 0, 0}, {-3, 0, 0}}, 0);

  // A second fit replaces the first. These six points are already centred with spreads 3, 2, 1 in
  // x, y, z, so the rotation is the identity and the translation is exactly zero.
  registration.fit(
      pointList<T>({{3, 0, 0}, {-3, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 1}, {0, 0, -1}}));
  expectRowsNear(matrixRows(registration.getRotationMatrix()), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 0);
  EXPECT_EQ(registration.getTranslationVector(), (Vector<T>{0, 0, 0}));
}

TEST(PrincipalAxesShapeRegistration, ASetFitsAsItsVerticesAndNeedsOne) {
  Vertices<double> shape = pointList<double>(cloud(20, 11));
  ShapeSet<double> set;
  set.addShape(&shape, true);
  PrincipalAxesShapeRegistration<double> bySet;
  PrincipalAxesShapeRegistration<double> byShape;
  bySet.fit(set);
  byShape.fit(shape);
  // Exact equality: fitting a set with one reference shape gives bit for bit the same motion as
  // fitting that shape alone.
  EXPECT_EQ(bySet.getRotationMatrix(), byShape.getRotationMatrix());
  EXPECT_EQ(bySet.getTranslationVector(), byShape.getTranslationVector());

  PrincipalAxesShapeRegistration<double> unfitted;
  // The two-shape fit leaves this principal-axes registration without a rotation, as the empty
  // matrix shows.
  unfitted.fit(shape, shape);
  EXPECT_EQ(unfitted.getRotationMatrix().getSize(), 0);
  // A shape with no vertex fails in cog() with a SizeError, and the translation stays empty
  // afterwards.
  expectError<SizeError>([&] { unfitted.fit(Vertices<double>(3, 0, 0, 0)); },
                         "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  EXPECT_EQ(unfitted.getTranslationVector().getSize(), 0);
}

// The signs of the principal axes are what the decomposition happens to
// give, so copies of one specimen in other poses may land in frames turned
// by a half turn against each other. Aligned towards a set already in its
// frame, every copy lands on it, its meshes left indexed against that
// set's, and the motion recorded is the one done. (The specimen is
// stretched so that its three spreads differ clearly: only the signs of its
// axes are left to chance.)
TEST(PrincipalAxesShapeRegistration, CopiesInAnyPoseAlignTowardsOneFrame) {
  // Stretches x by 1.8 and y by 0.6 on the body, head and marks, then moves each by rotation r and
  // the shift (5, -7, 11). Stretching comes first, so the spreads differ before the pose is
  // applied.
  const auto stretched = [](Specimen<float>& specimen, const SquareMatrix<float>& r) {
    for (Shape<float>* shape : std::vector<Shape<float>*>{&specimen.body, &specimen.head,
                                                          &specimen.marks}) {
      for (VertexIterator<float> it(*shape); it.current() != nullptr; it++) {
        (*it.current())[0] *= 1.8f;
        (*it.current())[1] *= 0.6f;
      }
      moveRigidly(*shape, r, {5, -7, 11});
    }
  };
  Specimen<float> reference(identity3<float>(), {0, 0, 0});
  stretched(reference, identity3<float>());
  PrincipalAxesShapeRegistration<float> own;
  // The reference is fitted and then moved into its own principal frame, and its reference shapes
  // in that frame become the targets.
  own.fit(reference.set.referenceShapeSet());
  own.apply(reference.set);
  const ShapeSet<float> targets = reference.set.referenceShapeSet();
  // Mean RMS distance after matching the copy's surfaces to the targets. It measures the pose
  // alone, whatever vertex each mesh happens to start at.
  const auto error = [&](const Specimen<float>& copy) {
    ShapeSet<float> references = copy.set.referenceShapeSet();
    references.matchSurfaces(targets);
    return references.rmsDistances(targets).mean();
  };
  const struct {
    std::vector<double> axis;
    double angle;
  } poses[] = {{{0, 0, 1}, 0.0},   {{0.6, 0.8, 0}, 2.0},     {{0, 0.6, 0.8}, -2.6},
               {{1, 0, 0}, 3.0},   {{0.48, 0.6, 0.64}, 1.2}, {{0, 1, 0}, -1.9}};
  // Counts poses where plain principal axes leave a copy more than 1 away from the targets. Such a
  // pose shows that the axis signs can turn a copy.
  int turned = 0;
  for (const auto& pose : poses) {
    SCOPED_TRACE(pose.angle);
    const SquareMatrix<float> r =
        rotation<float>(pose.axis[0], pose.axis[1], pose.axis[2], pose.angle);
    Specimen<float> plain(identity3<float>(), {0, 0, 0});
    stretched(plain, r);
    PrincipalAxesShapeRegistration<float> axes;
    axes.fit(plain.set.referenceShapeSet());
    axes.apply(plain.set);
    if (error(plain) > 1.0f) ++turned;

    Specimen<float> copy(identity3<float>(), {0, 0, 0});
    stretched(copy, r);
    const Rows marks = coordinates(copy.marks);
    PrincipalAxesShapeRegistration<float> towards;
    // alignTowards moves the copy towards the reference set, and the two checks below measure the
    // result with and without re-matching the surfaces.
    towards.alignTowards(copy.set, reference.set);
    // Measured without matching surfaces, so a value below 1e-3 also shows that the meshes stay
    // indexed like the reference's.
    EXPECT_LT(copy.set.referenceShapeSet().rmsDistances(targets).mean(), 1e-3f);
    EXPECT_LT(error(copy), 1e-3f);
    const Vector<float>& t = towards.getTranslationVector();
    // The marks taken before the alignment, moved by the recorded rotation and translation, must
    // equal the marks afterwards, so the recorded motion is the one applied.
    expectRowsNear(moved(marks, towards.getRotationMatrix(),
                         std::vector<double>(t.data(), t.data() + 3)),
                   coordinates(copy.marks), 1e-4);
  }
  EXPECT_GT(turned, 0) << "no pose shows the decomposition's own signs turning a copy";
}

// A rigid copy is registered back exactly; the guard never acts on it.
TYPED_TEST(Rigid, LeastSquaresRecoversAKnownMotion) {
  using T = TypeParam;
  const double tol = tolerance<T>(1e-4, 1e-9);
  const Rows source = cloud(30, 7);
  // The axis (0.6, 0, 0.8) has unit length, and the rotation is by 2.1 about it.
  const SquareMatrix<T> r = rotation<T>(0.6, 0, 0.8, 2.1);
  const std::vector<double> t{3, -4, 5};
  Vertices<T> moving = pointList<T>(source);
  const Vertices<T> target = pointList<T>(moved(source, r, t));
  LeastSquaresRigidShapeRegistration<T> registration;
  registration.fit(moving, target);
  expectRowsNear(matrixRows(registration.getRotationMatrix()), matrixRows(r), tol);
  // The translation is checked at 50 times the rotation's tolerance and the moved points at 100
  // times, since both carry coordinates of up to 10 in size.
  expectRowsNear({std::vector<double>(registration.getTranslationVector().data(),
                                      registration.getTranslationVector().data() + 3)},
                 {t}, 50 * tol);
  registration.apply(moving);
  expectRowsNear(coordinates(moving), coordinates(target), 100 * tol);
}

// With a mirrored, noisy target the fit is a proper rotation whose residual
// is the smallest of the single flips of the decomposition, whichever axis
// carries the smallest spread (and so the smallest singular value).
TEST(LeastSquaresRigidShapeRegistration, AMirrorFlipsThePairOfTheSmallestSingularValue) {
  for (int squeezed = 0; squeezed < 3; ++squeezed) {
    SCOPED_TRACE("squeezed axis " + std::to_string(squeezed));
    // The engine is reseeded on each pass, so every squeezed axis gets the same noise sequence.
    std::mt19937 engine(21);
    std::normal_distribution<double> noise(0, 0.3);
    const Rows source = cloud(40, 5);
    Rows mirrored;
    for (const auto& p : source) {
      // Negating x makes the target a mirror image, which no proper rotation can reach. Squeezing
      // one axis by 0.2 chooses which spread is smallest.
      std::vector<double> q{-p[0], p[1], p[2]};
      q[squeezed] *= 0.2;
      for (double& c : q) c += noise(engine);
      mirrored.push_back(q);
    }
    const Vertices<double> moving = pointList<double>(source);
    const Vertices<double> target = pointList<double>(mirrored);
    LeastSquaresRigidShapeRegistration<double> registration;
    registration.fit(moving, target);
    const SquareMatrix<double>& r = registration.getRotationMatrix();
    // The fitted rotation must be proper (determinant +1) even though the target is mirrored.
    EXPECT_NEAR(r.det(), 1.0, 1e-12);

    // The residual of x -> R x + t over the pairs, t joining the centres.
    const Vector<double> cm = moving.cog();
    const Vector<double> cq = target.cog();
    const auto residual = [&](const SquareMatrix<double>& rotation) {
      const Vector<double> shift = cq - rotation * cm;
      double sum = 0;
      for (int i = 0; i < moving.getSize(); ++i)
        sum += (rotation * moving[i] + shift).sdistance(target[i]);
      return sum;
    };
    // Sum over all pairs of the outer products of the centred moving and target points.
    SquareMatrix<double> covariance(3u);
    covariance.setZeros();
    for (int i = 0; i < moving.getSize(); ++i)
      covariance += SquareMatrix<double>((moving[i] - cm).outerProduct(target[i] - cq));
    SquareMatrix<double> u;
    SquareMatrix<double> v;
    covariance.svd(&u, &v);
    const double fitted = residual(r);
    // Each candidate (v * flip) * u negates one diagonal entry of the identity between the two SVD
    // factors. The fit's residual must not exceed any candidate's by more than 1e-9.
    for (int m = 0; m < 3; ++m) {
      SquareMatrix<double> flip(3u);
      flip.setIdentity();
      flip(m, m) = -1;
      EXPECT_LE(fitted, residual(SquareMatrix<double>((v * flip) * u)) + 1e-9) << "flip " << m;
    }
  }
}

// The target's centre is that of the paired vertices: unpaired ones far
// away change nothing.
TEST(LeastSquaresRigidShapeRegistration, AListPairsWithTheTargetsItNames) {
  const Rows source = cloud(12, 3);
  const SquareMatrix<double> r = rotation<double>(0, 1, 0, -0.7);
  const std::vector<double> t{-1, 2, 0.5};
  // Fifty decoy points pushed 1000 along x. The 12 moved source points are inserted at index 20,
  // so the target holds 62 vertices.
  Rows targetRows = cloud(50, 4);
  for (auto& p : targetRows) p[0] += 1000;
  const Rows copy = moved(source, r, t);
  targetRows.insert(targetRows.begin() + 20, copy.begin(), copy.end());
  const Vertices<double> target = pointList<double>(targetRows);
  std::vector<Vector<unsigned int>> pairs;
  // Moving vertex i pairs with target 20 + i, which is exactly its moved copy.
  for (unsigned int i = 0; i < source.size(); ++i) pairs.push_back(Vector<unsigned int>{20 + i});
  pairs.push_back(Vector<unsigned int>{999});  // beyond the moving vertices: ignored

  LeastSquaresRigidShapeRegistration<double> registration;
  registration.fit(pointList<double>(source), target, pairs);
  // A match to 1e-12 is possible only if the decoys, about 1000 away, play no part in the target
  // centre.
  expectRowsNear(matrixRows(registration.getRotationMatrix()), matrixRows(r), 1e-12);
  expectRowsNear({std::vector<double>(registration.getTranslationVector().data(),
                                      registration.getTranslationVector().data() + 3)},
                 {t}, 1e-10);
}

TEST(LeastSquaresRigidShapeRegistration, OnePairTranslatesAndPlanesWork) {
  LeastSquaresRigidShapeRegistration<float> registration;
  // One pair gives the identity rotation and the shift (4,5,6) - (1,1,1) = (3,4,5), checked
  // exactly.
  registration.fit(pointList<float>({{1, 1, 1}}), pointList<float>({{4, 5, 6}}));
  expectRowsNear(matrixRows(registration.getRotationMatrix()), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 0);
  EXPECT_EQ(registration.getTranslationVector(), (Vector<float>{3, 4, 5}));

  const SquareMatrix<double> quarter = [] {
    SquareMatrix<double> m(2u);
    m(0, 0) = 0, m(0, 1) = -1, m(1, 0) = 1, m(1, 1) = 0;
    return m;
  }();
  // A 2 by 1 rectangle with no quarter-turn symmetry, so the fitted 2D rotation is unique.
  const Rows square{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  LeastSquaresRigidShapeRegistration<double> planar;
  planar.fit(pointList<double>(square), pointList<double>(moved(square, quarter, {1, 1})));
  expectRowsNear(matrixRows(planar.getRotationMatrix()), matrixRows(quarter), 1e-12);
}

TEST(LeastSquaresRigidShapeRegistration, RefusalsLeaveTheFitAlone) {
  LeastSquaresRigidShapeRegistration<double> registration;
  const Vertices<double> three = pointList<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Fitting three points onto themselves gives the identity with a 3-entry translation. The
  // closing check confirms that each refused call below leaves it so.
  registration.fit(three, three);
  const Vertices<double> none(3, 0, 0, 0);
  const Vertices<double> planar = pointList<double>({{0, 0}, {1, 0}, {0, 1}});
  // One correspondence entry for three moving vertices.
  const std::vector<Vector<unsigned int>> shortList{Vector<unsigned int>{0}};
  // Locator 3 lies outside the target's vertices 0 to 2.
  const std::vector<Vector<unsigned int>> badList{Vector<unsigned int>{0}, Vector<unsigned int>{1},
                                                  Vector<unsigned int>{3}};
  expectErrors(
      {
          {"sizes", [&] { registration.fit(three, none); }, typeid(ProgramError),
           "void RigidShapeRegistration<T>::fit(...)",
           "Moving and target shapes have distinct sizes"},
          {"empty", [&] { registration.fit(none, none); }, typeid(SizeError),
           "Vector<T> Shape<T>::cog() const", "This shape contains no vertex"},
          {"short list", [&] { registration.fit(three, three, shortList); }, typeid(SizeError),
           std::nullopt, "Correspondence list too short"},
          {"bad locator", [&] { registration.fit(three, three, badList); }, typeid(RangeError),
           std::nullopt, "Invalid locator"},
          {"spaces", [&] { registration.fit(three, planar); }, typeid(SizeError),
           "void Matrix<T>::operator+=(const Matrix&)",
           "The dimensions of the two matrices differ"},
      },
      [&] {
        expectRowsNear(matrixRows(registration.getRotationMatrix()),
                       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-12);
        EXPECT_EQ(registration.getTranslationVector().getSize(), 3);
      });
}

}  // namespace
