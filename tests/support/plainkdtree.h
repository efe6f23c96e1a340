// The build of KDTree<T> as it was before its median selection moved whole
// records: the same walk and median splits, selecting on (key, row) pairs
// that the flat rows then follow. The reference that the tests compare the
// tree's answers with, ties on an axis included, and the baseline of the
// build benchmark (no test framework needed).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/constvertexiterator.h"
#include "geometry/vertices.h"

// Builds the whole tree in its constructor. Vertex rows are reordered in place by median
// selection, and each node's vertex and split code are copied into nodes_ and records_, which
// nodes() and axes() read back.
template <class T>
class PlainKDTreeBuild {
 public:
  using Distance = std::conditional_t<std::is_integral_v<T>, long long, T>;

  // Builds over the vertices of a point list, in walk order.
  explicit PlainKDTreeBuild(Shape<T>& shape) : space_(shape.getSpace()) {
    const int n = shape.getSize();
    const std::size_t rowCount = static_cast<std::size_t>(n);
    coordinates_.resize(rowCount * space_);
    serverIndexes_.resize(rowCount);
    int row = 0;
    // Rows follow the iterator's order, so row r holds the r-th vertex visited along with its
    // server index.
    for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++, ++row) {
      const Vector<T>& vertex = *it.current();
      serverIndexes_[row] = it.currentServerIndex();
      std::copy(vertex.data(), vertex.data() + space_,
                coordinates_.begin() + static_cast<std::ptrdiff_t>(row) * space_);
    }
    keys_.resize(rowCount);
    scratchCoordinates_.resize(rowCount * space_);
    scratchIndexes_.resize(rowCount);
    lower_.resize(space_);
    upper_.resize(space_);

    vertices_.setServer(*shape.getServer());
    vertices_.setSize(n, true);
    for (int i = 0; i < n; ++i) vertices_.setIndex(i, serverIndexes_[i]);

    // The node count is the smallest full tree of 2^k - 1 nodes that exceeds n. For n = 3 it goes
    // 1, 3, 7, giving seven nodes, and any node that gets no vertex stays -1.
    int size = 1;
    while (size <= n) size = 2 * size + 1;
    nodes_.assign(static_cast<std::size_t>(size), -1);
    // Each record holds the node vertex's space coordinates plus one more T slot, into which the
    // bits of the int split code are copied.
    records_.assign(static_cast<std::size_t>(size) * (space_ + 1), T());
    rbuild(0, 0, n - 1);
  }

  // Per node: the server index of its vertex, -1 for an empty node.
  const std::vector<int>& nodes() const { return nodes_; }
  // Per node: its splitting axis, or the space for a node without
  // children (and an empty one).
  std::vector<int> axes() const {
    std::vector<int> result(nodes_.size(), space_);
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
      int split;
      // The split code is -1 for a node built from a single row. Otherwise it is 2 * axis, plus 1
      // when a right child exists, so shifting right by one recovers the axis.
      std::memcpy(&split, &records_[node * (space_ + 1) + space_], sizeof split);
      if (nodes_[node] != -1 && split >= 0) result[node] = split >> 1;
    }
    return result;
  }

 private:
  static bool farther(T a, T b) {
    if constexpr (std::is_floating_point_v<T>)
      return a > b || (std::isnan(a) && !std::isnan(b));
    else
      return a > b;
  }

  // Loops down the right side and recurses only on the left. With rows 0..3 the median is row 2:
  // rows 0..1 are built recursively and row 3 becomes a leaf right child. A two-row range gets
  // only a left leaf, so every node with a right child also has a left one.
  void rbuild(int node, int first, int last) {
    for (;;) {
      const int axis = maxExtensionAxis(first, last);
      const int median = first + (last - first + 1) / 2;
      partition(first, median, last, axis);
      const bool hasLeft = median > first;
      const bool hasRight = median < last;
      storeNode(node, median, hasLeft ? 2 * axis + (hasRight ? 1 : 0) : -1);
      const int left = 2 * node + 1;
      const int right = left + 1;
      if (median - 1 == first)
        storeNode(left, first, -1);
      else if (median - 1 > first)
        rbuild(left, first, median - 1);
      if (!hasRight) return;
      if (median + 1 == last) {
        storeNode(right, last, -1);
        return;
      }
      node = right;
      first = median + 1;
    }
  }

  // Integral coordinates are widened to long long before subtracting, so an extent cannot overflow
  // int. On ties the lowest axis wins, because only a strictly larger extent replaces the best.
  int maxExtensionAxis(int first, int last) {
    const T* row = &coordinates_[static_cast<std::size_t>(first) * space_];
    std::copy(row, row + space_, lower_.begin());
    std::copy(row, row + space_, upper_.begin());
    for (int r = first + 1; r <= last; ++r) {
      row += space_;
      for (int k = 0; k < space_; ++k) {
        upper_[k] = row[k] > upper_[k] ? row[k] : upper_[k];
        lower_[k] = row[k] < lower_[k] ? row[k] : lower_[k];
      }
    }
    int bestAxis = 0;
    Distance bestExtent = Distance();
    for (int k = 0; k < space_; ++k) {
      const Distance extent = static_cast<Distance>(upper_[k]) - static_cast<Distance>(lower_[k]);
      if (k == 0 || extent > bestExtent) {
        bestAxis = k;
        bestExtent = extent;
      }
    }
    return bestAxis;
  }

  void partition(int first, int median, int last, int axis) {
    const auto begin = keys_.begin();
    for (int r = first; r <= last; ++r)
      keys_[r] = {coordinates_[static_cast<std::size_t>(r) * space_ + axis], r};
    // Only the key is compared, in ascending order, with NaN after every number. Afterwards no row
    // before the median has a larger key and no row after it has a smaller one.
    std::nth_element(begin + first, begin + median, begin + last + 1,
                     [](const std::pair<T, int>& a, const std::pair<T, int>& b) {
                       return farther(b.first, a.first);
                     });
    // Rows are gathered into scratch first because their source rows lie inside the range about to
    // be overwritten.
    for (int r = first; r <= last; ++r) {
      const int source = keys_[r].second;
      const auto from = coordinates_.begin() + static_cast<std::ptrdiff_t>(source) * space_;
      std::copy(from, from + space_,
                scratchCoordinates_.begin() + static_cast<std::ptrdiff_t>(r) * space_);
      scratchIndexes_[r] = serverIndexes_[source];
    }
    const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(first) * space_;
    const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(last + 1) * space_;
    std::copy(scratchCoordinates_.begin() + from, scratchCoordinates_.begin() + to,
              coordinates_.begin() + from);
    std::copy(scratchIndexes_.begin() + first, scratchIndexes_.begin() + last + 1,
              serverIndexes_.begin() + first);
  }

  void storeNode(int node, int row, int split) {
    nodes_[node] = serverIndexes_[row];
    const auto from = coordinates_.begin() + static_cast<std::ptrdiff_t>(row) * space_;
    T* const record = &records_[static_cast<std::size_t>(node) * (space_ + 1)];
    std::copy(from, from + space_, record);
    // The split int is copied bitwise into the T slot; axes() reads it back the same way.
    std::memcpy(record + space_, &split, sizeof split);
  }

  int space_;
  std::vector<T> coordinates_;
  std::vector<int> serverIndexes_;
  // keys_ and the scratch arrays are sized for all rows once and reused by every partition; lower_
  // and upper_ are reused by maxExtensionAxis.
  std::vector<std::pair<T, int>> keys_;
  std::vector<T> scratchCoordinates_;
  std::vector<int> scratchIndexes_;
  std::vector<T> lower_;
  std::vector<T> upper_;
  Vertices<T> vertices_;
  std::vector<int> nodes_;
  std::vector<T> records_;
};
