// ShapeSetRegistration<T>: a set registered back onto a rigidly moved copy,
// its records, the matching of closed meshes, the refusals and the cap on
// iterations.
#include "statistics/shapesetregistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "foundation/sizeerror.h"
#include "meshbuilders.h"
#include "statistics/settling.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

template <class T>
class SetRegistration : public ::testing::Test {};
TYPED_TEST_SUITE(SetRegistration, FloatingElementTypes);

// The moving copy carries noise of up to 0.02 on its meshes: it comes back
// to within that noise, its marks with it.
TYPED_TEST(SetRegistration, AMovedCopyRegistersBack) {
  using T = TypeParam;
  const SquareMatrix<T> r = rotation<T>(0.48, 0.6, 0.64, 0.35);
  Specimen<T> reference(identity3<T>(), {0, 0, 0});
  Specimen<T> moving(r, {4, -3, 2}, 0, 0.02, 5);
  const Rows marksBefore = coordinates(moving.marks);
  ShapeSetRegistration<T> registration;
  registration.apply(moving.set, reference.set);
  EXPECT_TRUE(registration.converged());
  expectRowsNear(coordinates(moving.body), coordinates(reference.body), 0.04);
  expectRowsNear(coordinates(moving.head), coordinates(reference.head), 0.04);
  expectRowsNear(coordinates(moving.marks), coordinates(reference.marks), 0.04);
  std::vector<double> t(registration.getTranslationVector().data(),
                        registration.getTranslationVector().data() + 3);
  expectRowsNear(moved(marksBefore, registration.getRotationMatrix(), t), coordinates(moving.marks),
                 tolerance<T>(1e-4, 1e-9));
  const std::vector<T>& dynamics = registration.getDynamics();
  ASSERT_GE(dynamics.size(), 2u);
  EXPECT_GT(dynamics.front(), T(1));
  EXPECT_LT(dynamics.back(), T(0.03));

  // A second call starts from the identity but keeps the dynamics.
  const std::size_t first = dynamics.size();
  registration.apply(moving.set, reference.set);
  EXPECT_GT(registration.getDynamics().size(), first);
}

// Copies without noise, near the origin and as far from it as positions in
// micrometres reach: an identical one (an error of 0 from the start) never
// moves, not even by rounding; a rigidly moved one comes back in a few
// iterations and stops once a step changes the error by no more than
// rounding, never ending above where it started.
TYPED_TEST(SetRegistration, ExactCopiesSettleWithoutDrifting) {
  using T = TypeParam;
  const struct {
    const char* name;
    SquareMatrix<T> r;
    std::vector<double> t;
    double offset;
  } cases[] = {
      {"identical", identity3<T>(), {0, 0, 0}, 0},
      {"moved", rotation<T>(0.48, 0.6, 0.64, 0.35), {40, -30, 20}, 0},
      {"identical far", identity3<T>(), {0, 0, 0}, 30000},
      {"moved far", rotation<T>(0.48, 0.6, 0.64, 0.35), {40, -30, 20}, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double o = c.offset;
    Specimen<T> reference(identity3<T>(), {o, o, o});
    Specimen<T> moving(c.r, {o + c.t[0], o + c.t[1], o + c.t[2]});
    const Rows before = coordinates(moving.body);
    ShapeSetRegistration<T> registration;
    registration.apply(moving.set, reference.set);
    EXPECT_TRUE(registration.converged());
    const std::vector<T>& dynamics = registration.getDynamics();
    ASSERT_FALSE(dynamics.empty());
    EXPECT_LE(dynamics.size(), 5u);
    EXPECT_LE(dynamics.back(), dynamics.front());
    if (c.t == std::vector<double>{0, 0, 0}) {
      EXPECT_EQ(dynamics, std::vector<T>{T(0)});
      EXPECT_EQ(registration.getRotationMatrix(), identity3<T>());
      EXPECT_EQ(registration.getTranslationVector(), (Vector<T>{0, 0, 0}));
      EXPECT_EQ(coordinates(moving.body), before);
    } else {
      // Far out, the copies differ by the rounding of their coordinates.
      const double rounding = c.offset * static_cast<double>(Vector<T>::epsilon());
      EXPECT_LT(dynamics.back(), tolerance<T>(1e-4, 1e-10) + rounding);
    }
  }
}

// The meshes start at another vertex: matching re-indexes them first.
TEST(ShapeSetRegistration, ClosedMeshesAreReindexed) {
  Specimen<double> reference(identity3<double>(), {0, 0, 0});
  Specimen<double> moving(identity3<double>(), {0.5, 0, -0.5}, 3, 0.02, 6);
  ShapeSetRegistration<double> registration;
  registration.apply(moving.set, reference.set);
  EXPECT_TRUE(registration.converged());
  expectRowsNear(coordinates(moving.body), coordinates(reference.body), 0.04);
}

TEST(ShapeSetRegistration, TheSameSetDoesNotMove) {
  Specimen<float> specimen(identity3<float>(), {1, 2, 3});
  const Rows before = coordinates(specimen.body);
  ShapeSetRegistration<float> registration;
  registration.apply(specimen.set, specimen.set);
  EXPECT_EQ(registration.getRotationMatrix(), identity3<float>());
  EXPECT_EQ(registration.getTranslationVector(), (Vector<float>{0, 0, 0}));
  EXPECT_TRUE(registration.getDynamics().empty());
  EXPECT_EQ(coordinates(specimen.body), before);
}

TEST(ShapeSetRegistration, RefusalsComeBeforeAnyMotion) {
  Specimen<double> reference(identity3<double>(), {0, 0, 0});
  Specimen<double> moving(identity3<double>(), {1, 1, 1});
  ShapeSet<double> noReference;
  noReference.addShape(&moving.marks, false);
  ShapeSet<double> oneReference;
  oneReference.addShape(&reference.body, true);
  QuadMesh<double> thin = tube<double>(5, 8, 3);
  ShapeSet<double> otherSize;
  otherSize.addShape(&thin, true);
  otherSize.addShape(&moving.head, true);
  const Rows before = coordinates(moving.head);
  ShapeSetRegistration<double> registration;
  expectErrors(
      {
          {"no reference", [&] { registration.apply(noReference, reference.set); },
           typeid(SizeError), std::nullopt, "This vector is empty."},
          {"more references", [&] { registration.apply(moving.set, oneReference); },
           typeid(SizeError), std::nullopt, "The other set has fewer entries than this set"},
          {"other sizes", [&] { registration.apply(otherSize, reference.set); }, typeid(SizeError),
           std::nullopt, "Incompatible mesh dimensions"},
      },
      [&] { EXPECT_EQ(coordinates(moving.head), before); });
}

// The stop rule with its cap: an error that keeps falling by half never
// settles. A change of either sign beyond rounding goes on; one within the
// error's relative epsilon or the rounding of the coordinates (epsilon
// times their size) settles, and so do 0 and NaN.
TEST(Settling, ChangesBeyondRoundingGoOnWithinTheCap) {
  std::vector<double> dynamics{1};
  CoutCapture errors(std::cerr);
  const detail::Settling settling =
      detail::settle(1.0, 0.0, 1000, "registration", [&](int) -> std::optional<double> {
        dynamics.push_back(dynamics.back() / 2);
        return dynamics.back();
      });
  EXPECT_EQ(settling, detail::Settling::Capped);
  EXPECT_EQ(dynamics.size(), 1001u);
  EXPECT_EQ(errors.text(), "registration: warning: no convergence after 1000 iterations.\n");

  // Double precision: epsilon 1e-15.
  const struct {
    const char* name;
    double first;
    double scale;
    std::vector<double> errors;
    int steps;
  } settled[] = {
      {"steady", 0.5, 1.0, {0.5}, 1},
      {"a rise, a fall, then steady", 1.0, 1.0, {2.0, 0.5, 0.5}, 3},
      {"a change below the relative epsilon", 1.0, 0.0, {0.9, 0.9 - 1e-16}, 2},
      {"a rise within the coordinates' rounding", 1e-6, 100.0, {1e-6 + 5e-14}, 1},
      {"a fall within the coordinates' rounding", 1e-6, 100.0, {1e-6 - 5e-14}, 1},
      {"changes beyond it", 1e-6, 100.0, {1e-6 + 2e-13, 1e-6, 1e-6}, 3},
      {"falling to zero", 1.0, 1.0, {0.25, 0.0, 0.5}, 2},
      {"zero from the start", 0.0, 1.0, {1e-9}, 0},
      {"NaN", 1.0, 1.0, {std::nan(""), 0.5}, 1},
  };
  for (const auto& c : settled) {
    SCOPED_TRACE(c.name);
    int steps = 0;
    EXPECT_EQ(detail::settle(c.first, c.scale, 10, "",
                             [&](int i) -> std::optional<double> {
                               ++steps;
                               return c.errors.at(static_cast<std::size_t>(i));
                             }),
              detail::Settling::Converged);
    EXPECT_EQ(steps, c.steps);
  }
  EXPECT_EQ(detail::settle(0.5, 1.0, 10, "", [](int) { return std::optional<double>(); }),
            detail::Settling::Stopped);
}

}  // namespace
