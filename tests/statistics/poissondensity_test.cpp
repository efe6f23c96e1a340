// PoissonDensityEstimator<T> and HistogramDensityEstimator<T>: the values
// of known configurations, the node layout, progress, the refusals, and the
// statistical oracles (a flat density of a uniform cloud, counts that add
// up to the vertices).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "meshbuilders.h"
#include "statistics/histogramdensityestimator.h"
#include "statistics/poissondensityestimator.h"
#include "statisticstesting.h"
#include "support/expecterror.h"
#include "support/randompoints.h"

namespace {

TEST(PoissonDensityEstimator, KnownValues) {
  PoissonDensityEstimator<double> estimator;
  EXPECT_EQ(estimator.getNeighbourRank(), 1);
  Vertices<double> one = pointList<double>({{1, 0, 0}});
  Vertices<double> two = pointList<double>({{0, 2, 0}});
  estimator.addShape(one);
  // One shape and k = 1: (n k - 1) is 0.
  EXPECT_EQ(estimator.compute3D(Vector<double>{0, 0, 0}), 0.0);
  estimator.addShape(two);
  estimator.addShape(one);
  // Distances 1 and 2: (3 / (4 pi)) / (1 + 8).
  EXPECT_NEAR(estimator.compute3D(Vector<double>{0, 0, 0}), 0.75 / 3.141592653589793 / 9, 1e-15);
  EXPECT_NEAR(estimator.compute3D(Vector<double>{0, 0, 0}), 0.026526, 1e-6);
  EXPECT_EQ(estimator.compute3D(pointList<double>({{0, 0, 0}, {3, 1, 2}})),
            (Vector<double>{estimator.compute3D(Vector<double>{0, 0, 0}),
                            estimator.compute3D(Vector<double>{3, 1, 2})}));
  Vertices<double> shared = pointList<double>({{5, 5, 5}});
  Vertices<double> again = pointList<double>({{5, 5, 5}});
  PoissonDensityEstimator<double> coincident;
  coincident.addShape(shared);
  coincident.addShape(again);
  EXPECT_TRUE(std::isinf(coincident.compute3D(Vector<double>{5, 5, 5})));
  estimator.removeShape(one);
  estimator.removeShape(two);
  EXPECT_TRUE(estimator.getShapes().empty());
  EXPECT_EQ(estimator.compute3D(Vector<double>{0, 0, 0}), 0.0);
}

// One shape and k = 1 give c = 0: the map is 0 everywhere, also on the
// shape's vertices, where the distance is 0 too.
TEST(PoissonDensityEstimator, OneShapeAtRankOneIsZeroOnItsVerticesToo) {
  Vertices<float> shape = pointList<float>({{0, 0, 0}, {1, 2, 0}, {2, 1, 3}});
  PoissonDensityEstimator<float> estimator;
  estimator.addShape(shape);
  for (int v = 0; v < shape.getSize(); ++v) EXPECT_EQ(estimator.compute3D(shape[v]), 0.0f) << v;
  EXPECT_EQ(estimator.compute3D(shape), (Vector<float>{0, 0, 0}));
  // Nodes on integer coordinates, three of them on the vertices.
  VoxelMatrix<float> map(3, 3, 4);
  map.setOnes();
  estimator.compute(map, BoundingBox<float>(Vector<float>{0, 0, 0}, Vector<float>{2, 2, 3}));
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(map(i, j, k), 0.0f) << i << j << k;
}

// Nodes lie corner to corner: with 4 planes and 3 rows the x coordinates
// are 0, 1, 2 and z runs 0, 2, 4, 6; one plane sits on the lower face.
TEST(PoissonDensityEstimator, NodesProgressAndShapelessMaps) {
  Vertices<double> a = pointList<double>({{0, 0, 0}, {2, 0, 0}});
  Vertices<double> b = pointList<double>({{0, 0, 6}, {1, 1, 1}});
  PoissonDensityEstimator<double> estimator;
  estimator.addShape(a);
  estimator.addShape(b);
  ProgressLog log;
  estimator.addMonitor(log);
  VoxelMatrix<double> map(3, 1, 4);
  estimator.compute(map, box({0, 0, 0}, {2, 0, 6}));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"started Poisson density estimation", "0/4", "1/4", "2/4",
                                      "3/4", "finished ", "started Applying masks onto density map",
                                      "0/3", "1/3", "2/3", "finished "}));
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(map(i, 0, k), estimator.compute3D(Vector<double>{double(i), 0, 2.0 * k})) << i << k;

  VoxelMatrix<double> flat(2, 2, 1);
  estimator.compute(flat, box({0, 0, 0}, {2, 2, 6}));
  EXPECT_EQ(flat(1, 1, 0), estimator.compute3D(Vector<double>{2, 2, 0}));

  PoissonDensityEstimator<double> empty;
  map.setOnes();
  empty.compute(map, box({0, 0, 0}, {2, 0, 6}));
  EXPECT_EQ(map.cat().sum(), 0.0);
}

TEST(PoissonDensityEstimator, RefusalsBeforeAnyVoxelChanges) {
  std::mt19937 engine(2);
  Vertices<double> twenty = randomPointList<double>(engine, 20, 3, 0, 1, Coordinates::Real);
  Vertices<double> planar = randomPointList<double>(engine, 20, 2, 0, 1, Coordinates::Real);
  Vertices<double> none(3, 0, 0, 0);
  PoissonDensityEstimator<double> estimator;
  estimator.addShape(twenty);
  expectErrorWhat<UsageError>([&] { estimator.addShape(none); }, "The shape is empty");
  EXPECT_EQ(estimator.getShapes().size(), 1u);
  VoxelMatrix<double> map(2, 2, 2);
  map.setOnes();
  const char* const where =
      "void PoissonDensityEstimator<T>::compute(VoxelMatrix<T>&, const BoundingBox<T>&)";
  const char* const range = "k must lie between 1 and the number of indexed vertices";
  PoissonDensityEstimator<double> mixed;
  mixed.addShape(twenty);
  mixed.addShape(planar);
  expectErrors(
      {
          {"k = 21",
           [&] {
             estimator.setNeighbourRank(21);
             estimator.compute(map, box({0, 0, 0}, {1, 1, 1}));
           },
           typeid(ValueError), where, range},
          {"k = 0",
           [&] {
             estimator.setNeighbourRank(0);
             estimator.compute(map, box({0, 0, 0}, {1, 1, 1}));
           },
           typeid(ValueError), where, range},
          {"brute force",
           [&] {
             estimator.setNeighbourRank(21);
             estimator.bruteForceKthNeighbourDistance(twenty, Vector<double>{0, 0, 0});
           },
           typeid(ValueError), std::nullopt, range},
          {"planar box",
           [&] {
             estimator.setNeighbourRank(1);
             estimator.compute(map, box({0, 0}, {1, 1}));
           },
           typeid(SizeError), where, "The box must have three dimensions"},
          {"planar shape",
           [&] {
             mixed.compute(map, box({0, 0, 0}, {1, 1, 1}));
           },
           typeid(SizeError), std::nullopt, "The two vectors have different sizes"},
      },
      [&] { EXPECT_EQ(map.cat().sum(), 8.0); });
}

TEST(PoissonDensityEstimator, TheTreesAnswerAsTheBruteForceScan) {
  std::mt19937 engine(3);
  Vertices<float> cloud = randomPointList<float>(engine, 300, 3, 0, 10, Coordinates::Real);
  PoissonDensityEstimator<float> estimator;
  estimator.addShape(cloud);
  for (int k : {1, 5, 300}) {
    estimator.setNeighbourRank(k);
    for (int q = 0; q < 20; ++q) {
      const Vector<float> p = randomVector<float>(engine, 3, -2, 12, Coordinates::Real);
      Vertices<float> nearest;
      KDTree<float> tree;
      tree.setShape(cloud);
      tree.build();
      EXPECT_EQ(estimator.bruteForceKthNeighbourDistance(cloud, p),
                tree.kthNearestSquaredDistance(p, k))
          << k;
    }
  }
}

// Twelve uniform clouds of 4,000 vertices in the unit cube, k = 5: the
// density well inside is flat at the expected 4,000 per unit volume, within
// its statistical error (the pooled estimate over n k = 60 neighbours has a
// relative spread near 1 / sqrt(59)).
TEST(PoissonDensityEstimator, AUniformCloudIsFlat) {
  std::mt19937 engine(17);
  std::vector<Vertices<float>> clouds;
  for (int s = 0; s < 12; ++s)
    clouds.push_back(randomPointList<float>(engine, 4000, 3, 0, 1, Coordinates::Real));
  PoissonDensityEstimator<float> estimator;
  for (Vertices<float>& cloud : clouds) estimator.addShape(cloud);
  estimator.setNeighbourRank(5);
  VoxelMatrix<float> map(6, 6, 6);
  estimator.compute(
      map, BoundingBox<float>(Vector<float>{0.3f, 0.3f, 0.3f}, Vector<float>{0.7f, 0.7f, 0.7f}));
  const Vector<float> values = map.cat();
  EXPECT_NEAR(values.mean(), 4000, 4000 * 0.05);
  EXPECT_LT(values.std() / values.mean(), 0.25);
  EXPECT_GT(values.min(), 4000 * 0.5);
}

TEST(PoissonDensityEstimator, MapsDoNotDependOnTheThreadCount) {
  std::mt19937 engine(23);
  Vertices<float> a = randomPointList<float>(engine, 500, 3, 0, 10, Coordinates::Real);
  Vertices<float> b = randomPointList<float>(engine, 700, 3, 0, 10, Coordinates::Real);
  PoissonDensityEstimator<float> estimator;
  estimator.addShape(a);
  estimator.addShape(b);
  estimator.setNeighbourRank(3);
  VoxelMatrix<float> maps[2];
  for (int run = 0; run < 2; ++run) {
    ThreadCount threads(run == 0 ? 1 : 4);
    maps[run].setSize(9, 7, 11);
    estimator.compute(maps[run],
                      BoundingBox<float>(Vector<float>{-1, 0, 1}, Vector<float>{11, 9, 8}));
  }
  EXPECT_TRUE(maps[0] == maps[1]);
}

TEST(HistogramDensityEstimator, CountsPerCell) {
  Vertices<double> points = pointList<double>(
      {{4, 4, 4}, {0, 0, 0}, {0.5, 0.5, 0.5}, {0.9, 0.1, 0.2}, {5, 1, 1}, {3.9, 0, 2.5}});
  HistogramDensityEstimator<double> estimator;
  estimator.addShape(points);
  VoxelMatrix<double> map(4, 4, 4);
  map.setOnes();
  estimator.compute(map, box({0, 0, 0}, {4, 4, 4}));
  EXPECT_EQ(map(3, 3, 3), 1.0);  // the upper corner, in the last cell
  EXPECT_EQ(map(0, 0, 0), 3.0);
  EXPECT_EQ(map(3, 0, 2), 1.0);
  EXPECT_EQ(map.cat().sum(), 5.0);  // (5, 1, 1) lies outside

  // A flat axis puts its vertices in cell 0 there.
  VoxelMatrix<double> flat(4, 4, 2);
  estimator.compute(flat, box({0, 0, 0}, {4, 4, 0}));
  EXPECT_EQ(flat(0, 0, 0), 1.0);
  EXPECT_EQ(flat.cat().sum(), 1.0);
  VoxelMatrix<double> noPlane(4, 4, 0);
  estimator.compute(noPlane, box({0, 0, 0}, {4, 4, 4}));
  EXPECT_EQ(noPlane.getSize3(), 0);

  Vertices<double> planar = pointList<double>({{1, 1}});
  estimator.addShape(planar);
  map.setOnes();
  expectErrorWhat<SizeError>(
      [&] {
        estimator.compute(map, box({0, 0, 0}, {4, 4, 4}));
      },
      "Incompatible vector dimensions");
  EXPECT_EQ(map.cat().sum(), 64.0);
}

// Points from a normal distribution well inside the box: the counts add up
// to the number of points, and the counts along x follow the distribution.
TEST(HistogramDensityEstimator, CountsIntegrateToThePoints) {
  std::mt19937 engine(41);
  std::normal_distribution<double> gauss(0, 1);
  Vertices<double> points(3, 20000, 0, 0);
  for (int v = 0; v < points.getSize(); ++v)
    points[v] = Vector<double>{gauss(engine), gauss(engine), gauss(engine)};
  HistogramDensityEstimator<double> estimator;
  estimator.addShape(points);
  VoxelMatrix<double> map(10, 10, 10);
  estimator.compute(map, box({-8, -8, -8}, {8, 8, 8}));
  EXPECT_EQ(map.cat().sum(), 20000.0);
  // Cells 4 and 5 along x span [-1.6, 1.6]: 89.04 per cent of a standard
  // normal.
  double middle = 0;
  for (int k = 0; k < 10; ++k)
    for (int j = 0; j < 10; ++j) middle += map(4, j, k) + map(5, j, k);
  EXPECT_NEAR(middle / 20000, 0.8904, 0.01);
}

TEST(HistogramDensityEstimator, MasksZeroTheirCells) {
  QuadMesh<double> ball = sphere<double>(20, 32, 2);
  Vertices<double> points = pointList<double>({{0, 0, 0}, {2.5, 2.5, 2.5}});
  HistogramDensityEstimator<double> estimator;
  estimator.addShape(points);
  estimator.setMaskShapes({&ball});
  VoxelMatrix<double> map(3, 3, 3);
  estimator.compute(map, box({-3, -3, -3}, {3, 3, 3}));
  // The centre cell lies in the ball of radius 2, the corner cell (centre
  // (2, 2, 2)) outside.
  EXPECT_EQ(map(1, 1, 1), 1.0);
  EXPECT_EQ(map.cat().sum(), 1.0);
}

}  // namespace
