// Whole-image operations on indexed images: expanding a colormap into grey
// or colour pixels and converting indexed images to grey.
#include "image/imageprocessing.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "image/colormapexpansion.h"
#include "image/deptherror.h"
#include "image/imageconversion.h"
#include "imagetesting.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"

namespace {

const Colormap kGrey = colormapOf({{0, 0, 0}, {40, 40, 40}, {90, 90, 90}});
const Colormap kColour = colormapOf({{0, 0, 0}, {10, 20, 33}, {255, 255, 252}});

// An indexed image read from a file: with a format and a calibration that
// an expansion must not keep.
Image fromFile(const std::vector<int>& pixels, const Colormap& map) {
  Image image = indexedOf(pixels, map);
  ImageHeader header = image.getHeader();
  header.setImageFormat(FormatTiff);
  PixelCalibration calibration;
  calibration.setPixelWidth(0.5f);
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  return image;
}

// Each case reads pixels {1, 2, 0}, so the expected bytes are map entries 1, 2 and 0 in that
// order. A grey map at 24 bits repeats each grey three times, giving 40, 40, 40 for index 1. At 32
// bits each colour gets a fourth byte of 0, giving 10, 20, 33, 0 for index 1.
TEST(ColormapExpansion, ExpandsToEachTargetDepth) {
  const struct {
    const char* label;
    unsigned int depth;
    Colormap map;
    std::vector<int> bytes;
  } cases[] = {
      {"colour 24", 24, kColour, {10, 20, 33, 255, 255, 252, 0, 0, 0}},
      {"colour 32", 32, kColour, {10, 20, 33, 0, 255, 255, 252, 0, 0, 0, 0, 0}},
      {"grey 8", 8, kGrey, {40, 90, 0}},
      {"grey 24", 24, kGrey, {40, 40, 40, 90, 90, 90, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // One expansion object serves all three calls below: in place, into another image, and with
    // the same image as both destination and source.
    ColormapExpansion expansion;
    expansion.setTargetDepth(c.depth);
    Image image = fromFile({1, 2, 0}, c.map);
    expansion.apply(image);
    EXPECT_EQ(image.getDepth(), static_cast<int>(c.depth));
    EXPECT_EQ(bytesOf(image), c.bytes);
    EXPECT_FALSE(image.isIndexed());
    // fromFile set a TIFF format and a pixel width of 0.5. Comparing with the header of a new 3x1
    // image of the target depth shows that the expansion drops both.
    EXPECT_EQ(image.getHeader(), Image(3, 1, static_cast<int>(c.depth)).getHeader())
        << "a fresh header";

    const Image source = fromFile({1, 2, 0}, c.map);
    Image destination;
    expansion.apply(destination, source);
    EXPECT_EQ(bytesOf(destination), c.bytes);
    EXPECT_TRUE(source.isIndexed()) << "the source stays as it was";
    // Passing one image as both destination and source must give the same bytes as the other two
    // forms, so the expansion may not overwrite the source before it has read it.
    Image same = source;
    expansion.apply(same, same);
    EXPECT_EQ(bytesOf(same), c.bytes);
  }
}

// The default-built toColour meets a plain 8-bit image and a 24-bit image. The 8-bit toGrey meets
// a colour map that has no grey form. Each image must come out with its depth, indexing and bytes
// unchanged.
TEST(ColormapExpansion, ImagesItDoesNotExpandStayAsTheyAre) {
  ColormapExpansion toGrey;
  toGrey.setTargetDepth(8);
  ColormapExpansion toColour;
  const struct {
    const char* label;
    const ColormapExpansion& expansion;
    Image image;
  } cases[] = {
      {"plain 8", toColour, imageOf(2, 1, 8, {1, 2})},
      {"24 bits", toColour, imageOf(1, 1, 24, {1, 2, 3})},
      {"colour map to grey", toGrey, indexedOf({1, 2}, kColour)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Image image = c.image;
    c.expansion.apply(image);
    EXPECT_EQ(image.getDepth(), c.image.getDepth());
    EXPECT_EQ(image.isIndexed(), c.image.isIndexed());
    EXPECT_EQ(bytesOf(image), bytesOf(c.image));
    // A one-byte destination holding 77 shows that the two-argument apply returns without writing
    // anything when there is nothing to expand.
    Image destination = imageOf(1, 1, 8, {77});
    c.expansion.apply(destination, c.image);
    EXPECT_EQ(bytesOf(destination), std::vector<int>{77}) << "the destination is not touched";
  }
}

// A destination that already has the expanded size and depth keeps its
// buffer; it must still lose its own colormap.
TEST(ColormapExpansion, DestinationsLoseTheirColormap) {
  ColormapExpansion toGrey;
  toGrey.setTargetDepth(8);
  Image destination = indexedOf({0, 0, 0}, kColour);
  toGrey.apply(destination, indexedOf({1, 2, 0}, kGrey));
  EXPECT_FALSE(destination.isIndexed());
  EXPECT_EQ(bytesOf(destination), (std::vector<int>{40, 90, 0}));
}

// Depths 0, 12 and 16 are stored by the setter, as the getter shows. Only apply refuses them with
// a DepthError, which it raises before either image changes; the closing lambda checks that.
TEST(ColormapExpansion, RefusesTargetDepthsItCannotMake) {
  Image image = indexedOf({1, 2}, kColour);
  Image destination = imageOf(1, 1, 8, {77});
  for (const unsigned int depth : {0u, 12u, 16u}) {
    SCOPED_TRACE(depth);
    ColormapExpansion expansion;
    expansion.setTargetDepth(depth);
    EXPECT_EQ(expansion.getTargetDepth(), depth);
    expectErrors(
        {{"in place", [&] { expansion.apply(image); }, typeid(DepthError),
          "void ColormapExpansion::apply(Image&) const", "Invalid depth value"},
         {"into another", [&] { expansion.apply(destination, image); }, typeid(DepthError),
          "void ColormapExpansion::apply(Image&, const Image&) const", "Invalid depth value"}},
        [&] {
          EXPECT_TRUE(image.isIndexed());
          EXPECT_EQ(bytesOf(image), (std::vector<int>{1, 2}));
          EXPECT_EQ(bytesOf(destination), std::vector<int>{77});
        });
  }
  // The expand step checks the destination itself. A 1x1 destination cannot take two pixels. A 2x1
  // 24-bit destination is also refused when the source is a plain 8-bit image rather than an
  // indexed one.
  ColormapExpansion expansion;
  Image narrow(1, 1, 24);
  expectError<SizeError>([&] { expansion.expand(narrow, image); },
                         "void ColormapExpansion::expand(Image&, const Image&) const",
                         "Destination does not fit the expansion");
  Image wide(2, 1, 24);
  expectError<SizeError>(
      [&] {
        expansion.expand(wide, imageOf(2, 1, 8, {1, 2}));
      },
      "void ColormapExpansion::expand(Image&, const Image&) const",
      "Destination does not fit the expansion");
}

// Only indexed-to-grey requests are carried out. Without indexed, each pixel becomes its map
// entry's channel average. With indexed, the indices stay and the map entries are replaced by
// their averages. A plain grey image passes through unchanged.
TEST(ImageConversion, IndexedImagesBecomeGrey) {
  ImageConversion toPlainGrey;
  toPlainGrey.grayscale = true;
  ImageConversion toIndexedGrey;
  toIndexedGrey.grayscale = true;
  toIndexedGrey.indexed = true;
  const struct {
    const char* label;
    const ImageConversion& conversion;
    Image image;
    std::vector<int> bytes;
    std::optional<Colormap> map;
  } cases[] = {
      {"grey map to plain", toPlainGrey, indexedOf({1, 2, 0}, kGrey), {40, 90, 0}, {}},
      // (10 + 20 + 33) / 3 = 21, (255 + 255 + 252) / 3 = 254.
      {"colour map to plain", toPlainGrey, indexedOf({1, 2, 0}, kColour), {21, 254, 0}, {}},
      {"colour map to indexed grey",
       toIndexedGrey,
       indexedOf({1, 2, 0}, kColour),
       {1, 2, 0},
       colormapOf({{0, 0, 0}, {21, 21, 21}, {254, 254, 254}})},
      {"plain grey stays", toPlainGrey, imageOf(2, 1, 8, {5, 6}), {5, 6}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Capturing std::cerr makes a reported "not implemented" message fail the check at the end of
    // each case.
    CoutCapture errors(std::cerr);
    Image image = c.image;
    c.conversion.apply(image);
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(bytesOf(image), c.bytes);
    ASSERT_EQ(image.isIndexed(), c.map.has_value());
    if (c.map) {
      EXPECT_EQ(*image.getColormap(), *c.map);
    }
    // The destination starts as a 1x1 24-bit image, so its size and depth must be replaced to
    // match the 8-bit result.
    Image destination = imageOf(1, 1, 24, {1, 2, 3});
    c.conversion.apply(destination, c.image);
    EXPECT_EQ(bytesOf(destination), c.bytes);
    EXPECT_EQ(errors.text(), "");
  }
}

// A 24-bit image asked to become grey, and a plain image asked to become indexed, each get one
// line on std::cerr. The image is left with its original depth and bytes.
TEST(ImageConversion, OtherRequestsAreReportedAndChangeNothing) {
  ImageConversion toPlainGrey;
  toPlainGrey.grayscale = true;
  ImageConversion toIndexedColour;
  toIndexedColour.indexed = true;
  const struct {
    const char* label;
    const ImageConversion& conversion;
    Image image;
  } cases[] = {
      {"24 bits to grey", toPlainGrey, imageOf(1, 1, 24, {1, 2, 3})},
      {"plain to indexed", toIndexedColour, imageOf(1, 1, 8, {4})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CoutCapture errors(std::cerr);
    Image image = c.image;
    c.conversion.apply(image);
    EXPECT_EQ(errors.text(), "Image library: conversion not implemented\n");
    EXPECT_EQ(image.getDepth(), c.image.getDepth());
    EXPECT_EQ(bytesOf(image), bytesOf(c.image));
  }
}

}  // namespace
