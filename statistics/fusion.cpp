// Fusion<T>: the sets and their records, the principal-axes alignment, the
// warpings onto a target, and the error measures and colour maps.
#include "statistics/fusion.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/colormap.h"
#include "geometry/shapemotion.h"
#include "geometry/vertexstack.h"
#include "numex/roundhalfup.h"
#include "statistics/ownedshapeset.h"
#include "statistics/polynomialwarp.h"
#include "statistics/thinplatesplinewarp3d.h"

namespace {

// Message thrown for a null entry of a set.
const char* const kNullEntry = "Null entry in shape set";

// The levels of the quad meshes of the set, in order, caps left out.
template <class T>
VertexStack<T> meshLevels(const ShapeSet<T>& set, const char* where) {
  // Appends each entry's levels in entry order. A null entry throws UsageError; an entry that is
  // not a QuadMesh throws std::bad_cast from the reference dynamic_cast.
  VertexStack<T> levels;
  for (int i = 0; i < set.getSize(); ++i) {
    if (set[i] == nullptr) throwError<UsageError>(where, kNullEntry);
    levels.append(dynamic_cast<const QuadMesh<T>&>(*set[i]));
  }
  return levels;
}

// The colour index of x on the scale from lo, scale being 1 / (hi - lo).
template <class T>
int colourIndex(T x, T lo, T scale) {
  // Example: lo 0, scale 1/10 and x 5 give 127.5, rounded half up to 128; values outside [lo, hi]
  // clamp to 0 or 255.
  return std::clamp(roundHalfUp(static_cast<double>((x - lo) * scale * T(255))), 0, 255);
}

}  // namespace

template <class T>
Fusion<T>::Fusion() = default;

template <class T>
Fusion<T>::~Fusion() = default;

template <class T>
void Fusion<T>::addShapeSet(ShapeSet<T>* set) {
  // A null set is refused before any list changes.
  if (set == nullptr)
    throwError<UsageError>("void Fusion<T>::addShapeSet(ShapeSet<T>*)", "Null shape set");
  // The set, its matrix (identity), its reference set and its offsets (zero, one per reference
  // entry) share one index across the four lists.
  ShapeSet<T> references = set->referenceShapeSet();
  Vector<int> offsets(static_cast<unsigned int>(references.getSize()));
  offsets.setZeros();
  SquareMatrix<T> identity;
  identity.setIdentity(4);
  shapeSets_.push_back(set);
  buildCorrespondences();
  transformMatrices_.push_back(identity);
  referenceSets_.push_back(references);
  offsets_.push_back(offsets);
}

template <class T>
void Fusion<T>::removeShapeSet(ShapeSet<T>* set) {
  // An absent set leaves the lists as they are, though the pairs are rebuilt anyway. The same
  // index k is erased from all four parallel lists.
  const auto found = std::find(shapeSets_.begin(), shapeSets_.end(), set);
  if (found != shapeSets_.end()) {
    const auto k = found - shapeSets_.begin();
    shapeSets_.erase(found);
    transformMatrices_.erase(transformMatrices_.begin() + k);
    offsets_.erase(offsets_.begin() + k);
    referenceSets_.erase(referenceSets_.begin() + k);
  }
  buildCorrespondences();
}

template <class T>
void Fusion<T>::buildCorrespondences() {
  const int n = getSize();
  // One entry per pair i < j, in row order: 3 sets give (0,1), (0,2), (1,2). Entries already
  // present are reused, with only their indexes set.
  correspondences_.resize(static_cast<std::size_t>(n) * (n - 1) / 2);
  std::size_t k = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j, ++k) {
      correspondences_[k].setFirstShapeSet(static_cast<unsigned int>(i));
      correspondences_[k].setSecondShapeSet(static_cast<unsigned int>(j));
    }
  }
}

template <class T>
void Fusion<T>::combineOffsets(unsigned int i, const Vector<int>& v) {
  requireIndex(i, "void Fusion<T>::combineOffsets(unsigned int, const Vector<int>&)");
  offsets_[i] += v;
}

template <class T>
void Fusion<T>::combineTransformMatrix(unsigned int i, const SquareMatrix<T>& m) {
  requireIndex(i, "void Fusion<T>::combineTransformMatrix(unsigned int, const SquareMatrix<T>&)");
  // Only a 4x4 matrix is accepted, and the refusal uses the matrix product's error text.
  if (m.getSize() != 4)
    throwError<SizeError>("Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                          "The dimensions of the two matrices are not compatible");
  // Left multiplication: m acts after every transform already combined for set i.
  transformMatrices_[i] = SquareMatrix<T>(m * transformMatrices_[i]);
}

template <class T>
void Fusion<T>::combineTransformMatrix(unsigned int i, const Vector<T>& translation,
                                       const SquareMatrix<T>& rotation) {
  const char* const where =
      "void Fusion<T>::combineTransformMatrix(unsigned int, const Vector<T>&, const "
      "SquareMatrix<T>&)";
  requireIndex(i, where);
  // In homogeneous form, the rotation fills the top-left block and the translation the last
  // column, so h x = rotation x + translation.
  SquareMatrix<T> h;
  h.setIdentity(4);
  h.paste(0, 0, rotation);
  if (translation.getSize() < 3) throwError<SizeError>(where, "Incompatible vector dimensions");
  for (int k = 0; k < 3; ++k) h(k, 3) = translation[k];
  transformMatrices_[i] = SquareMatrix<T>(h * transformMatrices_[i]);
}

template <class T>
void Fusion<T>::patAlignment() {
  for (int i = 0; i < getSize(); ++i) {
    Vector<T> translation;
    SquareMatrix<T> rotation;
    referenceSets_[static_cast<std::size_t>(i)].computePAT(translation, rotation);
    // Passing rotation * translation as the translation makes the matrix record R(x + t):
    // translation first, then rotation.
    combineTransformMatrix(static_cast<unsigned int>(i), rotation * translation, rotation);
    ShapeSet<T>& set = *shapeSets_[static_cast<std::size_t>(i)];
    // Null entries are skipped; every other entry is moved with the same translation and rotation.
    for (int e = 0; e < set.getSize(); ++e)
      if (set[e] != nullptr) moveWithExtensions(*set[e], translation, rotation);
  }
}

template <class T>
void Fusion<T>::polynomialWarping(const ShapeSet<T>& target, int degree) {
  warpOnto(
      target,
      [degree] {
        auto warp = std::make_unique<PolynomialWarp<T>>();
        warp->setDegree(degree);
        return std::unique_ptr<ShapeWarp<T>>(std::move(warp));
      },
      true, "void Fusion<T>::polynomialWarping(const ShapeSet<T>&, int)");
}

template <class T>
void Fusion<T>::tpsWarping(const ShapeSet<T>& target) {
  warpOnto(
      target,
      [] { return std::unique_ptr<ShapeWarp<T>>(std::make_unique<ThinPlateSplineWarp3D<T>>()); },
      false, "void Fusion<T>::tpsWarping(const ShapeSet<T>&)");
}

template <class T>
void Fusion<T>::warpOnto(const ShapeSet<T>& target,
                         const std::function<std::unique_ptr<ShapeWarp<T>>()>& makeWarp,
                         bool notify, const char* where) {
  // One progress step for the target's levels and one per set: with 3 sets, steps is 4 and set i
  // reports i + 2.
  const unsigned int steps = static_cast<unsigned int>(getSize() + 1);
  if (notify) this->notifyStarted("");
  const VertexStack<T> targetPoints = meshLevels(target, where);
  if (notify) this->notifyProgressed(1, steps);
  for (int i = 0; i < getSize(); ++i) {
    ShapeSet<T>& references = referenceSets_[static_cast<std::size_t>(i)];
    // matchSurfaces changes the stored reference set itself, so its effect carries over to later
    // warps.
    references.matchSurfaces(target);
    const VertexStack<T> sourcePoints = meshLevels(references, where);
    const std::unique_ptr<ShapeWarp<T>> warp = makeWarp();
    // Each set gets a fresh warp, fitted from its reference levels onto the target's, then applied
    // to every non-null entry of the set.
    warp->fit(sourcePoints, targetPoints);
    ShapeSet<T>& set = *shapeSets_[static_cast<std::size_t>(i)];
    for (int e = 0; e < set.getSize(); ++e)
      if (set[e] != nullptr) warp->apply(*set[e]);
    if (notify) this->notifyProgressed(static_cast<unsigned int>(i + 2), steps);
    // Cancellation is checked after each set even without notices; it skips the remaining sets and
    // sends no finished notice.
    if (this->isCanceled()) {
      this->notifyCanceled("");
      return;
    }
  }
  if (notify) this->notifyFinished("");
}

template <class T>
void Fusion<T>::computeGlobalRegistrationError(bool match) {
  // With no sets, nothing is appended to distances_.
  if (shapeSets_.empty()) return;
  const int n = getSize();
  // Every pair is read at each entry of set 0.
  for (const ShapeSet<T>* set : shapeSets_)
    if (set->getSize() < shapeSets_[0]->getSize())
      throwError<SizeError>("void Fusion<T>::computeGlobalRegistrationError(bool)",
                            "The other set has fewer entries than this set");
  // With match, sets 1 onward are compared as matched clones owned by copies, while set 0 is
  // compared as it is. compared keeps shapeSets_ indexes, so the pair indexes apply to it.
  std::vector<detail::OwnedShapeSet<T>> copies;
  std::vector<const ShapeSet<T>*> compared{shapeSets_[0]};
  for (int i = 1; i < n; ++i) {
    if (match) {
      copies.emplace_back(shapeSets_[static_cast<std::size_t>(i)]->clone().release());
      copies.back()->matchSurfaces(*shapeSets_[0]);
      compared.push_back(copies.back().get());
    } else {
      compared.push_back(shapeSets_[static_cast<std::size_t>(i)]);
    }
  }
  std::vector<std::vector<Matrix<T>>> distances;
  for (const ShapeSetCorrespondence<T>& pair : correspondences_)
    distances.push_back(
        compared[pair.getFirstShapeSet()]->sdistance(*compared[pair.getSecondShapeSet()]));
  // The clones are needed only for the distances and are freed here.
  copies.clear();

  const ShapeSet<T>& first = *shapeSets_[0];
  const T pairs = static_cast<T>(correspondences_.size());
  T count = T(0);
  T total = T(0);
  // Only entries of set 0 that are quad meshes count. Their sizes add to count, and for each such
  // entry the distance sums over all pairs, averaged over the pairs, add to total. Each call
  // appends sqrt(total / count).
  for (int s = 0; s < first.getSize(); ++s) {
    if (dynamic_cast<const QuadMesh<T>*>(first[s]) == nullptr) continue;
    count += static_cast<T>(first[s]->getSize());
    T pairSum = T(0);
    for (const std::vector<Matrix<T>>& pair : distances)
      pairSum += pair[static_cast<std::size_t>(s)].sum().sum();
    total += pairSum / pairs;
  }
  distances_.push_back(std::sqrt(total / count));
}

template <class T>
std::vector<Matrix<T>> Fusion<T>::computeNormalizationError() const {
  const detail::OwnedShapeSet<T> mean(new ShapeSet<T>(ShapeSet<T>::computeMean(shapeSets_)));
  std::vector<Matrix<T>> maps;
  for (int s = 0; s < mean->getSize(); ++s) {
    const auto* meanMesh = dynamic_cast<const QuadMesh<T>*>((*mean)[s]);
    // An entry whose mean is not a quad mesh keeps its place with an empty map, so maps stays
    // indexed like the entries.
    if (meanMesh == nullptr) {
      maps.emplace_back();
      continue;
    }
    std::vector<const QuadMesh<T>*> meshes;
    for (const ShapeSet<T>* set : shapeSets_)
      if (const auto* mesh = dynamic_cast<const QuadMesh<T>*>((*set)[s])) meshes.push_back(mesh);
    Matrix<T> map = QuadMesh<T>::varianceMap(*meanMesh, meshes);
    // Taking the square root of each cell turns the variance into a standard deviation.
    for (int l = 0; l < map.getSize1(); ++l)
      for (int c = 0; c < map.getSize2(); ++c) map(l, c) = std::sqrt(map(l, c));
    maps.push_back(std::move(map));
  }
  return maps;
}

template <class T>
std::vector<QuadMesh<int>> Fusion<T>::computeColorMaps(const std::vector<Matrix<T>>& maps) const {
  const Colormap colours = Colormap::cold2Hot(256);
  std::vector<QuadMesh<int>> meshes;
  for (const Matrix<T>& map : maps) {
    const int rows = map.getSize1();
    const int columns = map.getSize2();
    // An empty map keeps its place with an empty mesh.
    if (rows == 0 || columns == 0) {
      meshes.emplace_back(0, 0, 0, 0, 0, true);
      continue;
    }
    QuadMesh<int> mesh(3, rows, columns, 0, 0, true);
    const T lo = map.min().min();
    const T hi = map.max().max();
    const T range = hi - lo;
    // A constant map, or one whose range is not finite, is not scaled and is painted with colour
    // 0.
    const bool scaled = range != T(0) && std::isfinite(range);
    const T scale = T(1) / range;
    T clipped = hi;
    T clippedScale = scale;
    if (scaled) {
      // Histogram of the non-NaN cells over 256 bins spanning the full range.
      std::vector<int> counts(256, 0);
      for (int l = 0; l < rows; ++l)
        for (int c = 0; c < columns; ++c)
          if (!std::isnan(map(l, c)))
            ++counts[static_cast<std::size_t>(colourIndex(map(l, c), lo, scale))];
      // The limit is 95% of all cells, NaN cells included; if the non-NaN cells never pass it,
      // clipped stays at hi.
      const T limit = static_cast<T>(static_cast<double>(rows) * columns * 0.95);
      int running = 0;
      for (int b = 0; b < 256; ++b) {
        running += counts[static_cast<std::size_t>(b)];
        if (running > limit) {
          // The lowest bin alone past the limit would paint everything hot.
          if (b > 0) {
            // From bin b upward, values take the hottest colour, and the rest spread over the
            // whole scale. With lo 0, hi 255 and b 50, clipped is 50 and x = 25 gets index 128.
            clipped = lo + range / T(255) * static_cast<T>(b);
            clippedScale = T(1) / (clipped - lo);
          }
          break;
        }
      }
    }
    for (int l = 0; l < rows; ++l) {
      for (int c = 0; c < columns; ++c) {
        const T x = map(l, c);
        // A value at or above clipped takes colour 255; NaN cells and unscaled maps take colour 0.
        int index = 255;
        if (!scaled || std::isnan(x)) {
          index = 0;
        } else if (x < clipped) {
          index = colourIndex(x, lo, clippedScale);
        }
        mesh[l][c] = Vector<int>{colours.getRed()[index], colours.getGreen()[index],
                                 colours.getBlue()[index]};
      }
    }
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

template <class T>
void Fusion<T>::requireIndex(unsigned int i, const char* where) const {
  // RangeError for an index past the sets held.
  if (i >= shapeSets_.size()) throwError<RangeError>(where, "Index out of range");
}

#define VELDRA_INSTANTIATE(T) template class Fusion<T>;
// Instantiates the class for each type that VELDRA_FLOATING_TYPES lists.
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
