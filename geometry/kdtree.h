// KDTree<T>: a balanced k-d tree over the vertices of one shape, answering
// nearest-vertex and k-nearest-vertex queries by branch and bound.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/vertices.h"
#include "numex/numexvector.h"

// Use: setShape(shape), build(), then any number of queries. Exists for
// int, float, double and long double.
//
// The tree is implicit: node 0 is the root and node i has the children
// 2i+1 and 2i+2. Each split node stores the median vertex of its subtree on
// the axis of largest extent; vertices of the left subtree lie at or below
// it on that axis, those of the right subtree at or above. build() copies
// the coordinates, so the tree answers for the vertices as they were at
// build time until the next build(). It keeps a reference on the shape's
// vertex server (through an index view), so the vertices it hands out stay
// valid while the tree lives, even if the shape goes.
//
// Distances are squared Euclidean distances computed as Vector<T>::sdistance
// does, never rooted. Among vertices at the same distance the one the
// search examines first wins: the answer matches an exhaustive search
// except for the choice among ties. For int, offsets and squared distances
// are computed in 64 bits, so they are exact for coordinates below 2^29 in
// magnitude in up to eight dimensions. Vertices with NaN coordinates never
// beat a vertex at a finite distance.
//
// A tree, its shape and every shape on the same server are used from one
// thread at a time (nearestVertices changes the server's reference count).
template <class T>
class KDTree {
 public:
  KDTree();

  // Records the shape to index (not owned; it must live until build()).
  // UsageError "The shape is empty" for a shape without vertices, and "The
  // shape is indexed on several servers" for a stack whose levels do not
  // all stand on level 0's server; the tree is unchanged then. A composite
  // shape that is not a VertexStack<T> throws std::bad_cast.
  void setShape(Shape<T>& shape);
  // The shape of the last successful setShape, null before.
  Shape<T>* getShape() const { return shape_; }

  // (Re)builds the tree from the shape's current vertices, in walk order.
  // UsageError "No shape is set" before setShape; the errors of setShape if
  // the shape has changed since ("The shape is empty", several servers);
  // SizeError "Shape has vertices but dimension 0" and, for a vertex with
  // fewer than getSpace() coordinates, "Incompatible vector dimensions".
  // A failed build keeps the previous tree. O(n d log n) time (a median
  // selection per node), O(n d) memory.
  void build();

  // The indexed vertex nearest to `point`, as the server's vertex object.
  // The point has the shape's getSpace() coordinates. UsageError "The tree
  // is not built" before build(); SizeError "Point has fewer coordinates
  // than the space" for a shorter point; a longer point throws SizeError
  // "The two vectors have different sizes" as Vector<T>::sdistance does.
  // O(log n) expected for well-spread vertices.
  const Vector<T>& nearestVertex(const Vector<T>& point) const;
  // Makes `result` an index view on the tree's server listing the k indexed
  // vertices nearest to `point`, nearest first (among equally near ones, in
  // the order the search examines them; the k-th is the last entry). The
  // errors of nearestVertex, then ValueError "k must lie between 1 and the
  // number of indexed vertices"; `result` is unchanged on any error.
  void nearestVertices(Vertices<T>& result, const Vector<T>& point, int k);

 private:
  // Squared distances: 64-bit for int so that they cannot overflow.
  using Distance = std::conditional_t<std::is_integral_v<T>, long long, T>;

  // The vertices while build() splits them: each row is one vertex's
  // coordinates and server index. A node's rows are moved together so that
  // the splits below it read contiguous memory.
  struct BuildRows {
    std::vector<T> coordinates;  // n x space
    std::vector<int> serverIndexes;
    std::vector<std::pair<T, int>> keys;  // (coordinate on the axis, row)
    std::vector<T> scratchCoordinates;
    std::vector<int> scratchIndexes;
    std::vector<T> lower;  // space
    std::vector<T> upper;
  };
  // The query visitors of search() (the best vertex so far, and the sorted
  // list of the k best so far) and its per-axis cell offsets.
  struct NearestNeighbour;
  struct KNearestNeighbours;
  class CellOffsets;

  // The server that build() indexes: the shape's own, or level 0's for a
  // stack, whose levels must all share it (`where` names the caller).
  static VertexServer<T>* indexedServer(Shape<T>& shape, const char* where);
  void rbuild(int node, int first, int last, BuildRows& rows);
  int maxExtensionAxis(int first, int last, BuildRows& rows) const;
  // Reorders rows first..last so that the row at `median` holds the median
  // on the axis, the rows before it lie at or below it, those after at or
  // above (NaN counting as above every number).
  void partition(int first, int median, int last, int axis, BuildRows& rows) const;
  void storeNode(int node, int row, int split, const BuildRows& rows);

  void checkQuery(const Vector<T>& point, const char* where) const;
  const T* nodeVertex(int node) const {
    return &records_[static_cast<std::size_t>(node) * (space_ + 1)];
  }
  int splitOf(int node) const;
  Distance squaredDistance(const T* vertex, const T* point) const;
  // Visits the subtree of `node` nearest side first, skipping a side whose
  // cell lies at a squared distance the visitor cannot use. `cellOffsets`
  // holds the squared offset of the point from the current cell per axis.
  template <class Visitor>
  void search(int node, const T* point, Distance* cellOffsets, Visitor& visitor) const;

  Shape<T>* shape_;
  // Index view on the indexed server: holds the reference that keeps the
  // vertices alive, and lists them in walk order.
  Vertices<T> vertices_;
  // Per node: the server index of its vertex, -1 for an empty node.
  Vector<int> nodes_;
  // Per node, one record of space_ + 1 elements: the vertex's coordinates,
  // then the node's split word stored bitwise (2 axis + 1 when the node has
  // a right child, -1 for a node without children). Keeping what a search
  // reads about a node in one place costs one cache miss per node.
  std::vector<T> records_;
  int space_;
};
