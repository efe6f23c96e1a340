// Grey-level erosion and dilatation: the row-at-a-time pass against a
// transcription voxel by voxel, flat elements against the sliding
// extremum, the examples, saturation, NaN, refusals and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "processing/maxfilter.h"
#include "processing/minfilter.h"
#include "processing/voxelmatrixdilatation.h"
#include "processing/voxelmatrixerosion.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// The pass as written: an enlarged copy with the border value around, and
// for each voxel (planes innermost) the fold over the element's entries,
// c innermost, of V - E (or V + E), saturated for the integer types.
template <class T>
VoxelMatrix<T> reference(const VoxelMatrix<T>& v, const VoxelMatrix<T>& e, bool erode) {
  // For erosion, the border is T's maximum. For dilatation, it is 0 for unsigned types and -max
  // otherwise, which for int is one above lowest and for floating types is finite, not -infinity.
  const T border =
      erode ? std::numeric_limits<T>::max()
            : (std::is_unsigned_v<T> ? T(0) : static_cast<T>(-std::numeric_limits<T>::max()));
  // Half sizes of the element: a size of 3 gives 1 and a size of 1 gives 0. Even sizes are refused
  // by setStructElt.
  const int h1 = (e.getSize1() - 1) / 2;
  const int h2 = (e.getSize2() - 1) / 2;
  const int h3 = (e.getSize3() - 1) / 2;
  // Reads outside v return the border value, which is the enlarged copy of the pass.
  const auto at = [&](int i, int j, int k) { return v.contains(i, j, k) ? v(i, j, k) : border; };
  const auto term = [&](T x, T y) -> T {
    if constexpr (std::is_integral_v<T>) {
      // The sum or difference is taken in 64 bits, which holds any two values of these types, and
      // then clamped to T's range. For example, 65530 + 10 becomes 65535 for unsigned short, and
      // 20 - 50 becomes 0 for unsigned char.
      const std::int64_t s =
          erode ? std::int64_t{x} - std::int64_t{y} : std::int64_t{x} + std::int64_t{y};
      return static_cast<T>(std::clamp<std::int64_t>(s, std::numeric_limits<T>::lowest(),
                                                     std::numeric_limits<T>::max()));
    } else {
      // Floating terms are not clamped.
      return erode ? x - y : x + y;
    }
  };
  // A copy only so that out has v's sizes; every voxel is overwritten.
  VoxelMatrix<T> out = v;
  for (int i = 0; i < v.getSize1(); ++i)
    for (int j = 0; j < v.getSize2(); ++j)
      for (int k = 0; k < v.getSize3(); ++k) {
        // The fold starts from the border value. A strict comparison keeps the first of equal
        // terms, so the a, b, c order decides whether +0 or -0 survives. A NaN term never replaces
        // m, since every comparison with NaN is false.
        T m = border;
        for (int a = 0; a < e.getSize1(); ++a)
          for (int b = 0; b < e.getSize2(); ++b)
            for (int c = 0; c < e.getSize3(); ++c) {
              // Entry (a, b, c) pairs with the voxel at offset (a - h1, b - h2, c - h3), without
              // mirroring.
              const T d = term(at(i + a - h1, j + b - h2, k + c - h3), e(a, b, c));
              if (erode ? d < m : d > m) m = d;
            }
        out(i, j, k) = m;
      }
  return out;
}

template <class T>
VoxelMatrix<T> elementOf(int e1, int e2, int e3, std::mt19937& engine) {
  // Entries 0 to 9, drawn with planes outermost so that a given seed always yields the same
  // element.
  std::uniform_int_distribution<int> level(0, 9);
  VoxelMatrix<T> e(e1, e2, e3);
  for (int k = 0; k < e3; ++k)
    for (int i = 0; i < e1; ++i)
      for (int j = 0; j < e2; ++j) e(i, j, k) = static_cast<T>(level(engine));
  return e;
}

template <class T>
class GreyMorphologyTyped : public ::testing::Test {};
// The suite runs over the eight types of FilterElementTypes, both integer and floating.
TYPED_TEST_SUITE(GreyMorphologyTyped, FilterElementTypes);

TYPED_TEST(GreyMorphologyTyped, RowsAtATimeMatchTheVoxelByVoxelFoldBitForBit) {
  using T = TypeParam;
  const unsigned int seed = 1308;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  // The sizes include the single point and elements that are longer along one axis than another.
  const std::vector<std::vector<int>> elements = {
      {1, 1, 1}, {3, 1, 1}, {1, 3, 5}, {3, 3, 3}, {5, 1, 3}};
  for (const auto& size : elements) {
    SCOPED_TRACE(sizeText({size[0], size[1], size[2]}));
    const VoxelMatrix<T> e = elementOf<T>(size[0], size[1], size[2], engine);
    // The whole range of the integer types: saturation happens.
    const VoxelMatrix<T> v0 = randomVolume<T>(6, 7, 5, engine);
    VoxelMatrixErosion<T> erosion;
    erosion.setStructElt(e);
    VoxelMatrix<T> eroded = v0;
    erosion.apply(eroded);
    // The comparison is bitwise with NaN equal to NaN, so results must agree down to the sign of
    // zero.
    EXPECT_TRUE(sameVolumeBits(eroded, reference(v0, e, true)));
    VoxelMatrixDilatation<T> dilatation;
    dilatation.setStructElt(e);
    VoxelMatrix<T> dilated = v0;
    dilatation.apply(dilated);
    EXPECT_TRUE(sameVolumeBits(dilated, reference(v0, e, false)));
  }
}

TYPED_TEST(GreyMorphologyTyped, FlatElementsGiveTheBoxExtremes) {
  using T = TypeParam;
  std::mt19937 engine(1309);
  // Levels from 0 to 100 produce many ties among neighbours.
  const VoxelMatrix<T> v0 = randomLevels<T>(7, 6, 5, 0, 100, engine);
  // A zero 3 x 3 x 3 element adds nothing, so erosion reduces to the minimum over the box around
  // each voxel, and dilatation to the maximum. The test expects MinFilter and MaxFilter with their
  // defaults to give the same results.
  const VoxelMatrix<T> flat = constantVolume<T>(3, 3, 3, T(0));
  VoxelMatrixErosion<T> erosion;
  erosion.setStructElt(flat);
  VoxelMatrix<T> eroded = v0;
  erosion.apply(eroded);
  VoxelMatrix<T> minimum = v0;
  MinFilter<T>().apply(minimum);
  EXPECT_EQ(eroded, minimum);
  VoxelMatrixDilatation<T> dilatation;
  dilatation.setStructElt(flat);
  VoxelMatrix<T> dilated = v0;
  dilatation.apply(dilated);
  VoxelMatrix<T> maximum = v0;
  MaxFilter<T>().apply(maximum);
  EXPECT_EQ(dilated, maximum);

  // A single voxel stays itself: the border value never wins.
  VoxelMatrix<T> one = constantVolume<T>(1, 1, 1, T(10));
  // Dilatation runs on the eroded voxel; both must leave 10.
  erosion.apply(one);
  dilatation.apply(one);
  EXPECT_EQ(one(0, 0, 0), T(10));
}

TEST(GreyMorphology, PointElementsShiftAndLineElementsAreNotMirrored) {
  VoxelMatrixErosion<int> erosion;
  VoxelMatrixDilatation<int> dilatation;
  const VoxelMatrix<int> v0 = numbered<int>(4, 3, 2);
  // A point element of 0 leaves the volume as it is. One of 7 shifts every value down by 7 for
  // erosion and up by 7 for dilatation.
  for (int c : {0, 7}) {
    erosion.setStructElt(constantVolume<int>(1, 1, 1, c));
    dilatation.setStructElt(constantVolume<int>(1, 1, 1, c));
    VoxelMatrix<int> eroded = v0;
    erosion.apply(eroded);
    VoxelMatrix<int> dilated = v0;
    dilatation.apply(dilated);
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
          EXPECT_EQ(eroded(i, j, k), v0(i, j, k) - c);
          EXPECT_EQ(dilated(i, j, k), v0(i, j, k) + c);
        }
  }

  // Entry (0, 0, 0) of a 3 x 1 x 1 element pairs with the row above.
  VoxelMatrix<int> line(3, 1, 1);
  // Entry 0, which carries the 5, meets the row above, and entry 2 meets the row below.
  line(0, 0, 0) = 5;
  line(1, 0, 0) = 0;
  line(2, 0, 0) = 0;
  erosion.setStructElt(line);
  dilatation.setStructElt(line);
  VoxelMatrix<int> column(5, 1, 1);
  const int values[] = {20, 3, 40, 11, 8};
  for (int i = 0; i < 5; ++i) column(i, 0, 0) = values[i];
  VoxelMatrix<int> eroded = column;
  erosion.apply(eroded);
  VoxelMatrix<int> dilated = column;
  dilatation.apply(dilated);
  for (int i = 0; i < 5; ++i) {
    // For i = 2, erosion takes min(40, 11, 3 - 5) = -2, and dilatation takes max(40, 11, 3 + 5) =
    // 40.
    const int previous = i > 0 ? values[i - 1] : 0;
    const int next = i < 4 ? values[i + 1] : 0;
    // A missing neighbour at either end contributes nothing, since the border value never wins.
    int lowest = std::min(values[i], i < 4 ? next : values[i]);
    int highest = std::max(values[i], i < 4 ? next : values[i]);
    if (i > 0) {
      lowest = std::min(lowest, previous - 5);
      highest = std::max(highest, previous + 5);
    }
    EXPECT_EQ(eroded(i, 0, 0), lowest) << i;
    EXPECT_EQ(dilated(i, 0, 0), highest) << i;
  }
}

// The border of an unsigned dilatation is 0, so an all-zero volume with a zero element stays 0.
TEST(GreyMorphology, IntegerTermsSaturate) {
  VoxelMatrixDilatation<unsigned short> dilatation;
  dilatation.setStructElt(constantVolume<unsigned short>(1, 1, 1, 10));
  VoxelMatrix<unsigned short> v = constantVolume<unsigned short>(2, 2, 2, 65530);
  dilatation.apply(v);
  EXPECT_EQ(v, constantVolume<unsigned short>(2, 2, 2, 65535));

  VoxelMatrixErosion<unsigned char> erosion;
  erosion.setStructElt(constantVolume<unsigned char>(1, 1, 1, 50));
  VoxelMatrix<unsigned char> bytes = constantVolume<unsigned char>(2, 2, 2, 20);
  erosion.apply(bytes);
  EXPECT_EQ(bytes, constantVolume<unsigned char>(2, 2, 2, 0));

  VoxelMatrixDilatation<unsigned int> zeros;
  zeros.setStructElt(constantVolume<unsigned int>(3, 3, 3, 0));
  VoxelMatrix<unsigned int> none = constantVolume<unsigned int>(3, 4, 2, 0);
  zeros.apply(none);
  EXPECT_EQ(none, constantVolume<unsigned int>(3, 4, 2, 0));
}

TEST(GreyMorphology, NaNVoxelsNeverWin) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VoxelMatrixErosion<double> erosion;
  erosion.setStructElt(constantVolume<double>(3, 3, 3, 0.0));
  // Both passes use a zero 3 x 3 x 3 element, so each voxel takes the extremum of its box, with
  // the NaN skipped.
  VoxelMatrix<double> v = numbered<double>(3, 3, 3, 1);
  v(1, 1, 1) = nan;
  erosion.apply(v);
  EXPECT_EQ(v(1, 1, 1), 1.0) << "the NaN voxel takes its neighbourhood's minimum";
  EXPECT_EQ(v(2, 2, 2), 113.0) << "(1, 2, 1), the NaN at (1, 1, 1) passed over";
  VoxelMatrixDilatation<double> dilatation;
  dilatation.setStructElt(constantVolume<double>(3, 3, 3, 0.0));
  VoxelMatrix<double> w = numbered<double>(3, 3, 3, 1);
  w(1, 1, 1) = nan;
  dilatation.apply(w);
  EXPECT_EQ(w(1, 1, 1), 223.0);
  EXPECT_EQ(w(0, 0, 0), 111.0) << "(1, 0, 1), the NaN at (1, 1, 1) passed over";
}

TEST(GreyMorphology, StructuringElementsAndTheirAbsenceAreRefused) {
  VoxelMatrixErosion<float> erosion;
  VoxelMatrixDilatation<float> dilatation;
  VoxelMatrix<float> v = numbered<float>(2, 2, 2);
  const std::string erosionWhere = "void VoxelMatrixErosion<T>::setStructElt(...)";
  const std::string dilatationWhere = "void VoxelMatrixDilatation<T>::setStructElt(...)";
  // A pass without an element raises UsageError. An empty element, a zero size or an even size
  // raises SizeError. The volume stays untouched throughout.
  expectErrors({{"no element", [&] { erosion.apply(v); }, typeid(UsageError),
                 "void VoxelMatrixErosion<T>::apply(VoxelMatrix<T>&)", "No structuring element"},
                {"no element either", [&] { dilatation.apply(v); }, typeid(UsageError),
                 "void VoxelMatrixDilatation<T>::apply(VoxelMatrix<T>&)", "No structuring element"},
                {"empty", [&] { erosion.setStructElt(VoxelMatrix<float>()); }, typeid(SizeError),
                 erosionWhere, "Empty structuring element"},
                {"a zero size", [&] { erosion.setStructElt(VoxelMatrix<float>(3, 3, 0)); },
                 typeid(SizeError), erosionWhere, "Structuring element with even size(s)"},
                {"an even size", [&] { dilatation.setStructElt(VoxelMatrix<float>(2, 3, 3)); },
                 typeid(SizeError), dilatationWhere, "Structuring element with even size(s)"}},
               [&] { EXPECT_EQ(v, numbered<float>(2, 2, 2)); });
  // After failed sets, the erosion still has no element.
  EXPECT_EQ(erosion.getStructElt().getSize1(), 0);

  erosion.setStructElt(constantVolume<float>(5, 3, 7, 1.0f));
  EXPECT_THROW(erosion.setStructElt(VoxelMatrix<float>(2, 3, 3)), SizeError);
  EXPECT_EQ(erosion.getStructElt().getSize3(), 7) << "a refused element leaves the former one";
}

// Progress counts row and column pairs: 2 x 3 = 6 steps, whatever the number of planes. Cancel is
// set before apply and does not stop the pass.
TEST(GreyMorphology, ProgressByRowAndColumnPairsAndNoCancel) {
  VoxelMatrixErosion<double> erosion;
  erosion.setStructElt(constantVolume<double>(1, 1, 3, 0.0));
  RecordingMonitor monitor;
  erosion.addMonitor(monitor);
  erosion.cancel();
  VoxelMatrix<double> v = numbered<double>(2, 3, 4);
  erosion.apply(v);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/6", "2/6", "3/6", "4/6", "5/6",
                                                      "6/6", "finished"}));
  // At plane 3, the 1 x 1 x 3 window reaches back to plane 2, so a value from plane 2 shows that
  // the last pair was processed.
  EXPECT_EQ(v(1, 2, 3), numbered<double>(2, 3, 4)(1, 2, 2)) << "fully processed despite the flag";
}

}  // namespace
