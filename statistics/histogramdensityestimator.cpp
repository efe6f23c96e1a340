// HistogramDensityEstimator<T>: vertex counts per cell of a map.
#include "statistics/histogramdensityestimator.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"

template <class T>
HistogramDensityEstimator<T>::HistogramDensityEstimator() = default;

template <class T>
HistogramDensityEstimator<T>::~HistogramDensityEstimator() = default;

template <class T>
void HistogramDensityEstimator<T>::compute(VoxelMatrix<T>& map, const BoundingBox<T>& box) {
  const char* const where =
      "void HistogramDensityEstimator<T>::compute(VoxelMatrix<T>&, const BoundingBox<T>&)";
  this->requireSpatialBox(box, where);
  // Every vertex is checked before setZeros, so a short vertex throws while the map is still
  // unchanged.
  for (const Shape<T>* shape : this->getShapes())
    for (ConstVertexIterator<T> it(*shape); it.current() != nullptr; it++)
      if (it.current()->getSize() < 3)
        throwError<SizeError>(where, "Incompatible vector dimensions");

  const int sizes[3] = {map.getSize1(), map.getSize2(), map.getSize3()};
  // A map with no voxels along some axis has nothing to zero and skips the counting below.
  map.setZeros();
  if (sizes[0] > 0 && sizes[1] > 0 && sizes[2] > 0) {
    const Vector<T>& lower = box.getVertex1();
    const T widths[3] = {box.width(0), box.width(1), box.width(2)};
    int cell[3];
    for (const Shape<T>* shape : this->getShapes()) {
      for (ConstVertexIterator<T> it(*shape); it.current() != nullptr; it++) {
        const Vector<T>& v = *it.current();
        // Vertices outside the box are ignored; box.contains decides whether its faces count as
        // inside.
        if (!box.contains(v)) continue;
        for (int a = 0; a < 3; ++a) {
          // A flat axis has one cell for everything on it, not 0 / 0.
          cell[a] = widths[a] == T(0)
                        ? 0
                        : static_cast<int>(std::floor(static_cast<T>(
                              static_cast<T>(sizes[a]) * (v[a] - lower[a]) / widths[a])));
          // A vertex on the upper face maps to index size_a and is moved into the last cell: width
          // 8, 4 cells and v_a - l_a = 8 give 4, which becomes 3.
          if (cell[a] == sizes[a]) cell[a] = sizes[a] - 1;
        }
        // Each vertex adds exactly 1, so a shape shared between entries is counted once per
        // listing.
        map(cell[0], cell[1], cell[2]) += T(1);
      }
    }
  }
  // The masks act on the finished counts, after every shape has been binned.
  this->applyMasks(map, box);
}

#define VELDRA_INSTANTIATE(T) template class HistogramDensityEstimator<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
