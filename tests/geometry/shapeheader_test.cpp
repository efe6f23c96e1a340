// Shape<T>'s members that hand out other types by value (the box, the
// curve stack of deformations, the moment matrices), used with the shape's
// header as the only header of the system. Compiled apart from the folder's
// other tests (see CMakeLists.txt), whose includes would hide a missing one.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shape.h"

namespace {

// The eight corners of the box from (0, 0, 0) to (2, 4, 6): centre
// (1, 2, 3), half-widths 1, 2 and 3, so the scatter matrix is
// diag(8, 32, 72) exactly and the variances are 9, 4 and 1.
TEST(ShapeHeader, BoxMomentsAndDeformationsOfABoxsCorners) {
  const BoundingBox<double> box(Vector<double>{0, 0, 0}, Vector<double>{2, 4, 6});
  const Vertices<double> corners = box.vertices();
  const Shape<double>& shape = corners;

  const BoundingBox<double> around = shape.boundingBox();
  EXPECT_EQ(around.getVertex1(), box.getVertex1());
  EXPECT_EQ(around.getVertex2(), box.getVertex2());

  Vector<double> cog;
  const SquareMatrix<double> scatter = shape.inertia(cog);
  EXPECT_EQ(cog, (Vector<double>{1, 2, 3}));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(scatter(i, j), i == j ? 8.0 * (i + 1) * (i + 1) : 0.0);

  Vector<double> variances;
  const SquareMatrix<double> axes = shape.principalAxes(variances);
  ASSERT_EQ(variances.getSize(), 3);
  EXPECT_NEAR(variances[0], 9, 1e-12);
  EXPECT_NEAR(variances[1], 4, 1e-12);
  EXPECT_NEAR(variances[2], 1, 1e-12);
  EXPECT_NEAR(std::fabs(axes(2, 0)), 1, 1e-12);
  EXPECT_NEAR(std::fabs(axes(1, 1)), 1, 1e-12);
  EXPECT_NEAR(std::fabs(axes(0, 2)), 1, 1e-12);

  Vertices<double> moved(corners);
  moved.detach();
  moved.translate(Vector<double>{1, 0, -1});
  const CurveStack<double> pairs = shape.deformations(moved);
  ASSERT_EQ(pairs.getHeight(), 8);
  for (int l = 0; l < 8; ++l) {
    ASSERT_EQ(pairs[l].getNumVertices(), 2);
    EXPECT_EQ(pairs[l][0], corners[l]);
    EXPECT_EQ(pairs[l][1] - pairs[l][0], (Vector<double>{1, 0, -1}));
  }
}

}  // namespace
