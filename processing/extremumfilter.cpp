// The sliding minimum and maximum over squares and cubes.
#include "processing/extremumfilter.h"

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "processing/filtersupport.h"
#include "processing/slidingextremum.h"

namespace {

// One template body serves both filters; the kind picks Smallest for the minimum and Largest for
// the maximum.
template <class T, ExtremumKind kind>
using OrderOf =
    std::conditional_t<kind == ExtremumKind::Minimum, detail::Smallest<T>, detail::Largest<T>>;

// The where text of a member as callers know it, by the filter's name.
template <ExtremumKind kind>
std::string signature(const char* member) {
  // For example, Minimum with "apply(...)" gives "void MinFilter<T>::apply(...)".
  return std::string("void ") + (kind == ExtremumKind::Minimum ? "MinFilter" : "MaxFilter") +
         "<T>::" + member;
}

// The masked lines across a sequence of rows (one line per element
// position), each gathered with its mask line, filtered and written back.
template <class T, class Order>
void maskedAcrossRows(const std::vector<Vector<T>*>& rows,
                      const std::vector<const Vector<T>*>& masks, int length, int h) {
  // n is the number of rows gathered, which for a volume is its plane count. The three buffers are
  // allocated once and reused for every element position.
  const int n = static_cast<int>(rows.size());
  std::vector<T> line(static_cast<std::size_t>(n));
  std::vector<T> maskLine(static_cast<std::size_t>(n));
  std::vector<T> result(static_cast<std::size_t>(n));
  for (int j = 0; j < length; ++j) {
    for (int t = 0; t < n; ++t) {
      line[static_cast<std::size_t>(t)] = (*rows[static_cast<std::size_t>(t)])[j];
      maskLine[static_cast<std::size_t>(t)] = (*masks[static_cast<std::size_t>(t)])[j];
    }
    // The result goes to its own buffer and only reaches the rows after the whole gathered line
    // has been filtered.
    detail::maskedExtremum<T, Order>(line.data(), maskLine.data(), result.data(), n, h);
    for (int t = 0; t < n; ++t)
      (*rows[static_cast<std::size_t>(t)])[j] = result[static_cast<std::size_t>(t)];
  }
}

}  // namespace

template <class T, ExtremumKind kind>
ExtremumFilter<T, kind>::ExtremumFilter() {
  // A new filter has half size 1.
  setHalfSize(1);
}

template <class T, ExtremumKind kind>
ExtremumFilter<T, kind>::~ExtremumFilter() = default;

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::plainPlane(PixelMatrix<T>& m, int h) {
  using Order = OrderOf<T, kind>;
  const int columns = m.getSize2();
  detail::LineExtremum<T, Order> fast;
  Vector<T> work(static_cast<unsigned int>(columns));
  for (int r = 0; r < m.getSize1(); ++r) {
    // fast carries the line extremum's state from row to row, so it is built once per plane.
    detail::lineExtremum<T, Order>(m[r].data(), work.data(), columns, h, fast);
    // The swap leaves the result in the row and the old row storage in work, so one buffer serves
    // every row.
    m[r].swap(work);
  }
  // The extremum over a square equals the extremum along columns of the row extremums, so a row
  // pass followed by a column pass gives it.
  detail::extremumAcrossRows<T, Order>(detail::rowsOf(m), columns, h);
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::maskedPlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int h) {
  using Order = OrderOf<T, kind>;
  const int columns = m.getSize2();
  Vector<T> work(static_cast<unsigned int>(columns));
  for (int r = 0; r < m.getSize1(); ++r) {
    detail::maskedExtremum<T, Order>(m[r].data(), mask[r].data(), work.data(), columns, h);
    m[r].swap(work);
  }
  maskedAcrossRows<T, Order>(detail::rowsOf(m), detail::rowsOf(mask), columns, h);
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(PixelMatrix<T>& m) {
  // A half size below 1 leaves the raster unchanged, even when a mask is set.
  if (getHalfSize() < 1) return;
  if (MaskPixelMatrixProcessing<T>::hasMask()) {
    apply(m, *MaskPixelMatrixProcessing<T>::getMask());
    return;
  }
  plainPlane(m, getHalfSize());
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(PixelMatrix<T>& m, const PixelMatrix<T>& mask) {
  // The sizes are checked before any element changes.
  detail::requireMaskSize(mask, m,
                          signature<kind>("apply(PixelMatrix<T>&, const PixelMatrix<T>&)").c_str());
  maskedPlane(m, mask, getHalfSize());
}

template <class T, ExtremumKind kind>
template <class Plane, class Depth>
void ExtremumFilter<T, kind>::volumePasses(VoxelMatrix<T>& v, Plane plane, Depth depth) {
  const int planes = detail::planesOf(v);
  const int rows = std::max(0, v.getSize1());
  // Each plane counts two steps, for its row and column passes, and each row index counts one for
  // the depth pass. For example, 10 planes of 20 rows give a total of 40, with the plane loop
  // ending at 20.
  const unsigned int total =
      static_cast<unsigned int>(rows) + 2u * static_cast<unsigned int>(planes);
  unsigned int step = 0;
  this->notifyStarted("");
  for (int k = 0; k < planes; ++k) {
    plane(k);
    this->notifyProgressed(step += 2, total);
  }
  for (int i = 0; i < rows; ++i) {
    // With no planes there is nothing to filter, but the steps are still reported so the progress
    // reaches its total.
    if (planes > 0) depth(i);
    this->notifyProgressed(++step, total);
  }
  this->notifyFinished("");
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(VoxelMatrix<T>& v) {
  const int h = getHalfSize();
  // A half size below 1 returns before notifyStarted, so no progress is reported.
  if (h < 1) return;
  if (MaskVoxelMatrixProcessing<T>::hasMask()) {
    apply(v, *MaskVoxelMatrixProcessing<T>::getMask());
    return;
  }
  using Order = OrderOf<T, kind>;
  // A cube is handled as a square in each plane followed by the lines through all planes at each
  // row index.
  volumePasses(
      v, [&](int k) { plainPlane(v[k], h); },
      [&](int i) {
        detail::extremumAcrossRows<T, Order>(detail::rowsAcrossPlanes(v, i), v.getSize2(), h);
      });
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(VoxelMatrix<T>& v, const VoxelMatrix<T>& mask) {
  detail::requireMaskSize(mask, v,
                          signature<kind>("apply(VoxelMatrix<T>&, const VoxelMatrix<T>&)").c_str());
  using Order = OrderOf<T, kind>;
  const int h = getHalfSize();
  volumePasses(
      v, [&](int k) { maskedPlane(v[k], mask[k], h); },
      [&](int i) {
        maskedAcrossRows<T, Order>(detail::rowsAcrossPlanes(v, i),
                                   detail::rowsAcrossPlanes(mask, i), v.getSize2(), h);
      });
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(const Vector<T>& in, Vector<T>& out) {
  // The sizes are checked before out is written.
  if (out.getSize() != in.getSize())
    throwError<SizeError>(signature<kind>("apply(const Vector<T>&, Vector<T>&)"),
                          "Line sizes differ");
  const int h = getHalfSize();
  if (h < 1) {
    // A half size below 1 copies the line unchanged.
    for (int i = 0; i < in.getSize(); ++i) out[i] = in[i];
    return;
  }
  detail::LineExtremum<T, OrderOf<T, kind>> fast;
  detail::lineExtremum<T, OrderOf<T, kind>>(in.data(), out.data(), in.getSize(), h, fast);
}

template <class T, ExtremumKind kind>
void ExtremumFilter<T, kind>::apply(const Vector<T>& in, Vector<T>& out, const Vector<T>& mask) {
  if (out.getSize() != in.getSize() || mask.getSize() != in.getSize())
    throwError<SizeError>(signature<kind>("apply(const Vector<T>&, Vector<T>&, const Vector<T>&)"),
                          "Line sizes differ");
  detail::maskedExtremum<T, OrderOf<T, kind>>(in.data(), mask.data(), out.data(), in.getSize(),
                                              getHalfSize());
}

#define INSTANTIATE(T)                                     \
  template class ExtremumFilter<T, ExtremumKind::Minimum>; \
  template class ExtremumFilter<T, ExtremumKind::Maximum>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
