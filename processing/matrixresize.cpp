// Resampling of 2-D rasters and halving of byte rasters.
#include "processing/matrixresize.h"

#include <algorithm>

#include "foundation/elementtypes.h"
#include "numeric/maths.h"
#include "processing/lineresampling.h"
#include "processing/resizeplan.h"
#include "processing/sumfilter.h"

namespace {

const char* const kMatrixResizeApply = "void MatrixResize<T>::apply(PixelMatrix<T>&)";

// The top-left rows x columns block of m, the rest released.
template <class T>
void crop(PixelMatrix<T>& m, int rows, int columns) {
  // rows and columns must not exceed m's sizes. The swap hands the old storage to block, which
  // releases it at scope end.
  PixelMatrix<T> block(rows, columns);
  for (int i = 0; i < rows; ++i) std::copy(m[i].data(), m[i].data() + columns, block[i].data());
  m.swap(block);
}

// The rows of m as line positions for resampleAcross, each from its
// first element.
template <class T>
auto rowsOf(PixelMatrix<T>& m) {
  // The lambda captures m by reference, so it follows a later swap and must not outlive m.
  return [&m](int p) { return m[p].data(); };
}

}  // namespace

template <class T>
MatrixResize<T>::MatrixResize() : size_{0, 0} {}

template <class T>
MatrixResize<T>::MatrixResize(const MatrixResize& other) = default;

template <class T>
MatrixResize<T>& MatrixResize<T>::operator=(const MatrixResize& other) = default;

template <class T>
MatrixResize<T>::~MatrixResize() = default;

template <class T>
void MatrixResize<T>::apply(PixelMatrix<T>& m) {
  // The target is checked first, so a refused target leaves m untouched.
  detail::requireTarget(size_, 2, kMatrixResizeApply);
  detail::runResize(*this, m, Vector<int>{m.getSize1(), m.getSize2()}, size_, kMatrixResizeApply);
}

template <class T>
void MatrixResize<T>::mixedResize(PixelMatrix<T>& m, const Vector<int>& from,
                                  const Vector<int>& to) {
  detail::reduceThenEnlarge(*this, m, from, to);
}

template <class T>
void MatrixResize<T>::enlargement(PixelMatrix<T>& m, const Vector<int>& from,
                                  const Vector<int>& to) {
  // The elements outside the copied top-left block are filled by the two resampling passes below.
  PixelMatrix<T> larger(to[0], to[1]);
  for (int i = 0; i < from[0]; ++i) std::copy(m[i].data(), m[i].data() + from[1], larger[i].data());
  m.swap(larger);
  if (mode_ == InterpolationNearest) {
    enlargementUsingNearestInterpolation(m, from, to);
  } else {
    enlargementUsingBilinearInterpolation(m, from, to);
  }
}

template <class T>
void MatrixResize<T>::enlargementUsingNearestInterpolation(PixelMatrix<T>& m,
                                                           const Vector<int>& from,
                                                           const Vector<int>& to) {
  enlarge(m, from, to, InterpolationNearest);
}

template <class T>
void MatrixResize<T>::enlargementUsingBilinearInterpolation(PixelMatrix<T>& m,
                                                            const Vector<int>& from,
                                                            const Vector<int>& to) {
  enlarge(m, from, to, InterpolationLinear);
}

template <class T>
void MatrixResize<T>::enlarge(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to,
                              InterpolationMode mode) {
  using detail::Sweep;
  // The progress total is source rows plus target columns, matching the two kinds of notice.
  const unsigned int total = static_cast<unsigned int>(from[0] + to[1]);
  this->notifyStarted("");
  const detail::AxisSamples columns(from[1], to[1], true);
  for (int i = 0; i < from[0]; ++i) {
    // Descending sweep: with f <= 1, target j reads only sources at or below j, so writing from
    // the last target down never overwrites a source a lower target still needs.
    detail::resampleLine(m[i].data(), columns, mode, Sweep::Descending);
    this->notifyProgressed(static_cast<unsigned int>(i + 1), total);
  }
  // The columns, swept as whole rows: the same samples, each column in
  // the same order.
  const detail::AxisSamples rows(from[0], to[0], true);
  // The column pass covers all to[1] columns, which the row pass has just filled. Its per-column
  // notices are sent after this single pass.
  detail::resampleAcross<T>(rowsOf(m), to[1], rows, mode, Sweep::Descending);
  for (int j = 0; j < to[1]; ++j)
    this->notifyProgressed(static_cast<unsigned int>(from[0] + j + 1), total);
  this->notifyFinished("");
}

template <class T>
void MatrixResize<T>::reduction(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to) {
  // h comes from the sizes before any change. Example: 100 x 100 to 25 x 25 gives h = 4, so the
  // later divisor is 81.
  const int h = lowPass_ ? detail::lowPassHalfSize(from, to) : 0;
  if (lowPass_) {
    SumFilter<T> box;
    box.setHalfSize(h);
    box.apply(m);
  }
  if (mode_ == InterpolationNearest) {
    reductionUsingNearestInterpolation(m, from, to);
  } else {
    reductionUsingBilinearInterpolation(m, from, to);
  }
  crop(m, to[0], to[1]);
  // The sums are divided after the crop, so only the kept R x C elements are scaled, turning box
  // sums into box means.
  if (lowPass_) m /= Maths::sqr(static_cast<T>(2 * h + 1));
}

template <class T>
void MatrixResize<T>::reductionUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                                         const Vector<int>& to) {
  reduce(m, from, to, InterpolationNearest);
}

template <class T>
void MatrixResize<T>::reductionUsingBilinearInterpolation(PixelMatrix<T>& m,
                                                          const Vector<int>& from,
                                                          const Vector<int>& to) {
  reduce(m, from, to, InterpolationLinear);
}

template <class T>
void MatrixResize<T>::reduce(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to,
                             InterpolationMode mode) {
  using detail::Sweep;
  // An unchanged axis is skipped. Ascending sweep: with f >= 1, target j reads sources at or after
  // j, so writing from the first up keeps the unread ones intact.
  if (to[1] != from[1]) {
    const detail::AxisSamples columns(from[1], to[1], false);
    for (int i = 0; i < from[0]; ++i)
      detail::resampleLine(m[i].data(), columns, mode, Sweep::Ascending);
  }
  if (to[0] != from[0]) {
    const detail::AxisSamples rows(from[0], to[0], false);
    // Only the first to[1] columns are resampled down, since the rest is cropped away.
    detail::resampleAcross<T>(rowsOf(m), to[1], rows, mode, Sweep::Ascending);
  }
}

template <class T>
void MatrixResize<T>::halve(PixelMatrix<unsigned char>& m) {
  // Integer division drops an odd last row or column.
  const int rows = m.getSize1() / 2;
  const int columns = m.getSize2() / 2;
  this->notifyStarted("");
  // Output row i overwrites input row i, which is read only at i = 0, and then before it is
  // written, since it reads rows 2i and 2i + 1, both at or after i; so the halving works in place.
  for (int i = 0; i < rows; ++i) {
    if (this->isCanceled()) break;
    const unsigned char* upper = m[2 * i].data();
    const unsigned char* lower = m[2 * i + 1].data();
    unsigned char* out = m[i].data();
    for (int j = 0; j < columns; ++j) {
      // The sum is at most 1020, which fits in unsigned int; the shift floors the mean. Example:
      // 1, 2, 3 and 4 sum to 10, giving 2.
      const unsigned int sum = upper[2 * j] + upper[2 * j + 1] + lower[2 * j] + lower[2 * j + 1];
      out[j] = static_cast<unsigned char>(sum >> 2);
    }
  }
  // The crop runs even after a cancel, so the matrix always ends at the halved size.
  crop(m, rows, columns);
  // The flag is read again here, so a cancel arriving after the last row still reports canceled.
  if (this->isCanceled()) {
    this->notifyCanceled("");
  } else {
    this->notifyFinished("");
  }
}

#define INSTANTIATE(T) template class MatrixResize<T>;
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
