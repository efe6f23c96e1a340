// Curve<T>: the contour, an open polyline or a closed polygon, with its edge
// cursor, measures, point queries, crossings, splitting, joining and
// equal arc-length resampling; the base of Edge<T> and Triangle<T>.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_CURVE_H
#define VELDRA_GEOMETRY_CURVE_H

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vertices.h"

template <class T>
class Edge;

// A curve is a point list (Vertices<T>) with an open flag. Vertex k is the
// server vertex of index-list entry k, so copies share coordinates (see
// Shape<T> on detach()); each copy has its own index list and flag. Exists
// for int, float, double and long double.
//
// Terms. For n vertices, edge k (0 <= k <= n - 2) joins vertex k to vertex
// k + 1; a closed curve of n >= 2 vertices also has the closing edge n - 1,
// from vertex n - 1 back to vertex 0 (so a closed curve of two vertices has
// the edges (0, 1) and (1, 0)). Fewer than two vertices make no edge.
//
// Axis pairs. The planar members (area, orientation, containment,
// crossings, normals) take two coordinate indexes i and j and work on the
// projection on those axes, oriented from axis i to axis j: a positive
// signed area turns from axis i towards axis j (counter-clockwise with i to
// the right and j up). Editors and model items pass 0 and 1. Axes are not
// checked: every vertex, and every point given, must hold coordinates i
// and j. Lengths and distances use all coordinates. Positions (0 .. n - 1) are not checked
// either, except where a member says so.
//
// Arithmetic is that of T; int curves form their planar products and sums
// in 64 bits, so areas and crossings stay exact for coordinates up to about
// a billion.
// Members that need real numbers throw TypeError "Method not available for
// type 'int'" for Curve<int>, as each says.
template <class T>
class Curve : public Vertices<T> {
 public:
  // The edge cursor: edges 0, 1, ..., n - 2, then the closing edge of a
  // closed curve. The current edge is an open Edge<T> owned by the cursor,
  // a view on the curve's own server: its two index entries are those of
  // the edge's ends, re-pointed at each step (one Edge allocated when a walk
  // starts, no coordinate copied), and writing through it writes the curve. The
  // vertex count is read at every step; the curve must outlive the cursor.
  // The edge adds a reference to the server while it lives, so the curve and
  // every shape on its server stay on one thread.
  class __ConcreteEdgeIterator : public ConcreteEdgeIterator<T> {
   public:
    // Already rewound: on edge 0, or on none for fewer than two vertices.
    explicit __ConcreteEdgeIterator(const Curve<T>& curve);
    ~__ConcreteEdgeIterator() override;

    // To the next edge; once past the last, no edge, and it stays there.
    void operator++(int) override;
    // Back to edge 0, the closing edge pending again on a closed curve.
    void rewind() override;

    // The number of the current edge (n - 1 for the closing edge).
    int edgeNumber() const { return number_; }
    // Both cursors walk the same curve object (identity, not equal
    // contents) and stand on the same edge number. A cursor of another
    // kind throws std::bad_cast.
    bool operator==(const ConcreteEdgeIterator<T>& other) const;
    bool operator!=(const ConcreteEdgeIterator<T>& other) const;
    // This edge comes right before the other's: numbers k and k + 1, or on
    // a closed curve the closing edge before edge 0. False for cursors on
    // different curves. Constant time; only edge numbers are compared.
    bool isPrevious(const __ConcreteEdgeIterator& other) const;
    // other.isPrevious(*this).
    bool isNext(const __ConcreteEdgeIterator& other) const;
    // isPrevious or isNext.
    bool isAdjacent(const __ConcreteEdgeIterator& other) const;

   private:
    // Points the current edge at vertices a and b, making it when needed.
    void pointAt(int a, int b);

    const Curve<T>* curve_;
    int number_;
    bool closingPending_;
    std::unique_ptr<Edge<T>> edge_;
  };

  // --- Construction and assignment ---

  // An empty closed curve without server (space 0).
  Curve();
  // A new server VertexServer(space, size, capacity, growth) of zeroed
  // vertices, listed 0 .. size - 1. A negative space or size throws
  // SizeError "Invalid size" before anything is allocated.
  Curve(int space, int size, int capacity, int growth, bool open);
  // Shares v's server and copies its entries, with the given flag.
  Curve(const Vertices<T>& v, bool open);
  // Shares the server, copies the entries and the flag; name and extension
  // shapes are not copied.
  Curve(const Curve<T>& other);
  // An empty closed curve loaded from a shape file: open when the file's
  // type code is 1 (see read).
  explicit Curve(const std::string& fileName);
  // The virtual assign.
  Curve<T>& operator=(const Curve<T>& other);
  using Vertices<T>::operator=;
  ~Curve() override;

  // Takes the other curve's server, entries and open flag; name and
  // extensions stay. A client that is not a curve throws std::bad_cast and
  // changes nothing.
  void assign(const VertexClient<T>& other) override;
  // A new Curve<T> sharing this one's server.
  std::unique_ptr<Shape<T>> clone() const override;
  // ShapeType::OpenCurve (1) when open, ShapeType::ClosedCurve (0) when
  // closed: also the first line of the curve's shape file.
  ShapeType getShapeType() const override;
  // Reads a point-list body (Vertices<T>::read, with its checks) and opens
  // the curve exactly when the code read is 1; every other accepted code (0,
  // but also a point list's 6) gives a closed curve. Returns the code.
  int read(std::istream& is) override;
  // The point list's print, then " Open = " and the flag.
  void print(const std::string& title, std::ostream& os) const override;
  // A new __ConcreteEdgeIterator on this curve, owned by the caller.
  std::unique_ptr<ConcreteEdgeIterator<T>> edgeIterator() override;
  using Shape<T>::edgeIterator;

  bool isOpen() const { return open_; }
  bool isClosed() const { return !open_; }
  // Sets the flag only.
  void setOpen(bool open) { open_ = open; }

  // --- Measures and point queries ---

  // The sum of the edge lengths, over all coordinates, the closing edge
  // first: 0 without an edge. Curve<int> throws the TypeError of
  // Vector<int>::distance as soon as it needs a distance (any closed curve
  // with a vertex, any open one with two).
  T length() const;
  // Twice the signed area of the projection on (i, j), by the shoelace sum
  // started with the closing edge: positive when the vertices turn from
  // axis i towards axis j, 0 for open curves and fewer than three vertices.
  // Curve<int> sums in 64 bits and saturates the result to the int range.
  T twiceArea(int i, int j) const;
  // The signed area is strictly negative (never for area 0).
  bool isClockwise(int i, int j) const;
  // Reverses the vertex order when the area has the other sign than the
  // wanted orientation (true for clockwise); an area of 0 changes nothing.
  // Only this curve's index list changes.
  void setClockwise(bool clockwise, int i, int j);
  // The point of the curve nearest to p over all coordinates, written into
  // `result` (resized to the point's size): the first edge in cursor order
  // wins ties. Fewer than two vertices leave `result` untouched. O(n).
  // Curve<int> throws the TypeError of Vector<int>::distance at the first
  // edge; a shallow `result` of another size passes on the UsageError of
  // Vector<T>::setSize.
  void closestPoint(const Vector<T>& p, Vector<T>& result) const;
  // p lies inside this closed curve on (i, j), by the crossing number of a
  // ray towards increasing coordinate i. Every vertex is inside; a point on
  // an edge is inside on the side of larger i and of smaller j (half-open
  // rule), outside on the others. An open curve, or one of fewer than two
  // vertices, contains nothing. O(n).
  bool contains(const Vector<T>& p, int i, int j) const;
  // Every vertex of `other` is contained (as above) and the two curves do
  // not cross (intersects). False when this curve is open or `other` has
  // no vertex. O(n m).
  bool contains(const Curve<T>& other, int i, int j) const;
  // One unit normal per vertex, as a new 2-D point list on its own server:
  // the tangent (later minus earlier neighbour on (i, j); an open curve's
  // ends use their one edge) turned a quarter turn from axis i towards j.
  // Normals point inwards on a curve of positive area. A zero tangent gives
  // a zero normal; fewer than two vertices give zero normals. Curve<int>
  // throws the TypeError of Vector<int>::normalize at the first tangent.
  Vertices<T> normals(int i, int j) const;
  // The squared distance of every vertex to the centre of gravity (cog(),
  // truncated for int), over all coordinates, in vertex order; the flag
  // plays no part. No vertex: SizeError "This shape contains no vertex".
  Vector<T> signature() const;

  // --- Crossings, splitting and joining ---
  // Crossings are planar on (i, j): two edges cross when their projections
  // have a common point, ends included, by Edge<T>::projectionIntersects
  // (exact, no tolerance; parallel and zero-length edges never cross).

  // Some edge of this curve crosses some edge of other (which may be this
  // curve: neighbours then meet at their shared vertex). Closing edges take
  // part. O(n m), stops at the first crossing.
  bool intersects(const Curve<T>& other, int i, int j) const;
  // Two edges that are neither the same nor adjacent (isAdjacent of the
  // cursor) cross. An open curve's first and last edges are tested. O(n^2).
  bool selfIntersects(int i, int j) const;
  // For each crossing of an edge of this curve with an edge of other, the
  // number of this curve's edge, in cursor order: a non-decreasing list,
  // where an edge crossing k edges appears k times and a crossing at a
  // shared vertex on both edges meeting there. O(n m).
  std::vector<int> intersectionIndexes(const Curve<T>& other, int i, int j) const;
  // Cuts this curve at pairs (a, b) of edge numbers, taken from the list
  // two by two (a last unpaired entry is ignored). Element 0 is the
  // remainder, then one piece per pair with a < b, in list order; all have
  // this curve's flag and a server of their own holding copies of their
  // vertices. The piece of (a, b) is vertices a .. b + 1 (for the closing
  // edge b = n - 1: a .. n - 1 and vertex 0); the remainder drops vertices
  // a + 1 .. b of every pair, so a and b + 1 become neighbours. A pair with
  // a = b gives no piece and drops nothing. The list must be non-decreasing
  // with every entry an edge number of this curve, else UsageError "Invalid
  // crossing list" before anything is built.
  std::vector<Curve<T>> split(const std::vector<int>& crossings) const;
  // split(intersectionIndexes(other, i, j)).
  std::vector<Curve<T>> split(const Curve<T>& other, int i, int j) const;
  // One closed curve through both, bridged at the closest vertex pair (a
  // here, b in other; Vertices<T>::closestPoints, the first pair wins
  // ties): this curve's vertices 0 .. a, other's b .. end, other's 0 .. b,
  // then this curve's a .. end, copied onto a new server in this curve's
  // space (n + m + 2 vertices). Open inputs are walked as if closed. Either
  // curve without vertex: SizeError "This shape contains no vertex".
  Curve<T> join(const Curve<T>& other) const;

  // --- Resampling at equal arc-length steps ---
  // Arc lengths use all coordinates. A closed curve of perimeter P gives
  // output vertex k at arc length k P / n from vertex 0 (vertex 0 itself,
  // then n - 1 more; not repeated at the end); an open curve of length L
  // keeps its two ends exactly and places interior vertex k at k L / (m - 1)
  // (a running sum of steps). A source of zero length gives copies of its
  // vertex 0. Output vertices take the size of the source vertices. The
  // target's server is written in place, without detaching: shapes sharing
  // it see the new coordinates. Linear in the source and output counts.

  // A new curve with this curve's flag and n vertices on its own server in
  // this curve's space. n < 0: UsageError "Negative vertex count"; n = 0:
  // an empty curve; a source without vertex and n >= 1: SizeError "This
  // shape contains no vertex".
  Curve<T> resample(int n) const;
  // Gives the target this curve's flag and resamples into its present
  // vertex count (resamplePolyline when open, resamplePolygon when closed).
  void resample(Curve<T>& target) const;
  // CurveResampling<T>().apply(*this, target, target.getSize()): the target
  // is rebuilt when its space or count do not fit. Curve<int> throws
  // TypeError "Method not available for type 'int'".
  void resamplePolygon(Curve<T>& target) const;
  // Resamples this curve as a polyline into the target's vertices, whatever
  // the target's space; the target is never rebuilt. Curve<int> writes the
  // two ends, then throws the TypeError of Vector<int>::norm for a source of
  // two or more vertices.
  void resamplePolyline(Curve<T>& target) const;
  // How far each vertex of this curve lies from `reference`, walking both
  // by arc length (all coordinates): entry k is the distance on (i, j) from
  // vertex k to the line of the reference edge reached at its arc length
  // (re-anchored at every vertex, wrapping to the reference's closing edge
  // at its end); entry 0 is 0, a zero-length reference edge measures to its
  // first end. `error` gets one entry per vertex. A reference of fewer than
  // two vertices: SizeError "The reference curve has fewer than two
  // vertices". Curve<int> throws TypeError.
  void resamplingError(const Curve<T>& reference, Vector<T>& error, int i, int j) const;

 protected:
  // A view for edges and triangles: shares v's server and names the server
  // vertices of v's `positions`, with the given flag. A position outside v
  // throws UsageError "Index out of range" from `where`.
  Curve(const Vertices<T>& v, std::initializer_list<int> positions, bool open, const char* where);

 private:
  // A new curve with this curve's flag on a server of its own, in this
  // curve's space, holding copies of the vertices at `positions` in order.
  Curve<T> copyOf(const std::vector<int>& positions) const;

  bool open_;
};

#endif  // VELDRA_GEOMETRY_CURVE_H
