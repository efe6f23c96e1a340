// The box mean of images: every depth against a transcription of the
// two-pass rule on one channel, the border rule, conversions and refusals.
#include "processing/meanfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "support/colourcells.h"
#include "support/coutcapture.h"

namespace {

// One channel as a width x height list of values, row after row.
using Channel = std::vector<std::int64_t>;

// The two passes as written: a full table of horizontal sums, then running
// sums down the columns, truncating divisions.
Channel referenceMean(const Channel& in, int width, int height, int h) {
  // The window side w = 2h + 1; every entry of sums starts as w times its value, so a pixel
  // outside every horizontal window is divided back by w later and returns as itself or as a
  // vertical mean.
  const std::int64_t w = 2 * h + 1;
  Channel sums(in.size());
  for (int y = 0; y < height; ++y) {
    const auto at = [&](int x) { return in[static_cast<std::size_t>(y * width + x)]; };
    for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(y * width + x)] = w * at(x);
    // A row no wider than 2h has no pixel with a whole window, so it keeps only the w-times values
    // set just above.
    if (width <= 2 * h) continue;
    std::int64_t s = 0;
    // Preloads the first 2h values so that adding at(x + h) at x = h completes the window x - h ..
    // x + h; for h = 1 and width 5, s = at(0) + at(1), then x = 1 adds at(2).
    for (int x = 0; x < 2 * h; ++x) s += at(x);
    for (int x = h; x < width - h; ++x) {
      s += at(x + h);
      sums[static_cast<std::size_t>(y * width + x)] = s;
      // Drops the leftmost value before the window slides one place to the right.
      s -= at(x - h);
    }
  }
  Channel out(in.size());
  // The vertical pass runs column by column over the horizontal sums, so an interior pixel divides
  // a sum of w · w values once by w · w, while a top or bottom row divides its horizontal sum by w
  // alone.
  for (int x = 0; x < width; ++x) {
    const auto sum = [&](int y) { return sums[static_cast<std::size_t>(y * width + x)]; };
    // Every row first gets sum / w: a horizontal mean where the row had a window, the value itself
    // at the corners; rows with a whole vertical window are overwritten below.
    for (int y = 0; y < height; ++y) out[static_cast<std::size_t>(y * width + x)] = sum(y) / w;
    // A column no taller than 2h keeps these per-row results.
    if (height <= 2 * h) continue;
    std::int64_t s = 0;
    for (int y = 0; y < 2 * h; ++y) s += sum(y);
    for (int y = h; y < height - h; ++y) {
      s += sum(y + h);
      // All values are non-negative, so the integer division truncates downwards; for h = 1 a box
      // summing to 17 gives 17 / 9 = 1.
      out[static_cast<std::size_t>(y * width + x)] = s / (w * w);
      s -= sum(y - h);
    }
  }
  return out;
}

// Sample c of every pixel (16-bit samples in native order).
Channel channelOf(const Image& image, int c) {
  // A 16-bit pixel holds one two-byte sample; other depths hold one byte per channel, so c is
  // taken modulo the bytes in a pixel.
  const int samples = image.getDepth() == 16 ? 1 : image.bytesPerPixel();
  Channel values;
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x) {
      const unsigned char* pixel = image.getPixels()[y] + x * image.bytesPerPixel();
      if (image.getDepth() == 16) {
        std::uint16_t v;
        // memcpy reads the two bytes in native order without assuming the row pointer suits a
        // uint16_t.
        std::memcpy(&v, pixel, 2);
        values.push_back(v);
      } else {
        values.push_back(pixel[c % samples]);
      }
    }
  return values;
}

// Each data byte is drawn from 0 .. 255, so 16-bit samples also cover their whole range; the
// engine is shared, so every call draws fresh values.
Image randomImage(int width, int height, int depth, std::mt19937& engine) {
  Image image(width, height, depth);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < image.dataLength(); ++i)
    image.getData()[i] = static_cast<unsigned char>(byte(engine));
  return image;
}

// Writes the same value into every pixel: as one native-order uint16 at depth 16, otherwise into
// every byte of the pixel, so value must fit a byte at the other depths.
Image constantImage(int width, int height, int depth, int value) {
  Image image(width, height, depth);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = image.getPixels()[y] + x * image.bytesPerPixel();
      if (depth == 16) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(pixel, &v, 2);
      } else {
        std::memset(pixel, value, static_cast<std::size_t>(image.bytesPerPixel()));
      }
    }
  return image;
}

// Writes the values into consecutive data bytes of an 8-bit image, the list read row after row
// like a Channel.
Image greyOf(int width, int height, const std::vector<int>& values) {
  Image image(width, height, 8);
  for (std::size_t i = 0; i < values.size(); ++i)
    image.getData()[i] = static_cast<unsigned char>(values[i]);
  return image;
}

// The whole data buffer as ints, so EXPECT_EQ compares images byte for byte and prints readable
// numbers.
std::vector<int> bytes(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

// Each case and depth is filtered by MeanFilter and compared with referenceMean channel by
// channel; the fixed seed is shown in the trace so a failure can be rerun.
TEST(MeanFilter, EveryDepthMatchesTheTwoPassRuleChannelByChannel) {
  const unsigned int seed = 1202;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int width, height, h;
  };
  // Sides below, at and above 2h, and a large half size.
  const std::vector<Case> cases = {{1, 1, 1},   {1, 9, 1},   {9, 1, 2},    {4, 4, 2},
                                   {5, 5, 2},   {13, 7, 1},  {7, 13, 3},   {40, 23, 5},
                                   {29, 33, 7}, {33, 29, 8}, {31, 64, 20}, {6, 6, 300}};
  for (const Case& c : cases) {
    for (int depth : {8, 16, 24, 32}) {
      SCOPED_TRACE(sizeText({c.width, c.height}) + " depth " + std::to_string(depth) + " h " +
                   std::to_string(c.h));
      // The shared engine advances through all cases, so each image depends on the order of the
      // case list.
      const Image input = randomImage(c.width, c.height, depth, engine);
      MeanFilter filter;
      filter.setHalfSize(c.h);
      // apply works in place, so the input is copied first and kept for the reference.
      Image filtered = input;
      filter.apply(filtered);
      // 16-bit images carry one channel; 24 and 32 bits carry depth / 8 byte channels.
      const int channels = depth == 16 ? 1 : depth / 8;
      for (int ch = 0; ch < channels; ++ch)
        EXPECT_EQ(channelOf(filtered, ch),
                  referenceMean(channelOf(input, ch), c.width, c.height, c.h))
            << "channel " << ch;
      // At depth 8 the filter's unoptimised path must give the same bytes as the default one.
      if (depth == 8) {
        filter.setOptimization(false);
        Image plain = input;
        filter.apply(plain);
        EXPECT_EQ(bytes(plain), bytes(filtered)) << "both 8-bit paths";
      }
    }
  }
}

// A mean of equal values is that value exactly, so truncation must not lower it; 54321 at depth 16
// uses both bytes of the sample, while 201 must fit the byte that memset writes.
TEST(MeanFilter, AConstantImageStaysConstantAtEveryDepth) {
  for (int depth : {8, 16, 24, 32}) {
    for (int h : {1, 3, 8}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + " h " + std::to_string(h));
      const int value = depth == 16 ? 54321 : 201;
      Image image = constantImage(23, 17, depth, value);
      MeanFilter filter;
      filter.setHalfSize(h);
      filter.apply(image);
      EXPECT_EQ(bytes(image), bytes(constantImage(23, 17, depth, value)));
    }
  }
}

// For (1, 1) the box 10+20+30+1+2+3+9+8+7 = 90 gives 10; the corner (0, 0) keeps 10; the left
// column at y = 1 gives (10+1+9)/3 = 6.
TEST(MeanFilter, BoxesColumnsRowsAndCornersOfASmallImage) {
  // 5 x 5, h = 1: the centre 3 x 3 takes box means, the left and right
  // columns vertical means, the top and bottom rows horizontal means, the
  // corners stay.
  const std::vector<int> v = {10, 20, 30, 40, 50,  //
                              1,  2,  3,  4,  5,   //
                              9,  8,  7,  6,  5,   //
                              0,  0,  90, 0,  0,   //
                              4,  4,  4,  4,  200};
  Image image = greyOf(5, 5, v);
  MeanFilter().apply(image);
  // at reads the original list, since image is filtered in place.
  const auto at = [&](int x, int y) { return v[static_cast<std::size_t>(y * 5 + x)]; };
  const auto box = [&](int x, int y) {
    int s = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) s += at(x + dx, y + dy);
    return s / 9;
  };
  std::vector<int> expected(25);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool sideX = x == 0 || x == 4;
      const bool sideY = y == 0 || y == 4;
      int e = 0;
      if (sideX && sideY) {
        e = at(x, y);
      } else if (sideX) {
        e = (at(x, y - 1) + at(x, y) + at(x, y + 1)) / 3;
      } else if (sideY) {
        e = (at(x - 1, y) + at(x, y) + at(x + 1, y)) / 3;
      } else {
        e = box(x, y);
      }
      expected[static_cast<std::size_t>(y * 5 + x)] = e;
    }
  EXPECT_EQ(bytes(image), expected);

  // A box summing to 17 truncates to 1.
  Image seventeen = greyOf(3, 3, {1, 2, 3, 2, 1, 2, 3, 2, 1});
  MeanFilter().apply(seventeen);
  // The centre is the only pixel of the 3 x 3 image with a whole box; the other eight follow the
  // border rule.
  EXPECT_EQ(seventeen.getPixels()[1][1], 1);
}

TEST(MeanFilter, NarrowImagesAreAveragedAlongTheirLongSideOnly) {
  // Width 1 is at most 2h, so only the vertical pass acts: (0+30+60)/3 = 30 at y = 1, and the two
  // ends keep 0 and 120.
  Image column = greyOf(1, 5, {0, 30, 60, 90, 120});
  MeanFilter().apply(column);
  EXPECT_EQ(bytes(column), (std::vector<int>{0, 30, 60, 90, 120}))
      << "a linear column averages to itself";
  Image steps = greyOf(1, 4, {0, 9, 0, 9});
  MeanFilter().apply(steps);
  // (0+9+0)/3 = 3 and (9+0+9)/3 = 6, with the ends 0 and 9 unchanged.
  EXPECT_EQ(bytes(steps), (std::vector<int>{0, 3, 6, 9}));

  // Sides of at most 2h are read no further than their ends.
  MeanFilter wide;
  wide.setHalfSize(2);
  // With h = 2 each listed side is at most 4, so neither pass has a whole window anywhere.
  for (const auto& [w, hgt] : std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {4, 1}, {1, 4}}) {
    // Reseeding for each size gives every image the same start of the random sequence.
    std::mt19937 engine(5);
    Image image = randomImage(w, hgt, 8, engine);
    const Image before = image;
    wide.apply(image);
    EXPECT_EQ(bytes(image), bytes(before)) << w << "x" << hgt;
  }
}

// With h = 130 the window side is 261 and rows 130 .. 169 have whole windows; their column sums
// reach 261 · 261 · 65535 = 4,464,309,735 before the division returns 65535.
TEST(MeanFilter, SixteenBitColumnSumsDoNotWrap) {
  // 259 rows of 65535: the column sums reach 261^2 * 65535, past 2^32.
  Image image = constantImage(300, 300, 16, 65535);
  MeanFilter filter;
  filter.setHalfSize(130);
  filter.apply(image);
  EXPECT_EQ(bytes(image), bytes(constantImage(300, 300, 16, 65535)));
}

// The grey colormap maps indices 0, 1, 2 to 0, 30, 90; the middle pixel becomes (0+30+90)/3 = 40,
// the ends keep their values, and the result is plain 8-bit.
TEST(MeanFilter, IndexedImagesAreConvertedFirst) {
  Image grey = greyOf(3, 1, {0, 1, 2});
  grey.setColormap(colormapOf({{0, 0, 0}, {30, 30, 30}, {90, 90, 90}}));
  MeanFilter().apply(grey);
  EXPECT_FALSE(grey.isIndexed());
  EXPECT_EQ(grey.getDepth(), 8);
  EXPECT_EQ(bytes(grey), (std::vector<int>{0, 40, 90}));

  // A colour colormap yields 24 bits; the middle pixel averages (30,0,3), (0,60,9) and (30,0,3)
  // into (20,20,5).
  Image colour = greyOf(3, 1, {0, 1, 0});
  colour.setColormap(colormapOf({{30, 0, 3}, {0, 60, 9}}));
  MeanFilter().apply(colour);
  EXPECT_EQ(colour.getDepth(), 24);
  EXPECT_EQ(bytes(colour), (std::vector<int>{30, 0, 3, 20, 20, 5, 30, 0, 3}));
}

TEST(MeanFilter, ACopyIsFilteredAndTheSourceKept) {
  const Image in = greyOf(3, 3, {9, 9, 9, 0, 0, 0, 9, 9, 9});
  Image out;
  // The two-argument apply writes into out; the centre is (6 · 9 + 3 · 0) / 9 = 6.
  MeanFilter().apply(out, in);
  EXPECT_EQ(bytes(in), (std::vector<int>{9, 9, 9, 0, 0, 0, 9, 9, 9}));
  EXPECT_EQ(out.getPixels()[1][1], 6);
}

TEST(MeanFilter, HalfSizesBelowOneAndUnknownDepthsChangeNothing) {
  Image image = greyOf(3, 3, {1, 50, 3, 4, 5, 6, 7, 8, 9});
  MeanFilter filter;
  // Half sizes of 0 and below leave the 3 x 3 image as it was after each pass.
  for (int h : {0, -2}) {
    filter.setHalfSize(h);
    filter.apply(image);
    EXPECT_EQ(bytes(image), (std::vector<int>{1, 50, 3, 4, 5, 6, 7, 8, 9}));
  }

  // A default image has depth 0, which apply refuses with two lines on std::cerr and no change to
  // the image.
  Image empty;
  CoutCapture errors(std::cerr);
  MeanFilter().apply(empty);
  EXPECT_EQ(errors.text(),
            "MeanFilter::apply(): cannot filter this type of image.\n"
            "MeanFilter::apply(): [ image depth = 0, non-indexed image ]\n");
  EXPECT_EQ(empty.getDepth(), 0);
}

// Today's reduction of the image server, as it was first written: the two
// passes over the whole image (each channel by referenceMean, an indexed
// image converted first by apply's rule), then the nearest resize's tables
// (columns in single precision, rows in double) picking the kept pixels.
Image referenceReduction(Image image, int h, int width, int height) {
  // A grey indexed image becomes 8-bit by taking each index's red entry; any other indexed image
  // becomes 24-bit through make24bits, matching what apply gives in the indexed test.
  if (image.isIndexed() && image.isGrayscale()) {
    Image grey(image.getWidth(), image.getHeight(), 8);
    for (int i = 0; i < image.dataLength(); ++i)
      grey.getData()[i] = image.getColormap()->getRed()[image.getData()[i]];
    image = grey;
  } else if (image.isIndexed()) {
    image.make24bits();
  }
  const int sw = image.getWidth();
  const int sh = image.getHeight();
  const int channels = image.getDepth() == 16 ? 1 : image.bytesPerPixel();
  std::vector<Channel> means;
  // The whole image is filtered channel by channel before any pixel is picked.
  for (int c = 0; c < channels; ++c) means.push_back(referenceMean(channelOf(image, c), sw, sh, h));
  Image result(width, height, image.getDepth());
  for (int y = 0; y < height; ++y) {
    // Source row floor(sh · y / height) in double, clamped to the last row; for sh = 67 and height
    // 4, y = 3 picks row 50.
    const int row = std::min(sh - 1, static_cast<int>(std::floor(static_cast<double>(sh) * y / height)));
    for (int x = 0; x < width; ++x) {
      // Source column from a single-precision quotient; for sw = 101 and width 6, x = 5 gives 505
      // / 6 ≈ 84.17 and column 84.
      const float q = static_cast<float>(std::int64_t{sw} * x) / static_cast<float>(width);
      const int column = std::min(sw - 1, static_cast<int>(std::floor(q)));
      const std::int64_t at = static_cast<std::int64_t>(row) * sw + column;
      unsigned char* pixel = result.getPixels()[y] + x * result.bytesPerPixel();
      for (int c = 0; c < channels; ++c) {
        const std::int64_t v = means[static_cast<std::size_t>(c)][static_cast<std::size_t>(at)];
        if (image.getDepth() == 16) {
          // A mean never exceeds the largest input, so narrowing to the sample type keeps the
          // value.
          const auto sample = static_cast<std::uint16_t>(v);
          std::memcpy(pixel, &sample, 2);
        } else {
          pixel[c] = static_cast<unsigned char>(v);
        }
      }
    }
  }
  return result;
}

// An 8-bit image of indices 0 .. 5 with a grey or a colour colormap.
Image indexedImage(int width, int height, bool grey, std::mt19937& engine) {
  // Indices 0 .. 5 each have an entry in both six-entry colormaps.
  Image image(width, height, 8);
  std::uniform_int_distribution<int> index(0, 5);
  for (int i = 0; i < image.dataLength(); ++i)
    image.getData()[i] = static_cast<unsigned char>(index(engine));
  if (grey)
    image.setColormap(colormapOf({{0, 0, 0}, {40, 40, 40}, {90, 90, 90}, {130, 130, 130},
                                  {200, 200, 200}, {255, 255, 255}}));
  else
    image.setColormap(
        colormapOf({{30, 0, 3}, {0, 60, 9}, {255, 1, 2}, {7, 7, 250}, {90, 80, 70}, {1, 2, 3}}));
  return image;
}

// applyAndResize must give exactly referenceReduction's size, depth and bytes for plain and
// indexed inputs alike.
TEST(MeanFilter, FilteringThenResizingMatchesTheWholeImageFormAtEveryDepth) {
  const unsigned int seed = 1403;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int width, height, h, toWidth, toHeight;
  };
  // Thumbnails of odd sizes (boxes that tile, overlap or leave gaps), sides
  // at most 2h, a side kept or enlarged, empty targets.
  const std::vector<Case> cases = {
      {101, 67, 8, 6, 4},  {97, 131, 3, 13, 17}, {64, 48, 2, 16, 12}, {37, 23, 1, 30, 20},
      {53, 9, 5, 5, 1},    {9, 53, 6, 1, 5},     {17, 29, 4, 17, 7},  {31, 19, 2, 40, 11},
      {45, 33, 30, 3, 2},  {12, 12, 1, 0, 5},    {12, 12, 1, 5, 0},   {255, 3, 64, 2, 1}};
  for (const Case& c : cases) {
    // Kinds 1 and 2 select indexed grey and indexed colour inputs; the others are plain depths.
    for (int kind : {8, 16, 24, 32, 1, 2}) {
      const std::string name = kind == 1 ? "indexed grey" : kind == 2 ? "indexed colour"
                                                                      : std::to_string(kind) + "-bit";
      SCOPED_TRACE(sizeText({c.width, c.height}) + " to " + sizeText({c.toWidth, c.toHeight}) +
                   " " + name + " h " + std::to_string(c.h));
      const Image input = kind <= 2 ? indexedImage(c.width, c.height, kind == 1, engine)
                                    : randomImage(c.width, c.height, kind, engine);
      MeanFilter filter;
      filter.setHalfSize(c.h);
      Image reduced = input;
      filter.applyAndResize(reduced, c.toWidth, c.toHeight);
      const Image expected = referenceReduction(input, c.h, c.toWidth, c.toHeight);
      EXPECT_EQ(reduced.getWidth(), c.toWidth);
      EXPECT_EQ(reduced.getHeight(), c.toHeight);
      // Indexed inputs come out at 8 bits when grey and 24 bits when coloured, as the reference
      // converts them.
      EXPECT_EQ(reduced.getDepth(), expected.getDepth());
      // The result is never indexed, even for indexed input.
      EXPECT_FALSE(reduced.isIndexed());
      EXPECT_EQ(bytes(reduced), bytes(expected));
    }
  }
}

// Cases where applyAndResize reduces to one of its two steps, and a refused size.
TEST(MeanFilter, FilteringThenResizingTakesTheTwoStepsWhereNothingIsSampled) {
  std::mt19937 engine(7);
  const Image input = randomImage(9, 7, 24, engine);
  MeanFilter filter;
  filter.setHalfSize(1);
  // The same size keeps every pixel: the whole image filtered.
  Image kept = input;
  // With the same size, row y and column x map to themselves, so every filtered pixel is kept.
  filter.applyAndResize(kept, 9, 7);
  Image filtered = input;
  filter.apply(filtered);
  EXPECT_EQ(bytes(kept), bytes(filtered));
  // A half size of 0 only resizes.
  filter.setHalfSize(0);
  Image resized = input;
  // With h = 0 referenceMean leaves every value as it is, so only the nearest pick remains.
  filter.applyAndResize(resized, 3, 2);
  EXPECT_EQ(bytes(resized), bytes(referenceReduction(input, 0, 3, 2)));
  // A negative size is refused by the resize, after the filter as before.
  filter.setHalfSize(1);
  Image refused = input;
  EXPECT_THROW(filter.applyAndResize(refused, -1, 2), SizeError);
  // The refused image is left filtered at its original size, the state apply alone gives.
  EXPECT_EQ(bytes(refused), bytes(filtered));
}

}  // namespace
