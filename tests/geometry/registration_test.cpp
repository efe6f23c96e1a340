// Least-squares rigid registration: recovery of known motions, reflections,
// correspondence lists, and the refusal of unusable input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "numex/numexsquarematrix.h"
#include "shapetesting.h"
#include "support/randompoints.h"
#include "support/typelists.h"

namespace {

template <class T>
class Registration : public ::testing::Test {};
TYPED_TEST_SUITE(Registration, FloatingElementTypes);

template <class T>
double tolerance() {
  // float needs a looser bound. The translation checks below use 10 times this bound, as t is
  // built from centres of coordinates up to 10.
  return std::is_same_v<T, float> ? 2e-4 : 1e-9;
}

template <class T>
SquareMatrix<T> rotation3D(double ax, double ay, double az) {
  // R = Rz(az) Ry(ay) Rx(ax). Rounding only the final entries keeps float matrices as close to
  // orthonormal as float allows.
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
  const double cz = std::cos(az), sz = std::sin(az);
  // Rz * Ry * Rx, computed in double and rounded once.
  const double m[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                          {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                          {-sy, cy * sx, cy * cx}};
  SquareMatrix<T> r(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = T(m[i][j]);
  return r;
}

// n points of a non-planar 3-D cloud, from a fixed seed.
template <class T>
Vertices<T> cloud(int n, unsigned seed) {
  std::mt19937 engine(seed);
  Vertices<T> list = randomPointList<T>(engine, n, 3, -10, 10, Coordinates::Real);
  // Unequal extents of 10, 5 and 2 give the cloud three distinct spreads, so it is not planar.
  list.scale(vec<T>({T(1), T(0.5), T(0.2)}));
  return list;
}

// A detached copy moved by x' = r x + t.
template <class T>
Vertices<T> moved(const Vertices<T>& source, const SquareMatrix<T>& r, const Vector<T>& t) {
  Vertices<T> copy(source);
  copy.detach();
  // Rotation comes first and translation second, matching x' = r x + t.
  copy.multiply(r);
  copy.translate(t);
  return copy;
}

template <class T>
void expectMatricesNear(const Matrix<T>& m, const Matrix<T>& expected, double tol) {
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j)
      EXPECT_NEAR(static_cast<double>(m(i, j)), static_cast<double>(expected(i, j)), tol)
          << i << "," << j;
}

// The sum of squared distances between R p + t and the paired q.
template <class T>
double residual(const Vertices<T>& p, const Vertices<T>& q, const SquareMatrix<T>& r,
                const Vector<T>& t) {
  // Accumulated in double, so float shapes do not lose precision in the sum.
  double sum = 0;
  for (int i = 0; i < p.getSize(); ++i) {
    const Vector<T> image = r * p[i] + t;
    sum += static_cast<double>(image.sdistance(q[i]));
  }
  return sum;
}

TYPED_TEST(Registration, RecoversAKnownMotion) {
  using T = TypeParam;
  const Vertices<T> p = cloud<T>(50, 1);
  Vector<T> t;
  SquareMatrix<T> r;
  const Vertices<T> same(p);
  // A shape registered to itself must give the identity and a zero translation.
  p.computeLSRegistration(t, r, same);
  SquareMatrix<T> identity(3);
  identity.setIdentity();
  expectMatricesNear(r, identity, tolerance<T>());
  expectNear(elements(t), std::vector<T>{0, 0, 0}, 10 * tolerance<T>());

  const SquareMatrix<T> m = rotation3D<T>(0.3, -1.1, 2.0);
  const Vector<T> shift = vec<T>({4, -2, 7});
  p.computeLSRegistration(t, r, moved(p, m, shift));
  expectMatricesNear(r, m, tolerance<T>());
  expectNear(elements(t), elements(shift), 10 * tolerance<T>());

  const Vertices<T> square = makeList<T>({{1, 0}, {0, 2}, {-1, 0}, {0, -2}});
  const Vertices<T> turned = makeList<T>({{0, 1}, {-2, 0}, {0, -1}, {2, 0}});
  // Every vertex turns by a quarter: (1, 0) goes to (0, 1), and (0, 2) to (-2, 0).
  square.computeLSRegistration(t, r, turned);
  SquareMatrix<T> quarter(2);
  quarter(0, 0) = 0;
  quarter(0, 1) = -1;
  quarter(1, 0) = 1;
  quarter(1, 1) = 0;
  expectMatricesNear(r, quarter, tolerance<T>());
}

TYPED_TEST(Registration, ExtraVerticesOfTheOtherShapeDoNotMoveTheResult) {
  using T = TypeParam;
  const Vertices<T> p = cloud<T>(40, 2);
  const SquareMatrix<T> m = rotation3D<T>(-0.4, 0.2, 0.9);
  const Vector<T> shift = vec<T>({1, 2, 3});
  Vertices<T> q = moved(p, m, shift);
  // Without a list, p's vertex i pairs with q's vertex i, so the 50 appended vertices are ignored.
  for (int i = 0; i < 50; ++i) q.append(vec<T>({T(100 + i), T(-50), T(i)}));
  Vector<T> t;
  SquareMatrix<T> r;
  p.computeLSRegistration(t, r, q);
  expectMatricesNear(r, m, tolerance<T>());
  expectNear(elements(t), elements(shift), 10 * tolerance<T>());
}

TYPED_TEST(Registration, ACorrespondenceListPairsAnyOrder) {
  using T = TypeParam;
  const Vertices<T> p = cloud<T>(30, 3);
  const SquareMatrix<T> m = rotation3D<T>(1.0, 0.5, -0.7);
  const Vector<T> shift = vec<T>({-3, 0, 2});
  Vertices<T> q = moved(p, m, shift);
  q.reverse();
  q.append(vec<T>({1000, 1000, 1000}));
  std::vector<Vector<unsigned int>> pairs;
  // Entry k is the locator of the q vertex paired with p's k-th vertex. After the reversal, p[k]
  // sits at q[29 - k]; the appended vertex at index 30 is left unpaired.
  for (int k = 0; k < 30; ++k)
    pairs.push_back(vec<unsigned int>({static_cast<unsigned int>(29 - k)}));
  Vector<T> t;
  SquareMatrix<T> r;
  p.computeLSRegistration(t, r, q, pairs);
  expectMatricesNear(r, m, tolerance<T>());
  expectNear(elements(t), elements(shift), 10 * tolerance<T>());

  // Every vertex paired with one target vertex: t carries the centre there.
  const std::vector<Vector<unsigned int>> one(30, vec<unsigned int>({30}));
  p.computeLSRegistration(t, r, q, one);
  // The whole target is the single point q[30], so the check holds whatever r is.
  expectNear(elements(t), elements(q[30] - r * p.cog()), 10 * tolerance<T>());
}

// On mirrored, noisy, non-planar data the result is a proper rotation, and
// no other rotation made by flipping one singular pair fits better. Some of
// the motions put the smallest singular value before the last one, where
// flipping the last pair would be wrong.
TYPED_TEST(Registration, MirrorImagesGiveTheBestProperRotation) {
  using T = TypeParam;
  const Vertices<T> p = cloud<T>(60, 4);
  SquareMatrix<T> mirror(3);
  mirror.setIdentity();
  // The mirror flips z, so q is reflected, and no rotation can map p onto it exactly.
  mirror(2, 2) = -1;
  std::mt19937 engine(9);
  std::normal_distribution<double> noise(0.0, 0.05);
  int smallestBeforeLast = 0;
  for (const double angle : {0.0, 0.6, 1.7, 2.9}) {
    Vertices<T> q =
        moved(p, SquareMatrix<T>(rotation3D<T>(angle, 0.4, -angle) * mirror), vec<T>({1, 1, 1}));
    for (int i = 0; i < q.getSize(); ++i)
      for (int k = 0; k < 3; ++k) q[i][k] += T(noise(engine));

    Vertices<T> pc(p), qc(q);
    pc.detach();
    qc.detach();
    pc.center();
    qc.center();
    SquareMatrix<T> k(3);
    k.setZeros();
    // The sum of outer products of the centred pairs is the cross-covariance, whose SVD supplies
    // the candidates below.
    for (int i = 0; i < 60; ++i) k += pc[i].outerProduct(qc[i]);
    SquareMatrix<T> u, v;
    const Vector<T> singular = k.svd(&u, &v);
    // A result that always flipped the last singular pair would be wrong in these cases, and the
    // final check makes sure at least one such case is tested.
    if (singular.minPos() < 2) ++smallestBeforeLast;

    for (const bool withList : {false, true}) {
      Vector<T> t;
      SquareMatrix<T> r;
      if (withList) {
        std::vector<Vector<unsigned int>> pairs;
        for (int i = 0; i < 60; ++i)
          pairs.push_back(vec<unsigned int>({static_cast<unsigned int>(i)}));
        p.computeLSRegistration(t, r, q, pairs);
      } else {
        p.computeLSRegistration(t, r, q);
      }
      // The result must be a rotation, not a reflection.
      EXPECT_NEAR(static_cast<double>(r.det()), 1.0, 1e-4);
      const double fitted = residual(p, q, r, t);
      // Each candidate negates one row of u. Its translation joins the centres. The fitted
      // residual may not exceed any candidate's residual by more than a relative 1e-4.
      for (int flip = 0; flip < 3; ++flip) {
        SquareMatrix<T> flipped(u);
        for (int j = 0; j < 3; ++j) flipped(flip, j) = -flipped(flip, j);
        const SquareMatrix<T> candidate(v * flipped);
        const Vector<T> candidateT = q.cog() - candidate * p.cog();
        EXPECT_LE(fitted, residual(p, q, candidate, candidateT) * (1 + 1e-4))
            << angle << " " << flip;
      }
    }
  }
  EXPECT_GT(smallestBeforeLast, 0);
}

TYPED_TEST(Registration, UnusableInputIsRefusedBeforeAnyResult) {
  using T = TypeParam;
  const Vertices<T> p = cloud<T>(5, 5);
  // t and r are given marker values, so the last checks can show that no failure wrote them.
  Vector<T> t = vec<T>({9});
  SquareMatrix<T> r(1);
  r(0, 0) = 9;
  const Vertices<T> empty(3, 0, 0, 0);
  // These points are 2-D against p's 3-D, and `shorter` has 4 vertices against p's 5.
  const Vertices<T> flat = makeList<T>({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}});
  const Vertices<T> shorter = cloud<T>(4, 6);
  expectErrorWhat<SizeError>([&] { empty.computeLSRegistration(t, r, p); },
                             "This shape contains no vertex");
  expectErrorWhat<SizeError>([&] { p.computeLSRegistration(t, r, empty); },
                             "This shape contains no vertex");
  expectErrorWhat<SizeError>([&] { p.computeLSRegistration(t, r, flat); },
                             "The dimensions of the two matrices differ");
  expectErrorWhat<SizeError>([&] { p.computeLSRegistration(t, r, shorter); },
                             "The other shape has fewer vertices than this shape");

  // Four pairs for five vertices is too short. Index 4 is out of range for a 4-vertex list, and a
  // two-part locator is invalid for a list.
  std::vector<Vector<unsigned int>> pairs(4, vec<unsigned int>({0}));
  expectErrorWhat<SizeError>([&] { p.computeLSRegistration(t, r, shorter, pairs); },
                             "Correspondence list too short");
  pairs.push_back(vec<unsigned int>({4}));
  expectErrorWhat<RangeError>([&] { p.computeLSRegistration(t, r, shorter, pairs); },
                              "Invalid locator");
  pairs.back() = vec<unsigned int>({0, 0});
  expectErrorWhat<RangeError>([&] { p.computeLSRegistration(t, r, shorter, pairs); },
                              "Invalid locator");
  // Every failure leaves the markers in t and r untouched.
  EXPECT_EQ(elements(t), (std::vector<T>{9}));
  EXPECT_EQ(r(0, 0), T(9));
}

TYPED_TEST(Registration, StacksPairThroughTheirLocators) {
  using T = TypeParam;
  // p's empty middle level is skipped, so its vertices are, in order, (0,0,0), (4,0,0), (0,3,0)
  // and (0,0,2). Each locator is (level, position) in q and names the same point, so the motion is
  // the identity.
  const VertexStack<T> p = makeStack<T>({{{0, 0, 0}, {4, 0, 0}}, {}, {{0, 3, 0}, {0, 0, 2}}}, 3);
  const VertexStack<T> q = makeStack<T>({{{0, 0, 2}}, {{0, 3, 0}, {4, 0, 0}, {0, 0, 0}}}, 3);
  const std::vector<Vector<unsigned int>> pairs = {
      vec<unsigned int>({1, 2}), vec<unsigned int>({1, 1}), vec<unsigned int>({1, 0}),
      vec<unsigned int>({0, 0})};
  Vector<T> t;
  SquareMatrix<T> r;
  p.computeLSRegistration(t, r, q, pairs);
  SquareMatrix<T> identity(3);
  identity.setIdentity();
  expectMatricesNear(r, identity, tolerance<T>());
  expectNear(elements(t), std::vector<T>{0, 0, 0}, 10 * tolerance<T>());
  // Position 3 is past the end of q's three-vertex level 1.
  const std::vector<Vector<unsigned int>> bad = {
      vec<unsigned int>({1, 3}), vec<unsigned int>({1, 1}), vec<unsigned int>({1, 0}),
      vec<unsigned int>({0, 0})};
  expectErrorWhat<RangeError>([&] { p.computeLSRegistration(t, r, q, bad); }, "Invalid locator");
}

TEST(RegistrationInt, RefusedAfterTheChecks) {
  const Vertices<int> p = makeList<int>({{0, 0}, {1, 0}, {0, 1}});
  Vector<int> t = vec<int>({7});
  SquareMatrix<int> r;
  // The int refusal leaves t untouched.
  EXPECT_THROW(p.computeLSRegistration(t, r, p), TypeError);
  EXPECT_EQ(elements(t), (std::vector<int>{7}));
  const Vertices<int> wide = makeList<int>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // With mismatched dimensions, the size check fires before the int refusal.
  EXPECT_THROW(p.computeLSRegistration(t, r, wide), SizeError);
}

}  // namespace
