// QuadMesh<T>: construction, caps, level insertion with the width rule,
// vertex-wise sums, matching, means, variance and colour meshes, and the
// conversion into triangle meshes.
#include "geometry/quadmesh.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <type_traits>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/fileformaterror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "geometry/colormap.h"
#include "geometry/shapeinterpolation.h"
#include "geometry/trimesh.h"
#include "geometry/wide.h"

namespace {

const char* const kCurveSize = "Curve size is not constant along the curve stack";
const char* const kMeshDimensions = "Incompatible mesh dimensions";
const char* const kIntUndefined = "Method undefined for type 'int'";

// The number of levels of a cap.
constexpr int kCapLevels = 10;

// Whether every level of the stack holds `width` vertices.
template <class T>
bool keepsWidth(const VertexStack<T>& stack, int width) {
  // An empty stack keeps any width. Every level is checked, level 0 included, so callers pass
  // level 0's vertex count to test that all levels are equal.
  for (int l = 0; l < stack.getHeight(); ++l)
    if (stack[l].getNumVertices() != width) return false;
  return true;
}

}  // namespace

// --- Construction and assignment ---

template <class T>
QuadMesh<T>::QuadMesh() = default;

// No width check is needed here, because the base constructor builds every level with the same
// width.
template <class T>
QuadMesh<T>::QuadMesh(int space, int height, int width, int capacity, int growth, bool open)
    : CurveStack<T>(space, height, width, capacity, growth, open) {}

template <class T>
QuadMesh<T>::QuadMesh(const CurveStack<T>& stack) : CurveStack<T>(stack) {
  // A stack of zero or one level always fits its own width, so only taller stacks are scanned. On
  // a throw the already built CurveStack base is destroyed by the language; no cap exists yet.
  if (this->getHeight() > 1 && !keepsWidth(*this, getWidth()))
    throwError<SizeError>("QuadMesh<T>::QuadMesh(const Curvestack<T>&)", kCurveSize);
}

template <class T>
QuadMesh<T>::QuadMesh(const std::string& fileName) {
  this->load(fileName);
}

template <class T>
QuadMesh<T>::QuadMesh(const QuadMesh<T>& other) : CurveStack<T>(other) {
  // The base copy shares the servers, and the caps become new objects entered in this mesh's
  // extension set. colors_ stays null, so a copy never carries a colour mesh.
  copyCapsOf(other);
}

template <class T>
QuadMesh<T>& QuadMesh<T>::operator=(const QuadMesh<T>& other) {
  // Self-assignment returns at once. Otherwise destroyCaps below would remove the very caps about
  // to be copied.
  if (&other == this) return *this;
  // The copies exist before anything of this mesh changes.
  QuadMesh<T> copy(other);
  // This calls the virtual assign, i.e. QuadMesh::assign, so the colour mesh is dropped here when
  // the other's height or width differ.
  this->assign(other);
  // The old caps are cleared first because copyCapsOf only fills slots for caps the source has. A
  // source without caps therefore leaves this mesh with none.
  destroyCaps();
  copyCapsOf(copy);
  return *this;
}

template <class T>
QuadMesh<T>::~QuadMesh() {
  destroyCaps();
}

template <class T>
void QuadMesh<T>::copyCapsOf(const QuadMesh<T>& other) {
  // Both copies are made before either slot is touched, so a copy that throws leaves this mesh's
  // caps as they were.
  std::unique_ptr<QuadMesh<T>> begin =
      other.beginCap_ != nullptr ? std::make_unique<QuadMesh<T>>(*other.beginCap_) : nullptr;
  std::unique_ptr<QuadMesh<T>> end =
      other.endCap_ != nullptr ? std::make_unique<QuadMesh<T>>(*other.endCap_) : nullptr;
  if (begin != nullptr) adoptCap(beginCap_, std::move(begin));
  if (end != nullptr) adoptCap(endCap_, std::move(end));
}

template <class T>
void QuadMesh<T>::assign(const VertexClient<T>& other) {
  CurveStack<T>::assign(other);
  // Levels and flag come from the base. The caps are left untouched, and only a colour mesh that
  // no longer fits is dropped.
  dropStaleColors();
}

template <class T>
void QuadMesh<T>::dropStaleColors() {
  // The colour mesh survives only when both dimensions still match. For example, a 4 x 8 mesh
  // assigned a 4 x 6 one loses it.
  if (colors_ != nullptr &&
      (colors_->getHeight() != this->getHeight() || colors_->getWidth() != getWidth()))
    colors_.reset();
}

template <class T>
void QuadMesh<T>::detach() {
  // The caps get storage of their own as well; the colour mesh is its own object and is not
  // touched.
  CurveStack<T>::detach();
  if (beginCap_ != nullptr) beginCap_->detach();
  if (endCap_ != nullptr) endCap_->detach();
}

template <class T>
std::unique_ptr<Shape<T>> QuadMesh<T>::clone() const {
  return std::make_unique<QuadMesh<T>>(*this);
}

template <class T>
ShapeType QuadMesh<T>::getShapeType() const {
  return this->isOpen() ? ShapeType::OpenQuadMesh : ShapeType::ClosedQuadMesh;
}

template <class T>
int QuadMesh<T>::read(std::istream& is) {
  // The body is read into a temporary stack, so a failing read or a failed width check leaves this
  // mesh, its caps and its colours unchanged.
  CurveStack<T> levels;
  const int code = levels.read(is);
  if (levels.getHeight() > 1 && !keepsWidth(levels, levels[0].getNumVertices()))
    throwError<FileFormatError>("int QuadMesh<T>::read(istream&)", kCurveSize);
  // The base assign is called directly rather than the override, so the colour rule is applied
  // explicitly two lines below.
  CurveStack<T>::assign(levels);
  this->setOpen(code == static_cast<int>(ShapeType::OpenQuadMesh));
  dropStaleColors();
  return code;
}

template <class T>
int QuadMesh<T>::getWidth() const {
  // Level 0 defines the width; a mesh without levels has width 0.
  return this->getHeight() > 0 ? this->curveAt(0).getNumVertices() : 0;
}

// --- Sums ---

template <class T>
void QuadMesh<T>::requireSummable(const QuadMesh<T>& other, const char* where,
                                  bool subtract) const {
  // The height check lies outside the try, so its SizeError keeps its type. The mismatches found
  // below are passed through relayError with `where` instead.
  if (other.getHeight() != this->getHeight())
    throwError<SizeError>(where, "Incompatible mesh heights");
  try {
    for (int l = 0; l < this->getHeight(); ++l) {
      const Curve<T>& a = this->curveAt(l);
      const Curve<T>& b = other.curveAt(l);
      // Each level pair is checked with the shape and vector sums' own messages. Because every
      // pair is checked before combine, no level is changed before a later pair fails.
      if (a.getShapeType() != b.getShapeType() || a.getSpace() != b.getSpace() ||
          a.getNumVertices() != b.getNumVertices())
        throwError<UsageError>(subtract ? "void Shape<T>::operator-=(const Shape&)"
                                        : "void Shape<T>::operator+=(const Shape&)",
                               subtract ? "Shapes are not compatible for subtraction"
                                        : "Shapes are not compatible for addition");
      for (int j = 0; j < a.getNumVertices(); ++j)
        if (a[j].getSize() != b[j].getSize())
          throwError<SizeError>(subtract ? "void Vector<T>::operator-=(const Vector&)"
                                         : "void Vector<T>::operator+=(const Vector&)",
                                "Incompatible vector dimensions");
    }
    // Only pairs of caps are checked recursively; each recursion relays its own errors too. A cap
    // without a partner is destroyed in combine, so it needs no check.
    if (beginCap_ != nullptr && other.beginCap_ != nullptr)
      beginCap_->requireSummable(*other.beginCap_, where, subtract);
    if (endCap_ != nullptr && other.endCap_ != nullptr)
      endCap_->requireSummable(*other.endCap_, where, subtract);
  } catch (Exception& e) {
    relayError(e, where);
  }
}

template <class T>
void QuadMesh<T>::combine(const QuadMesh<T>& other, bool subtract) {
  // This runs only after requireSummable, so the per-level sums are not expected to throw part
  // way.
  for (int l = 0; l < this->getHeight(); ++l) {
    if (subtract) {
      this->curveAt(l) -= other.curveAt(l);
    } else {
      this->curveAt(l) += other.curveAt(l);
    }
  }
  // A cap of this mesh is summed with the other's cap or destroyed. A cap that only the other mesh
  // has is ignored.
  if (beginCap_ != nullptr) {
    if (other.beginCap_ != nullptr) {
      beginCap_->combine(*other.beginCap_, subtract);
    } else {
      destroyBeginCap();
    }
  }
  if (endCap_ != nullptr) {
    if (other.endCap_ != nullptr) {
      endCap_->combine(*other.endCap_, subtract);
    } else {
      destroyEndCap();
    }
  }
}

template <class T>
void QuadMesh<T>::operator+=(const Shape<T>& other) {
  // A reference dynamic_cast throws std::bad_cast when the shape is not a quad mesh, before any
  // check runs.
  const auto& mesh = dynamic_cast<const QuadMesh<T>&>(other);
  requireSummable(mesh, "void QuadMesh<T>::operator+=(const QuadMesh&)", false);
  combine(mesh, false);
}

template <class T>
void QuadMesh<T>::operator-=(const Shape<T>& other) {
  const auto& mesh = dynamic_cast<const QuadMesh<T>&>(other);
  requireSummable(mesh, "void QuadMesh<T>::operator-=(const QuadMesh&)", true);
  combine(mesh, true);
}

// --- Levels ---

template <class T>
void QuadMesh<T>::requireLevel(const Curve<T>& curve, const char* where) const {
  // A mesh with no level accepts a curve of any size, and that curve then fixes the width.
  if (this->getHeight() > 0 && curve.getNumVertices() != getWidth())
    throwError<SizeError>(where, "Incompatible curve size");
  // The closure is checked here, with the curve stack's message, so a mismatch throws before a cap
  // is destroyed.
  if (curve.isOpen() != this->isOpen())
    throwError<TypeError>("void CurveStack<T>::insert(...)", "Closure mismatch");
}

template <class T>
void QuadMesh<T>::prepend(const Curve<T>& curve) {
  requireLevel(curve, "void QuadMesh<T>::prepend(const Curve<T>&)");
  // A new level 0 makes the begin cap stale, so it goes after the checks and before the base
  // inserts the copy.
  destroyBeginCap();
  CurveStack<T>::prepend(curve);
}

template <class T>
void QuadMesh<T>::append(const Curve<T>& curve) {
  requireLevel(curve, "void QuadMesh<T>::append(const Curve<T>&)");
  destroyEndCap();
  CurveStack<T>::append(curve);
}

template <class T>
void QuadMesh<T>::insert(int index, const Curve<T>& curve) {
  const char* const where = "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)";
  requireLevel(curve, where);
  // Index height is allowed and means an append. For a height of 5, index 5 destroys the end cap,
  // index 0 the begin cap, and index 2 neither.
  if (index < 0 || index > this->getHeight()) throwError<UsageError>(where, "Index out of range");
  if (index == 0) destroyBeginCap();
  // On an empty mesh, index 0 equals the height, so both lines run and both caps go.
  if (index == this->getHeight()) destroyEndCap();
  CurveStack<T>::insert(index, curve);
}

// --- Caps ---

template <class T>
void QuadMesh<T>::fillCap(const Curve<T>& contour, QuadMesh<T>& cap) {
  if constexpr (std::is_integral_v<T>) {
    (void)contour;
    (void)cap;
    throwError<TypeError>("void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)",
                          kIntUndefined);
  } else {
    const Vector<T> c = contour.cog();
    const int n = contour.getNumVertices();
    // The innermost ring, on storage of its own.
    Curve<T> tip(contour.getSpace(), n, 0, 0, contour.isOpen());
    for (int j = 0; j < n; ++j) tip[j] = contour[j];
    // The ring is moved to the origin, shrunk to 1 % and moved back onto c, giving a tiny copy of
    // the contour about its centre of gravity.
    tip.center();
    tip *= T(0.01);
    tip.translate(c);
    ShapeInterpolation<T> interpolation;
    interpolation.setSourceShape(contour);
    interpolation.setTargetShape(tip);
    // The cap's own height sets the ring count. With fewer than two levels, index levels - 1 would
    // not be a distinct tip level.
    const int levels = cap.getHeight();
    cap.curveAt(0) = contour;
    cap.curveAt(levels - 1) = tip;
    for (int k = 1; k < levels - 1; ++k) {
      // For L = 10 and k = 1, t = 1 - sqrt(8/9) = 0.0572. For k = 8, t = 1 - sqrt(1/9) = 0.6667.
      // The steps in t grow towards the tip.
      const double t = 1.0 - std::sqrt(static_cast<double>(levels - 1 - k) / (levels - 1));
      interpolation.apply(static_cast<T>(t), cap.curveAt(k));
    }
    cap.detach();
  }
}

template <class T>
void QuadMesh<T>::buildCap(const Curve<T>& contour, QuadMesh<T>& cap) {
  fillCap(contour, cap);
  // The extension set gets the cap without ownership (false); the caller keeps the cap object
  // alive.
  this->getExtensions()->addShape(&cap, false);
}

template <class T>
void QuadMesh<T>::adoptCap(std::unique_ptr<QuadMesh<T>>& slot, std::unique_ptr<QuadMesh<T>> cap) {
  // The old cap leaves the set before it is deleted, then the new one enters, so the set never
  // lists a deleted cap.
  destroyCap(slot);
  slot = std::move(cap);
  this->getExtensions()->addShape(slot.get(), false);
}

template <class T>
void QuadMesh<T>::destroyCap(std::unique_ptr<QuadMesh<T>>& slot) {
  if (slot == nullptr) return;
  // The cap leaves the extension set before reset deletes it.
  this->getExtensions()->removeShape(slot.get());
  slot.reset();
}

template <class T>
void QuadMesh<T>::rebuildCap(std::unique_ptr<QuadMesh<T>>& slot, bool begin, const char* where) {
  // The empty check comes before the open check, so an empty open mesh throws too.
  if (this->getHeight() == 0) throwError<SizeError>(where, "This mesh contains no contour");
  // Open meshes get no cap, and an existing cap stays where it is.
  if (this->isOpen()) return;
  auto cap = std::make_unique<QuadMesh<T>>(this->getSpace(), kCapLevels, getWidth(), 0, 0, false);
  // The rings are filled before adoptCap, so a throw from fillCap leaves the old cap in its slot.
  fillCap(this->curveAt(begin ? 0 : this->getHeight() - 1), *cap);
  adoptCap(slot, std::move(cap));
}

template <class T>
void QuadMesh<T>::buildBeginCap() {
  rebuildCap(beginCap_, true, "void QuadMesh<T>::buildBeginCap()");
}

template <class T>
void QuadMesh<T>::buildEndCap() {
  rebuildCap(endCap_, false, "void QuadMesh<T>::buildEndCap()");
}

template <class T>
void QuadMesh<T>::buildCaps() {
  buildBeginCap();
  buildEndCap();
}

template <class T>
void QuadMesh<T>::destroyBeginCap() {
  destroyCap(beginCap_);
}

template <class T>
void QuadMesh<T>::destroyEndCap() {
  destroyCap(endCap_);
}

template <class T>
void QuadMesh<T>::destroyCaps() {
  destroyBeginCap();
  destroyEndCap();
}

// --- Whole grids ---

template <class T>
unsigned int QuadMesh<T>::findMatch(const QuadMesh<T>& other) const {
  const int h = this->getHeight();
  const int w = getWidth();
  // Both grids must be full h x w rectangles, because the flattened indexing below assumes w
  // vertices per level.
  if (other.getHeight() != h || other.getWidth() != w || !keepsWidth(*this, w) ||
      !keepsWidth(other, w))
    throwError<SizeError>("unsigned int QuadMesh::findMatch(const QuadMesh&) const",
                          kMeshDimensions);
  if (this->isOpen() || other.isOpen())
    throwError<TypeError>("unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const",
                          "Cannot match open meshes");
  // With width 0 or 1, shift 0 is the only candidate.
  if (w < 2) return 0;
  // The grids as rows of d coordinates, (i, j) at i * w + j.
  const int d = this->getSpace();
  std::vector<T> p(static_cast<std::size_t>(h) * w * d);
  std::vector<T> q(p.size());
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      const Vector<T>& a = this->curveAt(i)[j];
      const Vector<T>& b = other.curveAt(i)[j];
      // Each vertex must hold exactly `space` coordinates, because the flat rows take d values per
      // vertex.
      if (a.getSize() != d || b.getSize() != d)
        throwError<SizeError>("T Vector<T>::scalarProduct(const Vector&) const",
                              "The two vectors have different sizes");
      const std::size_t at = (static_cast<std::size_t>(i) * w + j) * d;
      for (int k = 0; k < d; ++k) {
        p[at + k] = a[k];
        q[at + k] = b[k];
      }
    }
  }
  // Each scalar product is formed in T, from component 0, before it joins
  // the score.
  const auto score = [&](int s) {
    detail::Wide<T> sum = 0;
    for (int i = 0; i < h; ++i) {
      const T* const pl = p.data() + static_cast<std::size_t>(i) * w * d;
      const T* const ql = q.data() + static_cast<std::size_t>(i) * w * d;
      for (int j = 0; j < w; ++j) {
        // The shift wraps cyclically; for w = 4, s = 3 and j = 2, vertex (2 + 3) % 4 = 1 is used.
        const T* const a = pl + static_cast<std::size_t>((j + s) % w) * d;
        const T* const b = ql + static_cast<std::size_t>(j) * d;
        T dot = T(0);
        for (int k = 0; k < d; ++k) dot += a[k] * b[k];
        sum += static_cast<detail::Wide<T>>(dot);
      }
    }
    return sum;
  };
  detail::Wide<T> best = score(0);
  unsigned int shift = 0;
  for (int s = 1; s < w; ++s) {
    const detail::Wide<T> candidate = score(s);
    // The strict comparison keeps the earliest shift on ties, and s = 0 wins when every score is
    // equal.
    if (candidate > best) {
      best = candidate;
      shift = static_cast<unsigned int>(s);
    }
  }
  return shift;
}

template <class T>
unsigned int QuadMesh<T>::match(const QuadMesh<T>& other) {
  const unsigned int s = findMatch(other);
  // findMatch throws before any level is renumbered. The caps and the colour mesh get the same
  // shift so that they stay aligned with the grid.
  for (int l = 0; l < this->getHeight(); ++l) this->curveAt(l).setOrigin(static_cast<int>(s));
  for (QuadMesh<T>* cap : {beginCap_.get(), endCap_.get()})
    if (cap != nullptr)
      for (int l = 0; l < cap->getHeight(); ++l) cap->curveAt(l).setOrigin(static_cast<int>(s));
  if (colors_ != nullptr)
    for (int l = 0; l < colors_->getHeight(); ++l) (*colors_)[l].setOrigin(static_cast<int>(s));
  return s;
}

template <class T>
std::unique_ptr<QuadMesh<T>> QuadMesh<T>::mean(const std::vector<const QuadMesh<T>*>& meshes) {
  auto result = std::make_unique<QuadMesh<T>>();
  if (meshes.empty()) return result;
  *result = *meshes[0];
  result->detach();
  try {
    for (std::size_t k = 1; k < meshes.size(); ++k) *result += *meshes[k];
  } catch (Exception& e) {
    relayError(e, "QuadMesh<T> QuadMesh<T>::mean(...)");
  }
  *result /= static_cast<T>(meshes.size());
  return result;
}

template <class T>
Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh<T>& mean,
                                   const std::vector<const QuadMesh<T>*>& meshes) {
  const char* const where =
      "Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh<T>&, const std::vector<const "
      "QuadMesh<T>*>&)";
  if (meshes.empty()) throwError<SizeError>(where, "No mesh given");
  const int h = mean.getHeight();
  const int w = mean.getWidth();
  if (!keepsWidth(mean, w)) throwError<SizeError>(where, kMeshDimensions);
  // Meshes may have more levels or longer levels than `mean`; only the first h levels and w
  // vertices are read.
  for (const QuadMesh<T>* mesh : meshes) {
    if (mesh->getHeight() < h || mesh->getSpace() != mean.getSpace())
      throwError<SizeError>(where, kMeshDimensions);
    for (int i = 0; i < h; ++i)
      if (mesh->curveAt(i).getNumVertices() < w) throwError<SizeError>(where, kMeshDimensions);
  }
  Matrix<T> result(static_cast<unsigned int>(h), static_cast<unsigned int>(w));
  result.setZeros();
  for (const QuadMesh<T>* mesh : meshes)
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) result(i, j) += mesh->curveAt(i)[j].sdistance(mean.curveAt(i)[j]);
  const T n = static_cast<T>(meshes.size());
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) result(i, j) /= n;
  return result;
}

template <class T>
QuadMesh<int> QuadMesh<T>::closestPointMap(const QuadMesh<T>& other) const {
  // The QuadMesh<int> constructor from a curve stack applies the width check to the map.
  return QuadMesh<int>(CurveStack<T>::closestPointMap(other));
}

// --- Colours ---

template <class T>
void QuadMesh<T>::setVertexColors(std::unique_ptr<QuadMesh<int>>&& colors) {
  // The check comes before the move, so on a throw the caller's pointer still owns its colour mesh
  // and colors_ is unchanged.
  if (colors != nullptr &&
      (colors->getHeight() != this->getHeight() || colors->getWidth() != getWidth()))
    throwError<SizeError>("void QuadMesh<T>::setVertexColors(...)",
                          "Incompatible color array dimensions");
  colors_ = std::move(colors);
}

template <class T>
std::unique_ptr<QuadMesh<int>> QuadMesh<T>::buildVertexColors(const Matrix<T>& values,
                                                              const Colormap& colormap) {
  // Indices run 0 .. 255, so every table needs 256 entries.
  if (colormap.getSize() < 256)
    throwError<SizeError>(
        "QuadMesh<int>* QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)",
        "Colormap has fewer than 256 cells");
  const T mx = values.max().max();
  const T mn = values.min().min();
  const T r = mx - mn;
  const int rows = values.getSize1();
  const int columns = values.getSize2();
  auto colors = std::make_unique<QuadMesh<int>>(3, rows, columns, 0, 0, false);
  for (int i = 0; i < rows; ++i) {
    Curve<int>& level = (*colors)[i];
    for (int j = 0; j < columns; ++j) {
      const T v = values(i, j);
      int index = 0;
      if (v < mn) {
        index = 0;
      } else if (v > mx) {
        index = 255;
      } else if (r != T(0) && v == v) {
        if constexpr (std::is_integral_v<T>) {
          // The integer quotient is 0 below the maximum; for example, mn = 2, mx = 6 and v = 5
          // give (3 / 4) x 255 = 0.
          index = static_cast<int>((v - mn) / r * 255);
        } else {
          // In floating point, the same values give floor(0.75 x 255) = floor(191.25) = 191. The
          // clamp that follows keeps rounding results inside 0 .. 255.
          const T scaled = std::floor((v - mn) / r * T(255));
          index = scaled > T(255) ? 255 : (scaled > T(0) ? static_cast<int>(scaled) : 0);
        }
      }
      level[j][0] = colormap.getRed()[index];
      level[j][1] = colormap.getGreen()[index];
      level[j][2] = colormap.getBlue()[index];
    }
  }
  return colors;
}

// --- Caps into the grid, triangles ---

template <class T>
void QuadMesh<T>::extendToCaps() {
  if (beginCap_ != nullptr) {
    // Level 0 of a cap is the contour copied in by fillCap, so it is removed before the cap's
    // rings join the mesh.
    beginCap_->remove(0u);
    // The begin cap is reversed so its innermost ring becomes the new level 0 and its outermost
    // ring lies next to the old first level.
    beginCap_->reverse();
    // The stack overload is the inherited one, which does not apply the width rule.
    this->prepend(static_cast<const VertexStack<T>&>(*beginCap_));
  }
  if (endCap_ != nullptr) {
    endCap_->remove(0u);
    this->append(static_cast<const VertexStack<T>&>(*endCap_));
  }
  destroyCaps();
}

namespace {

// The grid's vertices and band triangles into a new mesh; the fans that
// close the innermost rings when `fans`.
template <class T>
std::unique_ptr<TriMesh<T>> gridTriangles(const CurveStack<T>& grid, int h, int w, bool fans) {
  const char* const where = "TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const";
  if (!keepsWidth(grid, w)) throwError<SizeError>(where, kCurveSize);
  // Space is checked only when there are vertices, so an empty grid yields an empty triangle mesh.
  if (h * w > 0 && grid.getSpace() != 3) throwError<SizeError>(where, "Mesh space must be 3");
  auto mesh = std::make_unique<TriMesh<T>>(3, h * w, 0, 0);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) (*mesh)[i * w + j] = grid[i][j];
  if (h < 2) return mesh;
  const auto u = [](int v) { return static_cast<unsigned int>(v); };
  for (int i = 1; i < h; ++i) {
    const int b = (i - 1) * w;
    // There are w - 1 quadrilaterals per band. For w = 4 and i = 1, a runs 0 .. 2, giving (0, 1,
    // 4) and (4, 1, 5) first.
    for (int a = b; a <= b + w - 2; ++a) {
      mesh->addTriangle(u(a), u(a + 1), u(a + w));
      mesh->addTriangle(u(a + w), u(a + 1), u(a + w + 1));
    }
    if (!grid.isOpen()) {
      // The closing quadrilateral joins column w - 1 to column 0; for w = 4 it gives (3, 0, 7) and
      // (7, 0, 4).
      const int a = b + w - 1;
      const int f = b;
      mesh->addTriangle(u(a), u(f), u(a + w));
      mesh->addTriangle(u(a + w), u(f), u(f + w));
    }
  }
  if (fans) {
    // Each ring edge is used by the band beside it in one direction and
    // by the fan in the other.
    const int top = (h - 1) * w;
    // Each fan has w - 2 triangles. For w = 4, the first ring gets (0, 2, 1) and (0, 3, 2), and
    // the top ring gets the opposite order.
    for (int k = 1; k + 1 < w; ++k) mesh->addTriangle(0u, u(k + 1), u(k));
    for (int k = 1; k + 1 < w; ++k) mesh->addTriangle(u(top), u(top + k), u(top + k + 1));
  }
  return mesh;
}

}  // namespace

template <class T>
std::unique_ptr<TriMesh<T>> QuadMesh<T>::toTriMesh(bool closed) const {
  if constexpr (std::is_integral_v<T>) {
    (void)closed;
    throwError<TypeError>("TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const", kIntUndefined);
  } else {
    // Unclosed requests, open meshes and empty meshes are triangulated as bare grids, so the caps
    // play no part.
    if (!closed || this->isOpen() || this->getHeight() == 0)
      return gridTriangles(*this, this->getHeight(), getWidth(), false);
    // All work happens on a detached copy, so this mesh and its caps stay unchanged by the cap
    // building and extension.
    QuadMesh<T> surface(*this);
    surface.detach();
    if (!surface.hasBeginCap()) surface.buildBeginCap();
    if (!surface.hasEndCap()) surface.buildEndCap();
    // The copy's existing or newly built caps become levels. The fans then close the two innermost
    // rings.
    surface.extendToCaps();
    return gridTriangles(surface, surface.getHeight(), surface.getWidth(), true);
  }
}

// Explicit instantiation of QuadMesh for each type that VELDRA_SHAPE_TYPES hands to this macro.
#define VELDRA_INSTANTIATE(T) template class QuadMesh<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
