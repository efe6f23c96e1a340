// Grid<T>: validity, whole cells of a resolution, resolutions and cell
// centres.
#include "statistics/grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "statisticstesting.h"

namespace {

// A 10 x 4 x 1 box at resolution 2 gets 5 and 2 cells. The z axis gets one cell of 2, centred, so
// the box grows to -0.5 .. 1.5.
TEST(Grid, ValidOnceItHasCountsForEveryAxis) {
  Grid<double> grid;
  EXPECT_FALSE(grid.isValid());
  grid.setBoundingBox(box({0, 0, 0}, {10, 4, 1}));
  EXPECT_FALSE(grid.isValid());
  grid.adjustToResolution(2);
  EXPECT_TRUE(grid.isValid());
  EXPECT_EQ(grid.getSize(), (Vector<int>{5, 2, 1}));
  EXPECT_EQ(grid.getBoundingBox().getVertex1(), (Vector<double>{0, 0, -0.5}));
  EXPECT_EQ(grid.getBoundingBox().getVertex2(), (Vector<double>{10, 4, 1.5}));
  EXPECT_EQ(grid.resolutions(), (Vector<double>{2, 2, 2}));
  // The five stale entries are replaced by one vector of centres for each axis.
  std::vector<Vector<double>> centres(5, Vector<double>{42});
  grid.centers(centres);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_EQ(centres[0], (Vector<double>{1, 3, 5, 7, 9}));
  EXPECT_EQ(centres[1], (Vector<double>{1, 3}));
  EXPECT_EQ(centres[2], (Vector<double>{0.5}));
}

TEST(Grid, AFlatAxisHasNoCellButStaysValid) {
  Grid<float> grid;
  grid.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 2}, Vector<float>{3, 3, 2}));
  grid.adjustToResolution(1);
  EXPECT_TRUE(grid.isValid());
  // A zero-thickness axis gets 0 cells and infinite resolution, yet the grid stays valid.
  EXPECT_EQ(grid.getSize(), (Vector<int>{3, 3, 0}));
  EXPECT_TRUE(std::isinf(grid.resolutions()[2]));
  std::vector<Vector<float>> centres;
  grid.centers(centres);
  EXPECT_EQ(centres[2].getSize(), 0);

  // Counts for only two axes make the grid invalid.
  grid.setSize(Vector<int>{3, 3});
  EXPECT_FALSE(grid.isValid());
}

}  // namespace
