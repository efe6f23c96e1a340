#include "image/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/deptherror.h"
#include "image/pixelmatrix.h"
#include "imagetesting.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"

namespace {

// An image of the given depth whose bytes are the given values, in order.
Image imageOf(int width, int height, int depth, const std::vector<int>& bytes) {
  Image image(width, height, depth);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    image.getData()[i] = static_cast<unsigned char>(bytes[i]);
  return image;
}

Image sixteenBit(const std::vector<std::uint16_t>& values) {
  Image image(static_cast<int>(values.size()), 1, 16);
  std::memcpy(image.getData(), values.data(), 2 * values.size());
  return image;
}

TEST(Image, StorageLayout) {
  const Image empty;
  EXPECT_EQ(empty.getData(), nullptr);
  EXPECT_EQ(empty.dataLength(), 0);
  const Image image(3, 2, 24);
  EXPECT_EQ(image.bytesPerPixel(), 3);
  EXPECT_EQ(image.bytesPerLine(), 9);
  EXPECT_EQ(image.dataLength(), 18);
  EXPECT_EQ(image.getPixels()[1], image.getData() + 9);
  EXPECT_EQ(image.getSize(), (Vector<int>{2, 3}));
  EXPECT_EQ(image.boundingBox().getVertex2(), (Vector<int>{2, 1}));
}

TEST(Image, InitRefusalsLeaveAnEmptyImage) {
  const char* const where = "void Image::init(...)";
  Image image(2, 2, 8);
  image.getHeader();
  expectErrors({{"depth 12", [&] { image.init(2, 2, 12); }, typeid(DepthError), where,
                 "Invalid depth value"},
                {"negative width", [&] { image.init(-1, 2, 8); }, typeid(SizeError), where,
                 "Invalid image size"},
                {"over 2^31 bytes", [&] { image.init(65536, 32768, 8); }, typeid(SizeError), where,
                 "Image too large"},
                {"over 2^31 bytes at 32 bits", [&] { image.init(30000, 30000, 32); },
                 typeid(SizeError), where, "Image too large"}},
               [&] {
                 EXPECT_EQ(image.getData(), nullptr);
                 EXPECT_EQ(image.getHeader(), ImageHeader());
               });
}

TEST(Image, SameInitKeepsPixelsAndHeader) {
  Image image = imageOf(2, 1, 8, {7, 9});
  ImageHeader header = image.getHeader();
  header.setImageFormat(FormatTiff);
  image.setHeader(header);
  image.init(2, 1, 8);
  EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 9}));
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatTiff);
  image.init(1, 2, 8);
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatNone);
}

TEST(Image, CopiesSkipFormatAndCalibrationMovesTakeEverything) {
  Image source = imageOf(2, 1, 8, {1, 2});
  ImageHeader header = source.getHeader();
  header.setImageFormat(FormatTiff);
  source.setHeader(header);

  const Image copy(source);
  EXPECT_EQ(bytesOf(copy), bytesOf(source));
  EXPECT_EQ(copy.getHeader().getImageFormat(), FormatNone);

  Image target = imageOf(2, 1, 8, {0, 0});
  ImageHeader targetHeader = target.getHeader();
  targetHeader.setImageFormat(FormatIMG);
  target.setHeader(targetHeader);
  target = source;
  EXPECT_EQ(bytesOf(target), bytesOf(source));
  EXPECT_EQ(target.getHeader().getImageFormat(), FormatIMG)
      << "same size and depth keep the header";
  target = Image();
  EXPECT_EQ(target.getData(), nullptr) << "assigning an empty image empties";

  const unsigned char* pixels = source.getData();
  Image moved(std::move(source));
  EXPECT_EQ(moved.getData(), pixels);
  EXPECT_EQ(moved.getHeader().getImageFormat(), FormatTiff);
  EXPECT_EQ(source.getData(), nullptr);
  EXPECT_EQ(source.getHeader(), ImageHeader());
  target = std::move(moved);
  EXPECT_EQ(target.getData(), pixels);
  EXPECT_EQ(moved.getData(), nullptr);
  moved.init(1, 1, 8);
  EXPECT_EQ(moved.dataLength(), 1);
}

TEST(Image, ColourContent) {
  const struct {
    const char* label;
    int depth;
    std::vector<int> bytes;
    ImageColorContent content;
    bool grey, red, green, blue;
  } cases[] = {
      {"grey 24", 24, {10, 10, 10, 10, 10, 10}, ContentGray, true, false, false, false},
      {"red and black", 24, {200, 0, 0, 0, 0, 0}, ContentColor, false, true, false, false},
      {"red only", 24, {200, 0, 0, 9, 0, 0}, ContentRedOnly, false, true, false, false},
      {"green only 32", 32, {0, 5, 0, 77, 0, 6, 0, 1}, ContentGreenOnly, false, false, true, false},
      {"blue only", 24, {0, 0, 1, 0, 0, 2}, ContentBlueOnly, false, false, false, true},
      {"mixed", 24, {1, 2, 3, 1, 2, 3}, ContentColor, false, false, false, false},
      {"plain 8", 8, {1, 200}, ContentGray, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int pixelBytes = c.depth / 8;
    const Image image = imageOf(static_cast<int>(c.bytes.size()) / pixelBytes, 1, c.depth, c.bytes);
    EXPECT_EQ(image.colorContent(), c.content);
    EXPECT_EQ(image.isGrayscale(), c.grey);
    EXPECT_EQ(image.isRedOnly(), c.red);
    EXPECT_EQ(image.isGreenOnly(), c.green);
    EXPECT_EQ(image.isBlueOnly(), c.blue);
  }
}

TEST(Image, SixteenBitsToEightScaleOnlyAboveTheByteRange) {
  Image scaled = sixteenBit({510, 255, 1, 0});
  scaled.make8bitsGrayscale();
  EXPECT_EQ(scaled.getDepth(), 8);
  EXPECT_EQ(bytesOf(scaled), (std::vector<int>{255, 128, 1, 0}));
  Image kept = sixteenBit({200, 3});
  kept.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(kept), (std::vector<int>{200, 3}));

  // Above 65536 pixels a table serves; the values must be those of the
  // per-pixel formula, floor(v * 255 / max + 0.5).
  std::vector<std::uint16_t> many(70000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint16_t>(i * 7 % 60001);
  Image large = sixteenBit(many);
  large.make8bitsGrayscale();
  std::uint16_t largest = 0;
  for (const std::uint16_t v : many) largest = std::max(largest, v);
  for (std::size_t i = 0; i < many.size(); i += 997)
    ASSERT_EQ(large.getData()[i], static_cast<int>(std::floor(many[i] * (255.0 / largest) + 0.5)))
        << i;
}

TEST(Image, DepthConversions) {
  Image colour = imageOf(2, 1, 24, {30, 60, 90, 255, 255, 254});
  colour.make32bits();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{30, 60, 90, 0, 255, 255, 254, 0}));
  colour.make8bitsGrayscale();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{60, 254}));
  colour.make24bits();
  EXPECT_EQ(bytesOf(colour), (std::vector<int>{60, 60, 60, 254, 254, 254}));
  Image wide = sixteenBit({1});
  expectError<DepthError>([&] { wide.make24bits(); }, "void Image::make24bits()",
                          "Cannot convert non-8 bits images");
  EXPECT_EQ(wide.getDepth(), 16);
  wide.make32bits();
  EXPECT_EQ(wide.getDepth(), 16);
}

TEST(Image, ChannelsByDepthAndRefusals) {
  const Image rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
  const Image rgbx = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
  const Image grey = imageOf(2, 1, 8, {9, 8});
  EXPECT_EQ(bytesOf(rgb.channel(ChannelBlue)), (std::vector<int>{3, 6}));
  EXPECT_EQ(bytesOf(rgbx.channel(ChannelFourth)), (std::vector<int>{4, 8}));
  EXPECT_EQ(bytesOf(grey.channel(ChannelGreen)), (std::vector<int>{9, 8}));
  EXPECT_EQ(bytesOf(grey.channel(ChannelFourth)), (std::vector<int>{0, 0}));
  const char* const where = "Image Image::channel(ImageChannel) const";
  expectErrors({
      {"fourth of 24", [&] { rgb.channel(ChannelFourth); }, typeid(DepthError), where,
       "Image has no fourth channel"},
      {"16 bits", [&] { sixteenBit({1}).channel(ChannelRed); }, typeid(DepthError), where,
       "Invalid depth value"},
      {"channel 4", [&] { rgb.channel(static_cast<ImageChannel>(4)); }, typeid(ValueError), where,
       "Invalid channel"},
  });

  Image target = rgb;
  PixelMatrix<unsigned char> m(1, 2);
  m(0, 0) = 70;
  m(0, 1) = 80;
  target.setChannel(ChannelGreen, m);
  EXPECT_EQ(bytesOf(target), (std::vector<int>{1, 70, 3, 4, 80, 6}));
  Image plain = grey;
  plain.setChannel(ChannelBlue, m);
  EXPECT_EQ(bytesOf(plain), (std::vector<int>{70, 80}));
  const char* const setWhere = "void Image::setChannel(...)";
  expectErrors({{"sizes", [&] { target.setChannel(ChannelRed, PixelMatrix<unsigned char>(2, 1)); },
                 typeid(SizeError), setWhere, "This image and pixelMatrix have different sizes"},
                {"fourth of 24", [&] { target.setChannel(ChannelFourth, m); }, typeid(DepthError),
                 setWhere, "Image has no fourth channel"}},
               [&] {
                 EXPECT_EQ(bytesOf(target), (std::vector<int>{1, 70, 3, 4, 80, 6}));
               });
}

TEST(Image, PasteChecksDepthAndBoundsFirst) {
  Image big(12, 12, 8);
  big.clear();
  Image small(10, 10, 8);
  std::fill_n(small.getData(), small.dataLength(), 5);
  big.paste(small, 2, 2);
  EXPECT_EQ(big.getPixels()[2][2], 5);
  EXPECT_EQ(big.getPixels()[11][11], 5);
  EXPECT_EQ(big.getPixels()[1][11], 0);
  big.clear();
  const char* const where = "void Image::paste(...)";
  expectErrors({{"depth", [&] { big.paste(Image(1, 1, 24), 0, 0); }, typeid(DepthError), where,
                 "Incompatible image depths"},
                {"past the right", [&] { big.paste(small, 3, 2); }, typeid(SizeError), where,
                 "Incompatible size and position"},
                {"negative x", [&] { big.paste(small, -1, 0); }, typeid(SizeError), where,
                 "Incompatible size and position"},
                {"negative y", [&] { big.paste(small, 0, -1); }, typeid(SizeError), where,
                 "Incompatible size and position"}},
               [&] { EXPECT_EQ(bytesOf(big), std::vector<int>(144, 0)); });
}

TEST(Image, PrintListsHeaderAndPixels) {
  const struct {
    Image image;
    std::string data;
  } cases[] = {
      {imageOf(2, 1, 8, {7, 255}), "   7 255\n"},
      {sixteenBit({300, 2}), "300 2\n"},
      {imageOf(1, 1, 24, {1, 22, 133}), "(  1. 22.133) \n"},
      {imageOf(1, 1, 32, {1, 2, 3, 4}), "(  1.  2.  3.  4) \n"},
  };
  for (const auto& c : cases) {
    CoutCapture out;
    c.image.print("", false);
    const std::string header =
        "Rows:     1\nCols:     " + std::to_string(c.image.getWidth()) +
        "\nDepth:    " + std::to_string(c.image.getDepth()) +
        "\nColormap:  none\nSize:     " + std::to_string(c.image.dataLength()) +
        " octets\nFormat:   None\n";
    EXPECT_EQ(out.text(), header + c.data);
  }
  CoutCapture out;
  Image().print("empty", false);
  imageOf(1, 1, 8, {0}).print("", true);
  const std::string text = out.text();
  EXPECT_EQ(text.substr(0, 6), "empty\n");
  EXPECT_NE(text.find("[No data allocated yet.]\n"), std::string::npos);
  EXPECT_NE(text.find("Data: (not shown).\n"), std::string::npos);
}

}  // namespace
