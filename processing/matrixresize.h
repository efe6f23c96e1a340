// MatrixResize<T>: resampling of a 2-D raster to a target size, and the
// halving of byte rasters.
#pragma once

#include "image/interpolationmode.h"
#include "image/pixelmatrixprocessing.h"

// Resamples a matrix in place to the target (rows, columns), by nearest
// neighbour or bilinear interpolation, one axis at a time (along the rows,
// then down the columns). Sizes are (rows, columns).
//
// Positions: along an axis of s source and d target samples, target j sits
// at x = j f (single precision), f = (s - 1) / (d - 1) for an enlargement
// (first and last samples aligned; f = 0 for d = 1), f = s / d for a
// reduction (target 0 on source 0, not centred); k = floor(x), t = x - k.
// Nearest takes source k; bilinear (1 - t) a[k] + t a[min(k + 1, s - 1)],
// and an enlargement's last target sample is the last source sample.
//
// - Same size: nothing, no notice.
// - Both axes grow (or stay): enlargement into a new matrix, the source in
//   its top-left corner, rows then columns resampled from the last sample
//   down; started, progress (i + 1, r + C) after each source row and
//   (r + j + 1, r + C) after each column, finished.
// - Both shrink (or stay): reduction in place, from the first sample up,
//   an unchanged axis untouched, then cropped to R x C. With low-pass
//   filtering (off by default) a SumFilter<T> square of half size
//   h = floor(max(r / R, c / C)) (single precision) runs first and the
//   result is divided by (2h + 1)^2: box means. No notices.
// - Otherwise: a reduction to (min(r, R), min(c, C)) then an enlargement,
//   each by a copy of this resizer, so this one's monitors hear nothing.
//
// Refusals, before anything changes: SizeError "Invalid target size" for a
// target without exactly two entries or with an entry below 1, SizeError
// "Cannot resample an empty raster" for a matrix without elements and a
// target that has some.
//
// Exists for float, double and long double.
template <class T>
class MatrixResize : public virtual PixelMatrixProcessing<T> {
 public:
  // Nearest neighbour, no low-pass filtering, target (0, 0).
  MatrixResize();
  // A copy has the settings and a fresh subject (no monitors, not canceled).
  MatrixResize(const MatrixResize& other);
  MatrixResize& operator=(const MatrixResize& other);
  ~MatrixResize() override;

  // The target (rows, columns), copied unchecked; apply checks it.
  void setSize(const Vector<int>& size) { size_ = size; }
  const Vector<int>& getSize() const { return size_; }
  void setInterpolationMode(InterpolationMode mode) { mode_ = mode; }
  InterpolationMode getInterpolationMode() const { return mode_; }
  void setLowPassFilteringEnabled(bool on) { lowPass_ = on; }
  bool isLowPassFilteringEnabled() const { return lowPass_; }

  void apply(PixelMatrix<T>& m) override;

  // Halves a byte matrix in place: floor(rows / 2) x floor(columns / 2),
  // each the sum of its 2 x 2 block shifted right by 2 (an odd last row or
  // column is dropped). Started; the flag is polled before each output row
  // and a cancel stops the computing, the rest of the output holding the
  // input bytes found at its places; the matrix is cropped in any case;
  // then canceled or finished. Independent of T and of the settings.
  void halve(PixelMatrix<unsigned char>& m);

  // The steps of apply, given the matrix, its size and the target.
  void enlargement(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void reduction(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void mixedResize(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void enlargementUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                            const Vector<int>& to);
  void enlargementUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                             const Vector<int>& to);
  void reductionUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                          const Vector<int>& to);
  void reductionUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from,
                                           const Vector<int>& to);

 private:
  // Both passes of an enlargement with the given mode.
  void enlarge(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to,
               InterpolationMode mode);
  void reduce(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to,
              InterpolationMode mode);

  Vector<int> size_;
  InterpolationMode mode_ = InterpolationNearest;
  bool lowPass_ = false;
};
