// DericheGradient<T>: the image gradient by Deriche's recursive filters.
#pragma once

#include "processing/gradientoperator.h"

// The partial derivatives of R. Deriche, "Using Canny's criteria to derive
// a recursively implemented optimal edge detector" (IJCV 1987): along one
// axis a second-order recursive derivative filter, along the other a
// second-order recursive smoothing filter, each as a causal and an
// anti-causal sweep over every line, so the cost per pixel does not depend
// on the scale. alpha > 0 sets the scale: a small alpha smooths over many
// pixels, a large one over few.
//
// With e = exp(-alpha) and k = (1 - e)^4 / (1 + 2 alpha e - e^2) the line
// filters are, for an offset m between output and input sample, the
// derivative h(m) = -sign(m) (1 - e)^2 |m| e^(|m| - 1) and the smoothing
// g(m) = k (1 + alpha |m|) e^|m|, whose sum is (1 - e)^2 (not 1): both
// derivatives carry that factor, so a ramp of slope 1 along the columns has
// hGradient 2 (1 - e^2) away from the borders. Samples outside the line
// count as 0 (no mirroring): a constant raster has a derivative at its
// borders. A line of one sample becomes s w1 x (0 for the derivative).
//
// hGradient differentiates the rows (along the columns) and then smooths the
// columns; vGradient smooths the rows and then differentiates the columns.
// Arithmetic in T, the exponential included. The volume derivatives are not
// provided. The two work buffers are filled during a call and released at
// its end: one object filters one raster at a time. O(rows columns) for any
// alpha. Exists for float, double and long double.
template <class T>
class DericheGradient : public GradientOperator<T> {
 public:
  // The twelve coefficients from alpha. ValueError "Alpha must be a positive
  // number" unless alpha is positive and finite.
  explicit DericheGradient(T alpha);
  ~DericheGradient() override;

  using GradientOperator<T>::apply;

  // vGradient and hGradient.
  void gradient1(PixelMatrix<T>& m) override;
  void gradient2(PixelMatrix<T>& m) override;
  void hGradient(PixelMatrix<T>& m) override;
  void vGradient(PixelMatrix<T>& m) override;
  // ProgramError "Method not available yet", the volume unchanged.
  void gradient1(VoxelMatrix<T>& m) override;
  void gradient2(VoxelMatrix<T>& m) override;
  void gradient3(VoxelMatrix<T>& m) override;

  // The separable filter, in place: every row through the line filter with
  // the rows' four weights, b1, b2 and the rows' scale, then every column
  // with the columns' weights and scale. The columns are filtered in blocks
  // with the line filter's arithmetic, operation for operation, so that the
  // result is that of the line filter on each column.
  void apply(PixelMatrix<T>& m, const T& r1, const T& r2, const T& r3, const T& r4, const T& c1,
             const T& c2, const T& c3, const T& c4, const T& b1, const T& b2, const T& rowScale,
             const T& columnScale) const;
  // The line filter on x (n samples), in place: x[i] = s (y[i] + z[i]) with
  // the causal y[i] = w1 x[i] + w2 x[i-1] + b1 y[i-1] + b2 y[i-2] and the
  // anti-causal z[i] = w3 x[i+1] + w4 x[i+2] + b1 z[i+1] + b2 z[i+2], terms
  // outside the line being 0 (z[n-1] = 0). When w1 (w4) is exactly 0, w2
  // (w3) counts as 1 (-1), the derivative's weights. The scale is skipped
  // when it is exactly 1. The work buffers are sized to n (no allocation
  // when they already are, as within apply).
  void recursiveFiltering1D(Vector<T>& x, const T& w1, const T& w2, const T& w3, const T& w4,
                            const T& b1, const T& b2, const T& s) const;

 private:
  // The columns j0 .. j1 - 1 of m through the line filter.
  void filterColumns(PixelMatrix<T>& m, int j0, int j1, const T& w1, const T& w2, const T& w3,
                     const T& w4, const T& b1, const T& b2, const T& s) const;

  // The derivative's weights (a1 .. a4), the smoothing's (a5 .. a8), the
  // shared feedback (b1, b2) and the final scales of the two filters.
  T a1_, a2_, a3_, a4_, a5_, a6_, a7_, a8_, b1_, b2_, c1_, c2_;
  mutable Vector<T> causalBuffer_;
  mutable Vector<T> anticausalBuffer_;
};
