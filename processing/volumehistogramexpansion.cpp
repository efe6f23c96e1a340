// The linear stretch of grey levels.
#include "processing/volumehistogramexpansion.h"

#include <cstdint>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "processing/filtersupport.h"

namespace {

__extension__ typedef __int128 Int128;

// The integer arithmetic wide enough for every product of two differences
// of T.
template <class T>
using Wide = std::conditional_t<(sizeof(T) < 4), std::int64_t, Int128>;

}  // namespace

template <class T>
VolumeHistogramExpansion<T>::VolumeHistogramExpansion() : max_(T(255)), min_(T(0)) {}

template <class T>
VolumeHistogramExpansion<T>::~VolumeHistogramExpansion() = default;

template <class T>
void VolumeHistogramExpansion<T>::setMinMax(T min, T max) {
  min_ = min;
  max_ = max;
}

template <class T>
void VolumeHistogramExpansion<T>::apply(VoxelMatrix<T>& v) {
  // The extremes are read once, before any voxel is rewritten, so every voxel is mapped against
  // the volume's original range.
  const Vector<T> range = v.range();
  const T rmin = range[0];
  const T rmax = range[1];
  const int planes = detail::planesOf(v);
  // Applies map in place to every element of every plane, row by row.
  const auto each = [&](auto map) {
    for (int k = 0; k < planes; ++k)
      for (int i = 0; i < v.getSize1(); ++i) {
        T* x = v[k][i].data();
        const int n = v[k][i].getSize();
        for (int j = 0; j < n; ++j) x[j] = map(x[j]);
      }
  };
  // A one-valued volume would make dr zero, so every voxel takes min without dividing.
  if (rmax == rmin) {
    const T min = min_;
    each([min](T) { return min; });
    return;
  }
  if constexpr (std::is_floating_point_v<T>) {
    const T dt = max_ - min_;
    const T dr = rmax - rmin;
    const T min = min_;
    each([=](T x) { return (x - rmin) * dt / dr + min; });
  } else {
    using W = Wide<T>;
    // The differences are formed in W, so unsigned types cannot wrap. Multiplying before dividing
    // keeps the extremes exact. For example, unsigned char with range 10 .. 250 onto 0 .. 255 maps
    // 130 to 120 * 255 / 240 + 0 = 127 and 250 to exactly 255.
    const W dt = static_cast<W>(max_) - static_cast<W>(min_);
    const W dr = static_cast<W>(rmax) - static_cast<W>(rmin);
    const W low = static_cast<W>(rmin);
    const W min = static_cast<W>(min_);
    each([=](T x) { return static_cast<T>((static_cast<W>(x) - low) * dt / dr + min); });
  }
}

#define INSTANTIATE(T) template class VolumeHistogramExpansion<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
