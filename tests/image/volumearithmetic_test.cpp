// Volume arithmetic in each element type's own arithmetic, and the plane
// reductions sum, min and max against a plain fold over the planes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/typelists.h"
#include "support/vectorelements.h"
#include "support/volumetesting.h"

namespace {

// a op b as the scalar form and, but for division, as the voxelwise form.
template <class T>
void expectArithmetic(T a, char op, T b, T expected) {
  // The unary plus prints char-sized values as numbers rather than as characters.
  SCOPED_TRACE(testing::Message() << +a << " " << op << " " << +b);
  VoxelMatrix<T> scalar(1, 2, 2);
  scalar.fill(a);
  VoxelMatrix<T> voxelwise = scalar;
  VoxelMatrix<T> other(1, 2, 2);
  other.fill(b);
  switch (op) {
    case '+':
      scalar += b;
      voxelwise += other;
      break;
    case '-':
      scalar -= b;
      voxelwise -= other;
      break;
    case '*':
      scalar *= b;
      voxelwise *= other;
      break;
    // Division has no voxelwise form here: the voxelwise copy takes the scalar result, so only the
    // scalar divide is checked, twice.
    default:
      scalar /= b;
      voxelwise = scalar;
  }
  EXPECT_EQ(elements(scalar.cat()), std::vector<T>(4, expected));
  EXPECT_EQ(elements(voxelwise.cat()), std::vector<T>(4, expected));
}

TEST(VolumeArithmetic, IntegersWrapAndQuotientsTruncate) {
  using UC = unsigned char;
  // Expected values are the results modulo 2^n for n-bit integers: 200 + 100 = 300 - 256 = 44, 3 -
  // 5 = 254, 16 x 16 = 256 wraps to 0, and char 100 + 100 = 200 - 256 = -56.
  expectArithmetic<UC>(200, '+', 100, 44);
  expectArithmetic<UC>(3, '-', 5, 254);
  expectArithmetic<UC>(16, '*', 16, 0);
  expectArithmetic<UC>(255, '/', 2, 127);
  expectArithmetic<char>(100, '+', 100, -56);
  // Quotients truncate toward zero: -7 / 2 gives -3, not -4.
  expectArithmetic<char>(-7, '/', 2, -3);
  // The test expects the one out-of-range quotient, -128 / -1 = 128, to come back as -128, as for
  // short and int below.
  expectArithmetic<char>(-128, '/', -1, -128);
  expectArithmetic<short>(30000, '+', 30000, -5536);
  expectArithmetic<short>(-32768, '/', -1, -32768);
  // 300 x 300 = 90000, less 65536 is 24464.
  expectArithmetic<unsigned short>(300, '*', 300, 24464);
  expectArithmetic<unsigned int>(3, '-', 5, 4294967294u);
  expectArithmetic<int>(INT_MAX, '+', 1, INT_MIN);
  expectArithmetic<int>(INT_MIN, '/', -1, INT_MIN);
  // 65536 x 65536 = 2^32, which wraps to 0 in 32 bits.
  expectArithmetic<int>(65536, '*', 65536, 0);
  // Floating types go to infinity instead of wrapping.
  expectArithmetic<float>(1, '/', 0, std::numeric_limits<float>::infinity());
  expectArithmetic<double>(1e308, '*', 10, std::numeric_limits<double>::infinity());
}

// Integer division by zero throws ValueError from the scalar divide, even for a volume with no
// planes, and leaves the operand unchanged; a float volume is divided instead.
TEST(VolumeArithmetic, IntegerDivisionByZeroIsRefused) {
  VoxelMatrix<int> v = numbered<int>(2, 2, 2);
  VoxelMatrix<unsigned char> bytes = numbered<unsigned char>(2, 2, 2);
  VoxelMatrix<int> none(2, 2, 0);
  const char* const where = "void VoxelMatrix<T>::operator/=(const T&)";
  expectErrors(
      {{"int", [&] { v /= 0; }, typeid(ValueError), where, "Division by zero"},
       {"unsigned char", [&] { bytes /= 0; }, typeid(ValueError), where, "Division by zero"},
       {"no voxels", [&] { none /= 0; }, typeid(ValueError), where, "Division by zero"}},
      [&] {
        EXPECT_EQ(v, numbered<int>(2, 2, 2));
        EXPECT_EQ(bytes, numbered<unsigned char>(2, 2, 2));
      });
  VoxelMatrix<float> floats = numbered<float>(1, 1, 1);
  // The single element of numbered(1, 1, 1) is 0, so 0 / 0 gives NaN.
  floats /= 0.0f;
  EXPECT_TRUE(std::isnan(floats(0, 0, 0))) << "0 / 0";
}

TEST(VolumeArithmetic, APlaneResizedAgainstItsCounterpartStopsTheCombination) {
  const VoxelMatrix<int> ones = [] {
    VoxelMatrix<int> v(2, 3, 3);
    v.setOnes();
    return v;
  }();
  VoxelMatrix<int> v = numbered<int>(2, 3, 3);
  // Row 1 of plane 1 shrinks to 2 elements, so the volume keeps its sizes while that one row no
  // longer matches ones.
  v[1][1].setSize(2);
  expectError<SizeError>([&] { v += ones; }, "void Vector<T>::operator+=(const Vector&)",
                         "Incompatible vector dimensions");
  // The sum stops at that row: plane 0 and row 0 of plane 1, e.g. (0, 2, 1) = 102 + 1, are already
  // added, while plane 2 still holds its original 200 at (0, 0, 2).
  EXPECT_EQ(v[0], numbered<int>(2, 3, 3, 1)[0]) << "the planes before stay combined";
  EXPECT_EQ(v(0, 2, 1), 103) << "and so do the rows before";
  EXPECT_EQ(v(0, 0, 2), 200);

  VoxelMatrix<int> w = numbered<int>(2, 3, 3);
  // Plane 2 becomes 3 x 2; the difference meets it in Matrix's operator on reaching that plane,
  // whereas the product reports it from VoxelMatrix's own operator.
  w[2].setSize(3, 2);
  expectError<SizeError>([&] { w -= ones; }, "void Matrix<T>::operator-=(const Matrix&)",
                         "The dimensions of the two matrices differ");
  expectError<SizeError>([&] { w *= ones; }, "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)",
                         "The dimensions of the two matrices differ");
}

template <class T>
class VolumeArithmeticTyped : public ::testing::Test {};
TYPED_TEST_SUITE(VolumeArithmeticTyped, RepresentativeVoxelTypes);

// Every mismatch throws SizeError and leaves v unchanged: rows and columns exchanged, two
// voxel-less volumes whose first sizes differ, and a header-only volume whose sizes match but
// which holds no planes.
TYPED_TEST(VolumeArithmeticTyped, OperandsMustHaveTheSameSizes) {
  using T = TypeParam;
  VoxelMatrix<T> v = numbered<T>(3, 5, 2);
  const VoxelMatrix<T> transposed = numbered<T>(5, 3, 2);
  VoxelMatrix<T> empty(4, 4, 0);
  const VoxelMatrix<T> otherEmpty(5, 4, 0);
  TempDir dir;
  v.save(dir / "v.vm", true);
  VoxelMatrix<T> headerOnly;
  // Loaded as a header only, it has v's sizes with heldPlanes 0.
  headerOnly.loadHeader(dir / "v.vm");
  const char* const what = "This matrix and matrix argument differ in size";
  const char* const plus = "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)";
  const char* const minus = "void VoxelMatrix<T>::operator-=(const VoxelMatrix&)";
  const char* const times = "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)";
  expectErrors({{"+", [&] { v += transposed; }, typeid(SizeError), plus, what},
                {"-", [&] { v -= transposed; }, typeid(SizeError), minus, what},
                {"*", [&] { v *= transposed; }, typeid(SizeError), times, what},
                {"+, no voxels", [&] { empty += otherEmpty; }, typeid(SizeError), plus, what},
                {"*, planes not held", [&] { v *= headerOnly; }, typeid(SizeError), times, what},
                {"-, planes not held", [&] { headerOnly -= v; }, typeid(SizeError), minus, what}},
               [&] { EXPECT_EQ(v, numbered<T>(3, 5, 2)); });

  const VoxelMatrix<T> sameEmpty(4, 4, 0);
  // Equal sizes without voxels combine without error and keep the sizes 4, 4, 0.
  empty += sameEmpty;
  empty -= sameEmpty;
  empty *= sameEmpty;
  EXPECT_EQ(empty.getSize(), (Vector<int>{4, 4, 0}));
  headerOnly += T(1);
  headerOnly *= T(2);
  EXPECT_EQ(headerOnly.heldPlanes(), 0u);

  // Another calibration is no obstacle; the left volume keeps its own.
  VoxelMatrix<T> calibrated = numbered<T>(3, 5, 2);
  calibrated.setVoxelCalibration(micrometres());
  // Element (2, 4, 1) of numbered is 100 + 20 + 4 = 124, so the sum is 248 computed in T.
  v += calibrated;
  EXPECT_EQ(v(2, 4, 1), static_cast<T>(2 * 124));
  EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), 0);
}

TYPED_TEST(VolumeArithmeticTyped, AVolumeCombinesWithItself) {
  using T = TypeParam;
  VoxelMatrix<T> sum = numbered<T>(2, 3, 2, 1);
  sum += sum;
  VoxelMatrix<T> difference = numbered<T>(2, 3, 2, 1);
  difference -= difference;
  VoxelMatrix<T> product = numbered<T>(2, 3, 2, 1);
  product *= product;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) {
        const T x = static_cast<T>(100 * k + 10 * i + j + 1);
        EXPECT_EQ(sum(i, j, k), static_cast<T>(x + x));
        EXPECT_EQ(difference(i, j, k), T(0));
        // The product is formed in unsigned long long and cast back, giving T's wrapped square for
        // the integer types.
        EXPECT_EQ(product(i, j, k), static_cast<T>(static_cast<unsigned long long>(x) *
                                                   static_cast<unsigned long long>(x)));
      }
  // For floating types, inf - inf and NaN - NaN both give NaN.
  if constexpr (std::is_floating_point_v<T>) {
    VoxelMatrix<T> special(1, 2, 1);
    special(0, 0, 0) = std::numeric_limits<T>::infinity();
    special(0, 1, 0) = std::numeric_limits<T>::quiet_NaN();
    special -= special;
    EXPECT_TRUE(std::isnan(special(0, 0, 0)));
    EXPECT_TRUE(std::isnan(special(0, 1, 0)));
  }
}

// The prescribed reductions: for each (i, j), a running value from plane 0
// folded with planes 1, 2, ... in T's own arithmetic and comparison.
template <class T>
PixelMatrix<T> foldOverPlanes(const VoxelMatrix<T>& v, char which) {
  PixelMatrix<T> r(v.getSize1(), v.getSize2());
  for (int i = 0; i < v.getSize1(); ++i)
    for (int j = 0; j < v.getSize2(); ++j) {
      T a = v(i, j, 0);
      for (int k = 1; k < v.getSize3(); ++k) {
        const T x = v(i, j, k);
        if (which == '+') {
          if constexpr (std::is_integral_v<T>) {
            // Integers are added through unsigned long long and cast back, so an overflowing sum
            // wraps, e.g. unsigned char 200 + 200 gives 144, with no signed overflow in the
            // addition.
            a = static_cast<T>(static_cast<unsigned long long>(a) +
                               static_cast<unsigned long long>(x));
          } else {
            a = a + x;
          }
        } else if (which == '<') {
          // Only a strictly smaller value replaces the running one, so a NaN, an equal value or a
          // zero of the other sign keeps the earlier plane's value; max mirrors this with strictly
          // greater.
          if (a > x) a = x;
        } else if (x > a) {
          a = x;
        }
      }
      r(i, j) = a;
    }
  return r;
}

template <class T>
class VolumeReductionTyped : public ::testing::Test {};
TYPED_TEST_SUITE(VolumeReductionTyped, VoxelElementTypes);

TYPED_TEST(VolumeReductionTyped, PlaneOrderFoldMatchesThePerVoxelFoldBitForBit) {
  using T = TypeParam;
  constexpr unsigned kSeed = 29;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  // A fixed seed gives the same random volumes on each run; 1, 2 and 9 planes cover a lone plane,
  // a single fold step and many.
  std::mt19937 engine(kSeed);
  for (const int planes : {1, 2, 9}) {
    const VoxelMatrix<T> v = randomVolume<T>(6, 11, planes, engine);
    // sameElementBits compares the bits of each element, so NaNs and signed zeros must agree with
    // the fold as well as ordinary values.
    EXPECT_TRUE(sameElementBits(v.sum(), foldOverPlanes(v, '+')));
    EXPECT_TRUE(sameElementBits(v.min(), foldOverPlanes(v, '<')));
    EXPECT_TRUE(sameElementBits(v.max(), foldOverPlanes(v, '>')));
  }
  const VoxelMatrix<T> single = numbered<T>(2, 3, 1);
  EXPECT_EQ(single.sum(), single[0]);
  EXPECT_EQ(single.min(), single[0]);
  EXPECT_EQ(single.max(), single[0]);
}

TYPED_TEST(VolumeReductionTyped, AVolumeWithoutVoxelsHasNoReduction) {
  using T = TypeParam;
  TempDir dir;
  numbered<T>(2, 2, 2).save(dir / "v.vm", true);
  VoxelMatrix<T> headerOnly;
  headerOnly.loadHeader(dir / "v.vm");
  std::vector<VoxelMatrix<T>> volumes;
  // A zero or negative size in any dimension, and a header-only volume holding no planes, all
  // count as empty.
  for (const auto& sizes : {Vector<int>{0, 3, 2}, Vector<int>{3, 0, 2}, Vector<int>{3, 2, 0},
                            Vector<int>{2, 2, -3}, Vector<int>{-1, 2, 2}})
    volumes.emplace_back(sizes[0], sizes[1], sizes[2]);
  volumes.push_back(std::move(headerOnly));
  for (const VoxelMatrix<T>& v : volumes) {
    SCOPED_TRACE(testing::Message() << "sizes " << v.getSize1() << ", " << v.getSize2() << ", "
                                    << v.getSize3() << ", planes held " << v.heldPlanes());
    expectError<SizeError>([&] { v.sum(); }, "PixelMatrix<T> VoxelMatrix<T>::sum() const",
                           "This matrix is empty");
    expectError<SizeError>([&] { v.min(); }, "PixelMatrix<T> VoxelMatrix<T>::min() const",
                           "This matrix is empty");
    expectError<SizeError>([&] { v.max(); }, "PixelMatrix<T> VoxelMatrix<T>::max() const",
                           "This matrix is empty");
  }
}

TEST(VolumeReduction, NaNAndSignedZeroFollowTheStrictComparisons) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto column = [](std::initializer_list<float> values) {
    VoxelMatrix<float> v(1, 1, static_cast<int>(values.size()));
    int k = 0;
    for (const float x : values) v(0, 0, k++) = x;
    return v;
  };
  // A NaN first plane is never replaced, since every comparison with it is false; a later NaN is
  // skipped, so {2, NaN, 5} gives a maximum of 5 and {2, NaN, 1} a minimum of 1.
  EXPECT_TRUE(std::isnan(column({nan, 2, 5}).max()(0, 0)));
  EXPECT_EQ(column({2, nan, 5}).max()(0, 0), 5.0f);
  EXPECT_EQ(column({2, nan, 1}).min()(0, 0), 1.0f);
  EXPECT_TRUE(std::isnan(column({nan, 2, 1}).min()(0, 0)));
  // 0 > -0 is false, so max keeps the first plane's -0 and min keeps the first plane's +0.
  EXPECT_TRUE(std::signbit(column({-0.0f, 0.0f}).max()(0, 0))) << "the lower plane's zero stays";
  EXPECT_FALSE(std::signbit(column({0.0f, -0.0f}).min()(0, 0)));
  // Rounded after each plane, in plane order: 2^24 + 1 + 1 stays 2^24 in
  // float, 1 + 1 + 2^24 does not.
  EXPECT_EQ(column({16777216.0f, 1, 1}).sum()(0, 0), 16777216.0f);
  EXPECT_EQ(column({1, 1, 16777216.0f}).sum()(0, 0), 16777218.0f);

  VoxelMatrix<unsigned char> bytes(1, 1, 2);
  bytes.fill(200);
  // Byte sums wrap: 200 + 200 = 400 - 256 = 144.
  EXPECT_EQ(bytes.sum()(0, 0), 144);
}

}  // namespace
