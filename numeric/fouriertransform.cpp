// FourierTransform<T>: transforms through FFTW, spectrum centring, power
// spectrum and phase angle.
#include "numeric/fouriertransform.h"

#include <cmath>
#include <utility>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "numeric/fftwbuffer.h"
#include "numeric/maths.h"

namespace {

// The one message of every size check; each public member passes its own `where` string, so an
// error names that member and not the helper that raised it.
const char* const kDifferentSizes = "Real and imaginary parts have different sizes";
const char* const kForwardWhere = "void FourierTransform<T>::computeForward(...) const";
const char* const kBackwardWhere = "void FourierTransform<T>::computeBackward(...) const";
const char* const kShiftWhere = "void FourierTransform<T>::shift(...) const";
const char* const kIshiftWhere = "void FourierTransform<T>::ishift(...) const";
const char* const kPowerSpectrumWhere = "void FourierTransform<T>::powerSpectrum(...) const";
const char* const kPhaseAngleWhere = "void FourierTransform<T>::phaseAngle(...) const";

// Only the sizes are compared; compute calls no check and takes n from re alone.
template <class T>
void requireSameSize(const Vector<T>& re, const Vector<T>& im, const char* where) {
  if (re.getSize() != im.getSize()) throwError<SizeError>(where, kDifferentSizes);
}

// Compares the row and column counts of the two matrices; the lengths of single rows are not
// checked.
template <class T>
void requireSameSize(const Matrix<T>& re, const Matrix<T>& im, const char* where) {
  if (re.getSize1() != im.getSize1() || re.getSize2() != im.getSize2()) {
    throwError<SizeError>(where, kDifferentSizes);
  }
}

// Selects the direction in which the middle item moves for odd n; for even n both values give the
// same permutation.
enum class Centring { Shift, Unshift };

// Permutes n items in place by exchanges only (so matrix rows keep their
// storage): Shift makes item j the former item (j + ceil(n/2)) mod n,
// Unshift undoes it. The halves are exchanged; for odd n the middle item
// then walks to the end (Shift) or to the front (Unshift).
template <class Exchange>
void centre(int n, Centring centring, Exchange exchange) {
  // For n = 5: half = 2 and upper = 3, so (0, 3) and (1, 4) are exchanged, giving (3, 4, 2, 0, 1).
  // Shift then exchanges (2, 3) and (3, 4) to reach (3, 4, 0, 1, 2), and Unshift on that input
  // walks index 2 down to 0.
  const int half = n / 2;
  const int upper = n - half;
  for (int i = 0; i < half; ++i) exchange(i, i + upper);
  // For even n, exchanging the halves is the whole permutation and is its own inverse.
  if (n % 2 == 0) return;
  if (centring == Centring::Shift) {
    for (int j = half; j < n - 1; ++j) exchange(j, j + 1);
  } else {
    for (int j = half; j > 0; --j) exchange(j, j - 1);
  }
}

template <class T>
void centre(Vector<T>& re, Vector<T>& im, Centring centring) {
  // Each exchange moves re and im together, so every real part stays paired with its imaginary
  // part; n is taken from re, whose size the caller has checked against im.
  centre(re.getSize(), centring, [&](int i, int j) {
    std::swap(re[i], re[j]);
    std::swap(im[i], im[j]);
  });
}

template <class T>
void centre(Matrix<T>& re, Matrix<T>& im, Centring centring) {
  // Permutes the rows first by exchanging row vectors, then every row along its columns. The two
  // permutations act on different indices, so their order does not change the result.
  centre(re.getSize1(), centring, [&](int i, int j) {
    re[i].swap(re[j]);
    im[i].swap(im[j]);
  });
  for (int r = 0; r < re.getSize1(); ++r) centre(re[r], im[r], centring);
}

// out[k] = f(re[k], im[k]), out resized first; out may alias re or im.
template <class T, class F>
void combine(Vector<T>& out, const Vector<T>& re, const Vector<T>& im, F f) {
  // When out is re or im, the caller's check makes the sizes already equal, so each out[k] is
  // written only after re[k] and im[k] have been read.
  out.setSize(re.getSize());
  for (int k = 0; k < re.getSize(); ++k) out[k] = f(re[k], im[k]);
}

template <class T, class F>
void combine(Matrix<T>& out, const Matrix<T>& re, const Matrix<T>& im, F f) {
  out.setSize(re.getSize1(), re.getSize2());
  // Each row of out goes through the vector overload, which resizes that row to the length of the
  // matching row of re.
  for (int r = 0; r < re.getSize1(); ++r) combine(out[r], re[r], im[r], f);
}

template <class T>
T power(T re, T im) {
  return Maths::sqr(re) + Maths::sqr(im);
}

template <class T>
T phase(T re, T im) {
  // Takes im first and re second, so the result is the argument of re + i im.
  return std::atan2(im, re);
}

}  // namespace

template <class T>
void FourierTransform<T>::computeForward(Vector<T>& re, Vector<T>& im) const {
  requireSameSize(re, im, kForwardWhere);
  compute(re, im, -1);
}

template <class T>
void FourierTransform<T>::computeBackward(Vector<T>& re, Vector<T>& im) const {
  requireSameSize(re, im, kBackwardWhere);
  compute(re, im, +1);
}

template <class T>
void FourierTransform<T>::computeForward(Matrix<T>& re, Matrix<T>& im) const {
  requireSameSize(re, im, kForwardWhere);
  compute(re, im, -1);
}

template <class T>
void FourierTransform<T>::computeBackward(Matrix<T>& re, Matrix<T>& im) const {
  requireSameSize(re, im, kBackwardWhere);
  compute(re, im, +1);
}

// Returns early for n = 0 because FftwBuffer needs at least one element; im must hold at least n
// values.
template <class T>
void FourierTransform<T>::compute(Vector<T>& re, Vector<T>& im, int sign) const {
  const int n = re.getSize();
  if (n == 0) return;
  // A fresh aligned buffer is made on each call, but its plan comes from the process-wide cache,
  // so repeated lengths are planned only once.
  FftwBuffer<T> buffer(n);
  T* const values = buffer.data();
  // Interleaves the two vectors: element k goes to values[2k] (real part) and values[2k + 1]
  // (imaginary part).
  for (int k = 0; k < n; ++k) {
    values[2 * k] = re[k];
    values[2 * k + 1] = im[k];
  }
  buffer.transform(sign);
  for (int k = 0; k < n; ++k) {
    re[k] = values[2 * k];
    im[k] = values[2 * k + 1];
  }
}

template <class T>
void FourierTransform<T>::compute(Matrix<T>& re, Matrix<T>& im, int sign) const {
  const int rows = re.getSize1();
  const int columns = re.getSize2();
  // An empty dimension returns before allocating, since FftwBuffer needs both extents to be at
  // least 1.
  if (rows == 0 || columns == 0) return;
  FftwBuffer<T> buffer(rows, columns);
  T* values = buffer.data();
  for (int r = 0; r < rows; ++r) {
    // The pointer advances two values per element, row after row, which is the row-major layout
    // FFTW expects for 2-D data.
    for (int c = 0; c < columns; ++c, values += 2) {
      values[0] = re(r, c);
      values[1] = im(r, c);
    }
  }
  buffer.transform(sign);
  // The pointer is reset to the start before the transformed values are copied back in the same
  // order.
  values = buffer.data();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c, values += 2) {
      re(r, c) = values[0];
      im(r, c) = values[1];
    }
  }
}

template <class T>
void FourierTransform<T>::shift(Vector<T>& re, Vector<T>& im) const {
  requireSameSize(re, im, kShiftWhere);
  centre(re, im, Centring::Shift);
}

template <class T>
void FourierTransform<T>::shift(Matrix<T>& re, Matrix<T>& im) const {
  requireSameSize(re, im, kShiftWhere);
  centre(re, im, Centring::Shift);
}

template <class T>
void FourierTransform<T>::ishift(Vector<T>& re, Vector<T>& im) const {
  // Differs from shift only for odd n, where the middle item walks to the front instead of the
  // end.
  requireSameSize(re, im, kIshiftWhere);
  centre(re, im, Centring::Unshift);
}

template <class T>
void FourierTransform<T>::ishift(Matrix<T>& re, Matrix<T>& im) const {
  requireSameSize(re, im, kIshiftWhere);
  centre(re, im, Centring::Unshift);
}

template <class T>
void FourierTransform<T>::powerSpectrum(Vector<T>& out, const Vector<T>& re,
                                        const Vector<T>& im) const {
  requireSameSize(re, im, kPowerSpectrumWhere);
  // The same combine helper serves phaseAngle; only the function applied to each pair differs.
  combine(out, re, im, power<T>);
}

template <class T>
void FourierTransform<T>::powerSpectrum(Matrix<T>& out, const Matrix<T>& re,
                                        const Matrix<T>& im) const {
  requireSameSize(re, im, kPowerSpectrumWhere);
  combine(out, re, im, power<T>);
}

template <class T>
void FourierTransform<T>::phaseAngle(Vector<T>& out, const Vector<T>& re,
                                     const Vector<T>& im) const {
  requireSameSize(re, im, kPhaseAngleWhere);
  combine(out, re, im, phase<T>);
}

template <class T>
void FourierTransform<T>::phaseAngle(Matrix<T>& out, const Matrix<T>& re,
                                     const Matrix<T>& im) const {
  requireSameSize(re, im, kPhaseAngleWhere);
  combine(out, re, im, phase<T>);
}

// Instantiates the class for each type that VELDRA_FLOATING_TYPES lists, matching the precisions
// FftwBuffer supports.
#define VELDRA_INSTANTIATE(T) template class FourierTransform<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
