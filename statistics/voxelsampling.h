// Sampling a volume at a fractional position: trilinear inside the grid of
// voxel centres, the nearest voxel elsewhere.
// Internal to statistics/.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/voxelmatrix.h"
#include "numex/roundhalfup.h"

namespace detail {

// The index nearest to x, halves upward, clamped into 0 .. n - 1.
inline int nearestIndex(float x, int n) { return std::clamp(roundHalfUp(x), 0, n - 1); }

// The value of the volume at (row x1, column x2, plane x3), integer
// coordinates being voxel centres: trilinear from the eight surrounding
// voxels when floor(x) lies in 0 .. size - 2 on every axis, otherwise the
// value of the nearest voxel (each index rounded half up and clamped). The
// weights are formed in float, the sums in T. A NaN coordinate gives NaN.
// Every axis must hold a voxel.
template <class T>
T sampleVoxels(const VoxelMatrix<T>& v, float x1, float x2, float x3) {
  if (std::isnan(x1) || std::isnan(x2) || std::isnan(x3))
    return std::numeric_limits<T>::quiet_NaN();
  const int n1 = v.getSize1();
  const int n2 = v.getSize2();
  const int n3 = v.getSize3();
  // Far positions are brought to just outside the volume, where they give
  // the same nearest voxel, so the conversions to int stay defined.
  x1 = std::clamp(x1, -1.0f, static_cast<float>(n1));
  x2 = std::clamp(x2, -1.0f, static_cast<float>(n2));
  x3 = std::clamp(x3, -1.0f, static_cast<float>(n3));
  const int i = static_cast<int>(std::floor(x1));
  const int j = static_cast<int>(std::floor(x2));
  const int k = static_cast<int>(std::floor(x3));
  if (i < 0 || j < 0 || k < 0 || i >= n1 - 1 || j >= n2 - 1 || k >= n3 - 1)
    return v(nearestIndex(x1, n1), nearestIndex(x2, n2), nearestIndex(x3, n3));
  const T a = static_cast<T>(x1 - static_cast<float>(i));
  const T b = static_cast<T>(x2 - static_cast<float>(j));
  const T c = static_cast<T>(x3 - static_cast<float>(k));
  const auto plane = [&](int kk) {
    const T s0 = (T(1) - a) * v(i, j, kk) + a * v(i + 1, j, kk);
    const T s1 = (T(1) - a) * v(i, j + 1, kk) + a * v(i + 1, j + 1, kk);
    return (T(1) - b) * s0 + b * s1;
  };
  return (T(1) - c) * plane(k) + c * plane(k + 1);
}

}  // namespace detail
