// Helpers of the k-d tree tests: exhaustive distances and a reference tree
// whose search follows the tree's rules in the plainest form.
#pragma once

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "shapetesting.h"

// The squared distances from the point to every vertex of the shape,
// ascending: the exhaustive answer that the tree must reproduce.
template <class T>
std::vector<T> bruteForceDistances(const Shape<T>& shape, const Vector<T>& point) {
  std::vector<T> distances;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    distances.push_back(it.current()->sdistance(point));
  std::sort(distances.begin(), distances.end());
  return distances;
}

// The tree as first described, kept simple: rows sorted in full at every
// node, one vertex per node, a far side searched whenever its splitting
// plane is nearer than the best so far. With distinct keys on every axis
// the tree is unique, so KDTree<T> must pick the very same vertices, ties
// in distance included. Given the nodes and axes of another build instead
// (points indexed by server index), it searches that layout.
template <class T>
class ReferenceTree {
 public:
  using Distance = std::conditional_t<std::is_integral_v<T>, long long, T>;

  explicit ReferenceTree(const Points<T>& points)
      : points_(points), d_(static_cast<int>(points[0].size())) {
    int size = 1;
    while (size <= static_cast<int>(points.size())) size = 2 * size + 1;
    nodes_.assign(size, -1);
    axes_.assign(size, d_);
    std::vector<int> rows(points.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    build(0, rows);
  }

  ReferenceTree(const Points<T>& points, std::vector<int> nodes, std::vector<int> axes)
      : points_(points),
        d_(static_cast<int>(points[0].size())),
        nodes_(std::move(nodes)),
        axes_(std::move(axes)) {}

  int nearest(const std::vector<T>& p) const {
    int best = 0;
    Distance bestDistance = distance(nodes_[0], p);
    nearest(0, p, best, bestDistance);
    return nodes_[best];
  }

  std::vector<int> kNearest(const std::vector<T>& p, int k) const {
    std::vector<std::pair<Distance, int>> best(k, {std::numeric_limits<Distance>::max(), -1});
    kNearest(0, p, best);
    std::vector<int> positions;
    for (const auto& entry : best) positions.push_back(entry.second);
    return positions;
  }

 private:
  Distance distance(int row, const std::vector<T>& p) const {
    Distance s = 0;
    for (int k = 0; k < d_; ++k) {
      const Distance diff = static_cast<Distance>(p[k]) - static_cast<Distance>(points_[row][k]);
      s = s + diff * diff;
    }
    return s;
  }

  void build(int node, std::vector<int> rows) {
    int axis = 0;
    Distance widest = -1;
    for (int k = 0; k < d_; ++k) {
      const auto [low, high] = std::minmax_element(
          rows.begin(), rows.end(), [&](int a, int b) { return points_[a][k] < points_[b][k]; });
      const Distance extent =
          static_cast<Distance>(points_[*high][k]) - static_cast<Distance>(points_[*low][k]);
      if (extent > widest) {
        widest = extent;
        axis = k;
      }
    }
    std::sort(rows.begin(), rows.end(),
              [&](int a, int b) { return points_[a][axis] < points_[b][axis]; });
    const std::size_t median = rows.size() / 2;
    nodes_[node] = rows[median];
    axes_[node] = axis;
    const std::vector<int> left(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(median));
    const std::vector<int> right(rows.begin() + static_cast<std::ptrdiff_t>(median) + 1,
                                 rows.end());
    if (left.size() == 1) nodes_[2 * node + 1] = left[0];
    if (left.size() > 1) build(2 * node + 1, left);
    if (right.size() == 1) nodes_[2 * node + 2] = right[0];
    if (right.size() > 1) build(2 * node + 2, right);
  }

  // Children first, the node itself last; `visit(node)` examines it and
  // `bound()` is the distance a far side must beat.
  template <class Visit, class Bound>
  void descend(int node, const std::vector<T>& p, Visit visit, Bound bound) const {
    const int a = axes_[node];
    const int left = 2 * node + 1;
    if (a < d_ && nodes_[left] != -1) {
      const Distance diff =
          static_cast<Distance>(p[a]) - static_cast<Distance>(points_[nodes_[node]][a]);
      const bool hasRight = nodes_[left + 1] != -1;
      if (diff < 0) {
        descend(left, p, visit, bound);
        if (hasRight && bound() > diff * diff) descend(left + 1, p, visit, bound);
      } else {
        if (hasRight) descend(left + 1, p, visit, bound);
        if (bound() > diff * diff) descend(left, p, visit, bound);
      }
    }
    visit(node);
  }

  void nearest(int node, const std::vector<T>& p, int& best, Distance& bestDistance) const {
    descend(
        node, p,
        [&](int n) {
          const Distance s = distance(nodes_[n], p);
          if (bestDistance > s) {
            best = n;
            bestDistance = s;
          }
        },
        [&] { return bestDistance; });
  }

  void kNearest(int node, const std::vector<T>& p,
                std::vector<std::pair<Distance, int>>& best) const {
    descend(
        node, p,
        [&](int n) {
          const Distance s = distance(nodes_[n], p);
          if (!(best.back().first > s)) return;
          std::size_t slot = best.size() - 1;
          for (; slot > 0 && best[slot - 1].first > s; --slot) best[slot] = best[slot - 1];
          best[slot] = {s, nodes_[n]};
        },
        [&] { return best.back().first; });
  }

  const Points<T>& points_;
  const int d_;
  std::vector<int> nodes_;
  std::vector<int> axes_;
};
