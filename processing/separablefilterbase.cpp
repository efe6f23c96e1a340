// Separable convolution: rows, columns and plane lines, each element's
// terms in the order of Vector<T>::conv.
#include "processing/separablefilterbase.h"

#include <algorithm>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "processing/filtersupport.h"
#include "processing/rowsweep.h"

namespace {

// The signatures passed to requireKernels as the place a SizeError names; the masked forms build
// their own.
const char* const kFilterApply2D = "void SeparableFilterBase<T>::apply(PixelMatrix<T>&)";
const char* const kFilterApply3D = "void SeparableFilterBase<T>::apply(VoxelMatrix<T>&)";

// The weights of a kernel of 2h + 1 elements by offset: the centre, and
// for t = 1 .. h the weight of the element t before (k[h + t]) and after
// (k[h - t]) the output element.
template <class T>
struct Taps {
  // h is the half-width: a kernel of 5 elements gives h = 2, centre k[2], before(1) = k[3] and
  // after(1) = k[1].
  explicit Taps(const Vector<T>& kernel) : h(kernel.getSize() / 2), k(kernel.data()) {}
  T centre() const { return k[h]; }
  T before(int t) const { return k[h + t]; }
  T after(int t) const { return k[h - t]; }

  int h;
  const T* k;
};

// One element of a line of n elements whose neighbours at offset -t and
// +t are x[-t] and x[t] (as far as they exist): the centre term, then one
// term per offset, the pair summed first.
template <class T>
T convolvedElement(const T* x, int i, int n, const Taps<T>& taps) {
  // The centre term starts the sum and offsets follow in increasing t, each pair as one
  // parenthesised sum; convolveLine's interior repeats this order, so both paths give the same
  // bits.
  T r = x[i] * taps.centre();
  for (int t = 1; t <= taps.h; ++t) {
    const bool left = i - t >= 0;
    const bool right = i + t < n;
    if (left && right) {
      r = r + (x[i - t] * taps.before(t) + x[i + t] * taps.after(t));
    } else if (left) {
      r = r + x[i - t] * taps.before(t);
    } else if (right) {
      r = r + x[i + t] * taps.after(t);
    }
  }
  return r;
}

// One contiguous line into y: the ends element by element, the interior
// offset by offset across the whole interior (same terms, same order per
// element, vectorised).
template <class T>
void convolveLine(const T* x, T* y, int n, const Taps<T>& taps) {
  const int h = taps.h;
  // The edge loops never overlap: n = 3 and h = 2 give first = last = 2, so they cover 0, 1 and 2
  // and the interior is empty.
  const int first = std::min(h, n);
  const int last = std::max(first, n - h);
  for (int i = 0; i < first; ++i) y[i] = convolvedElement(x, i, n, taps);
  for (int i = last; i < n; ++i) y[i] = convolvedElement(x, i, n, taps);
  const T centre = taps.centre();
  // The interior starts from the centre term and gains one offset per pass over all elements,
  // keeping each element's order of additions.
  for (int i = first; i < last; ++i) y[i] = x[i] * centre;
  for (int t = 1; t <= h; ++t) {
    const T before = taps.before(t);
    const T after = taps.after(t);
    for (int i = first; i < last; ++i) y[i] = y[i] + (x[i - t] * before + x[i + t] * after);
  }
}

// The lines across a sequence of rows, position t of every line at once.
template <class T>
void convolveAcrossRows(const std::vector<Vector<T>*>& rows, int length, const Vector<T>& kernel) {
  const Taps<T> taps(kernel);
  const int n = static_cast<int>(rows.size());
  const auto row = [&rows](int t) -> const T* { return rows[static_cast<std::size_t>(t)]->data(); };
  // The reach is h: the output of row t is held back until no later row reads row t's input, so
  // row(t - s) still holds input values when it is read.
  detail::sweepRows(rows, length, taps.h, [&](int t, T* out) {
    const T* x = row(t);
    const T centre = taps.centre();
    for (int j = 0; j < length; ++j) out[j] = x[j] * centre;
    for (int s = 1; s <= taps.h; ++s) {
      const bool left = t - s >= 0;
      const bool right = t + s < n;
      const T before = taps.before(s);
      const T after = taps.after(s);
      if (left && right) {
        const T* a = row(t - s);
        const T* b = row(t + s);
        for (int j = 0; j < length; ++j) out[j] = out[j] + (a[j] * before + b[j] * after);
      } else if (left) {
        const T* a = row(t - s);
        for (int j = 0; j < length; ++j) out[j] = out[j] + a[j] * before;
      } else if (right) {
        const T* b = row(t + s);
        for (int j = 0; j < length; ++j) out[j] = out[j] + b[j] * after;
      }
    }
  });
}

template <class T>
void requireOdd(const Vector<T>& kernel, const char* where) {
  if (kernel.getSize() % 2 == 0) throwError<SizeError>(where, "Kernel length must be odd");
}

}  // namespace

template <class T>
SeparableFilterBase<T>::SeparableFilterBase() = default;

template <class T>
SeparableFilterBase<T>::~SeparableFilterBase() = default;

template <class T>
Matrix<T> SeparableFilterBase<T>::kernel2D() const {
  // Kernel 1 indexes rows and kernel 2 columns: kernels of 3 and 5 elements give a 3 x 5 matrix.
  return kernel1_.outerProduct(kernel2_);
}

template <class T>
void SeparableFilterBase<T>::setMultiplyBy(const T& factor) {
  factor_ = factor;
  // The last call of setMultiplyBy or setDivideBy decides both the factor and the operation.
  divide_ = false;
}

template <class T>
void SeparableFilterBase<T>::setDivideBy(const T& factor) {
  factor_ = factor;
  divide_ = true;
}

template <class T>
void SeparableFilterBase<T>::requireKernels(bool volume, const char* where) const {
  // Called before the raster is touched, so a refused run leaves it unchanged.
  requireOdd(kernel1_, where);
  requireOdd(kernel2_, where);
  if (volume) requireOdd(kernel3_, where);
}

template <class T>
void SeparableFilterBase<T>::convolvePlane(PixelMatrix<T>& m) const {
  const int columns = m.getSize2();
  const Taps<T> rowTaps(kernel2_);
  // work is swapped with each finished row, so the row's old storage becomes the next buffer and
  // no row allocates.
  Vector<T> work(static_cast<unsigned int>(columns));
  for (int r = 0; r < m.getSize1(); ++r) {
    convolveLine(m[r].data(), work.data(), columns, rowTaps);
    m[r].swap(work);
  }
  // Columns are done after every row, so they read row-filtered values.
  convolveAcrossRows(detail::rowsOf(m), columns, kernel1_);
}

template <class T>
void SeparableFilterBase<T>::convolveMaskedPlane(PixelMatrix<T>& m,
                                                 const PixelMatrix<T>& mask) const {
  for (int r = 0; r < m.getSize1(); ++r) {
    Vector<T> filtered = m[r].conv(kernel2_, mask[r]);
    m[r].swap(filtered);
  }
  Vector<T> column;
  Vector<T> maskColumn;
  for (int c = 0; c < m.getSize2(); ++c) {
    // Columns are copied out, filtered with their mask column and written back one by one.
    m.getColumn(column, c);
    mask.getColumn(maskColumn, c);
    m.setColumn(c, column.conv(kernel1_, maskColumn));
  }
}

template <class T>
void SeparableFilterBase<T>::scale(PixelMatrix<T>& m) const {
  // A NaN factor compares unequal to 1 and is still applied.
  if (factor_ == T(1)) return;
  const T f = factor_;
  for (int r = 0; r < m.getSize1(); ++r) {
    T* x = m[r].data();
    const int n = m[r].getSize();
    if (divide_) {
      for (int j = 0; j < n; ++j) x[j] = x[j] / f;
    } else {
      for (int j = 0; j < n; ++j) x[j] = x[j] * f;
    }
  }
}

template <class T>
void SeparableFilterBase<T>::apply(PixelMatrix<T>& m) {
  // The masked path returns before scaling, so the factor is never applied to a masked raster.
  if (MaskPixelMatrixProcessing<T>::hasMask()) {
    maskedApply(m);
    return;
  }
  requireKernels(false, kFilterApply2D);
  convolvePlane(m);
  scale(m);
}

template <class T>
void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>& m) {
  const PixelMatrix<T>* mask = MaskPixelMatrixProcessing<T>::getMask();
  // With no mask for this dimension nothing changes and nothing is checked.
  if (mask == nullptr) return;
  const char* const where = "void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>&)";
  requireKernels(false, where);
  detail::requireMaskSize(*mask, m, where);
  convolveMaskedPlane(m, *mask);
}

template <class T>
void SeparableFilterBase<T>::apply(VoxelMatrix<T>& v) {
  if (MaskVoxelMatrixProcessing<T>::hasMask()) {
    maskedApply(v);
    return;
  }
  requireKernels(true, kFilterApply3D);
  const int planes = detail::planesOf(v);
  const unsigned int s1 = static_cast<unsigned int>(std::max(0, v.getSize1()));
  const unsigned int s2 = static_cast<unsigned int>(std::max(0, v.getSize2()));
  const unsigned int s3 = static_cast<unsigned int>(planes);
  // For s1 = 4, s2 = 3 and 2 planes, total = 12 + 8 + 6 = 26: the planes add 7 each (14) and the
  // four row indices 3 each (12), reaching 26.
  const unsigned int total = s1 * s2 + s1 * s3 + s2 * s3;
  unsigned int done = 0;
  this->notifyStarted("");
  for (int k = 0; k < planes; ++k) {
    convolvePlane(v[k]);
    done += s1 + s2;
    this->notifyProgressed(done, total);
  }
  for (int i = 0; i < static_cast<int>(s1); ++i) {
    // Without planes no line is convolved, yet progress is still reported per row index.
    if (planes > 0) convolveAcrossRows(detail::rowsAcrossPlanes(v, i), v.getSize2(), kernel3_);
    done += s2;
    this->notifyProgressed(done, total);
  }
  // Volumes are scaled by their own operators rather than plane by plane through scale.
  if (factor_ != T(1)) {
    if (divide_) {
      v /= factor_;
    } else {
      v *= factor_;
    }
  }
  this->notifyFinished("");
}

template <class T>
void SeparableFilterBase<T>::maskedApply(VoxelMatrix<T>& v) {
  const VoxelMatrix<T>* mask = MaskVoxelMatrixProcessing<T>::getMask();
  if (mask == nullptr) return;
  const char* const where = "void SeparableFilterBase<T>::maskedApply(VoxelMatrix<T>&)";
  requireKernels(true, where);
  detail::requireMaskSize(*mask, v, where);
  const int planes = detail::planesOf(v);
  // The planes are filtered first, so the lines across them read plane-filtered values.
  for (int k = 0; k < planes; ++k) convolveMaskedPlane(v[k], (*mask)[k]);
  Vector<T> line(static_cast<unsigned int>(planes));
  Vector<T> maskLine(static_cast<unsigned int>(planes));
  for (int i = 0; i < v.getSize1(); ++i)
    for (int j = 0; j < v.getSize2(); ++j) {
      // Each voxel line (i, j, *) and its mask line are gathered into vectors reused for every
      // line, then the filtered line is written back.
      for (int k = 0; k < planes; ++k) {
        line[k] = v(i, j, k);
        maskLine[k] = (*mask)(i, j, k);
      }
      const Vector<T> filtered = line.conv(kernel3_, maskLine);
      for (int k = 0; k < planes; ++k) v(i, j, k) = filtered[k];
    }
}

// One explicit instantiation per floating type the macro lists.
#define INSTANTIATE(T) template class SeparableFilterBase<T>;
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
