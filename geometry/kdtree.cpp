// The k-d tree: median-split build and branch-and-bound searches.
#include "geometry/kdtree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertexstack.h"
#include "numex/scratcharray.h"

namespace {

const char* const kEmptyShape = "The shape is empty";

// The order of keys and distances: ascending, with NaN after every number,
// so that sorting stays a strict weak order and a NaN distance never beats
// a number.
template <class D>
bool farther(D a, D b) {
  if constexpr (std::is_floating_point_v<D>)
    return a > b || (std::isnan(a) && !std::isnan(b));
  else
    return a > b;
}

// Whether a cell at squared distance `cellDistance` may hold a vertex
// nearer than `best`. Written so that a NaN on either side keeps the cell:
// a cell is skipped only on a proven comparison.
template <class D>
bool mayHoldNearer(D cellDistance, D best) {
  return !(cellDistance >= best);
}

// A hint to the processor that the data will be read soon; no effect on
// results.
void prefetch(const void* address) { __builtin_prefetch(address); }

// The smallest 2^j - 1 above n: every median-split tree of n vertices fits,
// since each left subtree is at least as deep as its right sibling.
int nodeCount(int n) {
  long long size = 1;
  while (size <= n) size = 2 * size + 1;
  return static_cast<int>(size);
}

// The working rows of a build in spaces of 1 to 4 dimensions: one record
// per vertex, its coordinates and server index, which the median selection
// moves whole. The selection compares the same keys in the same sequence
// as on the flat rows below, so both give the same order, ties included.
template <class T, int D>
class RecordRows {
 public:
  explicit RecordRows(int n) : records_(static_cast<std::size_t>(n)) {}

  static constexpr int space() { return D; }
  void set(int row, const T* coordinates, int serverIndex) {
    Record& record = records_[row];
    std::copy(coordinates, coordinates + D, record.coordinates);
    record.serverIndex = serverIndex;
  }
  const T* coordinates(int row) const { return records_[row].coordinates; }
  int serverIndex(int row) const { return records_[row].serverIndex; }
  // Reorders rows first..last so that the row at `median` holds the median
  // on the axis, the rows before it lie at or below it, those after at or
  // above (NaN counting as above every number).
  void partition(int first, int median, int last, int axis) {
    const auto begin = records_.begin();
    std::nth_element(begin + first, begin + median, begin + last + 1,
                     [axis](const Record& a, const Record& b) {
                       return farther(b.coordinates[axis], a.coordinates[axis]);
                     });
  }

 private:
  struct Record {
    T coordinates[D];
    int serverIndex;
  };
  std::vector<Record> records_;
};

// The working rows in other spaces: coordinates n x space and server
// indexes. The selection runs on (key, row) pairs, which keeps it in
// contiguous memory; the rows then follow their keys.
template <class T>
class FlatRows {
 public:
  FlatRows(int n, int space)
      : space_(space),
        coordinates_(static_cast<std::size_t>(n) * space),
        serverIndexes_(static_cast<std::size_t>(n)),
        keys_(static_cast<std::size_t>(n)),
        scratchCoordinates_(coordinates_.size()),
        scratchIndexes_(serverIndexes_.size()) {}

  int space() const { return space_; }
  void set(int row, const T* coordinates, int serverIndex) {
    std::copy(coordinates, coordinates + space_, &coordinates_[offset(row)]);
    serverIndexes_[row] = serverIndex;
  }
  const T* coordinates(int row) const { return &coordinates_[offset(row)]; }
  int serverIndex(int row) const { return serverIndexes_[row]; }
  // As RecordRows::partition. O(count * space).
  void partition(int first, int median, int last, int axis) {
    const auto begin = keys_.begin();
    for (int r = first; r <= last; ++r) keys_[r] = {coordinates_[offset(r) + axis], r};
    std::nth_element(begin + first, begin + median, begin + last + 1,
                     [](const std::pair<T, int>& a, const std::pair<T, int>& b) {
                       return farther(b.first, a.first);
                     });
    for (int r = first; r <= last; ++r) {
      const int source = keys_[r].second;
      const auto from = coordinates_.begin() + static_cast<std::ptrdiff_t>(offset(source));
      std::copy(from, from + space_, scratchCoordinates_.begin() + offset(r));
      scratchIndexes_[r] = serverIndexes_[source];
    }
    std::copy(scratchCoordinates_.begin() + offset(first),
              scratchCoordinates_.begin() + offset(last + 1), coordinates_.begin() + offset(first));
    std::copy(scratchIndexes_.begin() + first, scratchIndexes_.begin() + last + 1,
              serverIndexes_.begin() + first);
  }

 private:
  std::ptrdiff_t offset(int row) const { return static_cast<std::ptrdiff_t>(row) * space_; }

  int space_;
  std::vector<T> coordinates_;
  std::vector<int> serverIndexes_;
  std::vector<std::pair<T, int>> keys_;  // (coordinate on the axis, row)
  std::vector<T> scratchCoordinates_;
  std::vector<int> scratchIndexes_;
};

}  // namespace

// --- The query visitors ---

// The per-axis squared offsets of the query point from the current cell, 0
// at the root; on the stack for up to four axes, so that a query allocates
// nothing for them.
template <class T>
class KDTree<T>::CellOffsets {
 public:
  explicit CellOffsets(int space) : offsets_(space) {
    std::fill(offsets_.data(), offsets_.data() + space, Distance());
  }
  Distance* data() { return offsets_.data(); }

 private:
  ScratchArray<Distance, 4> offsets_;
};

template <class T>
struct KDTree<T>::NearestNeighbour {
  bool mayHold(Distance cellDistance) const { return mayHoldNearer(cellDistance, distance); }
  // A vertex only as near as the best so far never displaces it.
  void examine(int candidate, Distance s) {
    if (farther(distance, s)) {
      node = candidate;
      distance = s;
    }
  }

  int node;
  Distance distance;
};

// The k best so far: their squared distances and, when `indexes` is not
// null, their server indexes, both nearest first in slots the caller owns.
template <class T>
struct KDTree<T>::KNearestNeighbours {
  KNearestNeighbours(int k, Distance* distances, int* indexes, const Vector<int>& nodes)
      : k_(k), distances_(distances), indexes_(indexes), nodes_(nodes) {}

  // Until k candidates are found, every cell may hold one.
  bool mayHold(Distance cellDistance) const {
    return filled_ < k_ || mayHoldNearer(cellDistance, distances_[k_ - 1]);
  }
  // From the last slot down, entries farther than the new one move up one
  // slot (the last falls off); the new one goes after its equals, and a
  // vertex as far as the k-th is not taken.
  void examine(int node, Distance s) {
    if (filled_ == k_ && !farther(distances_[k_ - 1], s)) return;
    int slot = std::min(filled_, k_ - 1);
    while (slot > 0 && farther(distances_[slot - 1], s)) {
      distances_[slot] = distances_[slot - 1];
      if (indexes_ != nullptr) indexes_[slot] = indexes_[slot - 1];
      --slot;
    }
    distances_[slot] = s;
    if (indexes_ != nullptr) indexes_[slot] = nodes_[node];
    if (filled_ < k_) ++filled_;
  }

 private:
  int k_;
  Distance* distances_;
  int* indexes_;
  const Vector<int>& nodes_;
  int filled_ = 0;
};

// --- Shape and build ---

template <class T>
KDTree<T>::KDTree() : shape_(nullptr), space_(0) {}

template <class T>
void KDTree<T>::setShape(Shape<T>& shape) {
  const char* const where = "void KDTree<T>::setShape(Shape<T>&)";
  if (shape.getSize() == 0) throwError<UsageError>(where, kEmptyShape);
  indexedServer(shape, where);
  shape_ = &shape;
}

template <class T>
VertexServer<T>* KDTree<T>::indexedServer(Shape<T>& shape, const char* where) {
  if (!shape.isComposite()) return shape.getServer();
  // A stack's own server may be an unused one (a stack sized with no level,
  // then given levels from point lists): its vertices live on the levels'.
  VertexStack<T>& stack = dynamic_cast<VertexStack<T>&>(shape);
  VertexServer<T>* const server = stack[0].getServer();
  for (int level = 1; level < stack.getHeight(); ++level)
    if (stack[level].getServer() != server)
      throwError<UsageError>(where, "The shape is indexed on several servers");
  return server;
}

template <class T>
void KDTree<T>::build() {
  const char* const where = "void KDTree<T>::build()";
  if (shape_ == nullptr) throwError<UsageError>(where, "No shape is set");
  const int n = shape_->getSize();
  if (n == 0) throwError<UsageError>(where, kEmptyShape);
  VertexServer<T>& server = *indexedServer(*shape_, where);
  const int space = server.getSpace();
  if (space == 0) throwError<SizeError>(where, "Shape has vertices but dimension 0");

  const auto buildIn = [&](auto&& rows) { buildFrom(rows, server, n, where); };
  switch (space) {
    case 1:
      return buildIn(RecordRows<T, 1>(n));
    case 2:
      return buildIn(RecordRows<T, 2>(n));
    case 3:
      return buildIn(RecordRows<T, 3>(n));
    case 4:
      return buildIn(RecordRows<T, 4>(n));
    default:
      return buildIn(FlatRows<T>(n, space));
  }
}

template <class T>
template <class Rows>
void KDTree<T>::buildFrom(Rows& rows, VertexServer<T>& server, int n, const char* where) {
  // One row per vertex, in walk order.
  const int space = rows.space();
  int row = 0;
  for (ConstVertexIterator<T> it(*shape_); it.current() != nullptr; it++, ++row) {
    const Vector<T>& vertex = *it.current();
    if (vertex.getSize() < space) throwError<SizeError>(where, "Incompatible vector dimensions");
    rows.set(row, vertex.data(), it.currentServerIndex());
  }

  Vertices<T> view;
  view.setServer(server);
  view.setSize(n, true);
  for (int i = 0; i < n; ++i) view.setIndex(i, rows.serverIndex(i));

  const int size = nodeCount(n);
  Vector<int> nodes(size);
  nodes.fill(-1);
  std::vector<T> records(static_cast<std::size_t>(size) * (space + 1));

  // The new tree replaces the old one; past the checks above, only the
  // allocations could still fail.
  vertices_ = view;
  nodes_.swap(nodes);
  records_.swap(records);
  space_ = space;
  rbuild(0, 0, n - 1, rows);
}

template <class T>
template <class Rows>
void KDTree<T>::rbuild(int node, int first, int last, Rows& rows) {
  // Only the left part recurses; the right part continues in this loop, so
  // the recursion depth stays at the tree depth.
  for (;;) {
    const int axis = maxExtensionAxis(first, last, rows);
    // The middle row, or the upper of the two middle rows.
    const int median = first + (last - first + 1) / 2;
    rows.partition(first, median, last, axis);
    const bool hasLeft = median > first;
    const bool hasRight = median < last;
    storeNode(node, median, hasLeft ? 2 * axis + (hasRight ? 1 : 0) : -1, rows);

    const int left = 2 * node + 1;
    const int right = left + 1;
    if (median - 1 == first)
      storeNode(left, first, -1, rows);
    else if (median - 1 > first)
      rbuild(left, first, median - 1, rows);

    if (!hasRight) return;
    if (median + 1 == last) {
      storeNode(right, last, -1, rows);
      return;
    }
    node = right;
    first = median + 1;
  }
}

template <class T>
template <class Rows>
int KDTree<T>::maxExtensionAxis(int first, int last, const Rows& rows) const {
  const int space = rows.space();
  ScratchArray<T, 4> lower(space);
  ScratchArray<T, 4> upper(space);
  const T* row = rows.coordinates(first);
  std::copy(row, row + space, lower.data());
  std::copy(row, row + space, upper.data());
  for (int r = first + 1; r <= last; ++r) {
    row = rows.coordinates(r);
    // Branch-free bounds; a NaN never replaces one.
    for (int k = 0; k < space; ++k) {
      upper[k] = row[k] > upper[k] ? row[k] : upper[k];
      lower[k] = row[k] < lower[k] ? row[k] : lower[k];
    }
  }
  // The first axis of largest extent; int extents in 64 bits, so that a
  // span beyond 2^31 does not wrap.
  int bestAxis = 0;
  Distance bestExtent = Distance();
  for (int k = 0; k < space; ++k) {
    const Distance extent = static_cast<Distance>(upper[k]) - static_cast<Distance>(lower[k]);
    if (k == 0 || extent > bestExtent) {
      bestAxis = k;
      bestExtent = extent;
    }
  }
  return bestAxis;
}

template <class T>
template <class Rows>
void KDTree<T>::storeNode(int node, int row, int split, const Rows& rows) {
  static_assert(sizeof(T) >= sizeof(int), "the split word is stored in one element");
  nodes_[node] = rows.serverIndex(row);
  const T* const from = rows.coordinates(row);
  T* const record = &records_[static_cast<std::size_t>(node) * (space_ + 1)];
  std::copy(from, from + space_, record);
  std::memcpy(record + space_, &split, sizeof split);
}

// --- Queries ---

template <class T>
int KDTree<T>::splitOf(int node) const {
  int split;
  std::memcpy(&split, nodeVertex(node) + space_, sizeof split);
  return split;
}

template <class T>
void KDTree<T>::checkQuery(const Vector<T>& point, const char* where) const {
  if (nodes_.getSize() == 0) throwError<UsageError>(where, "The tree is not built");
  if (point.getSize() < space_)
    throwError<SizeError>(where, "Point has fewer coordinates than the space");
  if (point.getSize() > space_)
    throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                          "The two vectors have different sizes");
}

template <class T>
typename KDTree<T>::Distance KDTree<T>::squaredDistance(const T* vertex, const T* point) const {
  // The operations of Vector<T>::sdistance, in its order, so that equal
  // inputs give bit-identical distances.
  Distance sum = Distance();
  for (int k = 0; k < space_; ++k) {
    const Distance d = static_cast<Distance>(point[k]) - static_cast<Distance>(vertex[k]);
    sum = sum + d * d;
  }
  return sum;
}

template <class T>
template <class Visitor>
void KDTree<T>::search(int node, const T* point, Distance* cellOffsets, Visitor& visitor) const {
  const T* const vertex = nodeVertex(node);
  const int split = splitOf(node);
  if (split >= 0) {
    // The four grandchildren are adjacent records: start loading them while
    // this node is examined, since the search goes there next.
    const int grandchild = 4 * node + 3;
    if (grandchild < nodes_.getSize()) prefetch(nodeVertex(grandchild));
    const int axis = split >> 1;
    const int left = 2 * node + 1;
    const int right = left + 1;
    const Distance d = static_cast<Distance>(point[axis]) - static_cast<Distance>(vertex[axis]);
    // The far side lies beyond the splitting plane: its cell is at least as
    // far as the plane on this axis. Summed in the order of squaredDistance,
    // the bound never exceeds the computed distance of a vertex beyond it
    // (rounding is monotone), so no vertex that could win is skipped.
    const auto searchBeyondPlane = [&](int child) {
      const Distance saved = cellOffsets[axis];
      cellOffsets[axis] = d * d;
      Distance cellDistance = Distance();
      for (int k = 0; k < space_; ++k) cellDistance = cellDistance + cellOffsets[k];
      if (visitor.mayHold(cellDistance)) search(child, point, cellOffsets, visitor);
      cellOffsets[axis] = saved;
    };
    const bool hasRight = (split & 1) != 0;
    if (d < 0) {
      search(left, point, cellOffsets, visitor);
      if (hasRight) searchBeyondPlane(right);
    } else {
      if (hasRight) search(right, point, cellOffsets, visitor);
      searchBeyondPlane(left);
    }
  }
  // The node itself comes after its subtrees.
  visitor.examine(node, squaredDistance(vertex, point));
}

template <class T>
const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>& point) const {
  checkQuery(point, "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const");
  // Seeded with the root, which a vertex only as near never displaces.
  NearestNeighbour best{0, squaredDistance(nodeVertex(0), point.data())};
  CellOffsets cellOffsets(space_);
  search(0, point.data(), cellOffsets.data(), best);
  return vertices_.getServer()->vertex(nodes_[best.node]);
}

template <class T>
void KDTree<T>::checkK(int k, const char* where) const {
  if (k < 1 || k > vertices_.getSize())
    throwError<ValueError>(where, "k must lie between 1 and the number of indexed vertices");
}

template <class T>
void KDTree<T>::nearestVertices(Vertices<T>& result, const Vector<T>& point, int k) {
  const char* const where = "void KDTree<T>::nearestVertices(Vertices<T>&, const Vector<T>&, int)";
  checkQuery(point, where);
  checkK(k, where);
  ScratchArray<Distance, 16> distances(k);
  ScratchArray<int, 16> indexes(k);
  KNearestNeighbours best(k, distances.data(), indexes.data(), nodes_);
  CellOffsets cellOffsets(space_);
  search(0, point.data(), cellOffsets.data(), best);

  result.setSize(k, true);
  result.setServer(*vertices_.getServer());
  for (int i = 0; i < k; ++i) result.setIndex(i, indexes[i]);
}

template <class T>
typename KDTree<T>::Distance KDTree<T>::kthNearestSquaredDistance(const Vector<T>& point,
                                                                  int k) const {
  const char* const where =
      "Distance KDTree<T>::kthNearestSquaredDistance(const Vector<T>&, int) const";
  checkQuery(point, where);
  checkK(k, where);
  // The search of nearestVertices, keeping the distances only.
  ScratchArray<Distance, 16> distances(k);
  KNearestNeighbours best(k, distances.data(), nullptr, nodes_);
  CellOffsets cellOffsets(space_);
  search(0, point.data(), cellOffsets.data(), best);
  return distances[k - 1];
}

#define VELDRA_INSTANTIATE(T) template class KDTree<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
