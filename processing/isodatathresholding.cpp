// IsodataThresholding<T>: the histogram, the isodata iteration and the
// threshold it gives.
#include "processing/isodatathresholding.h"

#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"

namespace {

const char* const kEmpty = "The histogram is empty.";

// The mean bin of bins first .. last of h, formed in long double; the class
// is never empty where it is called.
long double meanBin(const Vector<unsigned int>& h, int first, int last) {
  long double weighted = 0;
  long double count = 0;
  for (int i = first; i <= last; ++i) {
    weighted += static_cast<long double>(i) * h[i];
    count += h[i];
  }
  return weighted / count;
}

}  // namespace

template <class T>
IsodataThresholding<T>::IsodataThresholding()
    : start_(std::is_integral_v<T> ? T(0) : T(-0.5)), width_(1) {}

template <class T>
IsodataThresholding<T>::~IsodataThresholding() = default;

template <class T>
void IsodataThresholding<T>::setBins(const T& start, const T& width, unsigned int count) {
  start_ = start;
  width_ = width;
  count_ = count;
}

template <class T>
unsigned int IsodataThresholding<T>::computeThreshold(const Vector<unsigned int>& h) const {
  const int n = h.getSize();
  int a = 0;
  while (a < n && h[a] == 0) ++a;
  if (a == n) {
    throwError<SizeError>(
        "unsigned int IsodataThresholding<T>::computeThreshold(const Vector<unsigned int>&) const",
        kEmpty);
  }
  int b = n - 1;
  while (h[b] == 0) --b;
  if (a == b) return static_cast<unsigned int>(a);
  // The split never drops to a: the lower class a .. t - 1 keeps a bin.
  const auto raised = [a](int t) { return t < a + 1 ? a + 1 : t; };
  int t = raised((a + b) / 2);
  for (;;) {
    const long double mean = 0.5L * (meanBin(h, a, t - 1) + meanBin(h, t, b));
    const int next = raised(static_cast<int>(mean));
    if (next == t) return static_cast<unsigned int>(t);
    t = next;
  }
}

template <class T>
T IsodataThresholding<T>::thresholdOfBin(unsigned int t) const {
  if constexpr (std::is_integral_v<T>) {
    // Wraps like every int sum of the rasters, without signed overflow.
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(start_) + static_cast<U>(t) * static_cast<U>(width_));
  } else {
    return static_cast<T>(static_cast<long double>(start_) +
                          static_cast<long double>(t) * static_cast<long double>(width_));
  }
}

template <class T>
template <class Raster>
T IsodataThresholding<T>::thresholdOf(const Raster& raster, const char* where) const {
  // Checked here: the histogram would refuse 0 bins with its own error.
  if (count_ == 0) throwError<SizeError>(where, kEmpty);
  return thresholdOfBin(computeThreshold(raster.histogram(start_, width_, count_)));
}

template <class T>
T IsodataThresholding<T>::computeThreshold(const PixelMatrix<T>& m) const {
  return thresholdOf(m, "T IsodataThresholding<T>::computeThreshold(const PixelMatrix<T>&) const");
}

template <class T>
T IsodataThresholding<T>::computeThreshold(const VoxelMatrix<T>& v) const {
  return thresholdOf(v, "T IsodataThresholding<T>::computeThreshold(const VoxelMatrix<T>&) const");
}

template <class T>
void IsodataThresholding<T>::apply(PixelMatrix<T>& m) {
  this->setThreshold(computeThreshold(m));
  Thresholding<T>::apply(m);
}

template <class T>
void IsodataThresholding<T>::apply(VoxelMatrix<T>& v) {
  this->setThreshold(computeThreshold(v));
  Thresholding<T>::apply(v);
}

#define VELDRA_INSTANTIATE(T) template class IsodataThresholding<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
