// PoissonDensityEstimator<T>: one k-d tree per shape, the pooled k-th
// nearest-neighbour intensity, and the map filled plane by plane on the
// worker threads.
#include "statistics/poissondensityestimator.h"

#include <algorithm>
#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"

namespace {

// Every rank refusal uses this message, from requireRank and from the brute-force scan.
const char* const kRankRange = "k must lie between 1 and the number of indexed vertices";

// Node coordinates along an axis: from `lower`, `spacing` added once per
// node.
template <class T>
std::vector<T> nodes(int count, T lower, T spacing) {
  // A count of zero or below gives no nodes.
  std::vector<T> positions(static_cast<std::size_t>(std::max(count, 0)));
  T x = lower;
  for (T& position : positions) {
    position = x;
    // Each node adds the spacing to the one before it rather than multiplying by the index. With
    // lower 0, spacing 2.5 and 5 nodes: 0, 2.5, 5, 7.5, 10.
    x += spacing;
  }
  return positions;
}

}  // namespace

template <class T>
PoissonDensityEstimator<T>::PoissonDensityEstimator() : rank_(1) {}

template <class T>
PoissonDensityEstimator<T>::~PoissonDensityEstimator() = default;

template <class T>
void PoissonDensityEstimator<T>::addShape(Shape<T>& shape) {
  const std::vector<Shape<T>*>& held = this->getShapes();
  // A shape held already returns before any tree is built, so trees_ keeps one tree per held
  // shape.
  if (std::find(held.begin(), held.end(), &shape) != held.end()) return;
  // The tree is built before the base class takes the shape. If setShape or build throws, neither
  // list has changed.
  auto tree = std::make_unique<KDTree<T>>();
  tree->setShape(shape);
  tree->build();
  trees_.push_back(std::move(tree));
  DensityEstimator<T>::addShape(shape);
}

template <class T>
void PoissonDensityEstimator<T>::removeShape(Shape<T>& shape) {
  DensityEstimator<T>::removeShape(shape);
  // Every tree built on this shape is erased, and the other trees keep their order.
  trees_.erase(std::remove_if(trees_.begin(), trees_.end(),
                              [&shape](const std::unique_ptr<KDTree<T>>& tree) {
                                return tree->getShape() == &shape;
                              }),
               trees_.end());
}

template <class T>
void PoissonDensityEstimator<T>::compute(VoxelMatrix<T>& map, const BoundingBox<T>& box) {
  const char* const where =
      "void PoissonDensityEstimator<T>::compute(VoxelMatrix<T>&, const BoundingBox<T>&)";
  this->requireSpatialBox(box, where);
  requireRank(where);
  const Vector<T>& lower = box.getVertex1();
  // The probe point is the box's lower corner, cut to the three coordinates that the node points
  // have.
  const Vector<T> corner{lower[0], lower[1], lower[2]};
  // A query of the trees meets their refusals before any voxel changes.
  for (const auto& tree : trees_) tree->kthNearestSquaredDistance(corner, rank_);

  const int n1 = map.getSize1();
  const int n2 = map.getSize2();
  const int n3 = map.getSize3();
  const auto spacing = [&box](int axis, int count) {
    // Dividing by count - 1 puts the first node at the lower bound and the last at lower + width.
    // A single node gets spacing 0 and lies at the lower bound.
    return count > 1 ? box.width(axis) / static_cast<T>(count - 1) : T(0);
  };
  const std::vector<T> xs = nodes(n1, lower[0], spacing(0, n1));
  const std::vector<T> ys = nodes(n2, lower[1], spacing(1, n2));
  const std::vector<T> zs = nodes(n3, lower[2], spacing(2, n3));
  // c depends only on the number of trees and on k, so it is computed once for every node.
  const T c = numerator();
  this->notifyStarted("Poisson density estimation");
  // The planes along the third axis are the units of work. Each worker writes only voxels of its
  // own planes, and the progress callback receives each finished plane index.
  detail::parallelFor(
      n3, 1, WorkerThreads::count(),
      [&](int first, int last, int) {
        // Each chunk has its own point p, so the workers do not write a shared point.
        Vector<T> p(3u);
        for (int kk = first; kk < last; ++kk) {
          p[2] = zs[static_cast<std::size_t>(kk)];
          for (int i = 0; i < n1; ++i) {
            p[0] = xs[static_cast<std::size_t>(i)];
            for (int j = 0; j < n2; ++j) {
              p[1] = ys[static_cast<std::size_t>(j)];
              map(i, j, kk) = intensity(p, c);
            }
          }
        }
      },
      [&](int kk) {
        this->notifyProgressed(static_cast<unsigned int>(kk), static_cast<unsigned int>(n3));
      });
  this->notifyFinished("");
  // The masks run after the finished notice, on the filled map.
  this->applyMasks(map, box);
}

template <class T>
T PoissonDensityEstimator<T>::compute3D(const Vector<T>& point) const {
  requireRank("T PoissonDensityEstimator<T>::compute3D(const Vector<T>&) const");
  return intensity(point, numerator());
}

template <class T>
Vector<T> PoissonDensityEstimator<T>::compute3D(const Vertices<T>& points) const {
  requireRank("Vector<T> PoissonDensityEstimator<T>::compute3D(const Vertices<T>&) const");
  const T c = numerator();
  Vector<T> values(static_cast<unsigned int>(points.getSize()));
  // The points are split into chunks of at least 1024. Each index writes only its own entry of
  // values.
  detail::parallelFor(points.getSize(), 1024, WorkerThreads::count(),
                      [&](int first, int last, int) {
                        for (int i = first; i < last; ++i) values[i] = intensity(points[i], c);
                      });
  return values;
}

template <class T>
T PoissonDensityEstimator<T>::bruteForceKthNeighbourDistance(const Shape<T>& shape,
                                                             const Vector<T>& p) {
  const std::size_t k = static_cast<std::size_t>(rank_);
  // The rank is compared as an int, so a rank below 1 is refused before the cast value k is used.
  if (rank_ < 1 || rank_ > shape.getSize())
    throwError<ValueError>(
        "T PoissonDensityEstimator<T>::bruteForceKthNeighbourDistance(const Shape<T>&, const "
        "Vector<T>&)",
        kRankRange);
  // NaN sorts last, so that the list stays ordered.
  const auto before = [](T a, T b) { return a < b || (!std::isnan(a) && std::isnan(b)); };
  // nearest holds the k smallest squared distances seen so far, and it is kept sorted once it
  // fills.
  std::vector<T> nearest;
  nearest.reserve(k);
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) {
    const T d = p.sdistance(*it.current());
    if (nearest.size() < k) {
      nearest.push_back(d);
      // The list is sorted once, when the k-th distance arrives. After that each insertion keeps
      // the order.
      if (nearest.size() == k) std::sort(nearest.begin(), nearest.end(), before);
    } else if (d < nearest.back()) {
      nearest.insert(std::lower_bound(nearest.begin(), nearest.end(), d, before), d);
      nearest.pop_back();
    }
  }
  return nearest.back();
}

template <class T>
void PoissonDensityEstimator<T>::requireRank(const char* where) const {
  // Every tree must hold at least k vertices. With no trees, any rank passes.
  for (const auto& tree : trees_)
    if (rank_ < 1 || rank_ > tree->getShape()->getSize()) throwError<ValueError>(where, kRankRange);
}

template <class T>
T PoissonDensityEstimator<T>::intensity(const Vector<T>& p, T c) const {
  // With n k = 1 the estimate is 0 everywhere: also on a vertex, where S is
  // 0 and c / S would be NaN.
  if (trees_.empty() || c == T(0)) return T(0);
  T sum = T(0);
  for (const auto& tree : trees_)
    sum += std::pow(tree->kthNearestSquaredDistance(p, rank_), T(1.5));
  return c / sum;
}

template <class T>
T PoissonDensityEstimator<T>::numerator() const {
  const int nk = static_cast<int>(trees_.size()) * rank_;
  // Example: 2 shapes and k = 3 give n k = 6, so c = 5 times 0.75 over pi, about 1.194. With n k =
  // 1, c is 0.
  return static_cast<T>(static_cast<double>(nk - 1) * 0.75 / 3.141592653589793);
}

#define VELDRA_INSTANTIATE(T) template class PoissonDensityEstimator<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
