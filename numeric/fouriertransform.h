// FourierTransform<T>: discrete Fourier transforms of complex sequences and
// complex 2-D arrays over FFTW, with spectrum centring, power spectrum and
// phase angle.
#pragma once

#include "numex/numexmatrix.h"
#include "numex/numexvector.h"

// A complex sequence of length n is a pair (re, im) of vectors of size n,
// element k being re[k] + i im[k]; a complex array is a pair of matrices of
// equal rows and columns, element (r, c) being re(r, c) + i im(r, c).
//
// The transforms work in place and are unscaled: computeForward gives
// X[j] = Σ x[k] e^(-2πi jk / n) and computeBackward uses the exponent sign +1,
// so backward after forward multiplies every element by n (rows x columns in
// 2-D). Any length is accepted, without padding; an empty pair (n = 0, or
// a matrix without rows or columns) is left unchanged. Cost O(n log n).
//
// Every member but compute checks first that re and im have the same size
// (in 2-D the same rows and columns) and raises SizeError "Real and
// imaginary parts have different sizes" before changing anything.
//
// Exists for float, double and long double, each on FFTW of that precision.
// The object holds no data: create one wherever needed. The members may run
// on several threads at once (FFTW planning is serialised process-wide).
template <class T>
class FourierTransform {
 public:
  FourierTransform() = default;

  void computeForward(Vector<T>& re, Vector<T>& im) const;
  void computeBackward(Vector<T>& re, Vector<T>& im) const;
  void computeForward(Matrix<T>& re, Matrix<T>& im) const;
  void computeBackward(Matrix<T>& re, Matrix<T>& im) const;

  // Moves the zero-frequency element from index 0 to index floor(n/2):
  // element j becomes element (j + ceil(n/2)) mod n, so (0, 1, 2, 3, 4) gives
  // (3, 4, 0, 1, 2) and (0, 1, 2, 3) gives (2, 3, 0, 1). In 2-D along both
  // dimensions, rows exchanging their storage. In place.
  void shift(Vector<T>& re, Vector<T>& im) const;
  void shift(Matrix<T>& re, Matrix<T>& im) const;
  // The inverse of shift: element j becomes element (j + floor(n/2)) mod n
  // (the same as shift for even n).
  void ishift(Vector<T>& re, Vector<T>& im) const;
  void ishift(Matrix<T>& re, Matrix<T>& im) const;

  // out[k] = re[k]² + im[k]², out resized to the size of re first (a vector
  // only when its size differs, a matrix through its own setSize); out may be
  // re or im. A resize that out refuses passes through with out unchanged.
  void powerSpectrum(Vector<T>& out, const Vector<T>& re, const Vector<T>& im) const;
  void powerSpectrum(Matrix<T>& out, const Matrix<T>& re, const Matrix<T>& im) const;
  // out[k] = atan2(im[k], re[k]) in (-π, π], resized as for powerSpectrum.
  void phaseAngle(Vector<T>& out, const Vector<T>& re, const Vector<T>& im) const;
  void phaseAngle(Matrix<T>& out, const Matrix<T>& re, const Matrix<T>& im) const;

  // The transform with exponent sign -1 (forward) or +1 (backward), without
  // the size check: n comes from re (rows and columns of re in 2-D), and im
  // must hold at least as many elements; further ones stay as they are.
  void compute(Vector<T>& re, Vector<T>& im, int sign) const;
  void compute(Matrix<T>& re, Matrix<T>& im, int sign) const;
};
