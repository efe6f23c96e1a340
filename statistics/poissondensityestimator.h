// PoissonDensityEstimator<T>: the density at every node of a map from the
// distance to the k-th nearest vertex of each shape, pooled over the shapes.
#pragma once

#include <memory>
#include <vector>

#include "geometry/kdtree.h"
#include "statistics/densityestimator.h"

// At a point p, with n shapes and rank k: c / S, where c = (n k - 1) 3 /
// (4 pi) (in double, then T) and S sums over the shapes the cube of the
// distance from p to the shape's k-th nearest vertex (d2^1.5 in T, d2 the
// squared distance): the pooled k-th nearest-neighbour estimate of a
// Poisson intensity, the expected vertices of one shape per unit volume.
// With n k = 1 (c = 0) it is 0 everywhere, on the shape's vertices too;
// with n k >= 2 it is infinite where S = 0.
//
// compute places the nodes corner to corner: node (i, j, kk) lies at l +
// (i s0, j s1, kk s2), l the box's lower corner and s_a = width_a / (size_a
// - 1) (0 for one node), each coordinate advanced by repeated addition of
// its spacing; then it applies the masks (which, like percentiles, place
// voxels at cell centres). One k-d tree per shape is built when the shape
// is added, from its vertices as they are then; compute and compute3D only
// query the trees, the planes of the map on the WorkerThreads, with results
// independent of their count. Exists for float, double and long double.
template <class T>
class PoissonDensityEstimator : public DensityEstimator<T> {
 public:
  // No shape, rank 1.
  PoissonDensityEstimator();
  ~PoissonDensityEstimator() override;

  void setNeighbourRank(int k) { rank_ = k; }
  int getNeighbourRank() const { return rank_; }

  // Builds the shape's tree first (its UsageError "The shape is empty" or
  // "The shape is indexed on several servers" leaves the estimator as it
  // was), then holds both; a shape held already changes nothing.
  void addShape(Shape<T>& shape) override;
  // Drops the shape and its tree.
  void removeShape(Shape<T>& shape) override;
  // Every voxel from its node, then the masks. Progress: started ("Poisson
  // density estimation"), (kk, size3) after plane kk, finished (""), then
  // those of applyMasks. Without shapes the map is zeros. Before any voxel
  // changes: ValueError "k must lie between 1 and the number of indexed
  // vertices" unless 1 <= k <= the vertex count of every shape; SizeError
  // "The box must have three dimensions"; the trees' refusals of a point
  // of another space.
  void compute(VoxelMatrix<T>& map, const BoundingBox<T>& box) override;
  // The density at one point, and at every vertex of a list (in order);
  // the refusals of compute.
  T compute3D(const Vector<T>& point) const;
  Vector<T> compute3D(const Vertices<T>& points) const;
  // The squared distance from p to the k-th nearest vertex of the shape by
  // a scan of all its vertices (the ValueError of compute unless 1 <= k <=
  // its vertex count).
  T bruteForceKthNeighbourDistance(const Shape<T>& shape, const Vector<T>& p);

 private:
  // Refuses a rank outside 1 .. the vertices of some tree.
  void requireRank(const char* where) const;
  // c / S at p.
  T intensity(const Vector<T>& p, T c) const;
  // The constant c of the estimate.
  T numerator() const;

  std::vector<std::unique_ptr<KDTree<T>>> trees_;
  int rank_;
};
