// Vertices<T>: the point list, its cursor, its text body and its matching
// searches.
#include "geometry/vertices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <numeric>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/filewriteerror.h"
#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "geometry/kdtree.h"
#include "geometry/shapetextreader.h"
#include "geometry/shapetextwriter.h"
#include "geometry/shapewriting.h"
#include "geometry/vertexarray.h"
#include "geometry/wide.h"
#include "numeric/maths.h"
#include "numex/elementarithmetic.h"

namespace {

// The one message both closestPoints and closestPointMap give when the other list has no vertex.
const char* const kOtherEmpty = "The other shape contains no vertex";

// Above this many vertex pairs closestPoints searches through a k-d tree.
constexpr long long kExhaustivePairs = 4096;

// The scalar product of two rows, formed in Wide<T> from 0 in index order.
template <class T>
detail::Wide<T> dot(const T* a, const T* b, int dimension) {
  // The sum starts at 0 and adds the products in index order in Wide<T>, so dimension 0 yields 0.
  detail::Wide<T> s = 0;
  for (int k = 0; k < dimension; ++k) s += detail::Wide<T>(a[k]) * detail::Wide<T>(b[k]);
  return s;
}

}  // namespace

// --- The cursor ---

template <class T>
Vertices<T>::__ConcreteVertexIterator::__ConcreteVertexIterator(Vertices<T>& shape)
    : shape_(&shape), position_(0) {
  // A point-list locator has one component, the position in the list.
  this->locator_.setSize(1);
  // Puts the cursor on position 0, or at the end with no current vertex when the list is empty.
  moveTo(0);
}

template <class T>
void Vertices<T>::__ConcreteVertexIterator::moveTo(int position) {
  // Positions are clamped to the count, and position n is the end, with current_ null; for n = 3,
  // moveTo(5) leaves position 3 and no vertex.
  const int n = shape_->getNumVertices();
  position_ = std::min(position, n);
  this->current_ = position_ < n ? &(*shape_)[position_] : nullptr;
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> Vertices<T>::__ConcreteVertexIterator::clone() const {
  // The copy keeps the same list and position, so both cursors walk the same entries
  // independently.
  return std::make_unique<__ConcreteVertexIterator>(*this);
}

template <class T>
const Vector<unsigned int>& Vertices<T>::__ConcreteVertexIterator::locator() const {
  // The locator is refreshed from position_ on every call, so a cursor at the end reports the
  // count.
  this->locator_[0] = static_cast<unsigned int>(position_);
  return this->locator_;
}

template <class T>
int Vertices<T>::__ConcreteVertexIterator::currentServerIndex() const {
  // The server index is the list entry at the position, and -1 at the end; VertexVisits falls back
  // to the vertex address on a negative index.
  return this->current_ != nullptr ? shape_->indexes_[position_] : -1;
}

template <class T>
const VertexServer<T>* Vertices<T>::__ConcreteVertexIterator::currentServer() const {
  return this->current_ != nullptr ? shape_->getServer() : nullptr;
}

template <class T>
void Vertices<T>::__ConcreteVertexIterator::operator++(int) {
  // Both increments step one position, and past the end the clamp in moveTo keeps the cursor at
  // the end.
  moveTo(position_ + 1);
}

template <class T>
void Vertices<T>::__ConcreteVertexIterator::operator++() {
  moveTo(position_ + 1);
}

template <class T>
void Vertices<T>::__ConcreteVertexIterator::rewind() {
  moveTo(0);
}

// --- Construction and assignment ---

template <class T>
Vertices<T>::Vertices() = default;

template <class T>
Vertices<T>::Vertices(int space, int size, int capacity, int growth)
    : Shape<T>(space, size, capacity, growth), indexes_(static_cast<std::size_t>(size)) {
  // Entries 0 .. size-1 make the list name the server's vertices in server order.
  std::iota(indexes_.begin(), indexes_.end(), 0);
}

template <class T>
Vertices<T>::Vertices(const std::string& fileName) {
  this->load(fileName);
}

template <class T>
Vertices<T>::Vertices(const Vertices<T>& other) : Shape<T>(other), indexes_(other.indexes_) {}

template <class T>
Vertices<T>& Vertices<T>::operator=(const Vertices<T>& other) {
  // Goes through the virtual assign, so a derived kind's assign runs when one is overridden.
  this->assign(other);
  return *this;
}

template <class T>
Vertices<T>::~Vertices() = default;

template <class T>
void Vertices<T>::assign(const VertexClient<T>& other) {
  // Self-assignment changes nothing.
  if (&other == this) return;
  // A client that is not a point list throws std::bad_cast here, before anything changes.
  const auto& list = dynamic_cast<const Vertices<T>&>(other);
  // The entries are copied before the base assign, so a failure there leaves this list as it was;
  // the swap afterwards cannot throw.
  std::vector<int> entries(list.indexes_);
  VertexClient<T>::assign(other);
  indexes_.swap(entries);
}

template <class T>
std::unique_ptr<Shape<T>> Vertices<T>::clone() const {
  return std::make_unique<Vertices<T>>(*this);
}

template <class T>
ShapeType Vertices<T>::getShapeType() const {
  return ShapeType::PointList;
}

template <class T>
Vector<T>& Vertices<T>::operator[](const Vector<unsigned int>& locator) {
  return (*this)[static_cast<int>(locator[0])];
}

template <class T>
const Vector<T>& Vertices<T>::operator[](const Vector<unsigned int>& locator) const {
  return (*this)[static_cast<int>(locator[0])];
}

template <class T>
bool Vertices<T>::isValidLocator(const Vector<unsigned int>& locator) const {
  // Valid only with exactly one component naming a position below the count.
  return locator.getSize() == 1 && locator[0] < indexes_.size();
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> Vertices<T>::vertexIterator() {
  return std::make_unique<__ConcreteVertexIterator>(*this);
}

// --- Text body ---

template <class T>
int Vertices<T>::read(std::istream& is) {
  // The reader carries this method's name for the errors it raises.
  ShapeTextReader in(is, "int Vertices<T>::read(istream&)");
  // Curves and triangle meshes are point lists too.
  const auto [code, space] = in.opening({ShapeType::ClosedCurve, ShapeType::OpenCurve,
                                         ShapeType::PointList, ShapeType::TriangleMesh});
  const int n = in.count();
  // A header of dimension 0 that announces vertices is rejected.
  if (space == 0 && n > 0) in.fail();

  // Storage grows with what was actually read, never from the header alone.
  std::vector<T> coordinates;
  // The product is formed in long long, so a large header such as dimension 3 with a count near
  // two billion cannot wrap an int.
  in.coordinates(static_cast<long long>(space) * n, coordinates);

  // A client of n vertices, capacity n, holds the new server while it is filled; the list joins it
  // and takes its entries only after every row is copied, so a failed read leaves the list
  // unchanged.
  VertexClient<T> holder(space, n, n, n);
  VertexServer<T>& server = *holder.getServer();
  // Row i of the read coordinates, `space` values long, becomes server vertex i.
  for (int i = 0; i < n; ++i)
    std::copy_n(coordinates.begin() + static_cast<long long>(i) * space, space,
                server.coordinates(i));
  std::vector<int> entries(static_cast<std::size_t>(n));
  std::iota(entries.begin(), entries.end(), 0);
  this->setServer(server);
  indexes_.swap(entries);
  return code;
}

template <class T>
void Vertices<T>::write(std::ostream& os) const {
  const char* const where = "void Vertices<T>::write(ostream&) const";
  // The shape must pass the write check before any output starts.
  detail::requireWritable(*this, where);
  detail::writeShapeBody<T>(os, where, [this](ShapeTextWriter<T>& out) {
    const int space = this->getSpace();
    const int n = getNumVertices();
    // Three header lines, the code, the dimension and the count, then one line per vertex in list
    // order.
    out.header(static_cast<int>(getShapeType()));
    out.header(space);
    out.header(n);
    for (int i = 0; i < n; ++i) out.vertexLine((*this)[i], space);
  });
}

template <class T>
void Vertices<T>::print(const std::string& title, std::ostream& os) const {
  Shape<T>::print(title, os);
  os << " Size = " << getNumVertices() << std::endl;
  os << " Indexes = " << std::endl;
  for (const int index : indexes_) os << "   " << index << std::endl;
}

// --- Order and removal ---

template <class T>
void Vertices<T>::reverse() {
  // Only the index list is reversed; server vertices keep their places.
  std::reverse(indexes_.begin(), indexes_.end());
}

template <class T>
void Vertices<T>::setOrigin(int i) {
  // Positions outside 1 .. n-1 leave the order as it is; otherwise the list rotates, so entries a
  // b c d with i = 2 become c d a b.
  if (i <= 0 || i >= getNumVertices()) return;
  std::rotate(indexes_.begin(), indexes_.begin() + i, indexes_.end());
}

template <class T>
int Vertices<T>::findMax(int axis) const {
  // The strict comparison keeps the first extreme position on ties, and an empty list yields 0.
  int best = 0;
  for (int i = 1; i < getNumVertices(); ++i)
    if ((*this)[i][axis] > (*this)[best][axis]) best = i;
  return best;
}

template <class T>
int Vertices<T>::findMin(int axis) const {
  int best = 0;
  for (int i = 1; i < getNumVertices(); ++i)
    if ((*this)[i][axis] < (*this)[best][axis]) best = i;
  return best;
}

template <class T>
void Vertices<T>::remove(int i) {
  // Only the entry is erased; the server vertex stays.
  indexes_.erase(indexes_.begin() + i);
}

template <class T>
void Vertices<T>::remove(int i, int j) {
  // The range is inclusive, so i = 1, j = 2 on five entries leaves positions 0, 3 and 4; i > j
  // removes nothing.
  if (i <= j) indexes_.erase(indexes_.begin() + i, indexes_.begin() + j + 1);
}

template <class T>
void Vertices<T>::removeOutside(int i, int j) {
  // Keeps positions i .. j; the tail is erased first so i still counts from the original front,
  // e.g. six entries with i = 1, j = 3 leave the old 1, 2 and 3.
  if (i > j) return;
  indexes_.erase(indexes_.begin() + j + 1, indexes_.end());
  indexes_.erase(indexes_.begin(), indexes_.begin() + i);
}

// --- Adding vertices ---

template <class T>
void Vertices<T>::addPoint(int position, const Vector<T>& p) {
  // Room first, so that nothing fails once the server has grown; doubling
  // it keeps appending n vertices one by one linear.
  if (indexes_.size() == indexes_.capacity())
    indexes_.reserve(std::max<std::size_t>(2 * indexes_.capacity(), 16));
  // The list must have a server; the new vertex goes to the server's end, and its index is
  // inserted at the position, shifting later entries.
  VertexServer<T>& server = *this->getServer();
  const int s = server.getSize();
  server.setSize(s + 1);
  server.setVertex(s, p);
  indexes_.insert(indexes_.begin() + position, s);
}

template <class T>
void Vertices<T>::append(const Vector<T>& p) {
  addPoint(getNumVertices(), p);
}

template <class T>
void Vertices<T>::prepend(const Vector<T>& p) {
  addPoint(0, p);
}

template <class T>
void Vertices<T>::insert(int i, const Vector<T>& p) {
  addPoint(i, p);
}

template <class T>
void Vertices<T>::setSize(int n, bool number) {
  // Shrinking just truncates the list.
  const int m = getNumVertices();
  if (n <= m) {
    indexes_.resize(static_cast<std::size_t>(n));
    return;
  }
  // New entries name server vertex 0 unless `number` is set, which continues from the last entry:
  // entries 4 7 grown to four give 4 7 8 9, and an empty list counts from 0.
  indexes_.resize(static_cast<std::size_t>(n), 0);
  if (number) {
    const int start = m == 0 ? 0 : indexes_[m - 1] + 1;
    std::iota(indexes_.begin() + m, indexes_.end(), start);
  }
}

template <class T>
void Vertices<T>::append(const Vertices<T>& other) {
  // A copy first, so that a list appended to itself adds its old entries.
  const std::vector<int> added(other.indexes_);
  // On a shared server the other's entries are appended as they are, so both lists name the same
  // vertices.
  if (this->getServer() == other.getServer()) {
    indexes_.insert(indexes_.end(), added.begin(), added.end());
    return;
  }
  // On another server each named vertex is copied to the end of this server, so a vertex named
  // twice becomes two copies.
  const int k = static_cast<int>(added.size());
  indexes_.reserve(indexes_.size() + added.size());
  // A list without a server starts one in the other's space.
  if (this->getServer() == nullptr)
    this->setServer(*std::make_unique<VertexServer<T>>(other.getSpace(), 0, 0, 0).release());
  VertexServer<T>& server = *this->getServer();
  const int s = server.getSize();
  // The server grows by k first, then vertex s + j receives the other's j-th named vertex.
  server.setSize(s + k);
  for (int j = 0; j < k; ++j) {
    server.setVertex(s + j, *other.getServer(), added[static_cast<std::size_t>(j)]);
    indexes_.push_back(s + j);
  }
}

// --- Matching ---

template <class T>
void Vertices<T>::closestPoints(const Vertices<T>& other, int& i, int& j) const {
  const char* const where = "void Vertices<T>::closestPoints(const Vertices&, int&, int&) const";
  if (getNumVertices() == 0) throwError<SizeError>(where, "This shape contains no vertex");
  if (other.getNumVertices() == 0) throwError<SizeError>(where, kOtherEmpty);
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  VertexArray<T>::requireComparable(a, b, "T Vector<T>::sdistance(const Vector&) const",
                                    "The two vectors have different sizes");
  const int d = a.dimension();
  int bestI = 0;
  int bestJ = 0;
  T best = VertexArray<T>::sdistance(a[0], b[0], d);
  // Large means more than 4096 pairs, e.g. 100 by 50 vertices give 5000.
  const bool large = static_cast<long long>(a.size()) * b.size() > kExhaustivePairs;
  // int distances may wrap, which the tree's 64-bit ones do not.
  if (!std::is_integral_v<T> && large && best == best && d > 0 && d == other.getSpace()) {
    // Each vertex's nearest distance from a k-d tree on the other list,
    // formed as sdistance forms it: the same first nearest pair in (i, j)
    // order as the exhaustive scan below.
    Vertices<T> indexed(other);
    KDTree<T> tree;
    tree.setShape(indexed);
    tree.build();
    for (int p = 0; p < a.size(); ++p) {
      // The strict comparison keeps the first vertex of this list that reaches the least distance.
      const T s = static_cast<T>(tree.kthNearestSquaredDistance((*this)[p], 1));
      if (best > s) {
        best = s;
        bestI = p;
      }
    }
    // The partner is the first vertex of the other list at exactly that distance from the chosen
    // vertex; the scan stops at the last vertex if none matches.
    while (bestJ + 1 < b.size() && !(VertexArray<T>::sdistance(a[bestI], b[bestJ], d) == best))
      ++bestJ;
    i = bestI;
    j = bestJ;
    return;
  }
  // The exhaustive scan starts from pair (0, 0), and the strict comparison keeps the first least
  // pair in (i, j) order.
  for (int p = 0; p < a.size(); ++p) {
    for (int q = 0; q < b.size(); ++q) {
      const T s = VertexArray<T>::sdistance(a[p], b[q], d);
      if (best > s) {
        best = s;
        bestI = p;
        bestJ = q;
      }
    }
  }
  i = bestI;
  j = bestJ;
}

template <class T>
Vector<int> Vertices<T>::closestPointMap(const Vertices<T>& other) const {
  const int n = getNumVertices();
  Vector<int> result(static_cast<unsigned int>(n));
  // An empty list returns an empty map without looking at the other list.
  if (n == 0) return result;
  if (other.getNumVertices() == 0)
    throwError<SizeError>("Vector<int> Vertices<T>::closestPointMap(const Vertices&) const",
                          kOtherEmpty);
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  VertexArray<T>::requireComparable(a, b, "T Vector<T>::sdistance(const Vector&) const",
                                    "The two vectors have different sizes");
  const int d = a.dimension();
  for (int p = 0; p < n; ++p) {
    int nearest = 0;
    // Each search starts at the other's vertex 0, and the strict comparison keeps the lowest
    // position on ties.
    T best = VertexArray<T>::sdistance(a[p], b[0], d);
    for (int q = 1; q < b.size(); ++q) {
      const T s = VertexArray<T>::sdistance(a[p], b[q], d);
      if (s < best) {
        best = s;
        nearest = q;
      }
    }
    result[p] = nearest;
  }
  return result;
}

template <class T>
int Vertices<T>::findMatch(const Vertices<T>& other) const {
  const int n = getNumVertices();
  if (other.getNumVertices() != n)
    throwError<SizeError>("int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
  // Equal sizes are required; for empty lists the shift is 0.
  if (n < 1) return 0;
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  VertexArray<T>::requireComparable(a, b, "T Vector<T>::scalarProduct(const Vector&) const",
                                    "The two vectors have different sizes");
  const int d = a.dimension();
  // Each product is rounded to T before it enters the sum, as the scalar
  // product of two vertices is.
  const auto shiftSum = [&](int s) {
    detail::Wide<T> sum = 0;
    for (int k = 0; k < n; ++k) sum += static_cast<detail::Wide<T>>(dot(a[(k + s) % n], b[k], d));
    return sum;
  };
  detail::Wide<T> best = shiftSum(0);
  int result = 0;
  // The strict comparison keeps the smallest shift among equal sums.
  for (int s = 1; s < n; ++s) {
    const detail::Wide<T> sum = shiftSum(s);
    if (sum > best) {
      best = sum;
      result = s;
    }
  }
  return result;
}

template <class T>
void Vertices<T>::match(const Vertices<T>& other) {
  // Rotates this list so that the best-matching shift becomes its first position.
  setOrigin(findMatch(other));
}

template <class T>
Vector<T> Vertices<T>::meanDirection(const Vector<T>& centre, bool weighted) const {
  if constexpr (std::is_integral_v<T>) {
    (void)centre;
    (void)weighted;
    // For integral T the result is an empty vector.
    return Vector<T>();
  } else {
    if (this->getSpace() != 2)
      throwError<ProgramError>("Vector<T> Vertices<T>::meanDirectionVector(...) const",
                               "Space dimension is not 2");
    T s = 0;
    T c = 0;
    T w = 0;
    for (int i = 0; i < getNumVertices(); ++i) {
      const Vector<T> d = (*this)[i] - centre;
      const T r = d.norm();
      // A vertex at the centre has no direction and weighs nothing.
      if (r == T(0)) continue;
      // The angle is doubled so that opposite directions count as one axis: (1,0) and (-1,0) give
      // 0 and 2π, the same sine and cosine.
      const T phi = T(2) * std::atan2(d[1] / r, d[0] / r);
      const T weight = weighted ? r : T(1);
      s += weight * std::sin(phi);
      c += weight * std::cos(phi);
      w += weight;
    }
    c /= w;
    s /= w;
    // The length is that of the weighted mean of the doubled unit directions, and the angle is
    // halved back, so vertices all along +x give (1, 0).
    const T length = std::sqrt(Maths::sqr(c) + Maths::sqr(s));
    const T psi = std::atan2(s, c) * T(0.5);
    return Vector<T>{length * std::cos(psi), length * std::sin(psi)};
  }
}

template <class T>
Vector<T> Vertices<T>::meanDirection(bool weighted) const {
  // The centre is the shape's centre of gravity.
  return meanDirection(this->cog(), weighted);
}

#define VELDRA_INSTANTIATE(T) template class Vertices<T>;
// Instantiated for each element type the macro lists.
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
