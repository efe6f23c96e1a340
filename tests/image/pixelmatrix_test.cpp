/*
 * Exercises PixelMatrix: its shape and move behaviour, seeded random filling, and reading grey,
 * 16-bit, colour and indexed images into a matrix through an optional channel. The other direction
 * writes a matrix into an 8-bit image unscaled, stretched over its own value range, or through a
 * given input window, with NaN giving black. Further cases cover filling a border of given width
 * and a masked histogram with clamped end bins. The shared cases run over every type in
 * VectorElementTypes, and rowOf builds the one-row matrices most expectations compare against.
 */
#include "image/pixelmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/randomgenerator.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/deptherror.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

// One row holding the values in order, so a matrix can be compared with a short list.
template <class T>
PixelMatrix<T> rowOf(const std::vector<T>& values) {
  PixelMatrix<T> m(1, static_cast<int>(values.size()));
  for (std::size_t j = 0; j < values.size(); ++j) m(0, static_cast<int>(j)) = values[j];
  return m;
}

template <class T>
class PixelMatrixTyped : public ::testing::Test {};
TYPED_TEST_SUITE(PixelMatrixTyped, VectorElementTypes);

TYPED_TEST(PixelMatrixTyped, ContainsAndShapes) {
  using T = TypeParam;
  const PixelMatrix<T> m(3, 4);
  for (const auto& [i, j] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 4}})
    EXPECT_FALSE(m.contains(i, j));
  EXPECT_TRUE(m.contains(2, 3));
  // A matrix with no rows keeps its column count and contains no cell; copying it through the
  // Matrix base keeps both sizes.
  const PixelMatrix<T> columnsOnly(0, 5);
  EXPECT_EQ(columnsOnly.getSize2(), 5);
  EXPECT_FALSE(columnsOnly.contains(0, 0));
  const PixelMatrix<T> copy{static_cast<const Matrix<T>&>(columnsOnly)};
  EXPECT_EQ(copy.getSize1(), 0);
  EXPECT_EQ(copy.getSize2(), 5);
}

TYPED_TEST(PixelMatrixTyped, MovesTakeTheRows) {
  using T = TypeParam;
  PixelMatrix<T> m(2, 2);
  m.fill(T(1));
  // The moved-to matrix must own the very same row buffer and the source is left with no rows, so
  // a move copies no pixels.
  const T* row = m[1].data();
  PixelMatrix<T> moved(std::move(m));
  EXPECT_EQ(moved[1].data(), row);
  EXPECT_EQ(m.getSize1(), 0);
  PixelMatrix<T> assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned[1].data(), row);
  EXPECT_EQ(moved.getSize1(), 0);
}

TYPED_TEST(PixelMatrixTyped, RandomDrawsAreReproducibleAndInRange) {
  using T = TypeParam;
  PixelMatrix<T> a(4, 5);
  PixelMatrix<T> b(4, 5);
  RandomGenerator first;
  RandomGenerator second;
  first.init(12345);
  // Equal seeds give equal matrices; only the upper bound of 100 is checked, and equal bounds give
  // the single value 3 everywhere.
  second.init(12345);
  a.randomise(0, 100, first);
  b.randomise(0, 100, second);
  EXPECT_EQ(a, b);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_LE(a(i, j), T(100));
  a.randomise(3, 3, first);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(a(i, j), T(3));
}

TYPED_TEST(PixelMatrixTyped, ConvertFromGreyImages) {
  using T = TypeParam;
  Image bytes(2, 1, 8);
  bytes.getData()[0] = 0;
  bytes.getData()[1] = 200;
  const PixelMatrix<T> fromBytes(bytes);
  EXPECT_EQ(fromBytes(0, 0), T(0));
  // Byte 200 becomes -56 for char (200 - 256), true for bool as a non-zero value, and stays 200
  // for the other types.
  if constexpr (std::is_same_v<T, char>) {
    EXPECT_EQ(fromBytes(0, 1), char(-56));
  } else if constexpr (std::is_same_v<T, bool>) {
    EXPECT_TRUE(fromBytes(0, 1));
  } else {
    EXPECT_EQ(fromBytes(0, 1), T(200));
  }
}

TEST(PixelMatrix, SixteenBitSamplesByElementType) {
  Image image(1, 1, 16);
  const std::uint16_t sample = 40000;
  std::memcpy(image.getData(), &sample, 2);
  EXPECT_EQ(PixelMatrix<int>(image)(0, 0), 40000);
  EXPECT_EQ(PixelMatrix<float>(image)(0, 0), 40000.0f);
  // 40000 does not fit a short and wraps to 40000 - 65536 = -25536; the byte types keep 40000 mod
  // 256 = 64, and bool sees a non-zero value.
  EXPECT_EQ(PixelMatrix<short>(image)(0, 0), -25536);
  EXPECT_EQ(PixelMatrix<unsigned char>(image)(0, 0), 64);
  EXPECT_EQ(PixelMatrix<char>(image)(0, 0), 64);
  EXPECT_TRUE(PixelMatrix<bool>(image)(0, 0));
}

TEST(PixelMatrix, ChannelsAndColourRefusals) {
  Image rgb(2, 1, 24);
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
  std::memcpy(rgb.getData(), bytes, 6);
  PixelMatrix<int> m;
  // The blue channel is the third byte of each 3-byte pixel: 3 and 6.
  m.convertFromImage(rgb, ChannelBlue);
  EXPECT_EQ(m, rowOf<int>({3, 6}));
  Image rgbx(1, 1, 32);
  const unsigned char four[] = {1, 2, 3, 4};
  std::memcpy(rgbx.getData(), four, 4);
  m.convertFromImage(rgbx, ChannelFourth);
  EXPECT_EQ(m, rowOf<int>({4}));

  // After each refusal the matrix must still hold 9, 9: a colour image needs a channel, a 24-bit
  // image has no fourth, and 7 is no channel.
  PixelMatrix<int> kept = rowOf<int>({9, 9});
  expectErrors(
      {{"colour without channel", [&] { kept.convertFromImage(rgb); }, typeid(DepthError),
        "void PixelMatrix<T>::convertFromImage(const Image&)",
        "Cannot convert colour image without a channel"},
       {"fourth of 24", [&] { kept.convertFromImage(rgb, ChannelFourth); }, typeid(DepthError),
        "void PixelMatrix<T>::convertFromImage(const Image&, ImageChannel)",
        "Image has no fourth channel"},
       {"channel 7", [&] { kept.convertFromImage(rgb, static_cast<ImageChannel>(7)); },
        typeid(ValueError), "void PixelMatrix<T>::convertFromImage(const Image&, ImageChannel)",
        "Invalid channel"}},
      [&] {
        EXPECT_EQ(kept, rowOf<int>({9, 9}));
      });
}

TEST(PixelMatrix, IndexedImagesGiveIndicesOrColours) {
  // Pixels 1, 0, 2 look up cells (200, 10, 1), (0, 5, 0) and (3, 250, 2), so red reads 200, 0, 3;
  // no channel gives the indices themselves and the fourth channel gives zeros.
  const Image indexed = indexedOf({1, 0, 2}, colormapOf({{0, 5, 0}, {200, 10, 1}, {3, 250, 2}}));
  const struct {
    const char* label;
    std::optional<ImageChannel> channel;
    std::vector<int> values;
  } cases[] = {
      {"no channel: indices", {}, {1, 0, 2}},      {"red", ChannelRed, {200, 0, 3}},
      {"green", ChannelGreen, {10, 5, 250}},       {"blue", ChannelBlue, {1, 0, 2}},
      {"fourth: black", ChannelFourth, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PixelMatrix<int> m = rowOf<int>({9, 9, 9});
    if (c.channel) {
      m.convertFromImage(indexed, *c.channel);
    } else {
      m.convertFromImage(indexed);
    }
    EXPECT_EQ(m, rowOf<int>(c.values));
  }
  PixelMatrix<char> signedGreen;
  signedGreen.convertFromImage(indexed, ChannelGreen);
  // Green 250 read into char becomes 250 - 256 = -6.
  EXPECT_EQ(signedGreen, rowOf<char>({10, 5, -6})) << "bytes converted as for grey images";

  // An indexed target of the matrix's size keeps its colormap: the bytes
  // written are read as indices.
  Image target = indexed;
  rowOf<int>({2, 2, 1}).convertToImage(target);
  ASSERT_TRUE(target.isIndexed());
  // Indices 2, 2, 1 look up red 3, 3 and 200 in the kept colormap.
  EXPECT_EQ(bytesOf(target.channel(ChannelRed)), (std::vector<int>{3, 3, 200}));
}

TEST(PixelMatrix, UnscaledImageKeepsLowBits) {
  Image image;
  // A default image becomes 8-bit; 300 gives 300 - 256 = 44, -1 gives 255, and 255.9 and 3.9 drop
  // their fraction.
  rowOf<float>({300, -1, 255.9f, 40000, std::nanf(""), 3.9f}).convertToImage(image);
  EXPECT_EQ(image.getDepth(), 8);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{44, 255, 255, 0, 0, 3}));
  rowOf<int>({300, -1}).convertToImage(image);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{44, 255}));
  rowOf<bool>({true, false}).convertToImage(image);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{1, 0}));
}

TEST(PixelMatrix, StretchedImages) {
  Image image;
  // With no window given, the matrix's own minimum and maximum map to the two bounds: 255 of 0 to
  // 510 gives 255 * 255 / 510 = 127.5, stored as 127.
  rowOf<float>({0, 255, 510}).convertToImage(image, 0, 255);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 127, 255}));
  // Swapped output bounds reverse the scale.
  rowOf<float>({0, 510}).convertToImage(image, 255, 0);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 0}));
  // A constant matrix takes the first bound.
  rowOf<float>({4, 4}).convertToImage(image, 10, 200);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{10, 10}));
  // No wrap at the int extremes; NaN is black wherever it stands.
  rowOf<int>({std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
      .convertToImage(image, 0, 255);
  // The span from int's minimum to its maximum is handled without overflow, so the ends give 0 and
  // 255.
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 255}));
  rowOf<float>({0, std::nanf(""), 510}).convertToImage(image, 0, 255);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 255}));
  // A leading NaN does not spoil the minimum and maximum taken from the other values.
  rowOf<float>({std::nanf(""), 0, 510}).convertToImage(image, 0, 255);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 255}));
  rowOf<bool>({false, true}).convertToImage(image, 0, 255);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 255}));

  // The window 0 to 64 maps onto 0 to 128: 10 gives 20, 63.9 gives 127.8 stored as 127, and -5 and
  // 100 clamp to the ends.
  rowOf<float>({-5, 0, 10, 63.9f, 64, 100, std::nanf("")})
      .convertToImage(image, 0.0f, 64.0f, 0, 128);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 20, 127, 128, 128, 0}));
  // With an empty window, values below it take the low output 10 and values above take the high
  // output 20.
  rowOf<float>({1, 5}).convertToImage(image, 3.0f, 3.0f, 10, 20);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{10, 20}));

  Image untouched(1, 1, 8);
  untouched.getData()[0] = 42;
  // A matrix with no rows has no value range; the SizeError comes from range() before the image is
  // touched, so its byte stays 42.
  expectError<SizeError>([&] { PixelMatrix<float>(0, 3).convertToImage(untouched, 0, 255); },
                         "Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  EXPECT_EQ(bytesOf(untouched), (std::vector<int>{42}));
}

TEST(PixelMatrix, FillBorderWithinTheMatrix) {
  PixelMatrix<int> m(5, 6);
  m.fill(0);
  // A border two cells wide on a 5 x 6 matrix leaves only (2, 2) and (2, 3) inside.
  m.fillBorder(2, 1);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j) {
      const bool inner = i == 2 && (j == 2 || j == 3);
      EXPECT_EQ(m(i, j), inner ? 0 : 1) << i << "," << j;
    }
  m.fill(0);
  // Zero and negative widths change nothing, checked against an all-zero matrix.
  m.fillBorder(0, 1);
  m.fillBorder(-3, 1);
  EXPECT_EQ(m, PixelMatrix<int>(Matrix<int>(5, 6) * 0));
  PixelMatrix<int> wide(3, 2);
  wide.fill(0);
  // A width beyond half the matrix fills every cell.
  wide.fillBorder(10, 7);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(wide(i, j), 7);
  PixelMatrix<int> rowsOnly(0, 5);
  PixelMatrix<int> columnsOnly(5, 0);
  // Matrices with no rows or no columns must be accepted without error.
  rowsOnly.fillBorder(1);
  columnsOnly.fillBorder(2, 1);
  PixelMatrix<int> single(1, 1);
  single.fillBorder(4);
  EXPECT_EQ(single(0, 0), 4);
}

TEST(PixelMatrix, MaskedHistogram) {
  const PixelMatrix<int> values = rowOf<int>({3, 10, 14, 15, 29, 40});
  const PixelMatrix<int> all = rowOf<int>({1, 1, 1, 1, 1, 1});
  // Four bins of width 5 start at 10, and values outside are clamped into the end bins: 3, 10 and
  // 14 land in bin 0, 15 in bin 1, 29 and 40 in bin 3.
  EXPECT_EQ(values.histogram(10, 5, 4, all), (Vector<unsigned int>{3, 1, 0, 2}));
  EXPECT_EQ(values.histogram(10, 5, 4, rowOf<int>({0, 1, 0, 0, 0, 1})),
            (Vector<unsigned int>{1, 0, 0, 1}));
  const PixelMatrix<float> nanMask = rowOf<float>({std::nanf(""), 0});
  // A NaN mask cell counts as set: value 1 lands in bin 1, while the zero mask cell drops value 2.
  EXPECT_EQ(rowOf<float>({1, 2}).histogram(0, 1, 3, nanMask), (Vector<unsigned int>{0, 1, 0}));

  const char* const where = "Vectorui PixelMatrix<T>::histogram(...)";
  // A mask must match the shape, not just the cell count, and at least one bin is needed.
  expectErrors({{"mask of 3 x 4 on 4 x 3",
                 [] { PixelMatrix<int>(4, 3).histogram(0, 1, 2, PixelMatrix<int>(3, 4)); },
                 typeid(SizeError), where, "Incompatible mask size"},
                {"no bin", [&] { values.histogram(0, 1, 0, all); }, typeid(ValueError), where,
                 "Histogram needs at least one bin"}});
  // An empty matrix with an empty mask and no bins gives an empty histogram instead of the no-bin
  // error.
  EXPECT_EQ(PixelMatrix<int>().histogram(0, 1, 0, PixelMatrix<int>()).getSize(), 0);
}

}  // namespace
