// SeparableFilterBase<T>: convolution of a 2-D or 3-D raster with one
// kernel per axis, optionally masked and scaled.
#pragma once

#include "image/maskpixelmatrixprocessing.h"
#include "image/maskvoxelmatrixprocessing.h"
#include "numex/numexmatrix.h"

// Convolves the raster in place: the rows with kernel 2 (the horizontal
// mask), then the columns with kernel 1 (the vertical mask), then, in 3-D,
// the lines across the planes with kernel 3. A kernel of 2h + 1 elements is
// centred on element h and applied reversed (a convolution, not a
// correlation): along a line x of n elements,
//   y[i] = k[h] x[i] + sum for t = 1 .. h of (k[h + t] x[i - t] + k[h - t] x[i + t]),
// summed in that order, a term whose element lies outside the line left
// out (as if the line went on with zeros; the weights are not
// renormalised), for any n >= 1: each element's terms are those of
// Vector<T>::conv, in its order, so the results are its bits. Lines are
// swept over whole rows (columns and planes as rows of lines), with no
// allocation per line.
//
// Unmasked, the result is then multiplied by the factor, or divided by it
// with setDivideBy; a factor of exactly 1 leaves it alone (a NaN factor is
// not 1; a factor of 0 gives IEEE infinities and NaN).
//
// With a mask of the raster's dimension set (borrowed, its elements in
// where not 0), each line is the masked Vector<T>::conv with the mask's
// line: an element outside the mask keeps its value; inside, a neighbour
// that is outside the line or the mask takes its partner's value (the
// element at the mirrored offset) when that one is in, else its pair adds
// nothing. The factor is not applied. O(n h) per line.
//
// Refusals, before anything changes: SizeError "Kernel length must be odd"
// for an empty or even kernel among those the run uses, SizeError "Mask and
// raster differ in size".
//
// Progress: none in 2-D. In 3-D, unmasked: started, then s1 + s2 more after
// each plane and s2 more after each row index, of s1 s2 + s1 s3 + s2 s3
// (unsigned), then finished; masked: none. The flag is not polled.
//
// Exists for float, double and long double.
template <class T>
class SeparableFilterBase : public virtual MaskPixelMatrixProcessing<T>,
                            public virtual MaskVoxelMatrixProcessing<T> {
 public:
  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  // Empty kernels, factor 1, multiply.
  SeparableFilterBase();
  ~SeparableFilterBase() override;

  const Vector<T>& getKernel1() const { return kernel1_; }
  const Vector<T>& getVMask() const { return kernel1_; }
  const Vector<T>& getKernel2() const { return kernel2_; }
  const Vector<T>& getHMask() const { return kernel2_; }
  const Vector<T>& getKernel3() const { return kernel3_; }
  // The 2-D kernel of the two passes: element (i, j) = kernel1[i] kernel2[j].
  Matrix<T> kernel2D() const;

  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;
  // The masked forms, with the mask set for that dimension (none: nothing).
  void maskedApply(PixelMatrix<T>& m);
  void maskedApply(VoxelMatrix<T>& v);

 protected:
  // Copies of the vectors become the kernels; the V and H masks are
  // kernels 1 and 2.
  void setKernel1(const Vector<T>& kernel) { kernel1_ = kernel; }
  void setVMask(const Vector<T>& kernel) { kernel1_ = kernel; }
  void setKernel2(const Vector<T>& kernel) { kernel2_ = kernel; }
  void setHMask(const Vector<T>& kernel) { kernel2_ = kernel; }
  void setKernel3(const Vector<T>& kernel) { kernel3_ = kernel; }
  void setMultiplyBy(const T& factor);
  void setDivideBy(const T& factor);

 private:
  // Kernels 1 and 2 (and 3 for volumes) checked before a run.
  void requireKernels(bool volume, const char* where) const;
  void convolvePlane(PixelMatrix<T>& m) const;
  void convolveMaskedPlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask) const;
  void scale(PixelMatrix<T>& m) const;

  Vector<T> kernel1_;
  Vector<T> kernel2_;
  Vector<T> kernel3_;
  T factor_ = T(1);
  bool divide_ = false;
};
