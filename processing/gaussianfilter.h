// GaussianFilter<T>: smoothing by a sampled, normalised Gaussian along
// every axis.
#pragma once

#include "processing/separablefilterbase.h"

// The separable convolution of SeparableFilterBase<T> with one kernel on
// every axis, computed from sigma (in raster elements) whenever sigma
// changes: radius r = ceil(2 sigma), k[r +- i] = exp(-i^2 / (2 sigma^2)) in
// T's precision for i = 0 .. r, divided by their sum (1 plus twice the
// terms summed from i = 1 on), so the kernel sums to 1 and a constant
// raster stays constant farther than r from every border (nearer, the
// missing terms lower it). Sigma 0 gives the kernel (1), which changes
// nothing. Masks, progress and refusals as SeparableFilterBase tells.
//
// Sigma that is NaN, negative or with 2 sigma >= 2^30 raises ValueError
// "Invalid sigma"; setSigma then keeps sigma and the kernels.
//
// Exists for float, double and long double.
template <class T>
class GaussianFilter : public SeparableFilterBase<T> {
 public:
  explicit GaussianFilter(T sigma);
  ~GaussianFilter() override;

  // The masks and the factor, public as in any separable filter. A change of
  // sigma, or computeKernel(), puts the Gaussian back into both masks
  // (kernel 3 keeps it throughout).
  using SeparableFilterBase<T>::setVMask;
  using SeparableFilterBase<T>::setHMask;
  using SeparableFilterBase<T>::setMultiplyBy;
  using SeparableFilterBase<T>::setDivideBy;

  T getSigma() const { return sigma_; }
  // Nothing for the current sigma; otherwise the kernels are recomputed.
  void setSigma(T sigma);
  // The kernels from the current sigma.
  void computeKernel();

 private:
  T sigma_;
};
