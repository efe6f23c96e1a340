// GradientOperator<T>: the interface of the image gradient operators, with
// the gradient norm and angle, non-maximum suppression and hysteresis
// thresholding built on it.
#pragma once

#include "image/pixelmatrixprocessing.h"
#include "image/voxelmatrixprocessing.h"

// A derived operator replaces a raster, in place and at the same size, by
// one partial derivative: in a PixelMatrix<T> hGradient (and gradient2) is
// the horizontal component h, along the column index, and vGradient (and
// gradient1) the vertical component v, along the row index; a positive h
// points towards the next column and a positive v towards the next row. The
// volume forms gradient1, gradient2 and gradient3 derive along the row,
// column and plane index. An exception from a derivative passes through
// every operation here, the temporaries released.
//
// The static operations take their output first and their read-only inputs
// after it. The first input governs the size: the others may be larger, and
// one that has fewer rows or columns raises SizeError "Operands differ in
// size" before anything is written. Nothing reports progress or polls for
// cancellation. Angles are in radians.
//
// Exists for float, double and long double; square roots and arctangents
// are those of T.
template <class T>
class GradientOperator : public virtual PixelMatrixProcessing<T>,
                         public virtual VoxelMatrixProcessing<T> {
 public:
  GradientOperator();
  ~GradientOperator() override;

  // m becomes its gradient norm sqrt(h^2 + v^2), through one temporary copy.
  void apply(PixelMatrix<T>& m) override;
  // m becomes sqrt(g1^2 + g2^2 + g3^2), through two temporary copies;
  // gradient1 runs first, on m itself.
  void apply(VoxelMatrix<T>& m) override;
  // The virtual apply(m).
  void norm(PixelMatrix<T>& m);
  // m becomes its gradient angle atan2(v, h), in [-pi, pi].
  void angle(PixelMatrix<T>& m);

  virtual void gradient1(PixelMatrix<T>& m) = 0;
  virtual void gradient2(PixelMatrix<T>& m) = 0;
  virtual void hGradient(PixelMatrix<T>& m) = 0;
  virtual void vGradient(PixelMatrix<T>& m) = 0;
  virtual void gradient1(VoxelMatrix<T>& m) = 0;
  virtual void gradient2(VoxelMatrix<T>& m) = 0;
  virtual void gradient3(VoxelMatrix<T>& m) = 0;

  // out takes h's size and out(i, j) = sqrt(h(i, j)^2 + v(i, j)^2). out may
  // be h or v: each element is read before it is written.
  static void norm(PixelMatrix<T>& out, const PixelMatrix<T>& h, const PixelMatrix<T>& v);
  // out takes h's size and out(i, j) = atan2(v(i, j), h(i, j)).
  static void angle(PixelMatrix<T>& out, const PixelMatrix<T>& h, const PixelMatrix<T>& v);
  // In place over a's sizes: a = sqrt(a^2 + b^2 + c^2).
  static void norm(VoxelMatrix<T>& a, const VoxelMatrix<T>& b, const VoxelMatrix<T>& c);

  // --- Non-maximum suppression ---
  // m holds the gradient norm of (h, v). Every interior pixel (not on the
  // outermost rows and columns) is judged against the norm as it was on
  // entry, and set to 0 when it is not a maximum along the gradient
  // direction by the rule of the operation; kept pixels and the border keep
  // their values. A matrix of fewer than 3 rows or columns is unchanged. One
  // snapshot of the norm is taken.

  // Compares with the neighbour on either side along the dominant axis
  // (horizontal when |h| >= |v|): kept when the forward one is strictly
  // smaller and the backward one not larger, so that of two equal maxima
  // only the forward one survives. A zero gradient compares along the row.
  static void nonmaxSuppressionN4(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                  const PixelMatrix<T>& v);
  // The 8 directions, sector boundaries at |v| / |h| = 2 and 1/2 (both
  // diagonal); kept when neither neighbour is larger. A zero gradient
  // compares along the anti-diagonal (i - 1, j + 1), (i + 1, j - 1).
  static void nonmaxSuppressionN8(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                  const PixelMatrix<T>& v);
  // Neighbours interpolated linearly where the gradient line crosses the
  // square of the 8 neighbours; kept when neither is larger. A zero gradient
  // is kept.
  static void nonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                const PixelMatrix<T>& v);
  // Neighbours interpolated bilinearly one unit away along the gradient
  // direction; suppressed when the forward value is not smaller or the
  // backward value larger, so of two equal maxima along an axis the one
  // further along the gradient survives. A pixel of norm 0 stays 0.
  static void fineNonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& h,
                                    const PixelMatrix<T>& v);
  // h becomes the norm of (h, v), thinned by the fine rule: every border
  // pixel holds its norm and every interior pixel its norm or 0. Needs only
  // six rows of the column count besides its operands. A single row becomes
  // its norm; no rows, nothing.
  static void fineNonmaxSuppression(PixelMatrix<T>& h, const PixelMatrix<T>& v);

  // Interior pixels become 1 (edge) or 0: 1 exactly when the value is at
  // least `high`, or at least `low` and 8-connected to such a pixel through
  // interior pixels of values at least `low` (with low > high: at least
  // low). Border pixels keep their values. Fewer than 3 rows or columns:
  // unchanged. One list entry per interior pixel at or above `low`.
  static void hysteresisThresholding(PixelMatrix<T>& m, T low, T high);
};
