// Shape<T>: construction, vertex-wise arithmetic and transforms, measures,
// distances and nearest neighbours, moments, rigid registration and the
// shape text files.
#include "geometry/shape.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/elementtypes.h"
#include "foundation/fileformaterror.h"
#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "foundation/programerror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shapefilefactory.h"
#include "geometry/shapeset.h"
#include "geometry/shapetextreader.h"
#include "geometry/shapetextwriter.h"
#include "geometry/shapewriting.h"
#include "geometry/vertexarray.h"
#include "geometry/vertexiterator.h"
#include "geometry/vertexvisits.h"
#include "geometry/wide.h"
#include "numex/elementarithmetic.h"
#include "numex/numexmatrix.h"
#include "numex/numexsquarematrix.h"

namespace {

// Shorthand for the element arithmetic whose mul, div, add and sub the transforms below call in
// place of the plain operators.
template <class T>
using Arithmetic = ElementArithmetic<T>;

// Shared messages; together with the where strings passed next to them, they let a check here
// raise the same error text as the Vector or Matrix operation it mirrors.
const char* const kNoVertex = "This shape contains no vertex";
const char* const kIncompatibleVectors = "Incompatible vector dimensions";
const char* const kDifferentSizes = "The two vectors have different sizes";
// Passed to every requireComparable call, so a dimension mismatch between vertex arrays reports
// itself as coming from Vector::sdistance.
const char* const kSdistanceWhere = "T Vector<T>::sdistance(const Vector&) const";

// Throws the error of Vector<T>::operator+= when the vertex is not d long.
template <class T>
void requireVertexSize(const Vector<T>& v, int d) {
  // Exact equality: a vertex longer than d is refused here too, unlike toVector, which refuses
  // only shorter vertices and ignores extra coordinates.
  if (v.getSize() != d)
    throwError<SizeError>("void Vector<T>::operator+=(const Vector&)", kIncompatibleVectors);
}

// The file-name tag of each type code, appended by save.
const char* tagOf(ShapeType type) {
  // Indexed by the ShapeType code, with adjacent codes sharing a tag; a code outside 0..8 yields
  // the empty tag, which makes savedFileName leave the name unchanged.
  static const char* const tags[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};
  const int code = static_cast<int>(type);
  return code >= 0 && code < 9 ? tags[code] : "";
}

// Whether a file is already there; an unreadable file or a dangling link
// counts too, since the rename would replace it.
bool pathExists(const std::string& path) {
  // The error_code overload keeps a failed query from throwing, and symlink_status inspects a link
  // itself rather than its target, so a dangling link still counts as present.
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Without `overwrite` a file already there, or one that appears while the
// new one is written, is kept.
AtomicFileWriter::Existing keepExisting(bool overwrite) {
  // The result is handed to writeShapeFile as the policy for a file found at the destination.
  return overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep;
}

}  // namespace

// --- Construction ---

template <class T>
Shape<T>::Shape() = default;

// All four arguments go straight to VertexClient; Shape adds nothing to construction.
template <class T>
Shape<T>::Shape(int space, int size, int capacity, int growth)
    : VertexClient<T>(space, size, capacity, growth) {}

// Only the VertexClient base is copied; the shape's own members, including its name and
// extensions, start as their defaults.
template <class T>
Shape<T>::Shape(const Shape<T>& other) : VertexClient<T>(other) {}

template <class T>
Shape<T>& Shape<T>::operator=(const Shape<T>& other) {
  // Goes through assign, and like the copy constructor it touches no member of Shape itself.
  this->assign(other);
  return *this;
}

template <class T>
Shape<T>::~Shape() = default;

template <class T>
int Shape<T>::getSpace() const {
  // A shape without a server has space 0, so every loop below that runs over getSpace()
  // coordinates does nothing for it.
  return this->getServer() != nullptr ? this->getServer()->getSpace() : 0;
}

template <class T>
bool Shape<T>::isValidLocator(const Vector<unsigned int>&) const {
  // This definition refuses every locator, so when it is the one called, the correspondence form
  // of computeLSRegistration throws RangeError on its first pair.
  return false;
}

template <class T>
ShapeSet<T>* Shape<T>::getExtensions() {
  // The non-const getter creates the set on first use, so it never returns null.
  if (extensions_ == nullptr) extensions_ = std::make_unique<ShapeSet<T>>();
  return extensions_.get();
}

template <class T>
const ShapeSet<T>* Shape<T>::getExtensions() const {
  // The const getter never allocates: without a set it returns one shared empty set per T, built
  // once on first call.
  static const ShapeSet<T> none;
  return extensions_ != nullptr ? extensions_.get() : &none;
}

template <class T>
bool Shape<T>::hasExtensions() const {
  // False both when no set was ever created and when one exists but is empty.
  return extensions_ != nullptr && extensions_->getSize() > 0;
}

template <class T>
void Shape<T>::print(const std::string& title, std::ostream& os) const {
  // The title, when given, goes on its own line before the base class prints the shape's name.
  if (!title.empty()) os << title << std::endl;
  VertexClient<T>::print("Shape: " + name_, os);
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> Shape<T>::vertexIterator() {
  // A fresh cursor not yet attached to this shape; each call returns a new one.
  return std::make_unique<ConcreteVertexIterator<T>>();
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> Shape<T>::vertexIterator() const {
  // A cursor handed out for reading is never written through, so one
  // cursor class per kind serves both forms.
  return const_cast<Shape<T>&>(*this).vertexIterator();
}

template <class T>
std::unique_ptr<ConcreteEdgeIterator<T>> Shape<T>::edgeIterator() {
  return std::make_unique<ConcreteEdgeIterator<T>>();
}

template <class T>
std::unique_ptr<ConcreteEdgeIterator<T>> Shape<T>::edgeIterator() const {
  // Shares the non-const form, as the vertex iterator above does.
  return const_cast<Shape<T>&>(*this).edgeIterator();
}

// --- In-place arithmetic and transforms ---

namespace {

// The vertex-wise sum or difference of two walks; each vertex of `target`
// changes once, with the partner at its first position.
template <class T, class Combine>
void combineVertexwise(Shape<T>& target, const Shape<T>& other, const char* where, const char* what,
                       Combine combine) {
  // Type, space and walk size must all match, otherwise UsageError with the caller's own where and
  // message.
  if (target.getShapeType() != other.getShapeType() || target.getSpace() != other.getSpace() ||
      target.getSize() != other.getSize())
    throwError<UsageError>(where, what);
  // VertexVisits remembers cursors already seen, so a vertex reached at several walk positions is
  // combined only once, at its first position.
  VertexVisits<T> visits;
  ConstVertexIterator<T> partner(other);
  // The partner advances on every step, repeats included, so positions pair by their index in the
  // two walks.
  for (VertexIterator<T> it(target); it.current() != nullptr; it++, partner++)
    if (visits.firstVisit(it.cursor())) combine(*it.current(), *partner.current());
}

// Replaces every coordinate x of each distinct vertex by f(x).
template <class T, class F>
void mapCoordinates(Shape<T>& shape, VertexVisits<T>& visits, F f) {
  // The visit set is supplied by the caller so that divideOnce can share one set across a shape
  // and its extensions.
  for (VertexIterator<T> it(shape); it.current() != nullptr; it++) {
    if (!visits.firstVisit(it.cursor())) continue;
    Vector<T>& v = *it.current();
    // Each vertex is mapped over its own size, not getSpace(), so no length check is needed here.
    for (int k = 0; k < v.getSize(); ++k) v[k] = f(v[k]);
  }
}

}  // namespace

template <class T>
void Shape<T>::operator+=(const Shape<T>& other) {
  // The lambda applies Vector's own += so a vertex pair of unequal sizes raises that operator's
  // error.
  combineVertexwise(*this, other, "void Shape<T>::operator+=(const Shape&)",
                    "Shapes are not compatible for addition",
                    [](Vector<T>& v, const Vector<T>& w) { v += w; });
}

template <class T>
void Shape<T>::operator-=(const Shape<T>& other) {
  combineVertexwise(*this, other, "void Shape<T>::operator-=(const Shape&)",
                    "Shapes are not compatible for subtraction",
                    [](Vector<T>& v, const Vector<T>& w) { v -= w; });
}

template <class T>
void Shape<T>::operator*=(T s) {
  VertexVisits<T> visits;
  // Only this shape's vertices are scaled; unlike division, extensions are not visited.
  mapCoordinates(*this, visits, [s](T x) { return Arithmetic<T>::mul(x, s); });
}

template <class T>
void Shape<T>::operator/=(T s) {
  // The divisor is checked once, before any coordinate changes.
  Arithmetic<T>::requireDivisor(s, "void Shape<T>::operator/=(T)");
  VertexVisits<T> visits;
  // One visit set serves the whole tree of extensions, so a vertex shared between a shape and an
  // extension is divided exactly once.
  divideOnce(s, visits);
}

template <class T>
void Shape<T>::divideOnce(T s, VertexVisits<T>& visits) {
  mapCoordinates(*this, visits, [s](T x) { return Arithmetic<T>::div(x, s); });
  // as_const selects the const getter, so dividing never creates an extension set on a shape that
  // had none.
  const ShapeSet<T>& extensions = *std::as_const(*this).getExtensions();
  for (int i = 0; i < extensions.getSize(); ++i) {
    Shape<T>* const extension = extensions[i];
    // Null entries are skipped; recursion follows the nesting of extensions.
    if (extension != nullptr) extension->divideOnce(s, visits);
  }
}

template <class T>
void Shape<T>::translate(const Vector<T>& t) {
  VertexVisits<T> visits;
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++)
    if (visits.firstVisit(it.cursor())) *it.current() += t;
}

template <class T>
void Shape<T>::scale(const Vector<T>& s) {
  const char* const where = "void Shape<T>::scale(const Vector<T>&)";
  const int d = getSpace();
  // One scale factor per space dimension is required.
  if (s.getSize() != d) throwError<SizeError>(where, "Incorrect number of scales");
  // Checked over the whole walk before any vertex changes, so a failure leaves the shape
  // untouched; longer vertices have only their first d coordinates scaled.
  if (hasShortVertex()) throwError<SizeError>(where, kIncompatibleVectors);
  VertexVisits<T> visits;
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) {
    if (!visits.firstVisit(it.cursor())) continue;
    Vector<T>& v = *it.current();
    for (int k = 0; k < d; ++k) v[k] = Arithmetic<T>::mul(v[k], s[k]);
  }
}

template <class T>
void Shape<T>::scale(const T& s) {
  // For example, space 3 and s = 2 give the scales (2, 2, 2).
  Vector<T> scales(static_cast<unsigned int>(getSpace()));
  scales.fill(s);
  scale(scales);
}

template <class T>
void Shape<T>::multiply(const Matrix<T>& m) {
  const char* const what = "Incompatible vector and matrix dimensions";
  const int d = getSpace();
  // The matrix must be d by d.
  if (m.getSize1() != d || m.getSize2() != d)
    throwError<SizeError>("void Shape<T>::multiply(const Matrix<T>&)", what);
  using A = Arithmetic<T>;
  // Scratch for the product: v[k] is read for every row, so writing rows into v directly would
  // feed updated coordinates into later rows.
  Vector<T> w(static_cast<unsigned int>(d));
  VertexVisits<T> visits;
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++) {
    if (!visits.firstVisit(it.cursor())) continue;
    Vector<T>& v = *it.current();
    // Checked per vertex inside the loop, so vertices before a mismatched one have already been
    // transformed when this throws.
    if (v.getSize() != d)
      throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)", what);
    for (int i = 0; i < d; ++i) {
      T sum = T(0);
      // w = m·v; for m = [[0, -1], [1, 0]] and v = (1, 2): w0 = 0·1 + (-1)·2 = -2 and w1 = 1·1 +
      // 0·2 = 1.
      for (int k = 0; k < d; ++k) sum = A::add(sum, A::mul(m(i, k), v[k]));
      w[i] = sum;
    }
    v = w;
  }
}

template <class T>
void Shape<T>::center() {
  // cog averages over walk positions with repeats, while translate moves each distinct vertex
  // once.
  translate(-cog());
}

// --- Measures and flattening ---

template <class T>
Vector<T> Shape<T>::cog() const {
  const int n = getSize();
  // An empty shape has no centre, so SizeError is thrown rather than dividing by zero.
  if (n == 0) throwError<SizeError>("Vector<T> Shape<T>::cog() const", kNoVertex);
  const int d = getSpace();
  // Sums accumulate in Wide<T>, so an int shape does not overflow while adding.
  std::vector<detail::Wide<T>> sum(static_cast<std::size_t>(d), detail::Wide<T>(0));
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    const Vector<T>& v = *it.current();
    // Every vertex must be exactly d long.
    requireVertexSize(v, d);
    for (int k = 0; k < d; ++k) sum[k] += v[k];
  }
  Vector<T> c(static_cast<unsigned int>(d));
  // Mean over walk positions: (0,0), (2,4), (4,2) sum to (6,6), so n = 3 gives (2,2); for int the
  // division truncates, so a sum of 7 over 2 gives 3.
  for (int k = 0; k < d; ++k) c[k] = static_cast<T>(sum[k] / static_cast<detail::Wide<T>>(n));
  return c;
}

template <class T>
Vector<T> Shape<T>::toVector() const {
  const int d = getSpace();
  // Layout: vertex i occupies x[i·d] through x[i·d + d - 1]; with d = 3, vertex 2 starts at index
  // 6.
  Vector<T> x(static_cast<unsigned int>(getNumVertices() * d));
  int i = 0;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, ++i) {
    const Vector<T>& v = *it.current();
    // Only shorter vertices are refused; coordinates past d are dropped.
    if (v.getSize() < d)
      throwError<SizeError>("Vector<T> Shape<T>::toVector() const", kIncompatibleVectors);
    for (int k = 0; k < d; ++k) x[i * d + k] = v[k];
  }
  return x;
}

template <class T>
bool Shape<T>::hasShortVertex() const {
  const int d = getSpace();
  // Stops at the first vertex shorter than d; an empty shape reports false.
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++)
    if (it.current()->getSize() < d) return true;
  return false;
}

template <class T>
void Shape<T>::fromVector(const Vector<T>& x) {
  const char* const where = "void Shape<T>::fromVector(const Vector<T>&)";
  const int d = getSpace();
  // Both checks run before any write, so a failure leaves the shape unchanged.
  if (x.getSize() != getNumVertices() * d)
    throwError<UsageError>(where, "Size mismatch between this shape and the argument vector");
  if (hasShortVertex()) throwError<SizeError>(where, kIncompatibleVectors);
  int i = 0;
  // No visit set: every walk position is written, in the same layout toVector produces.
  for (VertexIterator<T> it(*this); it.current() != nullptr; it++, ++i) {
    Vector<T>& v = *it.current();
    for (int k = 0; k < d; ++k) v[k] = x[i * d + k];
  }
}

// --- Distances and nearest neighbours ---

template <class T>
Vector<T> Shape<T>::squareDistances(const Shape<T>& other) const {
  const char* const where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  // Passing the same shape is refused outright.
  if (&other == this) throwError<ValueError>(where, "Argument shape is equal to this");
  if (getSize() != other.getSize())
    throwError<SizeError>(where, "The two shapes have distinct sizes");
  Vector<T> result(static_cast<unsigned int>(getSize()));
  ConstVertexIterator<T> partner(other);
  int i = 0;
  // Pairs by walk position, and each entry is the squared distance from Vector::sdistance.
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, partner++, ++i)
    result[i] = it.current()->sdistance(*partner.current());
  return result;
}

template <class T>
T Shape<T>::rmsDistance(const Shape<T>& other) const {
  // Root of the mean squared distance, cast back to T.
  const T meanSquare = squareDistances(other).mean();
  return static_cast<T>(std::sqrt(meanSquare));
}

template <class T>
Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>& other) const {
  if (&other == this)
    throwError<ValueError>(
        "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const",
        "Argument s is equal to this");
  const int n = getSize();
  Vector<T> result(static_cast<unsigned int>(n));
  // An empty result is returned before the other shape is even examined.
  if (n == 0) return result;
  if (other.getSize() == 0)
    throwError<SizeError>("T Vector<T>::min() const", "This vector is empty.");
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  // The two arrays must have matching vertex dimensions, reported as an sdistance size error.
  VertexArray<T>::requireComparable(a, b, kSdistanceWhere, kDifferentSizes);
  const int d = a.dimension();
  for (int i = 0; i < n; ++i) {
    // Brute force over all pairs; the strict < keeps the first minimum in walk order.
    T best = VertexArray<T>::sdistance(a[i], b[0], d);
    for (int j = 1; j < b.size(); ++j) {
      const T s = VertexArray<T>::sdistance(a[i], b[j], d);
      if (s < best) best = s;
    }
    result[i] = best;
  }
  return result;
}

template <class T>
Vector<T> Shape<T>::nearestNeighborDistances(const Shape<T>& other) const {
  // Integral element types are refused at this entry; other is unused in that branch.
  if constexpr (std::is_integral_v<T>) {
    (void)other;
    refuseElementType<T>("Vector<int> Shape<int>::nearestNeighborDistances(const Shape&) const");
  } else {
    Vector<T> result = squareNearestNeighborDistances(other);
    // Element-wise root of the squared distances.
    for (int i = 0; i < result.getSize(); ++i) result[i] = std::sqrt(result[i]);
    return result;
  }
}

template <class T>
Vector<T> Shape<T>::squareNearestNeighborDistances() const {
  const int n = getNumVertices();
  Vector<T> result(static_cast<unsigned int>(n));
  // A lone vertex has no neighbour and gets 0; an empty shape gets an empty vector.
  if (n == 1) result[0] = T(0);
  if (n <= 1) return result;
  const VertexArray<T> a(*this);
  VertexArray<T>::requireComparable(a, a, kSdistanceWhere, kDifferentSizes);
  const int d = a.dimension();
  for (int i = 0; i < n; ++i) {
    // The first other position seeds the minimum, as the minimum of the
    // n - 1 distances in walk order would.
    const int first = i == 0 ? 1 : 0;
    // For n = 3 and i = 0 the seed is a[1] and j then runs to 2; for i = 1 the seed is a[0], and j
    // = 1 is skipped as itself.
    T best = VertexArray<T>::sdistance(a[i], a[first], d);
    for (int j = first + 1; j < n; ++j) {
      if (j == i) continue;
      const T s = VertexArray<T>::sdistance(a[i], a[j], d);
      if (s < best) best = s;
    }
    result[i] = best;
  }
  return result;
}

template <class T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors() const {
  const int n = getSize();
  std::vector<Vector<unsigned int>> result(static_cast<std::size_t>(n));
  if (n == 0) return result;
  const VertexArray<T> a(*this);
  VertexArray<T>::requireComparable(a, a, kSdistanceWhere, kDifferentSizes);
  // Each walk position's locator, returned in place of plain indices.
  const std::vector<Vector<unsigned int>> locators = VertexArray<T>::locators(*this);
  const int d = a.dimension();
  for (int i = 0; i < n; ++i) {
    // Seeded with the largest T so the first positive distance always wins.
    T best = std::numeric_limits<T>::max();
    int nearest = -1;
    for (int j = 0; j < n; ++j) {
      const T s = VertexArray<T>::sdistance(a[i], a[j], d);
      // s > 0 excludes the vertex itself and any coincident vertex; strict > keeps the lowest
      // index on ties.
      if (s > T(0) && best > s) {
        best = s;
        nearest = j;
      }
    }
    // A vertex with no positive distance keeps an empty locator.
    if (nearest >= 0) result[i] = locators[nearest];
  }
  return result;
}

template <class T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors(const Shape<T>& other) const {
  const int n = getSize();
  std::vector<Vector<unsigned int>> result(static_cast<std::size_t>(n));
  if (n == 0) return result;
  if (other.getSize() == 0)
    throwError<SizeError>(
        "std::vector<Vector<unsigned int> > Shape<T>::nearestNeighbors(const Shape<T>&) const",
        "The other shape contains no vertex");
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  VertexArray<T>::requireComparable(a, b, kSdistanceWhere, kDifferentSizes);
  const std::vector<Vector<unsigned int>> locators = VertexArray<T>::locators(other);
  const int d = a.dimension();
  for (int i = 0; i < n; ++i) {
    // Seeded with the other shape's first vertex, so zero distances count here, unlike the self
    // form.
    T best = VertexArray<T>::sdistance(a[i], b[0], d);
    int nearest = 0;
    for (int j = 1; j < b.size(); ++j) {
      const T s = VertexArray<T>::sdistance(a[i], b[j], d);
      if (best > s) {
        best = s;
        nearest = j;
      }
    }
    // The locator refers to a position in the other shape.
    result[i] = locators[nearest];
  }
  return result;
}

template <class T>
void Shape<T>::stats(T& mean, T& maximum) const {
  // Both outputs are 0 for an empty shape.
  mean = T(0);
  maximum = T(0);
  const int n = getSize();
  if (n == 0) return;
  T sum = T(0);
  T largest = T(0);
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    // Norm of each walk position, that is its distance from the origin, not from cog.
    const T r = it.current()->norm();
    if (r > largest) largest = r;
    sum += r;
  }
  // Norms 3, 4, 5 give mean 4 and maximum 5; the sum is kept in T, so for int the mean truncates.
  mean = sum / static_cast<T>(n);
  maximum = largest;
}

// --- Moments and principal axes ---

template <class T>
SquareMatrix<T> Shape<T>::inertia(Vector<T>& cog) const {
  const int d = getSpace();
  // cog throws on an empty shape; the centre is also returned through the parameter.
  const Vector<T> c = this->cog();
  cog = c;
  // The lower triangle, row by row; each element is summed over the
  // vertices in walk order, in T (in 64 bits for int, where a sum beyond
  // the int range is refused).
  std::vector<detail::Wide<T>> sums(static_cast<std::size_t>(d * (d + 1) / 2), detail::Wide<T>(0));
  bool overflow = false;
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++) {
    const Vector<T>& v = *it.current();
    std::size_t e = 0;
    for (int i = 0; i < d; ++i) {
      for (int j = 0; j <= i; ++j, ++e) {
        if constexpr (std::is_integral_v<T>) {
          detail::Wide<T> product = 0;
          // The flag is sticky: once set, short-circuiting skips further builtins, which return
          // true when the exact result does not fit.
          overflow = overflow ||
                     __builtin_mul_overflow(detail::Wide<T>(v[i]) - c[i],
                                            detail::Wide<T>(v[j]) - c[j], &product) ||
                     __builtin_add_overflow(sums[e], product, &sums[e]);
        } else {
          sums[e] += (v[i] - c[i]) * (v[j] - c[j]);
        }
      }
    }
  }
  SquareMatrix<T> result(static_cast<unsigned int>(d));
  std::size_t e = 0;
  for (int i = 0; i < d; ++i) {
    for (int j = 0; j <= i; ++j, ++e) {
      if constexpr (std::is_integral_v<T>) {
        // Every entry is range-checked before it is stored, so an overflow anywhere throws
        // RangeError.
        if (overflow || sums[e] < std::numeric_limits<T>::min() ||
            sums[e] > std::numeric_limits<T>::max())
          throwError<RangeError>("SquareMatrix<T> Shape<T>::inertia(Vector<T>&) const",
                                 "Moment exceeds the int range");
      }
      result(i, j) = static_cast<T>(sums[e]);
      // The upper triangle mirrors the lower one, keeping the matrix symmetric.
      result(j, i) = result(i, j);
    }
  }
  return result;
}

template <class T>
SquareMatrix<T> Shape<T>::inertia() const {
  // The centre is computed and discarded.
  Vector<T> cog;
  return inertia(cog);
}

template <class T>
SquareMatrix<T> Shape<T>::principalAxes(Vector<T>& eigenvalues) const {
  const T n = static_cast<T>(getSize());
  // Dividing the scatter by the vertex count gives the covariance; an empty shape already throws
  // in inertia.
  SquareMatrix<T> covariance = inertia();
  const int d = covariance.getSize();
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) covariance(i, j) = Arithmetic<T>::div(covariance(i, j), n);
  SquareMatrix<T> axes;
  covariance.eigenJacobi(eigenvalues, axes, true);
  return axes;
}

template <class T>
SquareMatrix<T> Shape<T>::principalAxes() const {
  Vector<T> eigenvalues;
  return principalAxes(eigenvalues);
}

template <class T>
void Shape<T>::computePAT(Vector<T>& t, SquareMatrix<T>& r) const {
  // t receives the centre; the undivided scatter has the same eigenvectors as the covariance.
  const SquareMatrix<T> scatter = inertia(t);
  Vector<T> eigenvalues;
  scatter.eigenJacobi(eigenvalues, r, true);
  // The transpose is kept, and applyPAT's multiply applies it as r times each vertex.
  r = SquareMatrix<T>(r.transpose());
  // Negated, t moves the centre to the origin.
  t = -t;
}

template <class T>
void Shape<T>::applyPAT() {
  Vector<T> t;
  SquareMatrix<T> r;
  computePAT(t, r);
  // Translating first means the rotation then turns the shape about its former centre.
  translate(t);
  multiply(r);
}

// --- Least-squares rigid registration ---

namespace {

// The orthogonal Procrustes fit of the pairs (p[k], q[k]): the centres are
// cP (given) and the mean of the q (with multiplicity); R = V U from the
// singular value decomposition U K V of the cross-covariance K. A
// reflection is turned into a rotation by flipping the pair with the
// smallest singular value (the last of equal ones): through D = diag(...,
// det(U V), ...) in the vertex form, by negating that row of U otherwise.
template <class T>
void procrustes(const std::vector<const Vector<T>*>& p, const std::vector<const Vector<T>*>& q,
                const Vector<T>& cP, bool vertexForm, Vector<T>& t, SquareMatrix<T>& r) {
  using A = Arithmetic<T>;
  // The dimension comes from the given centre of p.
  const int d = cP.getSize();
  std::vector<detail::Wide<T>> sum(static_cast<std::size_t>(d), detail::Wide<T>(0));
  for (const Vector<T>* v : q) {
    requireVertexSize(*v, d);
    for (int k = 0; k < d; ++k) sum[k] += (*v)[k];
  }
  Vector<T> cQ(static_cast<unsigned int>(d));
  for (int k = 0; k < d; ++k)
    cQ[k] = static_cast<T>(sum[k] / static_cast<detail::Wide<T>>(q.size()));

  SquareMatrix<T> k(static_cast<unsigned int>(d));
  k.setZeros();
  Vector<T> pc(static_cast<unsigned int>(d));
  Vector<T> qc(static_cast<unsigned int>(d));
  for (std::size_t pair = 0; pair < p.size(); ++pair) {
    for (int i = 0; i < d; ++i) {
      qc[i] = A::sub((*q[pair])[i], cQ[i]);
      pc[i] = A::sub((*p[pair])[i], cP[i]);
    }
    for (int i = 0; i < d; ++i)
      for (int j = 0; j < d; ++j) k(i, j) = A::add(k(i, j), A::mul(pc[i], qc[j]));
  }

  SquareMatrix<T> u;
  SquareMatrix<T> v;
  const Vector<T> singular = k.svd(&u, &v);
  SquareMatrix<T> rotation(v * u);
  // A negative determinant marks a reflection.
  if (rotation.det() < T(0)) {
    int m = 0;
    // <= picks the last of equal smallest values; singular values (5, 2, 2) give m = 2.
    for (int i = 1; i < d; ++i)
      if (singular[i] <= singular[m]) m = i;
    if (vertexForm) {
      SquareMatrix<T> flip(static_cast<unsigned int>(d));
      flip.setIdentity();
      // Only entry m differs from the identity, and it holds det(U V).
      flip(m, m) = SquareMatrix<T>(u * v).det();
      rotation = SquareMatrix<T>((v * flip) * u);
    } else {
      // The row-negation form flips row m of U before rebuilding V U.
      for (int j = 0; j < d; ++j) u(m, j) = -u(m, j);
      rotation = SquareMatrix<T>(v * u);
    }
  }
  // The translation is chosen so that rotation·cP + t lands on cQ.
  const Vector<T> translation = cQ - rotation * cP;
  r = rotation;
  t = translation;
}

// The emptiness checks shared by both forms, this shape first.
template <class T>
void requireVertices(const Shape<T>& shape) {
  // Reuses cog's message, so an empty other shape reports as an empty this does.
  if (shape.getSize() == 0) throwError<SizeError>("Vector<T> Shape<T>::cog() const", kNoVertex);
}

template <class T>
void requireSameSpace(const Shape<T>& a, const Shape<T>& b) {
  // A space mismatch reports with the text of Matrix::operator+=.
  if (a.getSpace() != b.getSpace())
    throwError<SizeError>("void Matrix<T>::operator+=(const Matrix&)",
                          "The dimensions of the two matrices differ");
}

template <class T>
std::vector<const Vector<T>*> firstVertices(const Shape<T>& shape, int n) {
  std::vector<const Vector<T>*> vertices;
  vertices.reserve(static_cast<std::size_t>(n));
  // At most n pointers, in walk order; they stay valid only while the shape's vertices are not
  // changed.
  for (ConstVertexIterator<T> it(shape);
       it.current() != nullptr && static_cast<int>(vertices.size()) < n; it++)
    vertices.push_back(it.current());
  return vertices;
}

}  // namespace

template <class T>
void Shape<T>::computeLSRegistration(Vector<T>& t, SquareMatrix<T>& r,
                                     const Shape<T>& other) const {
  // Computed first, so an empty this throws before the other shape is checked.
  const Vector<T> cP = cog();
  requireVertices(other);
  const int n = getSize();
  // The other shape may have more vertices; only its first n are used.
  if (other.getSize() < n)
    throwError<SizeError>(
        "void Shape<T>::computeLSRegistration(Vector<T>&, SquareMatrix<T>&, const Shape<T>&) const",
        "The other shape has fewer vertices than this shape");
  requireSameSpace(*this, other);
  // The vertex form pairs the two walks position by position.
  procrustes(firstVertices(*this, n), firstVertices(other, n), cP, true, t, r);
}

template <class T>
void Shape<T>::computeLSRegistration(Vector<T>& t, SquareMatrix<T>& r, const Shape<T>& other,
                                     const std::vector<Vector<unsigned int>>& pairs) const {
  const char* const where =
      "void Shape<T>::computeLSRegistration(Vector<T>&, SquareMatrix<T>&, const Shape<T>&, "
      "const std::vector<Vector<unsigned int> >&) const";
  const Vector<T> cP = cog();
  requireVertices(other);
  const int n = getSize();
  // Pairs beyond the first n are ignored.
  if (static_cast<int>(pairs.size()) < n)
    throwError<SizeError>(where, "Correspondence list too short");
  std::vector<const Vector<T>*> partners;
  partners.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // Each locator is checked before it is dereferenced, and the partner's address is kept.
    if (!other.isValidLocator(pairs[k])) throwError<RangeError>(where, "Invalid locator");
    partners.push_back(&other[pairs[k]]);
  }
  requireSameSpace(*this, other);
  // The correspondence form corrects a reflection by negating a row of U.
  procrustes(firstVertices(*this, n), partners, cP, false, t, r);
}

// --- Shape text files ---

template <class T>
void Shape<T>::load(const std::string& fileName) {
  std::ifstream in(fileName);
  if (!in)
    throwFileError<FileReadError>("Shape<T>::load(const string&)", "Cannot open file for reading",
                                  fileName);
  // The classic locale makes number parsing independent of the global locale.
  in.imbue(std::locale::classic());
  try {
    read(in);
  } catch (FileError& e) {
    // Only a missing file name is filled in; a bare throw keeps the error's type.
    if (e.getFile().empty()) e.setFile(fileName);
    throw;
  } catch (const std::bad_alloc&) {
    // A body may claim more than memory holds (millions of empty levels):
    // its reader says so, naming the file, as the image reader does.
    throwFileError<FileReadError>("Shape<T>::load(const string&)",
                                  "Not enough memory for the shape", fileName);
  }
}

template <class T>
std::unique_ptr<Shape<T>> Shape<T>::loadFile(const std::string& fileName) {
  const char* const where = "Shape<T>* Shape<T>::loadFile(const string&)";
  // Stays -1 when no header is read, which the range check below refuses.
  int code = -1;
  {
    // The header is read in its own scope, so the stream closes before the factory opens the file
    // again.
    std::ifstream in(fileName);
    if (!in) throwFileError<FileReadError>(where, "Cannot open file for reading", fileName);
    ShapeTextReader reader(in, where);
    char mark = 0;
    try {
      code = reader.header(mark);
    } catch (FileError& e) {
      // Unlike load, the file name is set unconditionally here.
      e.setFile(fileName);
      throw;
    }
    if (mark != '#')
      throwFileError<FileFormatError>(where, "Invalid shape description format", fileName);
  }
  // Codes run from 0 to TriangleMesh.
  if (code < 0 || code > static_cast<int>(ShapeType::TriangleMesh))
    throwFileError<FileFormatError>(where, "Unknown shape type", fileName);
  std::unique_ptr<Shape<T>> shape =
      ShapeFileFactory<T>::create(static_cast<ShapeType>(code), fileName);
  // A null result means the code has no shape kind with a file constructor.
  if (shape == nullptr)
    throwError<ProgramError>(
        where, "No shape kind with a file constructor has the type code " + std::to_string(code));
  shape->setName(FileInfo::baseName(fileName));
  return shape;
}

template <class T>
std::string Shape<T>::savedFileName(const std::string& fileName) const {
  const std::string tag = tagOf(getShapeType());
  // A name whose suffix already equals the tag is kept; any other name gets '.' and the tag
  // appended.
  return !tag.empty() && FileInfo::suffixName(fileName) != tag ? fileName + "." + tag : fileName;
}

template <class T>
void Shape<T>::save(const std::string& fileName, bool overwrite) const {
  const char* const where = "void Shape::save(const string&,const bool) const";
  const std::string completed = savedFileName(fileName);
  // The body is written through write; the existence policy comes from overwrite.
  detail::writeShapeFile(
      completed, where, "Cannot write file", "Cannot open file for writing",
      [this](std::ostream& os) { write(os); }, keepExisting(overwrite));
}

template <class T>
void Shape<T>::saveDeformations(const Shape<T>& target, const std::string& fileName,
                                bool overwrite) const {
  const char* const where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  const char* const cannotWrite = "Cannot write file";
  const int d = getSpace();
  // Both shapes must share space and walk size.
  if (target.getSpace() != d || target.getSize() != getSize())
    throwError<SizeError>(where, "Space or size mismatch between shapes");
  // This early check throws without a file field on the error; the short-vertex check then runs
  // before any write, so no partial file is left.
  if (!overwrite && pathExists(fileName))
    throwError<FileWriteError>(where, "File " + fileName + " already exists");
  if (hasShortVertex() || target.hasShortVertex())
    throwFileError<FileWriteError>(where, "Vertex has fewer coordinates than the shape's dimension",
                                   fileName);
  detail::writeShapeFile(
      fileName, where, cannotWrite, cannotWrite,
      [&](std::ostream& os) {
        ShapeTextWriter<T> out(os);
        ConstVertexIterator<T> moved(target);
        // Each line holds d coordinates of this shape, then d displacements target minus this,
        // each tab-terminated; a = (1,2) and b = (4,6) give "1\t2\t3\t4\t\n".
        for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, moved++) {
          const Vector<T>& a = *it.current();
          const Vector<T>& b = *moved.current();
          for (int k = 0; k < d; ++k) {
            out.number(a[k]);
            out.text("\t");
          }
          for (int k = 0; k < d; ++k) {
            out.number(Arithmetic<T>::sub(b[k], a[k]));
            out.text("\t");
          }
          out.text("\n");
        }
        out.finish();
      },
      keepExisting(overwrite));
}

// Instantiates Shape for every element type the list macro names.
#define VELDRA_INSTANTIATE(T) template class Shape<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
