// TriMesh<T>: triangles, stars, normals, measures, the inside test, the
// nearest point, the text body and the ASCII STL export.
#include "geometry/trimesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/fileformaterror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/boundingbox.h"
#include "geometry/facearithmetic.h"
#include "geometry/meshinsidetest.h"
#include "geometry/shapetextreader.h"
#include "geometry/shapetextwriter.h"
#include "geometry/shapewriting.h"
#include "geometry/wide.h"
#include "numex/elementarithmetic.h"

namespace {

// kReadWhere names read in every format error of the body, also those raised by the
// ShapeTextReader.
const char* const kOutOfRange = "Index out of range";
const char* const kSpace3 = "Mesh space must be 3";
const char* const kCannotWrite = "Cannot write to file";
const char* const kReadWhere = "int TriMesh<T>::read(istream&)";

// Triangles in pages of 1024 (12 KiB).
constexpr int kTrianglePageShift = 10;

// Runs inside the base initializer, so a negative space or size is refused before Vertices<T> is
// built; it hands the size on unchanged.
int checkedMeshSize(int space, int size) {
  if (space < 0 || size < 0)
    throwError<SizeError>("TriMesh<T>::TriMesh(int, int, int, int)", "Invalid size");
  return size;
}

// The name as the "solid" lines may hold it: one line of printable ASCII.
std::string solidName(const std::string& name) {
  // Control bytes and bytes above 0x7E, including each byte of a multibyte character, become '_',
  // so a name like "a\nb" yields "a_b" and cannot split the solid line.
  std::string result = name;
  for (char& c : result)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '_';
  return result;
}

}  // namespace

// --- Construction and assignment ---

template <class T>
TriMesh<T>::TriMesh() : triangles_(3, kTrianglePageShift) {}

// The vertices only: no triangles and no star lists, so star(i) stays empty until the stars are
// sized.
template <class T>
TriMesh<T>::TriMesh(const Vertices<T>& v) : Vertices<T>(v), triangles_(3, kTrianglePageShift) {}

template <class T>
TriMesh<T>::TriMesh(int space, int size, int capacity, int growth)
    : Vertices<T>(space, checkedMeshSize(space, size), capacity, growth),
      triangles_(3, kTrianglePageShift) {}

template <class T>
TriMesh<T>::TriMesh(const std::string& fileName) : triangles_(3, kTrianglePageShift) {
  this->load(fileName);
}

// The copy starts with the original's triangles, normals and stars, so it answers star(i) and
// getNormal(i) as the original does.
template <class T>
TriMesh<T>::TriMesh(const TriMesh<T>& other)
    : Vertices<T>(other),
      triangles_(3, kTrianglePageShift),
      normals_(other.normals_),
      stars_(other.stars_) {
  triangles_.copyFrom(other.triangles_);
}

template <class T>
TriMesh<T>& TriMesh<T>::operator=(const TriMesh<T>& other) {
  this->assign(other);
  return *this;
}

template <class T>
TriMesh<T>::~TriMesh() = default;

// Self-assignment does nothing. The other mesh's triangles, normals and stars are copied into
// locals before anything here changes, and the vertices are assigned before those are swapped in;
// a VertexClient that is not a TriMesh leaves this mesh without triangles, normals or stars.
template <class T>
void TriMesh<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  const auto* mesh = dynamic_cast<const TriMesh<T>*>(&other);
  detail::RowBlocks<unsigned int> triangles(3, kTrianglePageShift);
  Vertices<T> normals;
  TriangleStars stars;
  if (mesh != nullptr) {
    triangles.copyFrom(mesh->triangles_);
    normals = mesh->normals_;
    stars = mesh->stars_;
  }
  Vertices<T>::assign(other);
  triangles_.swap(triangles);
  normals_ = normals;
  std::swap(stars_, stars);
}

template <class T>
ShapeType TriMesh<T>::getShapeType() const {
  return ShapeType::TriangleMesh;
}

// --- Triangles ---

template <class T>
void TriMesh<T>::addTriangle(unsigned int a, unsigned int b, unsigned int c) {
  const int t = triangles_.rows();
  triangles_.resize(t + 1);
  unsigned int* const row = triangles_.row(t);
  row[0] = a;
  row[1] = b;
  row[2] = c;
}

// Every triangle is checked, for three entries and corners below the vertex count, before the flat
// list is formed, so a refusal changes nothing.
template <class T>
void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>& triangles) {
  const auto n = static_cast<unsigned int>(this->getNumVertices());
  for (const Vector<unsigned int>& t : triangles)
    if (t.getSize() != 3 || t[0] >= n || t[1] >= n || t[2] >= n)
      throwError<UsageError>(
          "void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int> >&)", kOutOfRange);
  std::vector<unsigned int> corners;
  corners.reserve(3 * triangles.size());
  for (const Vector<unsigned int>& t : triangles)
    corners.insert(corners.end(), t.data(), t.data() + 3);
  setTriangles(corners);
}

// A corner count not divisible by three or any corner at or above the vertex count is refused
// first; triangle k takes corners 3k, 3k + 1 and 3k + 2. The rows and the sized stars are built in
// copies and swapped in only after both succeeded.
template <class T>
void TriMesh<T>::setTriangles(const std::vector<unsigned int>& corners) {
  const auto n = static_cast<unsigned int>(this->getNumVertices());
  if (corners.size() % 3 != 0 ||
      std::any_of(corners.begin(), corners.end(), [n](unsigned int v) { return v >= n; }))
    throwError<UsageError>("void TriMesh<T>::setTriangles(const std::vector<unsigned int>&)",
                           kOutOfRange);
  detail::RowBlocks<unsigned int> triangles(3, kTrianglePageShift);
  triangles.resize(static_cast<int>(corners.size() / 3));
  if (!corners.empty()) std::copy(corners.begin(), corners.end(), triangles.row(0));
  TriangleStars stars = stars_;
  stars.resize(n);
  stars.registerTriangles(corners, 0);
  triangles_.swap(triangles);
  std::swap(stars_, stars);
}

template <class T>
void TriMesh<T>::removeTriangle(unsigned int i) {
  const unsigned int m = getNumTriangles();
  if (i >= m)
    throwError<ValueError>("Vector< unsigned int > TriMesh<T>::removeTriangle(unsigned int i)",
                           "Wrong value for removing a Triangle");
  // Later rows move down one place and stars_.removeTriangle renumbers the star entries the same
  // way: with four triangles, removing 1 turns row 3 into row 2 and a star entry 3 into 2.
  for (unsigned int t = i; t + 1 < m; ++t)
    std::copy_n(corners(t + 1), 3, triangles_.row(static_cast<int>(t)));
  triangles_.resize(static_cast<int>(m - 1));
  stars_.removeTriangle(i);
}

template <class T>
const Vector<unsigned int>& TriMesh<T>::getTriangleIndexes(unsigned int i) const {
  if (i >= getNumTriangles())
    throwError<UsageError>("Vector<unsigned int>& TriMesh<T>::getTriangleIndexes(unsigned int)",
                           kOutOfRange);
  return triangles_.view(static_cast<int>(i));
}

// A view on this mesh's vertices, made from the three corner numbers of row i.
template <class T>
Triangle<T> TriMesh<T>::triangle(unsigned int i) const {
  if (i >= getNumTriangles())
    throwError<ValueError>("Vector< unsigned int > TriMesh<T>::triangle(const unsigned int i)",
                           "Wrong value for searching a Triangle");
  const unsigned int* t = corners(i);
  return Triangle<T>(*this, static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2]));
}

template <class T>
void TriMesh<T>::requireValidTriangles(const char* where) const {
  const auto n = static_cast<unsigned int>(this->getNumVertices());
  bool valid = true;
  // All runs are scanned without stopping early; a run of count 0 is skipped, so a mesh without
  // triangles passes even with no vertices. Needed because addTriangle stores corners unchecked.
  triangles_.forEachRun([n, &valid](int, int count, const unsigned int* numbers) {
    // The largest number of the run, a loop that vectorises.
    unsigned int largest = 0;
    for (long long k = 0; k < 3LL * count; ++k) largest = std::max(largest, numbers[k]);
    valid = valid && (count == 0 || largest < n);
  });
  if (!valid) throwError<UsageError>(where, kOutOfRange);
}

template <class T>
void TriMesh<T>::requireSpace3(const char* where) const {
  // An empty mesh passes whatever its space.
  if (this->getNumVertices() > 0 && this->getSpace() != 3) throwError<SizeError>(where, kSpace3);
}

// --- Vertices ---

template <class T>
void TriMesh<T>::append(const Vertices<T>& other) {
  Vertices<T>::append(other);
  // The appended vertices get empty star lists, keeping one list per vertex.
  stars_.resize(static_cast<std::size_t>(this->getNumVertices()));
}

template <class T>
void TriMesh<T>::setSize(unsigned int n) {
  Vertices<T>::setSize(static_cast<int>(n), true);
  // Lists of vertices at n and above are dropped; triangles are not touched, so one naming a
  // dropped vertex is caught by requireValidTriangles later.
  stars_.resize(n);
}

template <class T>
void TriMesh<T>::remove(unsigned int i) {
  if (i >= static_cast<unsigned int>(this->getNumVertices()))
    throwError<UsageError>("void TriMesh<T>::remove(unsigned int)", kOutOfRange);
  requireCurrentStar(i, "void TriMesh<T>::remove(unsigned int)");
  // A copy, since each removeTriangle below rewrites stars_.
  const std::vector<unsigned int> around = star(i);
  // Removed from the last entry back, so an earlier removal does not shift a number still to be
  // removed when the star ascends, as one registration leaves it; equal neighbouring entries, from
  // a triangle naming i twice, are removed once.
  for (auto t = around.rbegin(); t != around.rend(); ++t)
    if (t + 1 == around.rend() || *t != *(t + 1)) removeTriangle(*t);
  // The vertices above i move down one position: so do their numbers.
  for (unsigned int t = 0; t < getNumTriangles(); ++t) {
    unsigned int* const row = triangles_.row(static_cast<int>(t));
    for (int k = 0; k < 3; ++k)
      if (row[k] > i) --row[k];
  }
  // Lists hold triangle numbers, not vertex numbers, so dropping list i needs no renumbering of
  // the others; stars and normals may be shorter than the vertices, hence the guards.
  if (i < stars_.size()) stars_.erase(i);
  if (i < static_cast<unsigned int>(normals_.getNumVertices()))
    normals_.remove(static_cast<int>(i));
  // The vertex itself goes last, after every structure that indexes it has been brought down.
  Vertices<T>::remove(static_cast<int>(i));
}

// --- Normals and adjacency ---

template <class T>
void TriMesh<T>::faceNormal(unsigned int t, T* normal) const {
  // Faces have normals in space 3 only, whatever size the vertices were
  // given: the vector product's own refusal.
  if (this->getSpace() != 3)
    throwError<SizeError>("Vector vectorProduct(const Vector&) const",
                          "At least one vector have a size different from 3");
  const unsigned int* c = corners(t);
  if (this->getServer()->isUniform()) {
    // Every vertex has three coordinates: read in place, no vector made.
    detail::faceNormal(this->coordinates(static_cast<int>(c[0])),
                       this->coordinates(static_cast<int>(c[1])),
                       this->coordinates(static_cast<int>(c[2])), normal);
    detail::normalize(normal, 3);
    return;
  }
  const Vector<T>& a = (*this)[static_cast<int>(c[0])];
  const Vector<T>& b = (*this)[static_cast<int>(c[1])];
  const Vector<T>& e = (*this)[static_cast<int>(c[2])];
  if (!detail::allOfSize3(a, b, e)) {
    // The vector arithmetic's own errors; a result only in space 3.
    Vector<T> n = (b - a).vectorProduct(e - b);
    n.normalize();
    std::copy_n(n.data(), 3, normal);
    return;
  }
  detail::faceNormal(a.data(), b.data(), e.data(), normal);
  detail::normalize(normal, 3);
}

template <class T>
void TriMesh<T>::computeNormals() {
  requireValidTriangles("void TriMesh<T>::computeNormals()");
  const int n = this->getNumVertices();
  const int s = this->getSpace();
  // Computed aside, so that a refusal leaves the normals as they were (the
  // int mesh's refusal would otherwise leave zero normals to be saved). A
  // fresh server's vertices are zero.
  Vertices<T> normals(s, n, 0, 0);
  VertexServer<T>& sums = *normals.getServer();
  T normal[3];
  // Each face adds its unit normal to its three corners, so faces count equally whatever their
  // area: a corner shared by faces of normals (0, 0, 1) and (1, 0, 0) sums to (1, 0, 1), which the
  // final normalisation turns into (1, 0, 1) / sqrt 2.
  for (unsigned int t = 0; t < getNumTriangles(); ++t) {
    faceNormal(t, normal);
    for (int k = 0; k < 3; ++k) {
      // Space 3 here: a face of another space has failed in faceNormal.
      T* const sum = sums.coordinates(static_cast<int>(corners(t)[k]));
      for (int c = 0; c < 3; ++c) sum[c] = ElementArithmetic<T>::add(sum[c], normal[c]);
    }
  }
  // A vertex on no face reaches this step with a zero sum.
  for (int i = 0; i < n; ++i) detail::normalize(sums.coordinates(i), s);
  normals_ = normals;
}

template <class T>
void TriMesh<T>::smoothNormals(int passes) {
  // The stars are checked before computeNormals, so a refused call leaves the normals as they
  // were; passes below 1 only recompute the normals.
  if (passes >= 1) requireCurrentStars("void TriMesh<T>::smoothNormals(int)");
  computeNormals();
  if (passes < 1) return;
  const int n = this->getNumVertices();
  // The neighbour lists do not change between passes: one flat list.
  std::vector<std::size_t> first(static_cast<std::size_t>(n) + 1, 0);
  std::vector<unsigned int> around;
  std::vector<unsigned int> list;
  for (int i = 0; i < n; ++i) {
    neighboursInto(static_cast<unsigned int>(i), list);
    around.insert(around.end(), list.begin(), list.end());
    first[static_cast<std::size_t>(i) + 1] = around.size();
  }
  const auto s = static_cast<std::size_t>(this->getSpace());
  std::vector<T> previous(static_cast<std::size_t>(n) * s);
  for (int i = 0; i < n; ++i) std::copy_n(normals_.coordinates(i), s, previous.data() + i * s);
  std::vector<T> next(previous);
  // Each pass reads only previous and writes only next, so vertex order does not matter: own
  // normal (0, 0, 1) and one neighbour (1, 0, 0) give (1, 0, 1) / sqrt 2 after one pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 0; i < n; ++i) {
      T* const sum = next.data() + i * s;
      std::copy_n(previous.data() + i * s, s, sum);
      // A vertex without neighbours keeps its normal as it was, not renormalised.
      if (first[i] == first[i + 1]) continue;
      for (std::size_t m = first[i]; m < first[i + 1]; ++m) {
        const T* const term = previous.data() + around[m] * s;
        for (std::size_t c = 0; c < s; ++c) sum[c] = ElementArithmetic<T>::add(sum[c], term[c]);
      }
      detail::normalize(sum, static_cast<int>(s));
    }
    // After the swap previous holds the latest pass, which is what gets stored.
    previous.swap(next);
  }
  Vertices<T> smoothed(static_cast<int>(s), n, 0, 0);
  for (int i = 0; i < n; ++i) std::copy_n(previous.data() + i * s, s, smoothed.coordinates(i));
  normals_ = smoothed;
}

template <class T>
const Vector<T>& TriMesh<T>::getNormal(int i) const {
  // The range is that of normals_, which holds no vertices before computeNormals or a read that
  // sets them.
  if (i < 0 || i >= normals_.getNumVertices())
    throwError<UsageError>("Vector<T>& TriMesh<T>::getNormal(int)", kOutOfRange);
  return normals_[i];
}

template <class T>
void TriMesh<T>::setNormal(int i, const Vector<T>& v) {
  if (i < 0 || i >= normals_.getNumVertices())
    throwError<UsageError>("void TriMesh<T>::setNormal(int, const Vector<T>&)", kOutOfRange);
  // Stored as given, not normalised; write saves it as it is.
  normals_[i] = v;
}

template <class T>
std::vector<unsigned int> TriMesh<T>::star(unsigned int i) const {
  if (i >= static_cast<unsigned int>(this->getNumVertices()))
    throwError<UsageError>("std::vector<unsigned int> TriMesh<T>::star(unsigned int) const",
                           kOutOfRange);
  // A vertex beyond the sized lists has an empty star.
  return i < stars_.size() ? std::vector<unsigned int>(stars_.begin(i), stars_.end(i))
                           : std::vector<unsigned int>();
}

template <class T>
std::vector<unsigned int> TriMesh<T>::neighbours(unsigned int i) const {
  std::vector<unsigned int> result;
  neighboursInto(i, result);
  return result;
}

template <class T>
void TriMesh<T>::requireCurrentStar(unsigned int i, const char* where) const {
  // A vertex without a list passes; a list naming a triangle at or above the current count is
  // refused, since corners has no such row.
  if (i >= stars_.size()) return;
  const unsigned int m = getNumTriangles();
  if (std::any_of(stars_.begin(i), stars_.end(i), [m](unsigned int t) { return t >= m; }))
    throwError<UsageError>(where, kOutOfRange);
}

template <class T>
void TriMesh<T>::requireCurrentStars(const char* where) const {
  for (std::size_t i = 0; i < stars_.size(); ++i)
    requireCurrentStar(static_cast<unsigned int>(i), where);
}

template <class T>
void TriMesh<T>::neighboursInto(unsigned int i, std::vector<unsigned int>& result) const {
  if (i >= static_cast<unsigned int>(this->getNumVertices()))
    throwError<UsageError>("std::vector<unsigned int> TriMesh<T>::star(unsigned int) const",
                           kOutOfRange);
  requireCurrentStar(i, "std::vector<unsigned int> TriMesh<T>::neighbours(unsigned int) const");
  // Cleared first, so a reused vector holds only this vertex's neighbours.
  result.clear();
  if (i >= stars_.size()) return;
  for (const unsigned int* t = stars_.begin(i); t != stars_.end(i); ++t)
    for (int k = 0; k < 3; ++k)
      if (corners(*t)[k] != i) result.push_back(corners(*t)[k]);
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
}

// --- Measures and queries ---

template <class T>
T TriMesh<T>::volume() const {
  const char* const where = "T TriMesh<T>::volume() const";
  requireSpace3(where);
  requireValidTriangles(where);
  // Corners are taken relative to the centre of gravity; each determinant is the triple product a
  // . (b x e), six times the signed volume of the tetrahedron from that centre to the face, so a
  // closed mesh whose face normals point outward sums to a positive volume.
  const Vector<T> c = this->cog();
  // int determinants are formed and summed in 64 bits.
  using Wide = detail::Wide<T>;
  if constexpr (std::is_integral_v<T>) {
    // An empty mesh is refused as an empty sum is.
    if (getNumTriangles() == 0) Vector<T>().sum();
  }
  // Floating-point determinants are kept and summed by Vector<T>::sum; the int path only
  // accumulates exact, so its vector has size 0.
  Vector<T> determinants(std::is_integral_v<T> ? 0u : getNumTriangles());
  Wide exact = 0;
  for (unsigned int t = 0; t < getNumTriangles(); ++t) {
    Wide r[3][3];
    for (int k = 0; k < 3; ++k) {
      const T* v = this->coordinates(static_cast<int>(corners(t)[k]));
      for (int a = 0; a < 3; ++a) r[k][a] = static_cast<Wide>(v[a]) - static_cast<Wide>(c[a]);
    }
    const Wide(&a)[3] = r[0];
    const Wide(&b)[3] = r[1];
    const Wide(&e)[3] = r[2];
    const Wide determinant = a[0] * b[1] * e[2] - b[0] * a[1] * e[2] + e[0] * a[1] * b[2] -
                             e[0] * a[2] * b[1] + a[2] * b[0] * e[1] - a[0] * b[2] * e[1];
    if constexpr (std::is_integral_v<T>)
      exact += determinant;
    else
      determinants[static_cast<int>(t)] = determinant;
  }
  if constexpr (std::is_integral_v<T>)
    return static_cast<T>(exact / 6);
  else
    return determinants.sum() / T(6);
}

template <class T>
T TriMesh<T>::area() const {
  requireValidTriangles("T TriMesh<T>::area() const");
  T s = T(0);
  for (unsigned int f = 0; f < getNumTriangles(); ++f) {
    const unsigned int* t = corners(f);
    const Vector<T>& p0 = (*this)[static_cast<int>(t[0])];
    const Vector<T> u = (*this)[static_cast<int>(t[1])] - p0;
    const Vector<T> w = (*this)[static_cast<int>(t[2])] - p0;
    // |u x w| is twice the face's area: a right triangle with legs of 1 gives 1, so 0.5;
    // vectorProduct refuses a space other than 3.
    s += u.vectorProduct(w).norm();
  }
  return s * T(0.5);
}

template <class T>
T TriMesh<T>::equivalentRadius() const {
  if (this->getSpace() != 3)
    throwError<SizeError>("T TriMesh<T>::equivalentRadius() const", kSpace3);
  // Only the magnitude of the volume is used, so orientation does not matter. long double goes
  // through powl to keep its precision; the other types compute in double and convert back.
  const T v = volume();
  if constexpr (std::is_same_v<T, long double>) {
    return powl(std::abs(v) * 3 / 12.566370614359172, 0.3333333333333333);
  } else {
    return static_cast<T>(
        std::pow(std::abs(static_cast<double>(v)) * 3 / 12.566370614359172, 0.3333333333333333));
  }
}

template <class T>
bool TriMesh<T>::contains(const Vector<T>& p) const {
  if constexpr (std::is_integral_v<T>) {
    (void)p;
    refuseElementType<T>("bool TriMesh<int>::contains(const Vector<int>&) const");
  } else {
    const char* const where = "bool TriMesh<T>::contains(const Vector<T>&) const";
    requireSpace3(where);
    requireValidTriangles(where);
    const BoundingBox<T> box = this->boundingBox();
    // A point outside the vertices' bounding box is outside without any segment test, and a mesh
    // without faces contains nothing.
    if (!box.contains(p)) return false;
    if (getNumTriangles() == 0) return false;
    // Every triangle is a candidate; those whose box misses the segment's
    // are passed over here, straight from the flat stores, as the visit
    // would pass them over.
    const auto all = [this](const Vector<T>& low, const Vector<T>& high, const Vector<T>&,
                            auto visit) {
      T smallest[3];
      T largest[3];
      for (unsigned int t = 0; t < getNumTriangles(); ++t) {
        const unsigned int* c = corners(t);
        const T* const corner[3] = {this->coordinates(static_cast<int>(c[0])),
                                    this->coordinates(static_cast<int>(c[1])),
                                    this->coordinates(static_cast<int>(c[2]))};
        // visit returning false stops the enumeration; smallest and largest are scratch for the
        // face's box, and the third argument is not used here.
        if (detail::faceBoxMeets(corner, low.data(), high.data(), smallest, largest) && !visit(t))
          return;
      }
    };
    return detail::insideBySegments(*this, p, box, all);
  }
}

template <class T>
T TriMesh<T>::closestPoint(const Vector<T>& p, Vector<T>& q) const {
  if constexpr (std::is_integral_v<T>) {
    (void)p;
    (void)q;
    refuseElementType<T>("closestPoint(const Vectori&,Vectori&) const");
  } else {
    const char* const where = "T TriMesh<T>::closestPoint(const Vector<T>&, Vector<T>&) const";
    if (this->getNumVertices() == 0) throwError<SizeError>(where, "This shape contains no vertex");
    requireSpace3(where);
    requireValidTriangles(where);
    const Vector<T> point(p);
    // Seeded with vertex 0 and its distance; a face point replaces the best only when strictly
    // nearer, so on ties the earlier candidate stays.
    Vector<T> best = (*this)[0];
    T d = best.distance(point);
    Vector<T> r;
    // One Triangle view, retargeted to each face through setIndex, instead of one constructed per
    // face.
    Triangle<T> face(*this, 0, 0, 0);
    for (unsigned int f = 0; f < getNumTriangles(); ++f) {
      const unsigned int* t = corners(f);
      for (int c = 0; c < 3; ++c) face.setIndex(c, this->getIndex(static_cast<int>(t[c])));
      const T dt = face.closestPoint(point, r);
      if (dt < d) {
        d = dt;
        best = r;
      }
    }
    q = best;
    return d;
  }
}

// --- Text body and STL ---

template <class T>
void TriMesh<T>::write(std::ostream& os) const {
  const char* const where = "void TriMesh<T>::write(ostream&) const";
  detail::requireWritable(*this, where);
  requireValidTriangles(where);
  const int n = this->getNumVertices();
  const int s = this->getSpace();
  // Normals are written only when they cover every vertex in the mesh's space; otherwise the flag
  // is 0 and a floating-point read recomputes them.
  const bool withNormals = normals_.getNumVertices() == n && n > 0 && normals_.getSpace() == s &&
                           !normals_.hasShortVertex();
  detail::writeShapeBody<T>(
      os, where,
      [&](ShapeTextWriter<T>& out) {
        const auto spaced = [&out, s](const Vector<T>& v) {
          for (int k = 0; k < s; ++k) {
            out.number(v[k]);
            out.text(" ");
          }
          out.text("\n");
        };
        // Body order, which read expects: type code, space, vertex count, one line per vertex,
        // triangle count, one line per triangle, normals flag, then the normals when the flag is
        // 1.
        out.header(static_cast<int>(getShapeType()));
        out.header(s);
        out.header(n);
        for (int i = 0; i < n; ++i) spaced((*this)[i]);
        out.header(static_cast<int>(getNumTriangles()));
        // "a b c\n" formed in place: three 10-digit numbers at most.
        char line[40];
        for (unsigned int f = 0; f < getNumTriangles(); ++f) {
          const unsigned int* t = corners(f);
          char* end = line;
          for (int k = 0; k < 3; ++k) {
            // to_chars cannot run out of room: three 10-digit numbers, three separators and the
            // terminator need 34 of the 40 bytes.
            end = std::to_chars(end, line + sizeof line, t[k]).ptr;
            *end++ = k < 2 ? ' ' : '\n';
          }
          *end = '\0';
          out.text(line);
        }
        out.header(withNormals ? 1 : 0);
        if (withNormals)
          for (int i = 0; i < n; ++i) spaced(normals_[i]);
      },
      kCannotWrite);
}

template <class T>
int TriMesh<T>::read(std::istream& is) {
  ShapeTextReader in(is, kReadWhere);
  // Each item read turns a format failure into the body's own message.
  const auto item = [](const char* name, auto read) {
    try {
      return read();
    } catch (const FileFormatError&) {
      throwError<FileFormatError>(kReadWhere, std::string("Invalid triangle mesh body: ") + name);
    }
  };
  const auto refuse = [](const char* name) {
    throwError<FileFormatError>(kReadWhere, std::string("Invalid triangle mesh body: ") + name);
  };
  // Each value is checked right after it is read: the type code must be that of TriangleMesh and
  // the space 1 to 16.
  const int code = item("type code", [&] { return in.header(); });
  if (code != static_cast<int>(ShapeType::TriangleMesh)) refuse("type code");
  const int space = item("space", [&] { return in.header(); });
  if (space < 1 || space > 16) refuse("space");
  const int n = item("vertex count", [&] { return in.count(); });
  // A count must pass hasRoomFor before any storage is reserved from it.
  if (!in.hasRoomFor(static_cast<long long>(space) * n)) refuse("vertex count");
  // Nothing is sized from a count before its numbers were read.
  std::vector<T> coordinates;
  item("coordinate", [&] {
    in.coordinates(static_cast<long long>(space) * n, coordinates);
    return 0;
  });
  const int m = item("triangle count", [&] { return in.count(); });
  if (!in.hasRoomFor(3LL * m)) refuse("triangle count");
  std::vector<unsigned int> corners;
  corners.reserve(3 * static_cast<std::size_t>(m));
  for (long long c = 0; c < 3LL * m; ++c) {
    const int v = item("vertex number", [&] { return in.coordinate<int>(); });
    // Every corner is checked against the vertex count here, so the triangles built below need no
    // requireValidTriangles.
    if (v < 0 || v >= n) refuse("vertex number");
    corners.push_back(static_cast<unsigned int>(v));
  }
  const int flag = item("normals flag", [&] { return in.header(); });
  // An int mesh has no normals: it never writes any, and it cannot make
  // unit vectors of those a file holds.
  if ((flag != 0 && flag != 1) || (std::is_integral_v<T> && flag == 1)) refuse("normals flag");
  // Normals are computed only in space 3, where faces have them.
  if (std::is_floating_point_v<T> && flag == 0 && m > 0 && space != 3) refuse("space");
  std::vector<T> normals;
  if (flag == 1)
    item("normal", [&] {
      in.coordinates(static_cast<long long>(space) * n, normals);
      return 0;
    });

  // Everything is built in a fresh mesh; this mesh changes only after parsing and building
  // succeeded, so a malformed body leaves it as it was.
  TriMesh<T> fresh(space, n, 0, 0);
  for (int i = 0; i < n; ++i)
    std::copy_n(coordinates.begin() + static_cast<long long>(i) * space, space,
                fresh.coordinates(i));
  fresh.triangles_.resize(m);
  if (m > 0) std::copy(corners.begin(), corners.end(), fresh.triangles_.row(0));
  if (flag == 1) {
    fresh.normals_ = Vertices<T>(space, n, 0, 0);
    for (int i = 0; i < n; ++i) {
      T* const normal = fresh.normals_.coordinates(i);
      std::copy_n(normals.begin() + static_cast<long long>(i) * space, space, normal);
      // Normals from the file are stored as unit vectors.
      detail::normalize(normal, space);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    // Without normals in the file a floating-point mesh computes them; an int mesh keeps none.
    fresh.computeNormals();
  }
  fresh.stars_.resize(static_cast<std::size_t>(n));
  fresh.stars_.registerTriangles(corners, 0);
  // The base assignment takes the vertices only; triangles and stars are swapped in rather than
  // copied.
  Vertices<T>::assign(fresh);
  triangles_.swap(fresh.triangles_);
  normals_ = fresh.normals_;
  std::swap(stars_, fresh.stars_);
  // The type code read, that of TriangleMesh.
  return code;
}

template <class T>
void TriMesh<T>::export2AsciiSTL(std::ostream& os) const {
  const char* const where = "void TriMesh<T>::export2AsciiSTL(ostream&) const";
  requireValidTriangles(where);
  const std::string name = solidName(this->getName());
  // A stream failure while the body runs becomes FileWriteError "Cannot write to file".
  detail::writeShapeBody<T>(
      os, where,
      [&](ShapeTextWriter<T>& out) {
        const auto triple = [&out](const char* head, const T* v) {
          out.text(head);
          for (int k = 0; k < 3; ++k) {
            out.text(" ");
            out.number(v[k]);
          }
          out.text("\n");
        };
        out.text(("solid " + name + "\n").c_str());
        T normal[3];
        for (unsigned int t = 0; t < getNumTriangles(); ++t) {
          // faceNormal gives the unit normal and refuses a space other than 3 with the vector
          // product's SizeError.
          faceNormal(t, normal);
          // A zero component prints as 0, never as -0.
          for (T& c : normal) c = ElementArithmetic<T>::add(c, T(0));
          triple("  facet normal", normal);
          out.text("    outer loop\n");
          for (int k = 0; k < 3; ++k)
            triple("      vertex", (*this)[static_cast<int>(corners(t)[k])].data());
          out.text("    endloop\n  endfacet\n");
        }
        out.text(("endsolid " + name + "\n").c_str());
      },
      kCannotWrite);
}

template <class T>
void TriMesh<T>::export2AsciiSTL(const std::string& fileName) const {
  const char* const where = "void TriMesh<T>::export2AsciiSTL(const string&) const";
  // The STL text goes to a temporary file that replaces fileName only when complete, so on failure
  // an existing file stays.
  detail::writeShapeFile(fileName, where, "Cannot write file", "Cannot open file for writing",
                         [this](std::ostream& os) { export2AsciiSTL(os); });
}

// One explicit instantiation per element type that VELDRA_SHAPE_TYPES lists.
#define VELDRA_INSTANTIATE(T) template class TriMesh<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
