// Slices: the image source they own, their display size and the loading of
// their image at that size.
#include "stack/slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/programerror.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "stack/stackslice.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// Builds a calibration with both pixel sides set and the aspect ratio taken as height over width,
// so pixels(1, 2) gives 2 (tall pixels) and pixels(1.0f, 0.5f) gives 0.5 (wide pixels).
PixelCalibration pixels(float width, float height) {
  PixelCalibration c;
  c.setPixelWidth(width);
  c.setPixelHeight(height);
  c.setAspectRatio(height / width);
  return c;
}

// Sets only the aspect ratio; pixel width and height keep the values of a fresh PixelCalibration.
PixelCalibration aspect(float ratio) {
  PixelCalibration c;
  c.setAspectRatio(ratio);
  return c;
}

TEST(Slice, NewSlice) {
  const Slice slice;
  EXPECT_EQ(slice.getName(), "<slice>");
  EXPECT_EQ(slice.getAnnotation(), "");
  EXPECT_FALSE(slice.hasImageSource());
  // An unset aspect ratio reads as 1 but stays flagged unknown, so both checks are needed.
  EXPECT_EQ(slice.getPixelCalibration().getAspectRatio(), 1.0f);
  EXPECT_TRUE(slice.getPixelCalibration().isAspectRatioUnknown());
  EXPECT_EQ(slice.getPixelCalibration().getLengthUnit().getScale(), 0);
  // width() and load() report the location of getImageSource, so they reach the source through it
  // and fail the same way.
  const std::string where = "const ImageSource& Slice::getImageSource() const";
  const std::string what = "This slice has no image source";
  expectError<ProgramError>([&] { slice.getImageSource(); }, where, what);
  expectError<ProgramError>([&] { slice.width(); }, where, what);
  Image image;
  expectError<ProgramError>([&] { slice.load(image); }, where, what);
  // editableImageSource is called on a non-const slice and reports its own location with the same
  // message.
  Slice empty;
  expectError<ProgramError>([&] { empty.editableImageSource(); },
                            "ImageSource& Slice::editableImageSource()", what);
}

TEST(Slice, KeepsAClone) {
  TempDir dir;
  ImageSourceFile first = imageSource(dir / "a.tif", 4, 3);
  const ImageSourceFile second = imageSource(dir / "b.tif", 6, 5);
  Slice slice;
  slice.setImageSource(first);
  // setImageSource stores its own copy: the address differs, and renaming the original to b.tif (6
  // x 5) afterwards leaves the slice reading a.tif's 4.
  EXPECT_NE(&slice.getImageSource(), &first);
  first.setFilename(dir / "b.tif");
  EXPECT_EQ(slice.getImageSource().getSize2(), 4);
  // A second call replaces the clone, so the size now comes from b.tif.
  slice.setImageSource(second);
  EXPECT_EQ(dynamic_cast<const ImageSourceFile&>(slice.getImageSource()).getFilename(),
            dir / "b.tif");
  EXPECT_EQ(slice.width(), 6u);
  EXPECT_EQ(slice.height(), 5u);
  // Changes in place reach the slice's own clone.
  EXPECT_EQ(&slice.editableImageSource(), &slice.getImageSource());
  // Renaming through the editable source back to a.tif changes width() to 4, so the size is read
  // from the current source rather than fixed when it was set.
  dynamic_cast<ImageSourceFile&>(slice.editableImageSource()).setFilename(dir / "a.tif");
  EXPECT_EQ(slice.width(), 4u);
}

// One dimension shrinks until the displayed pixels are square; sizes stay
// at least 1 for aspect ratios that are 0, negative or not a number, where
// the unguarded rule would give 0 or wrap around to about four billion.
TEST(Slice, DisplaySize) {
  TempDir dir;
  const ImageSourceFile source = imageSource(dir / "s.tif", 200, 100);
  const ImageSourceFile odd = imageSource(dir / "odd.tif", 5, 5);
  // Each case holds a reference to one of the two sources above, which outlive the loop.
  struct Case {
    const char* label;
    const ImageSourceFile& source;
    PixelCalibration calibration;
    unsigned int width, height;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // With a pixel aspect ratio a = height/width, a > 1 divides the width by a and a < 1 multiplies
  // the height by a: 200 x 100 at 2 gives 100 x 100, at 0.5 gives 200 x 50, and 5 x 5 at 0.5 gives
  // 2.5, rounded up to 3. Aspect 0 makes the height 0 and 1e30 makes the width 200/1e30; both are
  // raised to 1.
  const std::vector<Case> cases = {
      {"tall pixels", source, pixels(1, 2), 100, 100},
      {"wide pixels", source, pixels(2, 1), 200, 50},
      {"square pixels", source, pixels(3, 3), 200, 100},
      {"default calibration", source, PixelCalibration(), 200, 100},
      {"half rounds up", odd, aspect(0.5f), 5, 3},
      {"zero aspect ratio", source, aspect(0.0f), 200, 1},
      {"negative aspect ratio", source, aspect(-1.0f), 200, 1},
      {"aspect ratio not a number", source, aspect(nan), 200, 1},
      {"infinite aspect ratio", source, aspect(inf), 1, 100},
      {"huge aspect ratio", source, aspect(1e30f), 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh slice per case, so no calibration carries over from the one before.
    Slice slice;
    slice.setImageSource(c.source);
    slice.setPixelCalibration(c.calibration);
    EXPECT_EQ(slice.width(), c.width);
    EXPECT_EQ(slice.height(), c.height);
  }
}

// The box keeps the side that fits and shrinks the other to the display
// aspect: a 200 x 100 display (or 100 x 100 with tall pixels) in boxes
// wider, taller and of the same aspect.
TEST(Slice, SizeForSize) {
  TempDir dir;
  const ImageSourceFile source = imageSource(dir / "s.tif", 200, 100);
  struct Case {
    const char* label;
    PixelCalibration calibration;
    unsigned int boxWidth, boxHeight, width, height;
  };
  // The display is 200 x 100, a 2:1 shape: a 1000 x 300 box is limited by its height, giving 600 x
  // 300; a 300 x 1000 box by its width, giving 300 x 150; 301 wide gives 150.5, rounded up to 151.
  // A zero side empties both. In the last case a cross product such as 4000000000 x 100 would
  // exceed 32 bits, while the answer is the height-limited 200000 x 100000.
  const std::vector<Case> cases = {
      {"box too wide", PixelCalibration(), 1000, 300, 600, 300},
      {"box too tall", PixelCalibration(), 300, 1000, 300, 150},
      {"box of the aspect", PixelCalibration(), 400, 200, 400, 200},
      {"half rounds up", PixelCalibration(), 301, 1000, 301, 151},
      {"tall pixels make a square display", pixels(1, 2), 640, 480, 480, 480},
      {"empty box", PixelCalibration(), 0, 50, 0, 0},
      {"box beyond 32-bit products", PixelCalibration(), 4000000000u, 100000, 200000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Slice slice;
    slice.setImageSource(source);
    slice.setPixelCalibration(c.calibration);
    // sizeForSize reads the box from its two arguments and writes the fitted size back into them.
    unsigned int width = c.boxWidth;
    unsigned int height = c.boxHeight;
    slice.sizeForSize(width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(Slice, LoadsAtTheDisplaySize) {
  TempDir dir;
  // A 4 x 2 image whose eight data values are 0, 10, ..., 70 in row order, so row 1, column 3
  // holds 10 x (4 + 3) = 70.
  Image written(4, 2, 8);
  for (int i = 0; i < 8; ++i) written.getData()[i] = static_cast<unsigned char>(10 * i);
  ImageWriter().write(written, dir / "rows.tif", false);
  ImageSourceFile source;
  source.setFilename(dir / "rows.tif");
  Slice slice;
  slice.setImageSource(source);
  // Pixels half as tall as wide give a display height of 2 x 0.5 = 1, so load returns a single
  // row, here holding the first row's values.
  slice.setPixelCalibration(pixels(1.0f, 0.5f));
  Image image;
  slice.load(image);
  ASSERT_EQ(image.getWidth(), 4);
  ASSERT_EQ(image.getHeight(), 1);
  EXPECT_EQ(std::vector<int>(image.getData(), image.getData() + 4),
            (std::vector<int>{0, 10, 20, 30}));

  // With square pixels the same image object is loaded again at full size, and its last pixel
  // holds the last written value.
  slice.setPixelCalibration(pixels(1.0f, 1.0f));
  slice.load(image);
  EXPECT_EQ(image.getHeight(), 2);
  EXPECT_EQ(image.getPixels()[1][3], 70);
}

TEST(Slice, LoadPassesOnReadErrors) {
  TempDir dir;
  const ImageSourceFile source = imageSource(dir / "gone.tif", 4, 4);
  Slice slice;
  slice.setImageSource(source);
  // The file is removed after the source was set, so the failure appears only when load opens it.
  std::filesystem::remove(dir / "gone.tif");
  Image image;
  EXPECT_THROW(slice.load(image), Exception);
}

// StackSlice drops the curve: the getter stays null after setCalibrationCurve, and the default
// name matches a plain Slice.
TEST(StackSlice, KeepsNoCalibrationCurve) {
  StackSlice slice;
  const StandardImage image;
  const CalibrationCurve curve(image);
  slice.setCalibrationCurve(&curve);
  EXPECT_EQ(slice.getCalibrationCurve(), nullptr);
  EXPECT_EQ(slice.getName(), "<slice>");
}

}  // namespace
