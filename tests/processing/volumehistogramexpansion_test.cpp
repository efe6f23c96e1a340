// The linear stretch of grey levels: the examples, exact integer
// arithmetic, inverted and degenerate ranges.
#include "processing/volumehistogramexpansion.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "support/expecterror.h"

namespace {

// Builds a 1×n×1 volume holding the values along its second index; each double is cast to T, so
// for an integer T any fraction is dropped toward zero.
template <class T>
VoxelMatrix<T> lineOf(const std::vector<double>& values) {
  VoxelMatrix<T> v(1, static_cast<int>(values.size()), 1);
  for (std::size_t j = 0; j < values.size(); ++j)
    v(0, static_cast<int>(j), 0) = static_cast<T>(values[j]);
  return v;
}

// With no setMinMax the expectations show the levels spread over 0 to 255: the range 10..30 has
// span 20, so 20 maps to (20 − 10) × 255 / 20 = 127.5.
TEST(VolumeHistogramExpansion, TheExamplesStretchOntoTheRange) {
  VolumeHistogramExpansion<double> expansion;
  VoxelMatrix<double> v = lineOf<double>({10, 20, 30});
  expansion.apply(v);
  EXPECT_EQ(v, lineOf<double>({0, 127.5, 255}));
  VoxelMatrix<double> inverted = lineOf<double>({10, 20, 30});
  // The first argument receives the lowest level and the second the highest, so 255, 0 turns the
  // stretch upside down: 10 goes to 255 and 30 to 0.
  expansion.setMinMax(255, 0);
  expansion.apply(inverted);
  EXPECT_EQ(inverted, lineOf<double>({255, 127.5, 0}));

  VolumeHistogramExpansion<int> integers;
  VoxelMatrix<int> w = lineOf<int>({10, 20, 30});
  integers.apply(w);
  EXPECT_EQ(w, lineOf<int>({0, 127, 255})) << "2550 / 20 truncated";
}

TEST(VolumeHistogramExpansion, IntegerProductsDoNotOverflow) {
  VolumeHistogramExpansion<int> ints;
  VoxelMatrix<int> v = lineOf<int>({0, 0, 0});
  // The span 2^32 − 1 does not fit in an int; the middle voxel 0 lies 2^31 above the minimum, and
  // 2^31 × 255 / (2^32 − 1) is just above 127.5, kept as 127.
  v(0, 0, 0) = INT_MIN;
  v(0, 2, 0) = INT_MAX;
  ints.apply(v);
  EXPECT_EQ(v, lineOf<int>({0, 127, 255}));

  VolumeHistogramExpansion<unsigned int> unsignedInts;
  // The target range equals the source range, so each level must come back unchanged, although the
  // top level times the span, 4e9 × 4e9, is far past 32 bits.
  unsignedInts.setMinMax(0, 4000000000u);
  VoxelMatrix<unsigned int> u = lineOf<unsigned int>({0, 1, 2});
  u(0, 2, 0) = 4000000000u;
  unsignedInts.apply(u);
  EXPECT_EQ(u(0, 1, 0), 1u);
  EXPECT_EQ(u(0, 2, 0), 4000000000u);

  VolumeHistogramExpansion<short> shorts;
  // The full short range is mapped onto itself, with a span of 65535 that a short cannot hold.
  shorts.setMinMax(-32768, 32767);
  VoxelMatrix<short> s = lineOf<short>({-32768, 0, 32767});
  shorts.apply(s);
  EXPECT_EQ(s, lineOf<short>({-32768, 0, 32767}));

  // An inverted range inverts unsigned levels too.
  VolumeHistogramExpansion<unsigned short> inverted;
  // The middle level lands on 128, that is 255 minus a step of 127 (127.5 without its fraction),
  // where the rising int stretch above gave 127.
  inverted.setMinMax(255, 0);
  VoxelMatrix<unsigned short> w = lineOf<unsigned short>({10, 20, 30});
  inverted.apply(w);
  EXPECT_EQ(w, lineOf<unsigned short>({255, 128, 0}));
}

// When every voxel holds the same level the span is zero, and each voxel is expected to take the
// target minimum: 7 for the range 7..9, 0 for the default.
TEST(VolumeHistogramExpansion, AConstantVolumeTakesTheMinimum) {
  VolumeHistogramExpansion<unsigned char> bytes;
  bytes.setMinMax(7, 9);
  VoxelMatrix<unsigned char> v = constantVolume<unsigned char>(2, 3, 4, 200);
  bytes.apply(v);
  EXPECT_EQ(v, constantVolume<unsigned char>(2, 3, 4, 7));
  VolumeHistogramExpansion<float> floats;
  VoxelMatrix<float> f = constantVolume<float>(2, 2, 2, 3.5f);
  floats.apply(f);
  EXPECT_EQ(f, constantVolume<float>(2, 2, 2, 0.0f));
}

TEST(VolumeHistogramExpansion, AnEmptyVolumeIsRefused) {
  VolumeHistogramExpansion<double> expansion;
  VoxelMatrix<double> empty(0, 3, 2);
  // The error comes from VoxelMatrix::range(), so the search for the lowest and highest level
  // refuses a matrix with no voxels before anything is written.
  expectError<SizeError>([&] { expansion.apply(empty); }, "Vector<T> VoxelMatrix<T>::range() const",
                         "This matrix is empty.");
}

}  // namespace
