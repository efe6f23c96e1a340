// KDTree<T>: a balanced k-d tree over the vertices of one shape, answering
// nearest-vertex and k-nearest-vertex queries by branch and bound.
#pragma once

#include <type_traits>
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
// Threads: queries share the tree's node arrays and its copy of the
// coordinates, which only build() writes. kthNearestSquaredDistance reads
// nothing else and writes only its own stack (heap scratch for k above 16),
// so any number of threads may run it, and nearestVertex, at once on a
// built tree. nearestVertex also reads the vertex list of the tree's
// server, so the shapes on that server must not change meanwhile; the k-th
// distance query never reads the server. setShape, build, destruction and
// nearestVertices (which changes the server's reference count) run alone,
// on the thread that owns the shapes on the tree's server.
template <class T>
class KDTree {
 public:
  // Squared distances: 64-bit for int so that they cannot overflow.
  using Distance = std::conditional_t<std::is_integral_v<T>, long long, T>;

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
  // selection per node), O(n d) memory. The tree depends only on the
  // vertices and their walk order: rebuilding from the same shape gives the
  // same tree, ties on an axis included.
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
  // The squared distance from `point` to its k-th nearest indexed vertex:
  // bit for bit the distance of the last vertex nearestVertices lists (NaN
  // when fewer than k vertices have a distance other than NaN), without
  // making a vertex list, so without touching the server. The errors of
  // nearestVertices, named by this member. Safe from several threads at
  // once (see above); allocates nothing for k <= 16.
  Distance kthNearestSquaredDistance(const Vector<T>& point, int k) const;

 private:
  // The query visitors of search() (the best vertex so far, and the sorted
  // list of the k best so far) and its per-axis cell offsets.
  struct NearestNeighbour;
  struct KNearestNeighbours;
  class CellOffsets;

  // The server that build() indexes: the shape's own, or level 0's for a
  // stack, whose levels must all share it (`where` names the caller).
  static VertexServer<T>* indexedServer(Shape<T>& shape, const char* where);
  // build() past its checks, on the working rows of the space (records of
  // a fixed width that the median selection moves whole, or flat rows for
  // other spaces).
  template <class Rows>
  void buildFrom(Rows& rows, VertexServer<T>& server, int n, const char* where);
  template <class Rows>
  void rbuild(int node, int first, int last, Rows& rows);
  template <class Rows>
  int maxExtensionAxis(int first, int last, const Rows& rows) const;
  template <class Rows>
  void storeNode(int node, int row, int split, const Rows& rows);
  void checkK(int k, const char* where) const;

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
