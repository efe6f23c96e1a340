// Helpers of the filter tests: seeded random rasters, bitwise comparison of
// volumes, small rasters from lists, and the rasters' element type lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "image/voxelmatrix.h"
#include "support/volumetesting.h"

// The seven element types of the filters' callers and a narrow one for the
// byte rasters.
using FilterElementTypes = ::testing::Types<unsigned char, short, unsigned short, int, unsigned int,
                                            float, double, long double>;
using FloatingFilterTypes = ::testing::Types<float, double, long double>;

// A random matrix by the rules of randomVolume (the awkward floating values
// included).
template <class T>
PixelMatrix<T> randomMatrixOf(int rows, int columns, std::mt19937& engine) {
  VoxelMatrix<T> v = randomVolume<T>(rows, columns, 1, engine);
  return v[0];
}

// Uniform integers of [low, high] as T, for data with many ties.
template <class T>
VoxelMatrix<T> randomLevels(int size1, int size2, int size3, int low, int high,
                            std::mt19937& engine) {
  std::uniform_int_distribution<int> level(low, high);
  VoxelMatrix<T> v(size1, size2, size3);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      for (int j = 0; j < size2; ++j) v(i, j, k) = static_cast<T>(level(engine));
  return v;
}

// The same bits, but any NaN equals any NaN: the sign and payload of a NaN
// made by an operation depend on which operand the compiled instruction
// takes first, which no source order fixes.
template <class T>
bool sameValueBits(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (a != a && b != b) return true;
  }
  return sameBits(a, b);
}

template <class T>
::testing::AssertionResult sameMatrixBits(const Matrix<T>& a, const Matrix<T>& b) {
  return sameElementsBy(a, b, sameValueBits<T>);
}

template <class T>
::testing::AssertionResult sameVolumeBits(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b) {
  if (!a.sameSizeAs(b) || a.heldPlanes() != b.heldPlanes())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int k = 0; k < static_cast<int>(a.heldPlanes()); ++k) {
    ::testing::AssertionResult plane = sameMatrixBits<T>(a[k], b[k]);
    if (!plane) return plane << " in plane " << k;
  }
  return ::testing::AssertionSuccess();
}

// A matrix from its rows.
template <class T>
PixelMatrix<T> matrixOf(const std::vector<std::vector<double>>& rows) {
  PixelMatrix<T> m(static_cast<int>(rows.size()),
                   rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m(i, j) = static_cast<T>(rows[i][j]);
  return m;
}

// A vector from its elements.
template <class T>
Vector<T> vectorOf(const std::vector<double>& values) {
  Vector<T> v(static_cast<unsigned int>(values.size()));
  for (int i = 0; i < v.getSize(); ++i) v[i] = static_cast<T>(values[i]);
  return v;
}

template <class T>
VoxelMatrix<T> constantVolume(int size1, int size2, int size3, T value) {
  VoxelMatrix<T> v(size1, size2, size3);
  v.fill(value);
  return v;
}

// "a x b x c" for SCOPED_TRACE.
inline std::string sizeText(std::initializer_list<int> sizes) {
  std::string text;
  for (int size : sizes) text += (text.empty() ? "" : "x") + std::to_string(size);
  return text;
}

// "seed <n>" for SCOPED_TRACE, so a failure names its random input.
inline std::string seedText(unsigned int seed) { return "seed " + std::to_string(seed); }
