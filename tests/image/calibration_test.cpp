/*
 * Checks how PixelCalibration fills in a missing width, height or aspect ratio, and which of its
 * fields equality compares. It also covers the ImageHeader fields and the header's copy of a
 * colormap, which exists only at depth 8 and follows copies, assignment, swap and move. Last, it
 * covers the VoxelCalibration sizes and its refusal of size vectors that don't hold three values.
 * The helper `calibration` turns a `Given` into a calibration, calling only the setters whose
 * values are set, so every other value keeps its default and stays unknown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/sizeerror.h"
#include "image/imageheader.h"
#include "image/voxelcalibration.h"
#include "support/expecterror.h"

namespace {

// Each empty optional leaves its setter uncalled, so that value keeps its default and its unknown
// flag.
struct Given {
  std::optional<float> width, height, ratio;
};

// Setters run in the order width, height, ratio, one for each set field in `g`; `{}` gives a
// default calibration.
PixelCalibration calibration(const Given& g) {
  PixelCalibration c;
  if (g.width) c.setPixelWidth(*g.width);
  if (g.height) c.setPixelHeight(*g.height);
  if (g.ratio) c.setAspectRatio(*g.ratio);
  return c;
}

TEST(PixelCalibration, ComputeDerivesOneValueByTheFirstMatchingRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row gives the inputs, whether compute() reports a derivation, and the three values
  // expected afterwards.
  const struct {
    const char* label;
    Given given;
    bool derived;
    float width, height, ratio;
  } cases[] = {
      {"ratio and width", {2, {}, 1.5f}, true, 2, 3, 1.5f},
      {"ratio alone uses the stored width", {{}, {}, 2}, true, 1, 2, 2},
      {"ratio and height", {{}, 3, 1.5f}, true, 2, 3, 1.5f},
      {"all known", {2, 3, 7}, false, 2, 3, 7},
      {"width alone: square", {0.5f, {}, {}}, true, 0.5f, 0.5f, 1},
      {"both sides: ratio", {2, 3, {}}, true, 2, 3, 1.5f},
      {"height alone: square", {{}, 4, {}}, true, 4, 4, 1},
      {"nothing", {}, false, 1, 1, 1},
      // A zero or non-finite value derives nothing.
      {"zero ratio", {{}, 2, 0}, false, 1, 2, 0},
      {"zero width", {0, {}, {}}, false, 0, 1, 1},
      {"NaN height", {2, nan, {}}, false, 2, nan, 1},
  };
  // The rows trace the rule order. Ratio with width gives height = 2 * 1.5 = 3. Ratio alone uses
  // the stored width 1, so height = 2. Ratio with height gives width = 3 / 1.5 = 2. Both sides
  // give ratio = 3 / 2. A single side copies itself to the other and sets ratio 1. With all three
  // known, nothing changes. With a zero or NaN input nothing is derived: in "NaN height" the
  // height counts as known, so "width alone" can't apply.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PixelCalibration p = calibration(c.given);
    EXPECT_EQ(p.compute(), c.derived);
    EXPECT_FLOAT_EQ(p.getPixelWidth(), c.width);
    if (std::isnan(c.height)) {
      EXPECT_TRUE(std::isnan(p.getPixelHeight()));
    } else {
      EXPECT_FLOAT_EQ(p.getPixelHeight(), c.height);
    }
    EXPECT_FLOAT_EQ(p.getAspectRatio(), c.ratio);
    // compute() writes values but never clears an unknown flag, so only the ratio given by the
    // test decides isAspectRatioUnknown.
    EXPECT_EQ(p.isAspectRatioUnknown(), !c.given.ratio.has_value()) << "flags never change";
  }
  // The derived ratio stays unknown, so it is derived again.
  PixelCalibration twice = calibration({2, 3, {}});
  EXPECT_TRUE(twice.compute());
  EXPECT_TRUE(twice.compute());
}

TEST(PixelCalibration, DiagonalAndEquality) {
  // A 3 by 4 pixel gives a diagonal of sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(calibration({3, 4, {}}).pixelDiagonal(), 5);
  PixelCalibration metre;
  PixelCalibration micro;
  LengthUnit unit;
  unit.setScale(-6);
  micro.setLengthUnit(unit);
  // The length unit is left out of the comparison, so a scale of -6 still compares equal to the
  // default; a width of 2 against the default 1 does not.
  EXPECT_EQ(metre, micro) << "units and flags are not compared";
  EXPECT_NE(calibration({2, {}, {}}), metre);
  // clear() resets the unit scale to 0 and marks the width unknown again.
  micro.clear();
  EXPECT_EQ(micro.getLengthUnit().getScale(), 0);
  EXPECT_TRUE(micro.isPixelWidthUnknown());
}

TEST(ImageHeader, FieldsEqualitySwapAndFormatNames) {
  // A default header has format FormatNone and depth 0.
  ImageHeader a;
  EXPECT_EQ(a.getImageFormat(), FormatNone);
  EXPECT_EQ(a.getDepth(), 0);
  ImageHeader b;
  b.setImageFormat(FormatTiff);
  b.setWidth(3);
  b.setHeight(2);
  b.setDepth(8);
  b.setPixelCalibration(calibration({0.5f, {}, {}}));
  EXPECT_NE(a, b);
  a = b;
  EXPECT_EQ(a, b);
  ImageHeader c;
  // Swapping with a default header moves b's fields into c and leaves `a` equal to a fresh header.
  c.swap(a);
  EXPECT_EQ(c, b);
  EXPECT_EQ(a, ImageHeader());
  EXPECT_EQ(imageFormatName(FormatNone), "None");
  EXPECT_EQ(imageFormatName(FormatUnknown), "Unknwon");
  EXPECT_EQ(imageFormatName(FormatIMG), "IMG");
  EXPECT_EQ(imageFormatName(FormatTiff), "Tiff");
}

TEST(ImageHeader, OwnsAColormapOnlyAtDepthEight) {
  // setColormap is ignored unless the depth is already 8; at depth 24 the header stays without
  // one.
  Colormap map(2);
  map.makeGrayscale();
  ImageHeader header;
  EXPECT_FALSE(header.hasColormap());
  header.setDepth(24);
  header.setColormap(map);
  EXPECT_FALSE(header.hasColormap());
  header.setDepth(8);
  header.setColormap(map);
  ASSERT_TRUE(header.hasColormap());
  // The header stores its own copy, so the pointer differs from `&map` while the cells compare
  // equal.
  EXPECT_NE(header.getColormap(), &map) << "a copy";
  EXPECT_EQ(*header.getColormap(), map);
  // The comparison leaves colormaps out: a depth-8 header with no colormap equals one that has a
  // colormap.
  EXPECT_EQ(header, [] {
    ImageHeader plain;
    plain.setDepth(8);
    return plain;
  }()) << "colormaps are not compared";

  // The copy constructor copies the colormap; the test expects cell 1 of the two-cell grayscale
  // map to read 255 in the original after the copy's red is changed.
  ImageHeader copy(header);
  copy.getColormap()->getRed()[1] = 7;
  EXPECT_EQ(header.getColormap()->getRed()[1], 255) << "copies are independent";
  ImageHeader other;
  other.setDepth(8);
  Colormap single(1);
  single.makeGrayscale();
  other.setColormap(single);
  const Colormap* own = header.getColormap();
  const Colormap* others = other.getColormap();
  // Swap exchanges the colormap pointers themselves, with no copying.
  header.swap(other);
  EXPECT_EQ(header.getColormap(), others);
  EXPECT_EQ(other.getColormap(), own);

  // An assignment leaves exactly the source's colormap, none included; a
  // source whose depth changed after its colormap came gives none.
  ImageHeader target = copy;
  target = ImageHeader();
  EXPECT_FALSE(target.hasColormap());
  target = copy;
  ASSERT_TRUE(target.hasColormap());
  // Raising the source's depth to 16 after it got a colormap is enough for the next assignment to
  // hand over none while still copying depth 16.
  copy.setDepth(16);
  target = copy;
  EXPECT_FALSE(target.hasColormap());
  EXPECT_EQ(target.getDepth(), 16);
  // Self-assignment through a reference must keep the header intact.
  const ImageHeader& same = target;
  target = same;
  EXPECT_EQ(target.getDepth(), 16);
  target.clear();
  EXPECT_EQ(target, ImageHeader());
  // The move takes the colormap and leaves the moved-from header without one.
  ImageHeader moved(std::move(copy));
  EXPECT_TRUE(moved.hasColormap());
  EXPECT_FALSE(copy.hasColormap());
}

TEST(VoxelCalibration, SizesUnitAndRefusedVectors) {
  // Defaults: unit scale 0 and a voxel size of 1, 1, 1.
  VoxelCalibration c;
  EXPECT_EQ(c.getLengthUnit().getScale(), 0);
  EXPECT_EQ(c.getVoxelSize(), (Vector<float>{1, 1, 1}));
  c.setVoxelSize(Vector<float>{0.5f, 0.25f, 2});
  // setVoxelDepth overrides only the third component, so 2 becomes 3.
  c.setVoxelDepth(3);
  EXPECT_EQ(c.getVoxelSize(), (Vector<float>{0.5f, 0.25f, 3}));
  LengthUnit micro;
  micro.setScale(-6);
  c.setLengthUnit(micro);
  // getVoxelWidth reads 0.25 from the vector {0.5, 0.25, 2}, its second component; getVoxelHeight
  // reads the first.
  EXPECT_FLOAT_EQ(c.getVoxelWidth(), 0.25f);
  // The copy is independent, and a negative height is accepted as it stands.
  const VoxelCalibration copy = c;
  c.setVoxelHeight(-1);
  EXPECT_FLOAT_EQ(copy.getVoxelHeight(), 0.5f);
  EXPECT_FLOAT_EQ(c.getVoxelHeight(), -1);
  // Vectors of two and of four values both throw SizeError, and the depth of 3 set earlier
  // survives each refusal.
  for (const Vector<float>& wrong : {Vector<float>{1, 2}, Vector<float>{1, 2, 3, 4}}) {
    expectError<SizeError>([&] { c.setVoxelSize(wrong); },
                           "void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                           "Size vector does not contain three values as expected");
  }
  EXPECT_FLOAT_EQ(c.getVoxelDepth(), 3);
}

}  // namespace
