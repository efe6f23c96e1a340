// Nearest-neighbour resizing of section images.
#include "stack/nearestresize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/sizeerror.h"
#include "support/colourcells.h"
#include "support/expecterror.h"

namespace {

// A one-row image of the given depth whose pixel k holds bytes k * bpp + b
// + 1 (b counting the pixel's bytes), so every pixel is distinct.
Image numberedRow(int width, int depth) {
  // Byte i holds i + 1, so the first byte of pixel k is k * bpp + 1. The conversion to unsigned
  // char wraps past 255, far beyond the widths used here.
  Image image(width, 1, depth);
  for (int i = 0; i < image.dataLength(); ++i)
    image.getData()[i] = static_cast<unsigned char>(i + 1);
  return image;
}

// The source pixel each result pixel of a one-row image came from.
std::vector<int> sourceColumns(const Image& result, const Image& source) {
  // Undoes numberedRow: the first byte b of a copied pixel gives back its column as (b - 1) / bpp.
  // At 24 bits, b = 7 gives (7 - 1) / 3 = 2.
  const int bpp = source.bytesPerPixel();
  std::vector<int> columns;
  for (int x = 0; x < result.getWidth(); ++x)
    columns.push_back((result.getPixels()[0][x * bpp] - 1) / bpp);
  return columns;
}

// Every listed case equals floor(x * from / to) for result column x. For 5 to 3 that is 0, then
// 5/3 giving 1, then 10/3 giving 3. For 2 to 4 each source column is repeated twice.
TEST(NearestResize, ColumnTables) {
  struct Case {
    int from, to;
    std::vector<int> columns;
  };
  const std::vector<Case> cases = {
      {4, 2, {0, 2}}, {3, 2, {0, 1}}, {2, 4, {0, 0, 1, 1}}, {5, 3, {0, 1, 3}}, {1, 3, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const Image source = numberedRow(c.from, 8);
    Image result;
    nearestResize(result, source, c.to, 1);
    EXPECT_EQ(sourceColumns(result, source), c.columns);
  }
}

// Rows follow the same rule as columns. Going from 3 rows to 2, the second row is floor(1 * 3 / 2)
// = 1, which holds 10. Going from 3 rows to 6, each source row appears twice.
TEST(NearestResize, RowTable) {
  Image source(1, 3, 8);
  for (int r = 0; r < 3; ++r) source.getPixels()[r][0] = static_cast<unsigned char>(10 * r);
  Image result;
  nearestResize(result, source, 1, 2);
  EXPECT_EQ(result.getPixels()[0][0], 0);
  EXPECT_EQ(result.getPixels()[1][0], 10);
  nearestResize(result, source, 1, 6);
  std::vector<int> rows;
  for (int r = 0; r < 6; ++r) rows.push_back(result.getPixels()[r][0]);
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 10, 10, 20, 20}));
}

// Whole pixels are copied at every depth, 16-bit samples as their two bytes.
TEST(NearestResize, CopiesWholePixelsAtEveryDepth) {
  for (const int depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const Image source = numberedRow(4, depth);
    Image result;
    nearestResize(result, source, 2, 1);
    ASSERT_EQ(result.getDepth(), depth);
    const int bpp = source.bytesPerPixel();
    // Halving 4 pixels to 2 takes source pixels 0 and 2. Each is compared over all of its bytes,
    // so a partial copy of a multi-byte pixel would show.
    EXPECT_EQ(std::memcmp(result.getData(), source.getData(), bpp), 0);
    EXPECT_EQ(std::memcmp(result.getData() + bpp, source.getData() + 2 * bpp, bpp), 0);
  }
}

TEST(NearestResize, Colormaps) {
  Image indexed = numberedRow(2, 8);
  indexed.setColormap(colormapOf({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}}));
  // The result starts wider and carries its own one-entry colormap. After the resize it must hold
  // the source's three entries instead.
  Image result = numberedRow(3, 8);
  result.setColormap(colormapOf({{9, 9, 9}}));
  nearestResize(result, indexed, 3, 1);
  ASSERT_TRUE(result.isIndexed());
  EXPECT_EQ(cellsOf(*result.getColormap()), cellsOf(*indexed.getColormap()));

  // A plain source leaves a plain result, whatever the result held.
  nearestResize(result, numberedRow(2, 8), 3, 1);
  EXPECT_FALSE(result.isIndexed());
}

TEST(NearestResize, InPlace) {
  Image image = numberedRow(4, 8);
  PixelCalibration calibration;
  calibration.setPixelWidth(3.0f);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  // Resizing to the unchanged size must still keep the header's pixel calibration.
  nearestResizeInPlace(image, 4, 1);
  EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 3.0f);
  nearestResizeInPlace(image, 2, 3);
  EXPECT_EQ(image.getWidth(), 2);
  EXPECT_EQ(image.getHeight(), 3);
  // From 4 x 1 to 2 x 3, column 1 reads source column floor(1 * 4 / 2) = 2, whose byte is 3. Every
  // row copies source row 0.
  EXPECT_EQ(image.getPixels()[2][1], 3);
  // The same image serves as both source and result. Pixel (0, 0) must still be the old column 0,
  // which holds 1.
  nearestResize(image, image, 1, 1);
  EXPECT_EQ(image.getPixels()[0][0], 1);
}

TEST(NearestResize, Refusals) {
  const Image source = numberedRow(4, 8);
  Image result = numberedRow(2, 8);
  const Image empty;
  const std::string where = "void nearestResize(Image&, const Image&, int, int)";
  // Each call must throw SizeError with this signature and message. The closing check confirms
  // that the refused calls left the result at its width of 2.
  expectErrors(
      {
          {"negative width", [&] { nearestResize(result, source, -1, 2); }, typeid(SizeError),
           where, "Invalid image size"},
          {"empty source", [&] { nearestResize(result, empty, 2, 2); }, typeid(SizeError), where,
           "Cannot resample an empty raster"},
          {"source of no rows", [&] { nearestResize(result, Image(3, 0, 8), 2, 2); },
           typeid(SizeError), where, "Cannot resample an empty raster"},
      },
      [&] { EXPECT_EQ(result.getWidth(), 2); });
  // A zero-width target is accepted even from an empty source, unlike the 2 x 2 request above. It
  // leaves the result with no pixel data.
  nearestResize(result, empty, 0, 5);
  EXPECT_EQ(result.getData(), nullptr);
}

}  // namespace
