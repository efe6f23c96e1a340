// DensityEstimator<T> through its histogram kind: shapes and masks held by
// address, masks made from closed surfaces, the masking of a map and the
// percentiles of a map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/trimesh.h"
#include "meshbuilders.h"
#include "statistics/histogramdensityestimator.h"
#include "support/expecterror.h"

namespace {

BoundingBox<double> cube(double low, double high) {
  return BoundingBox<double>(Vector<double>{low, low, low}, Vector<double>{high, high, high});
}

// A map whose voxel (i, j, k) holds 1 + i + 10 j + 100 k.
VoxelMatrix<double> numbered(int n1, int n2, int n3) {
  VoxelMatrix<double> map(n1, n2, n3);
  for (int k = 0; k < n3; ++k)
    for (int i = 0; i < n1; ++i)
      for (int j = 0; j < n2; ++j) map(i, j, k) = 1 + i + 10 * j + 100 * k;
  return map;
}

TEST(DensityEstimator, ShapesAndMasksAreHeldOnce) {
  Vertices<double> a = pointList<double>({{0, 0, 0}});
  Vertices<double> b = pointList<double>({{1, 1, 1}});
  HistogramDensityEstimator<double> estimator;
  EXPECT_FALSE(estimator.getIntensityFlag());
  estimator.addShape(a);
  estimator.addShape(a);
  estimator.removeShape(b);
  estimator.setShapes({&b, &a});
  EXPECT_EQ(estimator.getShapes(), (std::vector<Shape<double>*>{&a, &b}));
  estimator.clearShapes();
  EXPECT_TRUE(estimator.getShapes().empty());

  MaskSurface<double> m1;
  MaskSurface<double> m2;
  EXPECT_TRUE(m1.isInsideMask());
  EXPECT_EQ(m1.getTriMesh(), nullptr);
  estimator.addMaskSurface(m1);
  estimator.addMaskSurface(m2);
  estimator.addMaskSurface(m1);
  estimator.removeMaskSurface(m2);
  EXPECT_EQ(estimator.getMaskSurfaces(), (std::vector<MaskSurface<double>*>{&m1}));
  estimator.setMaskSurfaces({&m2, &m1});
  estimator.clearMaskSurfaces();
  EXPECT_TRUE(estimator.getMaskSurfaces().empty());
}

// The mask of a sphere of radius 9.3 keeps exactly the voxel centres
// inside it: on a grid of 2-unit cells over [-12, 12]^3 the centres lie at
// distances whose squares are sums of three odd squares, none between 83
// and 91, so every centre is at least 0.19 from the sphere, beyond the
// flatness of its 30 x 48 rings and caps; on one thread or several.
TEST(DensityEstimator, ASphereMaskKeepsExactlyTheCentresInside) {
  QuadMesh<double> ball = sphere<double>(30, 48, 9.3);
  HistogramDensityEstimator<double> estimator;
  estimator.setMaskShapes({&ball});
  ASSERT_EQ(estimator.getMaskSurfaces().size(), 1u);
  for (int run = 0; run < 3; ++run) {
    const bool inside = run != 1;
    ThreadCount threads(run < 2 ? 1 : 4);
    SCOPED_TRACE(run);
    estimator.getMaskSurfaces()[0]->setInsideMask(inside);
    VoxelMatrix<double> map = numbered(12, 12, 12);
    estimator.applyMasks(map, cube(-12, 12));
    for (int k = 0; k < 12; ++k)
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
          const double x = -11 + 2 * i, y = -11 + 2 * j, z = -11 + 2 * k;
          const bool kept = (x * x + y * y + z * z < 9.3 * 9.3) == inside;
          EXPECT_EQ(map(i, j, k), kept ? 1 + i + 10 * j + 100 * k : 0) << i << " " << j << " " << k;
        }
  }
}

// The caps close the surface: a centre near the axis of a tube is inside.
TEST(DensityEstimator, MasksOfCappedTubesKeepTheirAxis) {
  const double pi = 3.141592653589793;
  QuadMesh<double> pipe(3, 11, 32, 0, 0, false);
  for (int l = 0; l < 11; ++l)
    for (int c = 0; c < 32; ++c)
      pipe[l][c] = Vector<double>{5 * std::cos(2 * pi * c / 32), 5 * std::sin(2 * pi * c / 32),
                                  static_cast<double>(l)};
  HistogramDensityEstimator<double> estimator;
  estimator.setMaskShapes({&pipe});
  VoxelMatrix<double> map(3, 3, 3);
  map.setOnes();
  // Centres at -3.9, 0.1 and 4.1 on x and y, 1, 5 and 9 on z.
  estimator.applyMasks(
      map, BoundingBox<double>(Vector<double>{-5.9, -5.9, -1}, Vector<double>{6.1, 6.1, 11}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(map(1, 1, k), 1.0) << k;
    EXPECT_EQ(map(1, 0, k), 1.0) << k;
    EXPECT_EQ(map(0, 0, k), 0.0) << k;
    EXPECT_EQ(map(2, 2, k), 0.0) << k;
  }
}

TEST(DensityEstimator, MaskRefusalsAndMasksOfTheCaller) {
  QuadMesh<double> open(3, 2, 4, 0, 0, true);
  QuadMesh<double> closed = tube<double>(3, 8, 2);
  Vertices<double> points = pointList<double>({{0, 0, 0}});
  HistogramDensityEstimator<double> estimator;
  for (Shape<double>* bad : std::vector<Shape<double>*>{&open, &points}) {
    expectError<UsageError>(
        [&] {
          estimator.setMaskShapes({&closed, bad});
        },
        "void DensityEstimator<T>::setMaskShapes(const vector<Shape<T>*>&)",
        "A mask must be a closed quadrangular surface");
    EXPECT_TRUE(estimator.getMaskSurfaces().empty());
  }
  MaskSurface<double> empty;
  estimator.addMaskSurface(empty);
  VoxelMatrix<double> map(2, 2, 2);
  map.setOnes();
  expectErrorWhat<UsageError>([&] { estimator.applyMasks(map, cube(0, 1)); },
                              "A mask has no surface");
  EXPECT_EQ(map.cat().sum(), 8.0);
  // A flat box has no third axis to place voxel centres on.
  estimator.removeMaskSurface(empty);
  const BoundingBox<double> flat(Vector<double>{0, 0}, Vector<double>{1, 1});
  expectError<SizeError>([&] { estimator.applyMasks(map, flat); },
                         "void DensityEstimator<T>::applyMasks(VoxelMatrix<T>&, const "
                         "BoundingBox<T>&)",
                         "The box must have three dimensions");
  EXPECT_EQ(map.cat().sum(), 8.0);
}

// Two masks: a voxel is zeroed as soon as one of them excludes it.
TEST(DensityEstimator, EveryMaskMustKeepAVoxel) {
  std::unique_ptr<TriMesh<double>> low = sphere<double>(20, 32, 4).toTriMesh(true);
  QuadMesh<double> highRings = sphere<double>(20, 32, 4);
  highRings.translate(Vector<double>{0, 0, 4});
  std::unique_ptr<TriMesh<double>> high = highRings.toTriMesh(true);
  MaskSurface<double> first;
  first.setTriMesh(*low);
  MaskSurface<double> second;
  second.setTriMesh(*high);
  HistogramDensityEstimator<double> estimator;
  estimator.setMaskSurfaces({&first, &second});
  VoxelMatrix<double> map(1, 1, 3);
  map.setOnes();
  ProgressLog log;
  estimator.addMonitor(log);
  // Centres at z = -2, 2 and 6 on the axis.
  estimator.applyMasks(map,
                       BoundingBox<double>(Vector<double>{-1, -1, -4}, Vector<double>{1, 1, 8}));
  EXPECT_EQ(map(0, 0, 0), 0.0);
  EXPECT_EQ(map(0, 0, 1), 1.0);
  EXPECT_EQ(map(0, 0, 2), 0.0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started Applying masks onto density map", "0/1",
                                                 "finished "}));
}

// Against the plain form: every voxel centre tested with each mask mesh's
// own inside test, on the calling thread. Two masks, one inside and one
// outside, on a map of uneven sides, on one thread and on four (whose
// workers test meshes they built from copies of the coordinates).
TEST(DensityEstimator, MasksGiveTheMeshesOwnAnswersOnAnyThreadCount) {
  std::unique_ptr<TriMesh<double>> low = sphere<double>(12, 20, 4).toTriMesh(true);
  QuadMesh<double> rings = sphere<double>(10, 16, 2.5);
  rings.translate(Vector<double>{0.3, -0.2, 1.7});
  std::unique_ptr<TriMesh<double>> hole = rings.toTriMesh(true);
  MaskSurface<double> keep;
  keep.setTriMesh(*low);
  MaskSurface<double> cut;
  cut.setTriMesh(*hole);
  cut.setInsideMask(false);
  const BoundingBox<double> box(Vector<double>{-5, -4.5, -4}, Vector<double>{5, 4.7, 5});
  VoxelMatrix<double> expected = numbered(9, 10, 11);
  Vector<double> x;
  Vector<double> y;
  Vector<double> z;
  HistogramDensityEstimator<double> estimator;
  estimator.initGridPositions(x, y, z, expected, box);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 11; ++k) {
        const Vector<double> p{x[i], y[j], z[k]};
        if (!low->contains(p) || hole->contains(p)) expected(i, j, k) = 0;
      }
  estimator.setMaskSurfaces({&keep, &cut});
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const ThreadCount count(threads);
    VoxelMatrix<double> map = numbered(9, 10, 11);
    estimator.applyMasks(map, box);
    EXPECT_EQ(map, expected);
  }
}

Grid<double> gridOf(const BoundingBox<double>& box, const Vector<int>& size) {
  Grid<double> grid;
  grid.setBoundingBox(box);
  grid.setSize(size);
  return grid;
}

TEST(DensityEstimator, PercentilesSampleTheMapAtTheVertices) {
  // Cells of edge 1 over [0, 4]^3: centres at 0.5 .. 3.5; a vertex at a
  // centre reads its voxel, one between centres interpolates, one outside
  // reads the nearest border voxel.
  const VoxelMatrix<double> map = numbered(4, 4, 4);
  const Grid<double> grid = gridOf(cube(0, 4), Vector<int>{4, 4, 4});
  Vertices<double> vertices =
      pointList<double>({{0.5, 0.5, 0.5}, {2, 0.5, 0.5}, {3.5, 3.5, 3.5}, {50, -50, 0.5}});
  HistogramDensityEstimator<double> estimator;
  estimator.addShape(vertices);
  // Samples 1, 2.5, 334 and 4.
  EXPECT_EQ(estimator.percentiles(map, grid, Vector<float>{0, 50, 100, 40}),
            (Vector<double>{1, 4, 334, 2.5}));
  EXPECT_EQ(estimator.percentile(map, grid, 0), 1.0);
  EXPECT_EQ(estimator.percentiles(map, grid, Vector<float>()).getSize(), 0);

  // A flat axis of one cell has a cell edge of 0: every vertex reads plane
  // 0 of it, rather than 0 / 0.
  const Grid<double> flat = gridOf(
      BoundingBox<double>(Vector<double>{0, 0, 2}, Vector<double>{4, 4, 2}), Vector<int>{4, 4, 1});
  const VoxelMatrix<double> plane = numbered(4, 4, 1);
  Vertices<double> above = pointList<double>({{3.5, 0.5, 7}});
  HistogramDensityEstimator<double> onPlane;
  onPlane.addShape(above);
  EXPECT_EQ(onPlane.percentile(plane, flat, 50), 4.0);
}

TEST(DensityEstimator, PercentileRefusals) {
  const VoxelMatrix<double> map = numbered(4, 4, 4);
  const char* const where =
      "Vector<T> DensityEstimator<T>::percentiles(const VoxelMatrix<T>&, const Grid<T>&, const "
      "Vector<float>&) const";
  Vertices<double> vertex = pointList<double>({{1, 1, 1}});
  HistogramDensityEstimator<double> estimator;
  const HistogramDensityEstimator<double> none;
  estimator.addShape(vertex);
  VoxelMatrix<double> undefined(4, 4, 4);
  undefined.fill(std::numeric_limits<double>::quiet_NaN());
  const Grid<double> good = gridOf(cube(0, 4), Vector<int>{4, 4, 4});
  const Grid<double> flat = gridOf(cube(0, 4), Vector<int>{4, 0, 4});
  expectErrors({
      {"invalid grid", [&] { estimator.percentile(map, Grid<double>(), 50); }, typeid(UsageError),
       where, "Invalid grid"},
      {"no cell", [&] { estimator.percentile(map, flat, 50); }, typeid(SizeError), where,
       "The grid has no cell along some axis"},
      {"percentage", [&] { estimator.percentile(map, good, 101); }, typeid(ValueError), where,
       "Percentage out of [0-100] range"},
      {"nan map", [&] { estimator.percentile(undefined, good, 50); }, typeid(SizeError),
       "bool Vector<T>::isIncreasing() const", "This vector is empty."},
      {"no vertex", [&] { none.percentile(map, good, 50); }, typeid(SizeError),
       "bool Vector<T>::isIncreasing() const", "This vector is empty."},
  });
}

// The samples are taken on the worker threads; their count never shows.
TEST(DensityEstimator, PercentilesDoNotDependOnTheThreadCount) {
  const VoxelMatrix<float> map = [] {
    VoxelMatrix<float> m(16, 16, 16);
    for (int k = 0; k < 16; ++k)
      for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) m(i, j, k) = std::sin(0.3f * i) + std::cos(0.2f * j * k);
    return m;
  }();
  Grid<float> grid;
  grid.setBoundingBox(BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{16, 16, 16}));
  grid.setSize(Vector<int>{16, 16, 16});
  std::mt19937 engine(31);
  std::uniform_real_distribution<float> coordinate(-1, 17);
  Vertices<float> cloud(3, 30000, 0, 0);
  for (int v = 0; v < cloud.getSize(); ++v)
    cloud[v] = Vector<float>{coordinate(engine), coordinate(engine), coordinate(engine)};
  HistogramDensityEstimator<float> estimator;
  estimator.addShape(cloud);
  Vector<float> results[2];
  for (int run = 0; run < 2; ++run) {
    ThreadCount threads(run == 0 ? 1 : 4);
    results[run] = estimator.percentiles(map, grid, Vector<float>{0, 10, 50, 90, 100});
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
