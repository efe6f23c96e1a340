// SeparableFilter<T>: the separable convolution configured kernel by
// kernel.
#pragma once

#include "processing/separablefilterbase.h"

// A SeparableFilterBase<T> whose kernels, masks and factor the caller sets.
// Exists for float, double and long double.
template <class T>
class SeparableFilter : public SeparableFilterBase<T> {
 public:
  // Empty kernels (a run refuses them until set), factor 1.
  SeparableFilter();
  ~SeparableFilter() override;

  using SeparableFilterBase<T>::setHMask;
  using SeparableFilterBase<T>::setVMask;
  using SeparableFilterBase<T>::setKernel1;
  using SeparableFilterBase<T>::setKernel2;
  using SeparableFilterBase<T>::setKernel3;
  using SeparableFilterBase<T>::setDivideBy;
  using SeparableFilterBase<T>::setMultiplyBy;
};
