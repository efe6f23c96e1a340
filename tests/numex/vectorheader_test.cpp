// The vector header on its own serves every member it declares: the matrix
// that outerProduct returns is complete without another header of the
// system. Compiled apart from the folder's other tests (see CMakeLists.txt),
// whose includes would otherwise hide a missing one.
#include <gtest/gtest.h>

#include "numex/numexvector.h"

namespace {

// (x y^T) v = x (y . v): the outer product acts as the rank-one map.
TEST(VectorHeader, OuterProductActsAsTheRankOneMap) {
  const Vector<double> x{1, -2, 3};
  const Vector<double> y{0.5, 4};
  const Vector<double> v{2, -1};
  const Matrix<double> m = x.outerProduct(y);
  ASSERT_EQ(m.getSize1(), 3);
  ASSERT_EQ(m.getSize2(), 2);
  EXPECT_EQ(m * v, x * y.scalarProduct(v));
  EXPECT_EQ(m * v, (Vector<double>{-3, 6, -9}));
}

}  // namespace
