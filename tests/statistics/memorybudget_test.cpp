// The fits that would outgrow the machine's memory are refused before they
// allocate their working arrays.
#include "statistics/memorybudget.h"

#include <gtest/gtest.h>

#include "foundation/sizeerror.h"
#include "geometry/shape.h"
#include "statistics/polynomialwarp.h"
#include "statistics/thinplatesplinewarp3d.h"
#include "statisticstesting.h"
#include "support/expecterror.h"

namespace {

// Puts a machine of the given memory in place for its lifetime.
class FakeMemory {
 public:
  explicit FakeMemory(unsigned long long bytes) { detail::MemoryBudget::fakePhysicalBytes(bytes); }
  ~FakeMemory() { detail::MemoryBudget::fakePhysicalBytes(0); }
  FakeMemory(const FakeMemory&) = delete;
  FakeMemory& operator=(const FakeMemory&) = delete;
};

// 20,000 landmarks need two 20,004-square float matrices (3.2 GB); degree
// 30 in space has 5,456 terms, two square arrays of long double (0.95 GB):
// both beyond half of 1 GB, while a fit that fits goes through.
TEST(MemoryBudget, OversizedFitsAreRefusedBeforeAllocating) {
  const FakeMemory machine(1ULL << 30);
  Vertices<float> many(3, 20000, 0, 0);
  for (int i = 0; i < many.getSize(); ++i) many[i] = Vector<float>{float(i), float(i % 7), 0};
  ThinPlateSplineWarp3D<float> spline;
  expectError<SizeError>([&] { spline.fit(many, many); },
                         "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&, const Shape<T>&)",
                         "Too many landmarks for the available memory");

  const Vertices<long double> few = pointList<long double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  PolynomialWarp<long double> polynomial;
  polynomial.setDegree(30);
  expectError<SizeError>([&] { polynomial.fit(few, few); },
                         "void PolynomialWarp<T>::fit(const Shape<T>&, const Shape<T>&)",
                         "Polynomial degree too high for the available memory");
  polynomial.setDegree(1);
  polynomial.fit(few, few);
  EXPECT_TRUE(polynomial.isValidAt(few[0]));
}

}  // namespace
