// Helpers of the volume and filter tests: representative element types,
// seeded random volumes with the awkward floating values, comparison bit
// for bit, numbered volumes and a calibration that is not the default.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <type_traits>

#include "image/voxelmatrix.h"
#include "support/samebits.h"

// For behaviour that does not depend on the element type: a signed and an
// unsigned narrow integer, int, and two floating types.
using RepresentativeVoxelTypes = ::testing::Types<char, unsigned short, int, float, long double>;

// Every voxel uniform over T's whole range for the integer types; uniform
// in [-1000, 1000] for the floating types, with every seventh voxel one of
// NaN, +0, -0, +inf, -inf, the largest value and a tiny one.
template <class T>
VoxelMatrix<T> randomVolume(int size1, int size2, int size3, std::mt19937& engine) {
  VoxelMatrix<T> v(size1, size2, size3);
  // Integer bounds only matter (and only fit) for the integer types.
  using Bound = std::conditional_t<std::is_integral_v<T>, T, long long>;
  std::uniform_int_distribution<long long> integer(std::numeric_limits<Bound>::lowest(),
                                                   std::numeric_limits<Bound>::max());
  std::uniform_real_distribution<double> real(-1000.0, 1000.0);
  const T special[] = {std::numeric_limits<T>::quiet_NaN(),
                       T(0),
                       -T(0),
                       std::numeric_limits<T>::infinity(),
                       -std::numeric_limits<T>::infinity(),
                       std::numeric_limits<T>::max(),
                       std::numeric_limits<T>::min()};
  int n = 0;
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      for (int j = 0; j < size2; ++j, ++n) {
        if constexpr (std::is_integral_v<T>) {
          v(i, j, k) = static_cast<T>(integer(engine));
        } else {
          v(i, j, k) = n % 7 == 3 ? special[(n / 7) % 7] : static_cast<T>(real(engine));
        }
      }
  return v;
}

// Every element of the two matrices is equal(a, b); the first difference
// is reported.
template <class T, class Equal>
::testing::AssertionResult sameElementsBy(const Matrix<T>& a, const Matrix<T>& b, Equal equal) {
  if (a.getSize1() != b.getSize1() || a.getSize2() != b.getSize2())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j)
      if (!equal(a(i, j), b(i, j)))
        return ::testing::AssertionFailure()
               << "element (" << i << ", " << j << "): " << +a(i, j) << " against " << +b(i, j);
  return ::testing::AssertionSuccess();
}

// Every element of the two matrices has the same bits.
template <class T>
::testing::AssertionResult sameElementBits(const Matrix<T>& a, const Matrix<T>& b) {
  return sameElementsBy(a, b, sameBits<T>);
}

// A volume whose element (i, j, k) is 100 k + 10 i + j + offset, in T.
template <class T>
VoxelMatrix<T> numbered(int size1, int size2, int size3, int offset = 0) {
  VoxelMatrix<T> v(size1, size2, size3);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      for (int j = 0; j < size2; ++j) v(i, j, k) = static_cast<T>(100 * k + 10 * i + j + offset);
  return v;
}

// Micrometres, voxels of 0.5 x 0.5 x 2.
inline VoxelCalibration micrometres() {
  VoxelCalibration c;
  LengthUnit unit;
  unit.setScale(-6);
  c.setLengthUnit(unit);
  c.setVoxelSize(Vector<float>{0.5f, 0.5f, 2});
  return c;
}
