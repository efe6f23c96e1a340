// Element-type conversion of volumes: every pair against a plain
// conversion with the planes innermost, and the rules at the edges.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/tempdir.h"
#include "support/vectorelements.h"
#include "support/volumetesting.h"

namespace {

// The conversion rule of each pair, written out: a floating value bound for
// an integer type is truncated, then clamped (NaN gives 0); an int bound for
// unsigned char keeps its low byte; the rest is the language's conversion.
template <class U, class T>
U referenceConversion(T x) {
  // Floating source, integer target: truncate, then clamp, with NaN giving 0.
  if constexpr (std::is_integral_v<U> && std::is_floating_point_v<T>) {
    if (std::isnan(x)) return U(0);
    // The truncation and the comparisons use long double, so the limits of int and unsigned char
    // are exact there.
    const long double t = std::trunc(static_cast<long double>(x));
    if (t < std::numeric_limits<U>::lowest()) return std::numeric_limits<U>::lowest();
    if (t > std::numeric_limits<U>::max()) return std::numeric_limits<U>::max();
    // t is already within U's range at this point, so converting through long long cannot
    // overflow.
    return static_cast<U>(static_cast<long long>(t));
  } else if constexpr (std::is_same_v<U, unsigned char> && std::is_same_v<T, int>) {
    // Only the low byte survives: 300 gives 44 and -1 gives 255.
    return static_cast<U>(static_cast<unsigned int>(x) & 0xffu);
  } else {
    return static_cast<U>(x);
  }
}

// The prescribed walk: rows, then columns, then planes innermost.
template <class T, class U>
void expectConvertedAsPrescribed(std::mt19937& engine) {
  SCOPED_TRACE(testing::Message() << elementTypeName<T>() << " to " << elementTypeName<U>());
  VoxelMatrix<T> source = randomVolume<T>(5, 6, 4, engine);
  source.setVoxelCalibration(micrometres());
  // The template keyword is required because source's type depends on T.
  const VoxelMatrix<U> result = source.template toType<U>();
  ASSERT_EQ(result.getSize(), source.getSize());
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(sameBits(result(i, j, k), referenceConversion<U>(source(i, j, k))))
            << "voxel (" << i << ", " << j << ", " << k << ") from " << +source(i, j, k);
  // The source carries a micrometre calibration, yet the result has scale 0 and unit voxel size.
  // toType does not carry the calibration over.
  EXPECT_EQ(result.getVoxelCalibration().getLengthUnit().getScale(), 0);
  EXPECT_EQ(result.getVoxelCalibration().getVoxelSize(), (Vector<float>{1, 1, 1}));
}

TEST(VolumeConversion, EveryPairConvertsEachVoxelByItsRule) {
  constexpr unsigned kSeed = 37;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  // One engine feeds every pair in turn, so each pair's volume depends on the seed and on the
  // pairs run before it. Reordering the pairs changes the data.
  std::mt19937 engine(kSeed);
// The five element types, each converted to the four others: 20 pairs.
#define CHECK_PAIR(T, U) expectConvertedAsPrescribed<T, U>(engine);
  CHECK_PAIR(unsigned char, int)
  CHECK_PAIR(unsigned char, float)
  CHECK_PAIR(unsigned char, double)
  CHECK_PAIR(unsigned char, long double)
  CHECK_PAIR(int, unsigned char)
  CHECK_PAIR(int, float)
  CHECK_PAIR(int, double)
  CHECK_PAIR(int, long double)
  CHECK_PAIR(float, unsigned char)
  CHECK_PAIR(float, int)
  CHECK_PAIR(float, double)
  CHECK_PAIR(float, long double)
  CHECK_PAIR(double, unsigned char)
  CHECK_PAIR(double, int)
  CHECK_PAIR(double, float)
  CHECK_PAIR(double, long double)
  CHECK_PAIR(long double, unsigned char)
  CHECK_PAIR(long double, int)
  CHECK_PAIR(long double, float)
  CHECK_PAIR(long double, double)
#undef CHECK_PAIR
}

// Builds a volume of one row and one plane, so a cat of it lists the values in order.
template <class T>
VoxelMatrix<T> row(const std::vector<T>& values) {
  VoxelMatrix<T> v(1, static_cast<int>(values.size()), 1);
  for (std::size_t j = 0; j < values.size(); ++j) v(0, static_cast<int>(j), 0) = values[j];
  return v;
}

TEST(VolumeConversion, TruncationWrappingAndClamping) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  using UC = unsigned char;
  // Truncation goes toward zero: 2.9 gives 2, -2.9 gives -2, and 0.5 gives 0.
  EXPECT_EQ(elements(row<float>({2.9f, -2.9f, 0.5f, 1e3f}).toType<int>().cat()),
            (std::vector<int>{2, -2, 0, 1000}));
  // -0.7 truncates to zero, which is in range, so it gives 0 and is not clamped.
  EXPECT_EQ(elements(row<double>({255.9, 0.7, -0.7}).toType<UC>().cat()),
            (std::vector<UC>{255, 0, 0}));
  // int to unsigned char wraps: 256 gives 0, 300 gives 44, -1 gives 255.
  EXPECT_EQ(elements(row<int>({255, 256, 300, -1}).toType<UC>().cat()),
            (std::vector<UC>{255, 0, 44, 255}));
  // Out of range and NaN: clamped, NaN to 0.
  EXPECT_EQ(elements(row<float>({-5.5f, 300.2f, nan}).toType<UC>().cat()),
            (std::vector<UC>{0, 255, 0}));
  // Infinities clamp like any other out-of-range value.
  EXPECT_EQ(elements(row<float>({-1e10f, 1e10f, nan, inf, -inf}).toType<int>().cat()),
            (std::vector<int>{INT_MIN, INT_MAX, 0, INT_MAX, INT_MIN}));
  // Long double can hold these fractions. They truncate exactly to INT_MAX and INT_MIN, just
  // within range.
  EXPECT_EQ(elements(row<long double>({2147483647.9L, -2147483648.9L}).toType<int>().cat()),
            (std::vector<int>{INT_MAX, INT_MIN}));

  // 2^24 + 1 = 16777217 has no float representation, so the float result is the neighbouring
  // 16777216. Double and long double keep it exactly.
  const int big = (1 << 24) + 1;
  EXPECT_EQ(row<int>({big}).toType<float>()(0, 0, 0), 16777216.0f);
  EXPECT_EQ(row<int>({big}).toType<double>()(0, 0, 0), big);
  EXPECT_EQ(row<int>({big}).toType<long double>()(0, 0, 0), big);
  const VoxelMatrix<UC> bytes = row<UC>({0, 128, 255});
  EXPECT_EQ(elements(bytes.toType<int>().cat()), (std::vector<int>{0, 128, 255}));
  EXPECT_EQ(elements(bytes.toType<float>().cat()), (std::vector<float>{0, 128, 255}));
  EXPECT_EQ(elements(bytes.toType<double>().cat()), (std::vector<double>{0, 128, 255}));
  EXPECT_EQ(elements(bytes.toType<long double>().cat()), (std::vector<long double>{0, 128, 255}));

  // Going to double and back must restore every bit, including NaN, the infinities and the sign of
  // -0.0.
  const VoxelMatrix<float> floats = row<float>({0.1f, -3e38f, nan, inf, -0.0f});
  const VoxelMatrix<float> back = floats.toType<double>().toType<float>();
  for (int j = 0; j < 5; ++j) EXPECT_TRUE(sameBits(back(0, j, 0), floats(0, j, 0))) << j;
}

TEST(VolumeConversion, SizesAndPlanesCarryOver) {
  // Zero planes stay zero planes held; no empty plane is added.
  const VoxelMatrix<double> noPlanes = VoxelMatrix<float>(4, 3, 0).toType<double>();
  EXPECT_EQ(noPlanes.getSize(), (Vector<int>{4, 3, 0}));
  EXPECT_EQ(noPlanes.heldPlanes(), 0u);
  // Zero rows with three planes keeps all three planes, each still empty of rows.
  const VoxelMatrix<int> noRows = VoxelMatrix<float>(0, 5, 3).toType<int>();
  EXPECT_EQ(noRows.getSize(), (Vector<int>{0, 5, 3}));
  EXPECT_EQ(noRows.heldPlanes(), 3u);
  EXPECT_EQ(noRows[2].getSize1(), 0);

  TempDir dir;
  numbered<float>(2, 2, 2).save(dir / "v.vm", true);
  VoxelMatrix<float> headerOnly;
  headerOnly.loadHeader(dir / "v.vm");
  // The header gives sizes 2 x 2 x 2, but the volume holds no planes, so conversion keeps the
  // sizes and holds nothing.
  const VoxelMatrix<double> converted = headerOnly.toType<double>();
  EXPECT_EQ(converted.getSize(), (Vector<int>{2, 2, 2}));
  EXPECT_EQ(converted.heldPlanes(), 0u) << "no plane is invented for a header alone";
}

}  // namespace
