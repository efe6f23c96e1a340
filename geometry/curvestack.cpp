// CurveStack<T>: construction, the level invariant, the branching test,
// resampling into quad meshes, re-slicing, the resampling error, the
// optimal grid search and the deformation stack of two shapes.
#include "geometry/curvestack.h"

#include <climits>
#include <cmath>
#include <istream>
#include <type_traits>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "geometry/boundingbox.h"
#include "geometry/constvertexiterator.h"
#include "geometry/edge.h"
#include "geometry/kdtree.h"
#include "geometry/quadmesh.h"

namespace {

// The UsageError message of every level-range check below: level() and both insert overloads throw
// it.
const char* const kLevelOutOfRange = "Index out of range";

// The most vertices a grid search may ask for.
constexpr long long kMaxGridVertices = 1LL << 24;

// Rejects a negative space, height or width, and a grid of more than INT_MAX vertices. The product
// is formed in 64 bits so the check itself cannot overflow: 50000 x 50000 gives 2.5e9 and throws
// SizeError "Invalid size" before anything is allocated.
void requireGridSize(int space, int height, int width, const char* where) {
  if (space < 0 || height < 0 || width < 0 ||
      static_cast<long long>(height) * static_cast<long long>(width) > INT_MAX)
    throwError<SizeError>(where, "Invalid size");
}

}  // namespace

// --- Construction and assignment ---

template <class T>
CurveStack<T>::CurveStack() : open_(false) {}

// The flag starts closed; read() sets it from the type code it returns.
template <class T>
CurveStack<T>::CurveStack(const std::string& fileName) : open_(false) {
  this->load(fileName);
}

// Builds one server of height x width vertices. Level l lists server vertices l * width .. l *
// width + width - 1, so the grid is row by row: with width 3, level 1 holds entries 3, 4, 5. A
// capacity or growth below 1 becomes the vertex count.
template <class T>
CurveStack<T>::CurveStack(int space, int height, int width, int capacity, int growth, bool open)
    : open_(open) {
  requireGridSize(space, height, width, "CurveStack<T>::CurveStack(int, int, int, int, int, bool)");
  const int size = height * width;
  // holder only creates the server; the stack and each level are then attached to it with
  // setServer.
  VertexClient<T> holder(space, size, capacity < 1 ? size : capacity, growth < 1 ? size : growth);
  VertexServer<T>& server = *holder.getServer();
  this->setServer(server);
  for (int l = 0; l < height; ++l) {
    std::unique_ptr<Vertices<T>> level = newLevel();
    level->setServer(server);
    level->setSize(width, true);
    for (int j = 0; j < width; ++j) level->setIndex(j, l * width + j);
    this->insertLevel(static_cast<unsigned int>(l), std::move(level));
  }
}

// Shares the source's server when it has one. Each level is a Curve<T> from newLevel that takes
// the source level's entries.
template <class T>
CurveStack<T>::CurveStack(const VertexStack<T>& stack, bool open) : open_(open) {
  if (stack.getServer() != nullptr)
    this->setServer(const_cast<VertexServer<T>&>(*stack.getServer()));
  for (int l = 0; l < stack.getHeight(); ++l) {
    std::unique_ptr<Vertices<T>> level = newLevel();
    // The point-list part only: the source levels need not be curves.
    level->Vertices<T>::assign(stack[l]);
    this->insertLevel(static_cast<unsigned int>(l), std::move(level));
  }
  // Applies the flag to the stack and to every level it now holds.
  setOpen(open);
}

// open_ is copied before assign because newLevel() reads it, so the copied levels are made with
// the source's flag.
template <class T>
CurveStack<T>::CurveStack(const CurveStack<T>& other) : VertexStack<T>(), open_(other.open_) {
  // Here, unlike in the base's copy constructor, newLevel() makes curves.
  CurveStack<T>::assign(other);
}

// Goes through the virtual assign, so self-assignment is a no-op.
template <class T>
CurveStack<T>& CurveStack<T>::operator=(const CurveStack<T>& other) {
  this->assign(other);
  return *this;
}

template <class T>
CurveStack<T>::~CurveStack() = default;

// Returns at once on self-assignment. A client that is not a CurveStack<T> throws std::bad_cast
// from the cast, before any level changes. The stack's own flag is taken after the levels.
template <class T>
void CurveStack<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  const auto& stack = dynamic_cast<const CurveStack<T>&>(other);
  // Each new level is a curve assigned from the source level, flag
  // included.
  VertexStack<T>::assign(stack);
  open_ = stack.open_;
}

template <class T>
std::unique_ptr<Shape<T>> CurveStack<T>::clone() const {
  // A full copy through the copy constructor: the levels are curves with this stack's flag.
  return std::make_unique<CurveStack<T>>(*this);
}

template <class T>
ShapeType CurveStack<T>::getShapeType() const {
  // The type code follows the flag, as Curve<T>'s does.
  return open_ ? ShapeType::OpenCurveStack : ShapeType::ClosedCurveStack;
}

template <class T>
int CurveStack<T>::read(std::istream& is) {
  const int code = VertexStack<T>::read(is);
  // Open exactly when the code is OpenCurveStack; any other accepted code gives a closed stack.
  // setOpen also re-flags every level just read.
  setOpen(code == static_cast<int>(ShapeType::OpenCurveStack));
  return code;
}

template <class T>
std::unique_ptr<Vertices<T>> CurveStack<T>::newLevel() const {
  // The constructors here make their levels through this, so every level is a Curve<T> carrying
  // the stack's flag. curveAt's dynamic_cast depends on that.
  auto level = std::make_unique<Curve<T>>();
  level->setOpen(open_);
  return level;
}

template <class T>
void CurveStack<T>::setOpen(bool open) {
  // The stack flag and every level's flag are kept equal; insert refuses curves that would break
  // this.
  open_ = open;
  for (int l = 0; l < this->getHeight(); ++l) curveAt(l).setOpen(open);
}

// --- Levels ---

template <class T>
Curve<T>& CurveStack<T>::curveAt(int i) {
  // No range check, unlike level(). A level that is not a Curve<T> throws std::bad_cast.
  return dynamic_cast<Curve<T>&>(VertexStack<T>::operator[](i));
}

template <class T>
const Curve<T>& CurveStack<T>::curveAt(int i) const {
  return dynamic_cast<const Curve<T>&>(VertexStack<T>::operator[](i));
}

template <class T>
Curve<T>& CurveStack<T>::level(int i) {
  // Valid levels are 0 .. height - 1. On an empty stack getFirstCurve and getLastCurve (level(-1))
  // both throw here.
  if (i < 0 || i >= this->getHeight())
    throwError<UsageError>("Curve<T>& CurveStack<T>::level(int)", kLevelOutOfRange);
  return curveAt(i);
}

template <class T>
const Curve<T>& CurveStack<T>::level(int i) const {
  if (i < 0 || i >= this->getHeight())
    throwError<UsageError>("const Curve<T>& CurveStack<T>::level(int) const", kLevelOutOfRange);
  return curveAt(i);
}

template <class T>
Curve<T>& CurveStack<T>::getFirstCurve() {
  return level(0);
}

template <class T>
const Curve<T>& CurveStack<T>::getFirstCurve() const {
  return level(0);
}

template <class T>
Curve<T>& CurveStack<T>::getLastCurve() {
  return level(this->getHeight() - 1);
}

template <class T>
const Curve<T>& CurveStack<T>::getLastCurve() const {
  return level(this->getHeight() - 1);
}

template <class T>
void CurveStack<T>::insert(int i, const Vertices<T>& curve) {
  // The cast comes first, so a point list that is not a curve throws std::bad_cast before the
  // range and flag checks. Position i may equal the height, which appends.
  const char* const where = "void CurveStack<T>::insert(...)";
  const auto& source = dynamic_cast<const Curve<T>&>(curve);
  if (i < 0 || i > this->getHeight()) throwError<UsageError>(where, kLevelOutOfRange);
  if (source.isOpen() != open_) throwError<TypeError>(where, "Closure mismatch");
  std::unique_ptr<Vertices<T>> level = newLevel();
  *level = source;
  this->insertLevel(static_cast<unsigned int>(i), std::move(level));
}

template <class T>
void CurveStack<T>::insert(unsigned int i, const Vertices<T>& curve) {
  // Checked while still unsigned, so a value above INT_MAX throws instead of turning negative in
  // the cast.
  if (i > static_cast<unsigned int>(this->getHeight()))
    throwError<UsageError>("void CurveStack<T>::insert(...)", kLevelOutOfRange);
  insert(static_cast<int>(i), curve);
}

template <class T>
void CurveStack<T>::append(const Vertices<T>& curve) {
  insert(this->getHeight(), curve);
}

template <class T>
void CurveStack<T>::prepend(const Vertices<T>& curve) {
  insert(0, curve);
}

template <class T>
T CurveStack<T>::levelZ(int i) const {
  // Coordinate 2 of the level's vertex 0, unchecked: the level needs a vertex of at least three
  // coordinates.
  return curveAt(i)[0][2];
}

// Only vertex 0 of each level is looked at. The first loop runs to the end before levelZ is
// called, so levelZ never reads a missing vertex or z. Example: level heights 0, 1, 1 branch at
// level 2.
template <class T>
bool CurveStack<T>::isBranching() const {
  const int h = this->getHeight();
  for (int l = 0; l < h; ++l) {
    const Curve<T>& c = curveAt(l);
    if (c.getNumVertices() == 0 || c[0].getSize() < 3) return true;
  }
  for (int l = 1; l < h; ++l)
    if (levelZ(l) == levelZ(l - 1)) return true;
  return false;
}

// --- Quad meshes ---

template <class T>
void CurveStack<T>::resample(QuadMesh<T>& mesh) const {
  const char* const where = "void CurveStack<T>::resample(QuadMesh<T>&) const";
  const int n = this->getHeight();
  const int w = mesh.getWidth();
  // getWidth() and getHeight() are read from the mesh as given; it is not rebuilt.
  if (n == 0 || w == 0) throwError<UsageError>(where, "The shape is empty");
  // The columns are written through the mesh's own server.
  for (int k = 0; k < mesh.getHeight(); ++k)
    if (mesh.VertexStack<T>::operator[](k).getServer() != mesh.getServer() ||
        mesh.VertexStack<T>::operator[](k).getNumVertices() != w)
      throwError<UsageError>(where, "The mesh's levels must share its server and width");
  // From here on the mesh is written. First every level is resampled to w vertices in a scratch
  // grid, leaving this stack untouched. Then each column of n scratch vertices is resampled into
  // the mesh's h levels.
  mesh.setOpen(open_);

  // In this stack's space with w vertices per level, so the closed-level resampling
  // (resamplePolygon) fits the target and does not rebuild it.
  CurveStack<T> working(this->getSpace(), n, w, 0, 0, open_);
  for (int i = 0; i < n; ++i) {
    curveAt(i).resample(working.curveAt(i));
    // Rotating an open level would join its end to its start.
    if (i > 0 && !open_) working.curveAt(i).match(working.curveAt(i - 1));
  }

  // input and output are views re-pointed at each column. input shares the scratch server and
  // output the mesh's server.
  const int h = mesh.getHeight();
  Curve<T> input;
  input.setServer(*working.getServer());
  input.setSize(n, true);
  // Open, so each column is resampled as a polyline: mesh level 0 and the last mesh level keep the
  // first and last scratch levels exactly.
  input.setOpen(true);
  Curve<T> output;
  output.setServer(*mesh.getServer());
  output.setSize(h, true);
  for (int j = 0; j < w; ++j) {
    for (int i = 0; i < n; ++i) input.setIndex(i, working.curveAt(i).getIndex(j));
    for (int k = 0; k < h; ++k) output.setIndex(k, mesh.curveAt(k).getIndex(j));
    // The target takes input's open flag and is a polyline, which is never rebuilt. The new
    // coordinates therefore land in the mesh's server in place.
    input.resample(output);
  }
}

template <class T>
std::unique_ptr<QuadMesh<T>> CurveStack<T>::resample(int height, int width) const {
  auto mesh = std::make_unique<QuadMesh<T>>(this->getSpace(), height, width, 0, 0, open_);
  resample(*mesh);
  return mesh;
}

template <class T>
std::unique_ptr<QuadMesh<T>> CurveStack<T>::interpolate(const QuadMesh<T>& mesh) const {
  const int n = this->getHeight();
  const int h = mesh.getHeight();
  // Width is only read from a mesh with levels.
  const int w = h > 0 ? mesh.getWidth() : 0;
  auto result = std::make_unique<QuadMesh<T>>(3, n, w, 0, 0, mesh.isOpen());
  if (n == 0 || w == 0) return result;
  if constexpr (std::is_integral_v<T>) {
    refuseElementType<T>("int Edge<int>::intersects(...)");
  } else {
    const int last = h - 1;
    Edge<T> edge(3);
    const Vector<T> normal{T(0), T(0), T(1)};
    const auto zOf = [&mesh](int m, int j) { return mesh.curveAt(m)[j][2]; };
    // Whether mesh levels m - 1 and m enclose z in column j.
    const auto brackets = [&zOf](int m, int j, T z) {
      // z lies between the two heights, ends included: heights 1 and 3 with z = 2 give (1)(-1) <=
      // 0, while z = 4 gives 3 > 0.
      return !((z - zOf(m - 1, j)) * (z - zOf(m, j)) > T(0));
    };
    // k is carried across columns and levels so that rising columns are searched from the last
    // hit. Example: column heights 0, 1, 2, 3 and z = 2.5 move k from 1 to 3, and levels 2 and 3
    // enclose z.
    int k = 1;
    for (int i = 0; i < n; ++i) {
      const T z = levelZ(i);
      Curve<T>& out = result->curveAt(i);
      for (int j = 0; j < w; ++j) {
        if (h == 1) {
          out[j] = mesh.curveAt(0)[j];
          continue;
        }
        if (k > 1 && zOf(k - 1, j) > z) {
          while (k > 1 && zOf(k - 1, j) > z) --k;
        } else {
          while (k < last && z > zOf(k, j)) ++k;
        }
        // The carried search assumes columns rising in z; otherwise the
        // column's first enclosing pair serves this vertex only.
        int m = k;
        if (!brackets(m, j, z)) {
          m = 1;
          while (m <= last && !brackets(m, j, z)) ++m;
          if (m > last) {
            // No pair encloses z: the mesh level 0 or last-level vertex with the nearer height is
            // copied, level 0 on a tie.
            const bool first = std::abs(z - zOf(0, j)) <= std::abs(z - zOf(last, j));
            out[j] = mesh.curveAt(first ? 0 : last)[j];
            continue;
          }
        }
        edge[0] = mesh.curveAt(m - 1)[j];
        edge[1] = mesh.curveAt(m)[j];
        // The segment from mesh level m - 1 to level m in column j is passed to
        // Edge<T>::intersects with the normal (0, 0, 1) and z. Its point goes into out[j].
        edge.intersects(normal, z, out[j]);
      }
    }
  }
  return result;
}

template <class T>
Vector<T> CurveStack<T>::resamplingError(const QuadMesh<T>& mesh) const {
  if constexpr (std::is_integral_v<T>) {
    (void)mesh;
    throw TypeError();
  } else {
    // Each entry is the largest distance from a level's vertices to the nearest vertex anywhere in
    // the mesh sliced at the stack's level heights.
    std::unique_ptr<QuadMesh<T>> sliced = interpolate(mesh);
    KDTree<T> tree;
    tree.setShape(*sliced);
    tree.build();
    const int n = this->getHeight();
    Vector<T> errors(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) {
      const Curve<T>& c = curveAt(i);
      Vector<T> d(static_cast<unsigned int>(c.getNumVertices()));
      for (int v = 0; v < c.getNumVertices(); ++v) d[v] = c[v].sdistance(tree.nearestVertex(c[v]));
      errors[i] = d.max();
    }
    // The roots are taken after the maxima: the largest squared distance is the square of the
    // largest distance, so n roots suffice.
    for (int i = 0; i < n; ++i) errors[i] = std::sqrt(errors[i]);
    return errors;
  }
}

template <class T>
CurveStack<int> CurveStack<T>::closestPointMap(const CurveStack<T>& other) const {
  return CurveStack<int>(VertexStack<T>::closestPointMap(other), false);
}

template <class T>
T CurveStack<T>::trialError(unsigned int h, unsigned int w) const {
  // The worst level's error for a trial mesh of h levels and w columns.
  return resamplingError(*resample(static_cast<int>(h), static_cast<int>(w))).max();
}

template <class T>
unsigned int CurveStack<T>::heightFor(T zext, const Curve<T>& level, unsigned int w) const {
  // The height whose level spacing matches the sample spacing. Example: zext 10 and spacing 0.5
  // give 20. The value is capped so that h * w <= 2^24, with a floor of 2 (1 for a stack of one
  // level). A zero spacing or non-finite quotient keeps the level count. Callers pass w of at
  // least 3, so vertex 1 exists.
  const Curve<T> sampled = level.resample(static_cast<int>(w));
  const T spacing = sampled[0].distance(sampled[1]);
  const long long levels = this->getHeight();
  // Single precision for the float stack, double for the others.
  using Quotient = std::conditional_t<std::is_same_v<T, float>, float, double>;
  const Quotient q = static_cast<Quotient>(zext) / static_cast<Quotient>(spacing);
  long long h = levels;
  if (spacing != T(0) && std::isfinite(q)) {
    const Quotient largest = static_cast<Quotient>(kMaxGridVertices / w);
    h = static_cast<long long>(std::nearbyint(q < largest ? q : largest));
  }
  if (h < (levels >= 2 ? 2 : 1)) h = levels >= 2 ? 2 : 1;
  return static_cast<unsigned int>(h);
}

template <class T>
T CurveStack<T>::optimalResampling(T maxError, unsigned int& height, unsigned int& width) const {
  // The negated test also rejects NaN.
  if (!(maxError > T(0)))
    throwError<UsageError>(
        "T CurveStack<T>::optimalResampling(T, unsigned int&, unsigned int&) const",
        "Error bound must be positive");
  const int levels = this->getHeight();
  int reference = 0;
  unsigned int w = 3;
  for (int l = 0; l < levels; ++l) {
    const int count = curveAt(l).getNumVertices();
    if (count > 3 && static_cast<unsigned int>(count) > w) {
      reference = l;
      w = static_cast<unsigned int>(count);
    }
  }
  // Without a level of more than 3 vertices the first counts: ties keep the
  // first largest level above.
  const T zext = this->boundingBox().width(2);
  height = heightFor(zext, level(reference), w);
  // Widths start at the largest level count above 3, and both dimensions double while the error
  // exceeds the bound. The search stops with the current error once the next grid would pass 2^24
  // vertices.
  unsigned int lo = 3;
  T e = trialError(height, w);
  while (e > maxError) {
    // 4 h w is the vertex count of the doubled grid, formed in 64 bits. Example: h = 1024 and w =
    // 4096 give exactly 2^24, which still doubles.
    if (4LL * height * w > kMaxGridVertices) {
      width = w;
      return e;
    }
    lo = w;
    w *= 2;
    height *= 2;
    e = trialError(height, w);
  }
  unsigned int hi = w;
  // The first width already met the bound with w = 3 (no level above 3 vertices), so no bisection
  // runs.
  if (hi <= lo) {
    width = 3;
    return e;
  }
  const Curve<T>& first = level(0);
  // Bisects the width. hi always has an error below the bound (or at it, when hi is the first
  // width to meet it); lo is above the bound or a width never tried. Heights come from level 0
  // here. An exact hit returns at once.
  while (hi - lo > 1) {
    const unsigned int mid = (lo + hi) / 2;
    width = mid;
    height = heightFor(zext, first, mid);
    e = trialError(height, mid);
    if (e < maxError) {
      hi = mid;
    } else if (e > maxError) {
      lo = mid;
    } else {
      return e;
    }
  }
  // lo may exceed the bound. Of the two ends the lower error wins, and lo wins a tie.
  width = lo;
  height = heightFor(zext, first, lo);
  const T eLo = trialError(height, lo);
  const unsigned int hHi = heightFor(zext, first, hi);
  const T eHi = trialError(hHi, hi);
  if (eLo > eHi) {
    height = hHi;
    width = hi;
    return eHi;
  }
  return eLo;
}

// --- The deformation stack of Shape<T> ---

template <class T>
CurveStack<T> Shape<T>::deformations(const Shape<T>& target) const {
  // Both shapes need the same space and size, else SizeError before anything is built.
  const int d = getSpace();
  const int n = getSize();
  if (target.getSpace() != d || target.getSize() != n)
    throwError<SizeError>("CurveStack<T> Shape<T>::deformations(const Shape<T>&) const",
                          "Space or size mismatch between shapes");
  // One open level per vertex, each of two vertices: this shape's vertex l, then the target's
  // vertex l.
  CurveStack<T> result(d, n, 2, 0, 0, true);
  ConstVertexIterator<T> moved(target);
  int l = 0;
  // Both iterators advance together; equal sizes keep moved on the same vertex.
  for (ConstVertexIterator<T> it(*this); it.current() != nullptr; it++, moved++, ++l) {
    Curve<T>& level = result.level(l);
    level[0] = *it.current();
    level[1] = *moved.current();
  }
  return result;
}

// Instantiates the stack, and the deformations member of Shape<T> defined in this file, for each
// shape type.
#define VELDRA_INSTANTIATE(T)   \
  template class CurveStack<T>; \
  template CurveStack<T> Shape<T>::deformations(const Shape<T>&) const;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
