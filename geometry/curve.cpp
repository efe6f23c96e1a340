// Curve<T>: the edge cursor, construction, the text body, measures, point
// queries, crossings, splitting, joining and resampling.
#include "geometry/curve.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/arclengthsampling.h"
#include "geometry/curveresampling.h"
#include "geometry/edge.h"
#include "geometry/planar.h"

namespace {

// Runs in the member initialiser list, so a negative space or size throws before the Vertices<T>
// base is built; size is passed through unchanged.
int checkedCurveSize(int space, int size) {
  if (space < 0 || size < 0)
    throwError<SizeError>("Curve<T>::Curve(int, int, int, int, bool)", "Invalid size");
  return size;
}

// Twice the signed area on (i, j) in the wide arithmetic, the closing edge
// first; 0 for open curves and fewer than three vertices.
template <class T>
detail::Wide<T> shoelace(const Curve<T>& c, int i, int j) {
  using detail::coordinate;
  const int n = c.getNumVertices();
  if (c.isOpen() || n < 3) return 0;
  // The closing edge (n - 1, 0) comes first, then edges (k - 1, k). Triangle (0,0), (1,0), (0,1)
  // in (i, j): terms 0, 0 and 1, giving 1, twice its area, positive for counter-clockwise order.
  detail::Wide<T> sum =
      coordinate(c, n - 1, i) * coordinate(c, 0, j) - coordinate(c, 0, i) * coordinate(c, n - 1, j);
  for (int k = 1; k < n; ++k)
    sum += coordinate(c, k - 1, i) * coordinate(c, k, j) -
           coordinate(c, k - 1, j) * coordinate(c, k, i);
  return sum;
}

}  // namespace

// --- The edge cursor ---

template <class T>
Curve<T>::__ConcreteEdgeIterator::__ConcreteEdgeIterator(const Curve<T>& curve)
    : curve_(&curve), number_(0), closingPending_(false) {
  // Qualified so the constructor always runs this class's rewind, which leaves the cursor on edge
  // (0, 1) or on none.
  __ConcreteEdgeIterator::rewind();
}

template <class T>
Curve<T>::__ConcreteEdgeIterator::~__ConcreteEdgeIterator() = default;

template <class T>
void Curve<T>::__ConcreteEdgeIterator::pointAt(int a, int b) {
  // The Edge is allocated on the first edge of a walk only; later edges rewrite its server and
  // indexes in place.
  if (edge_ == nullptr) {
    edge_ = std::make_unique<Edge<T>>(*curve_, a, b);
  } else {
    // The edge is reused from walk to walk; the curve may have been given
    // another server in between.
    edge_->setServer(const_cast<VertexServer<T>&>(*curve_->getServer()));
    edge_->setIndex(0, curve_->getIndex(a));
    edge_->setIndex(1, curve_->getIndex(b));
  }
  this->current_ = edge_.get();
}

template <class T>
void Curve<T>::__ConcreteEdgeIterator::rewind() {
  number_ = 0;
  // For a closed curve the closing edge (n - 1, 0) is walked once after the n - 1 edges (k, k +
  // 1).
  closingPending_ = curve_->isClosed();
  // Fewer than two vertices or no server: the walk is empty and any edge from an earlier walk is
  // released.
  if (curve_->getNumVertices() < 2 || curve_->getServer() == nullptr) {
    edge_.reset();
    this->current_ = nullptr;
    return;
  }
  pointAt(0, 1);
}

template <class T>
void Curve<T>::__ConcreteEdgeIterator::operator++(int) {
  if (this->current_ == nullptr) return;
  const int n = curve_->getNumVertices();
  ++number_;
  // Edge number k joins vertices k and k + 1, and the closing edge is number n - 1. Closed, n = 2:
  // edge 0 is (0, 1), edge 1 is (1, 0), then the end.
  if (number_ < n - 1) {
    pointAt(number_, number_ + 1);
  } else if (closingPending_ && n >= 2) {
    // number_ already equals n - 1 here, so the closing edge keeps that number.
    number_ = n - 1;
    closingPending_ = false;
    pointAt(n - 1, 0);
  } else {
    // The edge's reference on the server ends with the walk.
    edge_.reset();
    this->current_ = nullptr;
  }
}

template <class T>
bool Curve<T>::__ConcreteEdgeIterator::operator==(const ConcreteEdgeIterator<T>& other) const {
  // A reference dynamic_cast throws std::bad_cast when other is not a curve edge cursor.
  const auto& cursor = dynamic_cast<const __ConcreteEdgeIterator&>(other);
  // Compares the curve and the edge number, not the Edge objects.
  return curve_ == cursor.curve_ && number_ == cursor.number_;
}

template <class T>
bool Curve<T>::__ConcreteEdgeIterator::operator!=(const ConcreteEdgeIterator<T>& other) const {
  return !(*this == other);
}

template <class T>
bool Curve<T>::__ConcreteEdgeIterator::isPrevious(const __ConcreteEdgeIterator& other) const {
  // Edge k precedes edge k + 1; on a closed curve the closing edge n - 1 also precedes edge 0 (n =
  // 4: 3 precedes 0).
  if (curve_ == nullptr || curve_ != other.curve_) return false;
  const int n = curve_->getNumVertices();
  return number_ == other.number_ - 1 ||
         (curve_->isClosed() && number_ == n - 1 && other.number_ == 0);
}

template <class T>
bool Curve<T>::__ConcreteEdgeIterator::isNext(const __ConcreteEdgeIterator& other) const {
  // The same test with the two cursors swapped.
  return other.isPrevious(*this);
}

template <class T>
bool Curve<T>::__ConcreteEdgeIterator::isAdjacent(const __ConcreteEdgeIterator& other) const {
  return isPrevious(other) || isNext(other);
}

// --- Construction and assignment ---

template <class T>
Curve<T>::Curve() : open_(false) {}

// The sizes are checked before the base constructor receives them.
template <class T>
Curve<T>::Curve(int space, int size, int capacity, int growth, bool open)
    : Vertices<T>(space, checkedCurveSize(space, size), capacity, growth), open_(open) {}

template <class T>
Curve<T>::Curve(const Vertices<T>& v, bool open) : Vertices<T>(v), open_(open) {}

template <class T>
Curve<T>::Curve(const Curve<T>& other) : Vertices<T>(other), open_(other.open_) {}

template <class T>
Curve<T>::Curve(const std::string& fileName) : open_(false) {
  this->load(fileName);
}

// The new curve shares v's server and takes only the indexes at the given positions, in order; no
// coordinates are copied.
template <class T>
Curve<T>::Curve(const Vertices<T>& v, std::initializer_list<int> positions, bool open,
                const char* where)
    : open_(open) {
  const int n = v.getNumVertices();
  // Every position is checked before the curve takes v's server.
  for (const int position : positions)
    if (position < 0 || position >= n) throwError<UsageError>(where, "Index out of range");
  this->setServer(const_cast<VertexServer<T>&>(*v.getServer()));
  this->setSize(static_cast<int>(positions.size()), true);
  int k = 0;
  for (const int position : positions) this->setIndex(k++, v.getIndex(position));
}

template <class T>
Curve<T>& Curve<T>::operator=(const Curve<T>& other) {
  // Goes through assign, which also copies the openness.
  this->assign(other);
  return *this;
}

template <class T>
Curve<T>::~Curve() = default;

template <class T>
void Curve<T>::assign(const VertexClient<T>& other) {
  // Self-assignment returns early; the dynamic_cast throws std::bad_cast for a client that is not
  // a curve, before anything changes.
  if (&other == this) return;
  const auto& curve = dynamic_cast<const Curve<T>&>(other);
  Vertices<T>::assign(other);
  open_ = curve.open_;
}

template <class T>
std::unique_ptr<Shape<T>> Curve<T>::clone() const {
  return std::make_unique<Curve<T>>(*this);
}

template <class T>
ShapeType Curve<T>::getShapeType() const {
  return open_ ? ShapeType::OpenCurve : ShapeType::ClosedCurve;
}

template <class T>
int Curve<T>::read(std::istream& is) {
  const int code = Vertices<T>::read(is);
  // The code read decides openness: any code but OpenCurve's gives a closed curve.
  open_ = code == static_cast<int>(ShapeType::OpenCurve);
  return code;
}

template <class T>
void Curve<T>::print(const std::string& title, std::ostream& os) const {
  Vertices<T>::print(title, os);
  os << " Open = " << (open_ ? "true" : "false") << std::endl;
}

template <class T>
std::unique_ptr<ConcreteEdgeIterator<T>> Curve<T>::edgeIterator() {
  // The caller owns the cursor, which refers to this curve, so the curve must outlive it.
  return std::make_unique<__ConcreteEdgeIterator>(*this);
}

// --- Measures and point queries ---

template <class T>
T Curve<T>::length() const {
  const int n = this->getNumVertices();
  T sum = T(0);
  // A closed curve adds its closing edge: unit square, three edges plus the closing edge give 4.
  // One vertex gives 0.
  if (!open_ && n > 0) sum = (*this)[0].distance((*this)[n - 1]);
  for (int k = 1; k < n; ++k) sum += (*this)[k - 1].distance((*this)[k]);
  return sum;
}

template <class T>
T Curve<T>::twiceArea(int i, int j) const {
  if constexpr (std::is_integral_v<T>) {
    // Integral T: the wide sum is saturated into T's range rather than wrapping.
    return detail::saturated(shoelace(*this, i, j));
  } else {
    return shoelace(*this, i, j);
  }
}

template <class T>
bool Curve<T>::isClockwise(int i, int j) const {
  // Zero area, as for open curves or fewer than three vertices, counts as not clockwise.
  return shoelace(*this, i, j) < 0;
}

template <class T>
void Curve<T>::setClockwise(bool clockwise, int i, int j) {
  const detail::Wide<T> area = shoelace(*this, i, j);
  // Reverses only when the sign disagrees with the request; zero area leaves the order untouched.
  if ((clockwise && area > 0) || (!clockwise && area < 0)) this->reverse();
}

template <class T>
void Curve<T>::closestPoint(const Vector<T>& p, Vector<T>& result) const {
  // p may be `result` itself, which changes during the walk.
  const Vector<T> query(p);
  Vector<T> point;
  bool found = false;
  T best = T(0);
  // Keeps the nearest point over all edges; with no edge (fewer than two vertices or no server)
  // result is left unchanged.
  for (__ConcreteEdgeIterator it(*this); it.current() != nullptr; it++) {
    it.current()->closestPoint(query, point);
    const T d = point.distance(query);
    // Strict < keeps the earliest edge among equal distances.
    if (!found || d < best) {
      result = point;
      best = d;
      found = true;
    }
  }
}

template <class T>
bool Curve<T>::contains(const Vector<T>& p, int i, int j) const {
  using detail::coordinate;
  using W = detail::Wide<T>;
  const int n = this->getNumVertices();
  // Open curves and curves with fewer than two vertices contain no point.
  if (open_ || n < 2) return false;
  const W pi = p[i];
  const W pj = p[j];
  bool odd = false;
  // The edges (k, k + 1) and the closing edge (n - 1, 0).
  for (int k = 0; k < n; ++k) {
    const int next = k + 1 < n ? k + 1 : 0;
    const W ai = coordinate(*this, k, i);
    const W aj = coordinate(*this, k, j);
    const W bi = coordinate(*this, next, i);
    const W bj = coordinate(*this, next, j);
    // A point on a vertex counts as inside.
    if (ai == pi && aj == pj) return true;
    // The sign of the crossing with the ray, without dividing.
    const W c = (aj - pj) * (bi - pi) - (ai - pi) * (bj - pj);
    // The half-open bounds count a crossing through a vertex once; edges with aj == bj never
    // count.
    if (bj <= pj && pj < aj) {
      if (c >= 0) odd = !odd;
    } else if (aj <= pj && pj < bj) {
      if (c <= 0) odd = !odd;
    }
  }
  return odd;
}

template <class T>
bool Curve<T>::contains(const Curve<T>& other, int i, int j) const {
  const int m = other.getNumVertices();
  // An empty other curve is not contained.
  if (open_ || m == 0) return false;
  for (int k = 0; k < m; ++k)
    if (!contains(other[k], i, j)) return false;
  // Vertex tests alone would accept an edge that leaves and re-enters this curve.
  return !intersects(other, i, j);
}

template <class T>
Vertices<T> Curve<T>::normals(int i, int j) const {
  const int n = this->getNumVertices();
  // Two coordinates per normal, one per vertex; with fewer than two vertices it is returned
  // without any normal written.
  Vertices<T> result(2, n, 0, 0);
  if (n < 2) return result;
  for (int k = 0; k < n; ++k) {
    int later = k + 1;
    int earlier = k - 1;
    // The tangent runs from the previous to the next vertex; at the ends of an open curve the
    // vertex itself replaces the missing neighbour (k = 0: v1 - v0), while a closed curve wraps
    // around.
    if (k == 0) earlier = open_ ? 0 : n - 1;
    if (k == n - 1) later = open_ ? n - 1 : 0;
    const Vector<T>& a = (*this)[earlier];
    const Vector<T>& b = (*this)[later];
    Vector<T> tangent{b[i], b[j]};
    tangent -= Vector<T>{a[i], a[j]};
    tangent.normalize();
    // The tangent turned a quarter counter-clockwise: (t0, t1) becomes (-t1, t0).
    result[k][0] = -tangent[1];
    result[k][1] = tangent[0];
  }
  return result;
}

template <class T>
Vector<T> Curve<T>::signature() const {
  const Vector<T> centre = this->cog();
  const int n = this->getNumVertices();
  Vector<T> result(static_cast<unsigned int>(n));
  for (int k = 0; k < n; ++k) {
    const Vector<T> d = (*this)[k] - centre;
    // The squared distance of vertex k from the centre of gravity.
    result[k] = d.scalarProduct(d);
  }
  return result;
}

// --- Crossings, splitting and joining ---

template <class T>
bool Curve<T>::intersects(const Curve<T>& other, int i, int j) const {
  // One cursor over the other curve, rewound for each edge of this one, so its Edge object is
  // reused.
  __ConcreteEdgeIterator theirs(other);
  for (__ConcreteEdgeIterator mine(*this); mine.current() != nullptr; mine++) {
    for (theirs.rewind(); theirs.current() != nullptr; theirs++)
      if (mine.current()->projectionIntersects(*theirs.current(), i, j, nullptr)) return true;
  }
  return false;
}

template <class T>
bool Curve<T>::selfIntersects(int i, int j) const {
  __ConcreteEdgeIterator f(*this);
  for (__ConcreteEdgeIterator e(*this); e.current() != nullptr; e++) {
    for (f.rewind(); f.current() != nullptr; f++) {
      // Skips the edge itself and its neighbours, which always meet at a shared vertex; a closed
      // triangle therefore never self-intersects.
      if (e == f || e.isAdjacent(f)) continue;
      if (e.current()->projectionIntersects(*f.current(), i, j, nullptr)) return true;
    }
  }
  return false;
}

template <class T>
std::vector<int> Curve<T>::intersectionIndexes(const Curve<T>& other, int i, int j) const {
  std::vector<int> crossings;
  __ConcreteEdgeIterator theirs(other);
  for (__ConcreteEdgeIterator mine(*this); mine.current() != nullptr; mine++) {
    for (theirs.rewind(); theirs.current() != nullptr; theirs++)
      if (mine.current()->projectionIntersects(*theirs.current(), i, j, nullptr))
        crossings.push_back(mine.edgeNumber());
  }
  return crossings;
}

template <class T>
std::vector<Curve<T>> Curve<T>::split(const std::vector<int>& crossings) const {
  const int n = this->getNumVertices();
  // Closed curves number the closing edge too: n = 4 closed gives edges 0 to 3.
  const int edges = n < 2 ? 0 : (open_ ? n - 1 : n);
  for (std::size_t r = 0; r < crossings.size(); ++r) {
    // The list must be non-decreasing and within the edge numbers; any fault throws before a piece
    // is built.
    const bool ordered = r == 0 || crossings[r - 1] <= crossings[r];
    if (!ordered || crossings[r] < 0 || crossings[r] >= edges)
      throwError<UsageError>("std::vector<Curve<T>> Curve<T>::split(const std::vector<int>&) const",
                             "Invalid crossing list");
  }
  std::vector<bool> dropped(static_cast<std::size_t>(n), false);
  std::vector<std::vector<int>> pieces;
  // Crossings pair up in order; a last unpaired one is ignored and an equal pair cuts nothing.
  for (std::size_t r = 0; r + 1 < crossings.size(); r += 2) {
    const int a = crossings[r];
    const int b = crossings[r + 1];
    if (a == b) continue;
    // From the start of edge a to the end of edge b; the closing edge ends
    // at vertex 0.
    std::vector<int> piece;
    // Closed, n = 6, crossings {1, 3}: the piece is vertices 1, 2, 3, 4 (start of edge 1 to end of
    // edge 3), and the remainder 0, 1, 4, 5.
    for (int k = a; k <= b + 1; ++k) piece.push_back(k == n ? 0 : k);
    pieces.push_back(std::move(piece));
    // Only the vertices strictly inside the piece leave the remainder; its two end vertices stay
    // in both.
    for (int k = a + 1; k <= b; ++k) dropped[k] = true;
  }
  std::vector<int> remainder;
  for (int k = 0; k < n; ++k)
    if (!dropped[k]) remainder.push_back(k);

  std::vector<Curve<T>> result;
  result.reserve(pieces.size() + 1);
  // The remainder comes first, then the pieces in crossing order, all with this curve's openness.
  result.push_back(copyOf(remainder));
  for (const std::vector<int>& piece : pieces) result.push_back(copyOf(piece));
  return result;
}

template <class T>
std::vector<Curve<T>> Curve<T>::split(const Curve<T>& other, int i, int j) const {
  // Cuts this curve at the edges that cross other.
  return split(intersectionIndexes(other, i, j));
}

template <class T>
Curve<T> Curve<T>::join(const Curve<T>& other) const {
  const int n = this->getNumVertices();
  const int m = other.getNumVertices();
  if (n == 0 || m == 0)
    throwError<SizeError>("Curve<T> Curve<T>::join(const Curve<T>&) const",
                          "This shape contains no vertex");
  int a = 0;
  int b = 0;
  // a and b are then used as positions in this curve and in other.
  this->closestPoints(other, a, b);
  // This from 0 to a, other from b round to b, then this from a to the end: (a + 1) + (m - b) + (b
  // + 1) + (n - a) = n + m + 2, so vertices a and b each appear twice. n = 3, m = 2, a = 1, b = 0
  // gives 7 vertices.
  Curve<T> joined(this->getSpace(), n + m + 2, 0, 0, false);
  int k = 0;
  for (int q = 0; q <= a; ++q) joined[k++] = (*this)[q];
  for (int q = b; q < m; ++q) joined[k++] = other[q];
  for (int q = 0; q <= b; ++q) joined[k++] = other[q];
  for (int q = a; q < n; ++q) joined[k++] = (*this)[q];
  return joined;
}

template <class T>
Curve<T> Curve<T>::copyOf(const std::vector<int>& positions) const {
  Curve<T> copy(this->getSpace(), static_cast<int>(positions.size()), 0, 0, open_);
  for (std::size_t k = 0; k < positions.size(); ++k)
    copy[static_cast<int>(k)] = (*this)[positions[k]];
  return copy;
}

// --- Resampling ---

template <class T>
Curve<T> Curve<T>::resample(int n) const {
  // Checked before the target is allocated; the target starts open, and the overload below gives
  // it this curve's openness.
  detail::requireResampling(*this, n, "Curve<T> Curve<T>::resample(int) const");
  Curve<T> target(this->getSpace(), n, 0, 0, false);
  resample(target);
  return target;
}

template <class T>
void Curve<T>::resample(Curve<T>& target) const {
  detail::requireResampling(*this, target.getNumVertices(),
                            "void Curve<T>::resample(Curve&) const");
  // The target takes this curve's openness, which then picks polyline or polygon sampling.
  target.setOpen(open_);
  if (open_) {
    resamplePolyline(target);
  } else {
    resamplePolygon(target);
  }
}

template <class T>
void Curve<T>::resamplePolygon(Curve<T>& target) const {
  if constexpr (std::is_integral_v<T>) {
    (void)target;
    // Integral element types go to refuseElementType instead of being resampled.
    refuseElementType<T>("void Curve<T>::resamplePolygon(Curve&) const");
  } else {
    CurveResampling<T>().apply(*this, target, target.getNumVertices());
  }
}

template <class T>
void Curve<T>::resamplePolyline(Curve<T>& target) const {
  const int m = target.getNumVertices();
  detail::requireResampling(*this, m, "void Curve<T>::resamplePolyline(Curve&) const");
  detail::samplePolyline(*this, target, m);
}

template <class T>
void Curve<T>::resamplingError(const Curve<T>& reference, Vector<T>& error, int i, int j) const {
  if constexpr (std::is_integral_v<T>) {
    (void)reference;
    (void)error;
    (void)i;
    (void)j;
    refuseElementType<T>("void Curve<int>::resamplingError(...) const");
  } else {
    const int nB = reference.getNumVertices();
    // The reference needs at least one edge to measure against.
    if (nB < 2)
      throwError<SizeError>(
          "void Curve<T>::resamplingError(const Curve&, Vector<T>&, int, int) const",
          "The reference curve has fewer than two vertices");
    const int nA = this->getNumVertices();
    error.setSize(nA);
    if (nA == 0) return;
    // The first vertices of both curves are taken as matching.
    error[0] = T(0);
    const Curve<T>& a = *this;
    const Curve<T>& b = reference;
    // sB is the arc length along the reference to the end B[q] of its current edge (p, q); sA is
    // the arc length along this curve to vertex k.
    T sB = b[0].distance(b[1]);
    T sA = T(0);
    int p = 0;
    int q = 1;
    for (int k = 1; k < nA; ++k) {
      sA += a[k - 1].distance(a[k]);
      // Moves to later reference edges until the end of the current one lies beyond sA; after the
      // last open edge it takes the closing edge (nB - 1, 0) and stops advancing for this vertex.
      while (sA > sB) {
        if (q + 1 == nB) {
          // The closing edge; the next advance starts again at B[0].
          p = nB - 1;
          q = 0;
          break;
        }
        sB += b[q].distance(b[q + 1]);
        p = q;
        q = q + 1;
      }
      const T ui = b[q][i] - b[p][i];
      const T uj = b[q][j] - b[p][j];
      const T wi = a[k][i] - b[p][i];
      const T wj = a[k][j] - b[p][j];
      const T u = std::sqrt(ui * ui + uj * uj);
      // A reference edge of no length in the plane: the distance to its end.
      error[k] = u == T(0) ? std::sqrt(wi * wi + wj * wj) : std::abs(wj * ui - wi * uj) / u;
      // Re-anchored as if B[q] lay straight ahead of A[k].
      sB = sA + a[k].distance(b[q]);
    }
  }
}

// One instantiation per shape element type.
#define VELDRA_INSTANTIATE(T) template class Curve<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
