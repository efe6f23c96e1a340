// Moments and principal axes: the scatter matrix, the principal-axes
// matrix and transform, against hand-computed cases and invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "numex/numexsquarematrix.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// Typed fixture, so each test below runs once per type in FloatingElementTypes; the int cases are
// plain tests at the end.
template <class T>
class Moments : public ::testing::Test {};
TYPED_TEST_SUITE(Moments, FloatingElementTypes);

// The row count is asserted first, so a size mismatch stops the check before any row is indexed.
// Each row is then compared element-wise within the tolerance: the default is 1e-5, and 0 asks for
// exact equality.
template <class T>
void expectMatrixNear(const Matrix<T>& m, const std::vector<std::vector<T>>& expected,
                      double tolerance = 1e-5) {
  ASSERT_EQ(m.getSize1(), static_cast<int>(expected.size()));
  for (int i = 0; i < m.getSize1(); ++i) expectNear(elements(m[i]), expected[i], tolerance);
}

// A single vertex has no spread, so inertia is all zeros. computePAT must then give the identity
// rotation and a translation that carries the vertex to the origin: (2, -3) gives t = (-2, 3).
// principalAxes falls back to the identity with zero eigenvalues.
TYPED_TEST(Moments, OneVertexGivesTheIdentity) {
  using T = TypeParam;
  const Vertices<T> one = makeList<T>({{2, -3}});
  expectMatrixNear(one.inertia(), {{0, 0}, {0, 0}});
  Vector<T> t;
  SquareMatrix<T> r;
  one.computePAT(t, r);
  EXPECT_EQ(elements(t), (std::vector<T>{-2, 3}));
  expectMatrixNear(r, {{1, 0}, {0, 1}}, 0);
  Vector<T> eigenvalues;
  expectMatrixNear(one.principalAxes(eigenvalues), {{1, 0}, {0, 1}}, 0);
  EXPECT_EQ(elements(eigenvalues), (std::vector<T>{0, 0}));
}

TYPED_TEST(Moments, HandComputedCases) {
  using T = TypeParam;
  Vector<T> c;
  const Vertices<T> pair = makeList<T>({{0, 0}, {2, 0}});
  // The centre is (1, 0) and the deviations are -1 and +1 in x, so the x-x entry is 1 + 1 = 2.
  // inertia is therefore an unnormalised sum of the outer products of the deviations.
  expectMatrixNear(pair.inertia(c), {{2, 0}, {0, 0}}, 0);
  EXPECT_EQ(elements(c), (std::vector<T>{1, 0}));
  Vector<T> eigenvalues;
  expectMatrixNear(pair.principalAxes(eigenvalues), {{1, 0}, {0, 1}}, 0);
  // The eigenvalues are (1, 0), that is 2 / 2: principalAxes reports the scatter divided by the
  // vertex count, as the covariance check below also assumes.
  EXPECT_EQ(elements(eigenvalues), (std::vector<T>{1, 0}));

  // All on one x: the axes are exchanged and the moved one negated.
  Vertices<T> vertical = makeList<T>({{3, 0}, {3, 4}, {3, 8}});
  // The spread is only in y (deviations -4, 0, 4), so y becomes the first axis. The expected r has
  // rows (0, 1) and (-1, 0), with determinant 1. It maps the centred (0, -4) to (-4, 0) and (0, 4)
  // to (4, 0), which the two checks after applyPAT confirm.
  Vector<T> t;
  SquareMatrix<T> r;
  vertical.computePAT(t, r);
  expectMatrixNear(r, {{0, 1}, {-1, 0}}, 0);
  vertical.applyPAT();
  expectNear(walk(vertical)[0], std::vector<T>{-4, 0});
  expectNear(walk(vertical)[2], std::vector<T>{4, 0});

  // Spread x > y > z without correlation: only centred.
  Vertices<T> box = makeList<T>({{-3, -2, -1},
                                 {3, 2, 1},
                                 {-3, 2, 1},
                                 {3, -2, -1},
                                 {-3, -2, 1},
                                 {3, 2, -1},
                                 {-3, 2, -1},
                                 {3, -2, 1}});
  // The box is centred at the origin before this shift, so afterwards the centre is (1, 1, 1) and
  // t = (-1, -1, -1). Its spreads 3 > 2 > 1 are already in decreasing order and uncorrelated, so r
  // stays exactly the identity.
  box.translate(vec<T>({1, 1, 1}));
  box.computePAT(t, r);
  expectMatrixNear(r, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0);
  EXPECT_EQ(elements(t), (std::vector<T>{-1, -1, -1}));

  // Each coordinate is +1 or -1 over four vertices, so both diagonal entries are 4. In this tie
  // between the two axes, the identity is expected exactly.
  const Vertices<T> square = makeList<T>({{1, 1}, {-1, 1}, {-1, -1}, {1, -1}});
  expectMatrixNear(square.inertia(), {{4, 0}, {0, 4}}, 0);
  expectMatrixNear(square.principalAxes(), {{1, 0}, {0, 1}}, 0);
}

TYPED_TEST(Moments, RandomCloudsGiveProperOrthonormalAxes) {
  using T = TypeParam;
  // The fixed seed makes the cloud, and so the tolerances used below, reproducible.
  std::mt19937 engine(5);
  std::normal_distribution<double> normal(0.0, 1.0);
  Vertices<T> cloud(3, 200, 0, 0);
  for (int i = 0; i < 200; ++i) {
    // x and y share the term a, and z is tied weakly to a, so the principal axes lie well away
    // from the coordinate axes.
    const double a = 5 * normal(engine), b = 2 * normal(engine), z = 0.5 * normal(engine);
    cloud[i] = vec<T>({T(a + b), T(a - b + 1), T(z + 0.3 * a)});
  }
  Vector<T> eigenvalues;
  const SquareMatrix<T> axes = cloud.principalAxes(eigenvalues);
  // A determinant of 1 means the axes form a proper rotation, not a reflection.
  EXPECT_NEAR(static_cast<double>(axes.det()), 1.0, 1e-4);
  EXPECT_TRUE(eigenvalues.isDecreasing());
  // The axes diagonalise the covariance: A^T C A = diag(eigenvalues).
  SquareMatrix<T> covariance = cloud.inertia();
  // Scaling by 1/200 turns the scatter into the covariance whose eigenvalues principalAxes
  // reports.
  covariance *= T(1) / T(200);
  const Matrix<T> diagonal = axes.transpose() * covariance * axes;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(static_cast<double>(diagonal(i, j)),
                  i == j ? static_cast<double>(eigenvalues[i]) : 0.0, 1e-3);

  // The copy is detached before applyPAT moves it, so the move acts on storage the copy holds for
  // itself.
  Vertices<T> moved(cloud);
  moved.detach();
  moved.applyPAT();
  // After the transform, the centre sits at the origin and the inertia is diagonal, with entries
  // decreasing from x to z.
  expectNear(elements(moved.cog()), std::vector<T>{0, 0, 0}, 1e-4);
  const SquareMatrix<T> after = moved.inertia();
  EXPECT_NEAR(static_cast<double>(after(0, 1)), 0.0, 1e-2);
  EXPECT_GE(after(0, 0), after(1, 1));
  EXPECT_GE(after(1, 1), after(2, 2));
}

TYPED_TEST(Moments, ApplyPATLeavesExtensionsAlone) {
  using T = TypeParam;
  Vertices<T> shape = makeList<T>({{0, 0}, {0, 4}});
  Vertices<T> extension = makeList<T>({{7, 7}});
  // The shape's extension set holds a second shape.
  shape.getExtensions()->addShape(&extension, false);
  shape.applyPAT();
  // applyPAT moves only the shape's own vertices, so the extension keeps (7, 7).
  EXPECT_EQ(walk(extension), (Points<T>{{7, 7}}));
}

TYPED_TEST(Moments, EmptyShapesAreRefused) {
  using T = TypeParam;
  Vertices<T> empty(3, 0, 0, 0);
  Vector<T> t;
  SquareMatrix<T> r;
  const char* const what = "This shape contains no vertex";
  // Each of the four entry points checks for vertices first and throws the same SizeError message.
  expectErrorWhat<SizeError>([&] { empty.inertia(); }, what);
  expectErrorWhat<SizeError>([&] { empty.principalAxes(); }, what);
  expectErrorWhat<SizeError>([&] { empty.computePAT(t, r); }, what);
  expectErrorWhat<SizeError>([&] { empty.applyPAT(); }, what);
}

TEST(MomentsInt, InertiaIsIntegerAndTheRestRefused) {
  // With int, the centre is truncated: the mean y is 1/3, which becomes 0, so c = (1, 0). The
  // deviations are x: -1, 0, 1 and y: 0, 0, 1. That gives xx = 2, xy = 1 and yy = 1.
  const Vertices<int> list = makeList<int>({{0, 0}, {1, 0}, {2, 1}});
  Vector<int> c;
  const SquareMatrix<int> scatter = list.inertia(c);
  EXPECT_EQ(elements(c), (std::vector<int>{1, 0}));
  expectMatrixNear(scatter, {{2, 1}, {1, 1}});

  Vector<int> t;
  SquareMatrix<int> r(1);
  r(0, 0) = 5;
  // The int refusal comes only after t has been written, as the next check shows. r keeps its 1 x
  // 1 size.
  EXPECT_THROW(list.computePAT(t, r), TypeError);
  EXPECT_EQ(elements(t), (std::vector<int>{1, 0}));
  EXPECT_EQ(r.getSize(), 1);
  EXPECT_THROW(list.principalAxes(), TypeError);
  Vertices<int> moved(list);
  EXPECT_THROW(moved.applyPAT(), TypeError);
  // The failed applyPAT on the copy leaves list with its original vertices.
  EXPECT_EQ(walk(list), (Points<int>{{0, 0}, {1, 0}, {2, 1}}));
}

TEST(MomentsInt, MomentsBeyondIntAreRefused) {
  // Deviations of 30000 over 3000 vertices sum to 2.7e12.
  Vertices<int> list(1, 3000, 0, 0);
  // The alternating signs keep the mean at 0, so every squared deviation is 9e8. Over 3000
  // vertices they total 2.7e12, far beyond the int maximum of about 2.147e9.
  for (int i = 0; i < 3000; ++i) list[i][0] = i % 2 == 0 ? 30000 : -30000;
  expectErrorWhat<RangeError>([&] { list.inertia(); }, "Moment exceeds the int range");
  // Within range the 64-bit sums give the exact value.
  Vertices<int> small(1, 2, 0, 0);
  small[0][0] = 30000;
  small[1][0] = -30000;
  // 2 * 30000^2 = 1.8e9 still fits in int, so it is returned exactly.
  EXPECT_EQ(small.inertia()(0, 0), 1800000000);
}

}  // namespace
