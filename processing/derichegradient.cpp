// DericheGradient<T>: the coefficients, the line filter and the separable
// two-dimensional filter with its blocked column pass.
#include "processing/derichegradient.h"

#include <algorithm>
#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/programerror.h"
#include "foundation/valueerror.h"

namespace {

// Columns filtered together: wide enough for the vector units, narrow
// enough that a block of rows stays in cache.
constexpr int kColumnBlock = 64;

// Releases both work buffers when a call ends, however it ends.
template <class T>
struct ReleaseBuffers {
  // ReleaseBuffers holds references to the object's two work buffers rather than copies, so its
  // destructor shrinks the buffers the filter actually used.
  Vector<T>& causal;
  Vector<T>& anticausal;
  // Runs when the guard leaves scope, whether normally or through an exception, so both buffers
  // are at size 0 between calls.
  ~ReleaseBuffers() {
    causal.setSize(0);
    anticausal.setSize(0);
  }
};

}  // namespace

template <class T>
DericheGradient<T>::DericheGradient(T alpha) {
  // Written as !(alpha > 0) so that NaN, which fails every comparison, is refused along with zero
  // and negatives; isfinite then refuses infinity.
  if (!(alpha > T(0)) || !std::isfinite(alpha))
    throwError<ValueError>("DericheGradient<T>::DericheGradient(T)",
                           "Alpha must be a positive number");
  const T e = std::exp(-alpha);
  const T d = T(1) - e;
  // For example, alpha = 1 gives e ≈ 0.3679, d ≈ 0.6321, d^4 ≈ 0.1597 and a denominator of 1 +
  // 0.7358 - 0.1353 ≈ 1.6005, so k ≈ 0.0998.
  const T k = d * d * d * d / (T(1) + T(2) * alpha * e - e * e);
  // The derivative's zero w1 and w4 send recursiveFiltering1D and filterColumns into their
  // shortcut loops, which take w2 as 1 and w3 as -1, matching a2 and a3.
  a1_ = T(0);
  a2_ = T(1);
  a3_ = T(-1);
  a4_ = T(0);
  a5_ = k;
  a6_ = k * e * (alpha - T(1));
  a7_ = k * e * (alpha + T(1));
  a8_ = -k * e * e;
  // Both filters share the same feedback: a double pole at e, with b1 = 2e and b2 = -e^2.
  b1_ = T(2) * e;
  b2_ = -e * e;
  c1_ = -(d * d);
  // c1 = -(1 - e)^2 scales the derivative; c2 = 1 makes the smoothing's scale step a no-op.
  c2_ = T(1);
}

template <class T>
DericheGradient<T>::~DericheGradient() = default;

template <class T>
void DericheGradient<T>::gradient1(PixelMatrix<T>& m) {
  vGradient(m);
}

template <class T>
void DericheGradient<T>::gradient2(PixelMatrix<T>& m) {
  hGradient(m);
}

template <class T>
void DericheGradient<T>::hGradient(PixelMatrix<T>& m) {
  // The rows get the derivative's weights and c1, and the columns get the smoothing's weights and
  // c2.
  apply(m, a1_, a2_, a3_, a4_, a5_, a6_, a7_, a8_, b1_, b2_, c1_, c2_);
}

template <class T>
void DericheGradient<T>::vGradient(PixelMatrix<T>& m) {
  // This is the mirror of hGradient: the rows are smoothed with scale c2 and the columns are
  // differentiated with scale c1.
  apply(m, a5_, a6_, a7_, a8_, a1_, a2_, a3_, a4_, b1_, b2_, c2_, c1_);
}

template <class T>
void DericheGradient<T>::gradient1(VoxelMatrix<T>&) {
  throwError<ProgramError>("void DericheGradient<T>::gradient1(VolumeMatrix<T>&)",
                           "Method not available yet");
}

template <class T>
void DericheGradient<T>::gradient2(VoxelMatrix<T>&) {
  throwError<ProgramError>("void DericheGradient<T>::gradient2(VolumeMatrix<T>&)",
                           "Method not available yet");
}

template <class T>
void DericheGradient<T>::gradient3(VoxelMatrix<T>&) {
  throwError<ProgramError>("void DericheGradient<T>::gradient3(VolumeMatrix<T>&)",
                           "Method not available yet");
}

template <class T>
void DericheGradient<T>::apply(PixelMatrix<T>& m, const T& r1, const T& r2, const T& r3,
                               const T& r4, const T& c1, const T& c2, const T& c3, const T& c4,
                               const T& b1, const T& b2, const T& rowScale,
                               const T& columnScale) const {
  // The guard is built before any sizing, so a throw in either pass still empties the buffers.
  const ReleaseBuffers<T> release{causalBuffer_, anticausalBuffer_};
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  // Sizing to the row length once means recursiveFiltering1D's own setSize(n) finds the buffers
  // already at that size for every row.
  causalBuffer_.setSize(columns);
  anticausalBuffer_.setSize(columns);
  for (int i = 0; i < rows; ++i) recursiveFiltering1D(m[i], r1, r2, r3, r4, b1, b2, rowScale);
  // A raster with no rows or no columns needs no column pass. A zero-width raster's rows were
  // already left alone by the n == 0 return.
  if (rows == 0 || columns == 0) return;
  // This holds one block's input. For example, 1000 rows by 200 columns needs 64 000 entries, of
  // which the last block of 8 columns uses 8000.
  causalBuffer_.setSize(rows * std::min(columns, kColumnBlock));
  // This holds three rolling rows of z, each kColumnBlock wide.
  anticausalBuffer_.setSize(3 * kColumnBlock);
  // The blocks are [0, 64), [64, 128), and so on, with the last one clipped to the column count.
  for (int j0 = 0; j0 < columns; j0 += kColumnBlock)
    filterColumns(m, j0, std::min(columns, j0 + kColumnBlock), c1, c2, c3, c4, b1, b2, columnScale);
}

template <class T>
void DericheGradient<T>::recursiveFiltering1D(Vector<T>& x, const T& w1, const T& w2, const T& w3,
                                              const T& w4, const T& b1, const T& b2,
                                              const T& s) const {
  const int n = x.getSize();
  // An empty line is left unchanged.
  if (n == 0) return;
  // Already of the line's length within the two-dimensional filter.
  causalBuffer_.setSize(n);
  anticausalBuffer_.setSize(n);
  T* y = causalBuffer_.data();
  T* z = anticausalBuffer_.data();
  // Causal sweep.
  y[0] = w1 * x[0];
  // The second sample has only one earlier input and one earlier output.
  if (n > 1) y[1] = w1 * x[1] + w2 * x[0] + b1 * y[0];
  if (w1 == T(0)) {
    for (int i = 2; i < n; ++i) y[i] = x[i - 1] + b1 * y[i - 1] + b2 * y[i - 2];
  } else {
    for (int i = 2; i < n; ++i) y[i] = w1 * x[i] + w2 * x[i - 1] + b1 * y[i - 1] + b2 * y[i - 2];
  }
  // Anti-causal sweep.
  z[n - 1] = T(0);
  // z[n-2] has no x[n] term and no feedback beyond z[n-1] = 0. With n = 1 only z[0] = 0 remains,
  // so the result is s w1 x[0].
  if (n > 1) z[n - 2] = w3 * x[n - 1];
  if (w4 == T(0)) {
    for (int i = n - 3; i >= 0; --i) z[i] = -x[i + 1] + b1 * z[i + 1] + b2 * z[i + 2];
  } else {
    for (int i = n - 3; i >= 0; --i)
      z[i] = w3 * x[i + 1] + w4 * x[i + 2] + b1 * z[i + 1] + b2 * z[i + 2];
  }
  // The line takes the causal result's storage; the buffer keeps the line's.
  x.swap(causalBuffer_);
  x += anticausalBuffer_;
  // Skipping exact 1 leaves the smoothing's results bit-for-bit those of the sums.
  if (s != T(1)) x *= s;
}

template <class T>
void DericheGradient<T>::filterColumns(PixelMatrix<T>& m, int j0, int j1, const T& w1, const T& w2,
                                       const T& w3, const T& w4, const T& b1, const T& b2,
                                       const T& s) const {
  // The block's input samples, row by row, while the matrix takes the
  // causal result; then the anti-causal sweep upwards, with three rolling
  // rows of z, adds into the matrix and scales. Every sample sees the line
  // filter's operations in the line filter's order.
  const int rows = m.getSize1();
  const int width = j1 - j0;
  T* x = causalBuffer_.data();
  // The block's input is copied row-major, width entries per row, before the matrix cells are
  // overwritten with y.
  for (int i = 0; i < rows; ++i) std::copy(m[i].data() + j0, m[i].data() + j1, x + i * width);
  const auto input = [&](int i) { return x + i * width; };
  const auto output = [&](int i) { return m[i].data() + j0; };

  for (int i = 0; i < rows; ++i) {
    const T* xi = input(i);
    T* yi = output(i);
    // Row 0 has no history: y = w1 x.
    if (i == 0) {
      for (int j = 0; j < width; ++j) yi[j] = w1 * xi[j];
      continue;
    }
    const T* xp = input(i - 1);
    const T* y1 = output(i - 1);
    if (i == 1) {
      for (int j = 0; j < width; ++j) yi[j] = w1 * xi[j] + w2 * xp[j] + b1 * y1[j];
      continue;
    }
    const T* y2 = output(i - 2);
    // This is the same shortcut as the line filter's, so the column results match it operation for
    // operation.
    if (w1 == T(0)) {
      for (int j = 0; j < width; ++j) yi[j] = xp[j] + b1 * y1[j] + b2 * y2[j];
    } else {
      for (int j = 0; j < width; ++j) yi[j] = w1 * xi[j] + w2 * xp[j] + b1 * y1[j] + b2 * y2[j];
    }
  }

  // z0 is z[i], z1 is z[i+1] and z2 is z[i+2]; only the first width entries of each are used.
  T* z0 = anticausalBuffer_.data();
  T* z1 = z0 + kColumnBlock;
  T* z2 = z1 + kColumnBlock;
  for (int i = rows - 1; i >= 0; --i) {
    if (i == rows - 1) {
      for (int j = 0; j < width; ++j) z0[j] = T(0);
    } else if (i == rows - 2) {
      const T* xn = input(i + 1);
      for (int j = 0; j < width; ++j) z0[j] = w3 * xn[j];
    } else {
      const T* xn = input(i + 1);
      const T* xnn = input(i + 2);
      if (w4 == T(0)) {
        for (int j = 0; j < width; ++j) z0[j] = -xn[j] + b1 * z1[j] + b2 * z2[j];
      } else {
        for (int j = 0; j < width; ++j) z0[j] = w3 * xn[j] + w4 * xnn[j] + b1 * z1[j] + b2 * z2[j];
      }
    }
    T* out = output(i);
    // The form out + z matches the line filter's x += z, adding causal first and anti-causal
    // second.
    for (int j = 0; j < width; ++j) out[j] = out[j] + z0[j];
    if (s != T(1))
      for (int j = 0; j < width; ++j) out[j] = out[j] * s;
    // z[i] becomes z[i + 1] of the next row up.
    T* const oldest = z2;
    z2 = z1;
    z1 = z0;
    // The three pointers rotate, so no row of z is copied.
    z0 = oldest;
  }
}

#define VELDRA_INSTANTIATE(T) template class DericheGradient<T>;
// The filter is compiled only for the floating types that the macro lists.
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
