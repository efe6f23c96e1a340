// The Gaussian kernel and its separable convolution.
#include "processing/gaussianfilter.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/valueerror.h"

namespace {

// Refuses a sigma whose kernel cannot be built: NaN, negative, or a radius
// of 2^30 or more (no vector holds 2^31 + 1 elements).
template <class T>
void requireSigma(T sigma, const char* where) {
  // The test is written negated so that a NaN sigma, which fails every comparison, is refused
  // along with a negative one.
  if (!(sigma >= T(0) && T(2) * sigma < static_cast<T>(1 << 30)))
    throwError<ValueError>(where, "Invalid sigma");
}

}  // namespace

template <class T>
GaussianFilter<T>::GaussianFilter(T sigma) : sigma_(sigma) {
  requireSigma(sigma, "GaussianFilter<T>::GaussianFilter(T)");
  computeKernel();
}

template <class T>
GaussianFilter<T>::~GaussianFilter() = default;

template <class T>
void GaussianFilter<T>::setSigma(T sigma) {
  // An equal sigma returns before any check or recomputation; a NaN never compares equal, so it
  // always reaches requireSigma and is refused.
  if (sigma == sigma_) return;
  // Checked before anything is assigned, so a refused sigma leaves sigma_ and all five kernels as
  // they were.
  requireSigma(sigma, "void GaussianFilter<T>::setSigma(T)");
  sigma_ = sigma;
  computeKernel();
}

template <class T>
void GaussianFilter<T>::computeKernel() {
  using std::ceil;
  using std::exp;
  // c = -1 / (2 sigma^2). For sigma 0 this is not finite, but r is then 0, the loop never runs and
  // the kernel is (1).
  const T c = T(-0.5) / (sigma_ * sigma_);
  // Example: sigma 1.2 gives 2.4, so r = 3 and the kernel has 7 taps.
  const int r = static_cast<int>(ceil(T(2) * sigma_));
  Vector<T> k(static_cast<unsigned int>(2 * r + 1));
  k[r] = T(1);
  T sum = T(0);
  for (int i = 1; i <= r; ++i) {
    // i * i is formed in long long, so a large radius cannot overflow int.
    const T e = exp(c * static_cast<T>(static_cast<long long>(i) * i));
    k[r - i] = e;
    k[r + i] = e;
    sum += e;
  }
  // The centre tap 1 plus both wings. Dividing every tap by s makes the kernel sum to 1.
  const T s = T(1) + T(2) * sum;
  for (int i = 0; i < k.getSize(); ++i) k[i] /= s;
  // Both masks and all three kernels receive the same vector.
  this->setHMask(k);
  this->setVMask(k);
  this->setKernel1(k);
  this->setKernel2(k);
  this->setKernel3(k);
}

#define INSTANTIATE(T) template class GaussianFilter<T>;
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
