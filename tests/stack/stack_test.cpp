// The stack: its defaults, sections and their removal, regularity, and the
// colour content and volume of its section images.
#include "stack/stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// Resolves every section's position and returns the absolute depths, one per section in stack
// order.
std::vector<float> depths(const Stack& stack) { return stack.resolvePositions().absolute; }

TEST(Stack, NewStack) {
  const Stack stack;
  // The default length unit has scale -6; the default pixel width reads 1 but is flagged unknown.
  EXPECT_EQ(stack.getLengthUnit().getScale(), -6);
  EXPECT_EQ(stack.getDefaultSliceSpacing(), 0.0f);
  EXPECT_EQ(stack.getDefaultPixelCalibration().getPixelWidth(), 1.0f);
  EXPECT_TRUE(stack.getDefaultPixelCalibration().isPixelWidthUnknown());
  EXPECT_EQ(stack.getImagesPath(), "");
  EXPECT_FALSE(stack.getAbsoluteImagesPathPolicy());
  EXPECT_EQ(stack.getNumSlices(), 0);
  EXPECT_EQ(stack.getSize(), 0);
  EXPECT_EQ(stack.getNumModels(), 0);
  EXPECT_EQ(stack.getNumStandardImages(), 0);
  EXPECT_EQ(stack.getNumPoses(), 0);
  EXPECT_EQ(stack.getName(), "");
  EXPECT_EQ(stack.getAnnotation(), "");
  EXPECT_EQ(stack.getLastSegmentedSlice(), "");
  EXPECT_EQ(stack.getLastRegisteredSlice(), "");
}

// setImagesPath appends a separator only when one is missing, and leaves an empty path empty
// rather than making it "/".
TEST(Stack, ImagesPathEndsWithASeparator) {
  Stack stack;
  stack.setImagesPath("/data/images");
  EXPECT_EQ(stack.getImagesPath(), "/data/images/");
  stack.setImagesPath("images/");
  EXPECT_EQ(stack.getImagesPath(), "images/");
  stack.setImagesPath("");
  EXPECT_EQ(stack.getImagesPath(), "");
}

TEST(Stack, LengthUnitReachesEverySectionButConvertsNothing) {
  Stack stack;
  // Sections without an image source, with pixel sides 0.5 x 0.25 and 2 x 2.
  appendSlice(stack, nullptr, 0.5f, 0.25f);
  appendSlice(stack, nullptr, 2.0f, 2.0f);
  LengthUnit millimetre;
  millimetre.setScale(-3);
  // Going from scale -6 to -3 changes the unit held by the default calibration and by each
  // section, while the numbers stay as set: 0.5 stays 0.5 instead of becoming 0.0005.
  stack.setLengthUnit(millimetre);
  EXPECT_EQ(stack.getLengthUnit().getScale(), -3);
  EXPECT_EQ(stack.getDefaultPixelCalibration().getLengthUnit().getScale(), -3);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(stack.getSlice(i)->getPixelCalibration().getLengthUnit().getScale(), -3);
  EXPECT_EQ(stack.getSlice(0)->getPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(stack.getSlice(0)->getPixelCalibration().getPixelHeight(), 0.25f);
}

TEST(Stack, SectionsByNameAndPosition) {
  Stack stack;
  // appendSlice returns a reference to the section inside the stack, so renaming a and c
  // afterwards renames the stack's sections.
  StackSlice& a = appendSlice(stack);
  StackSlice& c = appendSlice(stack);
  a.setName("a");
  c.setName("c");
  auto b = std::make_unique<StackSlice>();
  b->setName("a");
  // Inserting at 1 moves c to index 2; the new section is also named "a", so findSlice by name
  // returns the first match at 0 while findSlice by reference returns 1. Names compare with case,
  // so "C" gives -1.
  StackSlice& inserted = stack.addSlice(std::move(b), 1);
  EXPECT_EQ(stack.findSlice("a"), 0);
  EXPECT_EQ(stack.findSlice("c"), 2);
  EXPECT_EQ(stack.findSlice("C"), -1);
  EXPECT_EQ(stack.findSlice(inserted), 1);
  EXPECT_EQ(&stack.getFirstSlice(), &a);
  EXPECT_EQ(&stack.getLastSlice(), &c);
}

// Removing a section keeps the depth of the one after it.
TEST(Stack, RemovingASectionKeepsLaterDepths) {
  {
    SCOPED_TRACE("middle of three");
    Stack stack;
    for (int i = 0; i < 3; ++i) appendSlice(stack);
    // Spacing 1 puts the three at depths 0, 1, 2; after the middle one is removed the last keeps
    // depth 2 by taking relative position 1 + 1 = 2.
    stack.setDefaultSliceSpacing(1.0f);
    stack.removeSlice(1);
    EXPECT_EQ(stack.getSlice(1)->getRelativePosition(), 2.0f);
    EXPECT_EQ(depths(stack), (std::vector<float>{0, 2}));
    // The repaired section no longer follows the default spacing.
    stack.setDefaultSliceSpacing(5.0f);
    EXPECT_EQ(depths(stack), (std::vector<float>{0, 2}));
  }
  {
    SCOPED_TRACE("first of four");
    Stack stack;
    for (int i = 0; i < 4; ++i) appendSlice(stack);
    stack.setDefaultSliceSpacing(1.0f);
    // Depths 0, 1, 2, 3 become 0, 1, 2: the new first section resolves to 0 and the rest shift
    // with it.
    stack.removeSlice(0);
    EXPECT_EQ(depths(stack), (std::vector<float>{0, 1, 2}));
  }
  {
    SCOPED_TRACE("last of three");
    Stack stack;
    // Relative positions 1, 2, 3 give depths 0, 2, 5, since the first section's offset does not
    // count; removing the last leaves 0, 2 and the middle offset untouched.
    for (int i = 0; i < 3; ++i) appendSlice(stack).setRelativePosition(float(i + 1));
    stack.removeSlice(2);
    EXPECT_EQ(depths(stack), (std::vector<float>{0, 2}));
    EXPECT_EQ(stack.getSlice(1)->getRelativePosition(), 2.0f);
  }
  {
    SCOPED_TRACE("before an absolute section");
    Stack stack;
    for (int i = 0; i < 3; ++i) appendSlice(stack);
    // An absolute section stays absolute when the one before it is removed, keeping depth 9.
    stack.getSlice(2)->setAbsolutePosition(9.0f);
    stack.removeSlice(1);
    EXPECT_FALSE(stack.getSlice(1)->useRelativePosition());
    EXPECT_EQ(depths(stack), (std::vector<float>{0, 9}));
  }
}

TEST(Stack, InsertingMovesTheFollowingRelativeSection) {
  Stack stack;
  // Two sections 2 apart sit at 0 and 2. The inserted one sits 1 after the first, and the last
  // keeps its offset 2 from the section now before it, so it moves from 2 to 3.
  for (int i = 0; i < 2; ++i) appendSlice(stack).setRelativePosition(2.0f);
  auto inserted = std::make_unique<StackSlice>();
  inserted->setStack(stack);
  inserted->setRelativePosition(1.0f);
  stack.addSlice(std::move(inserted), 1);
  EXPECT_EQ(depths(stack), (std::vector<float>{0, 1, 3}));
}

class StackImagesTest : public ::testing::Test {
 protected:
  TempDir dir;
  Stack stack;
  // The brace list gives the pixel value per channel: one for a grey image, three for a colour
  // one; other is 5 wide where the rest are 6.
  ImageSourceFile grey = imageSource(dir / "grey.tif", 6, 4, {100});
  ImageSourceFile red = imageSource(dir / "red.tif", 6, 4, {200, 0, 0});
  ImageSourceFile green = imageSource(dir / "green.tif", 6, 4, {0, 50, 0});
  ImageSourceFile other = imageSource(dir / "other.tif", 5, 4, {1});
};

TEST_F(StackImagesTest, Regularity) {
  // An empty stack is not regular; one section alone is.
  EXPECT_FALSE(stack.isRegular());
  appendSlice(stack, &grey);
  EXPECT_TRUE(stack.isRegular());
  appendSlice(stack, &grey).setRelativePosition(2.0f);
  appendSlice(stack, &grey).setRelativePosition(2.0f);
  EXPECT_TRUE(stack.isRegular());

  Registration turned;
  turned.setRotationAngle(0.5f);
  // A rotation on any section but the first makes the stack irregular.
  stack.getSlice(1)->setRegistration(turned);
  EXPECT_FALSE(stack.isRegular());
  stack.getSlice(1)->setRegistration(Registration());
  // The first section's registration moves everything and does not count.
  stack.getSlice(0)->setRegistration(turned);
  EXPECT_TRUE(stack.isRegular());

  // Unequal spacing (2, then 2.5) and a section of another width each make it irregular.
  stack.getSlice(2)->setRelativePosition(2.5f);
  EXPECT_FALSE(stack.isRegular());
  stack.getSlice(2)->setRelativePosition(2.0f);
  appendSlice(stack, &other).setRelativePosition(2.0f);
  EXPECT_FALSE(stack.isRegular());

  Stack sourceless;
  appendSlice(sourceless, &grey);
  appendSlice(sourceless);
  // A sourceless section is not judged irregular: the ProgramError from reaching its image source
  // passes through isRegular.
  expectErrorWhat<ProgramError>([&] { sourceless.isRegular(); }, "This slice has no image source");
}

TEST_F(StackImagesTest, ColorContent) {
  // Content is undefined with no sections, names the single channel when every section uses only
  // it, is gray for grey images alone and colour when grey and red mix.
  EXPECT_EQ(stack.colorContent(), ContentUndefined);
  appendSlice(stack, &red);
  appendSlice(stack, &red);
  EXPECT_EQ(stack.colorContent(), ContentRedOnly);
  Stack mixed;
  appendSlice(mixed, &grey);
  appendSlice(mixed, &red);
  EXPECT_EQ(mixed.colorContent(), ContentColor);
  Stack greyOnly;
  appendSlice(greyOnly, &grey);
  EXPECT_EQ(greyOnly.colorContent(), ContentGray);
}

TEST_F(StackImagesTest, VolumeOfTheSectionImages) {
  // Pixel sides 0.5 x 0.25 and spacing 3 become the voxel width, height and depth of the volume.
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(0.5f);
  calibration.setPixelHeight(0.25f);
  stack.setDefaultPixelCalibration(calibration);
  stack.setDefaultSliceSpacing(3.0f);
  appendSlice(stack, &green);
  appendSlice(stack, &green);

  const VoxelMatrix<double> volume = stack.toVoxelMatrix<double>(ContentGreenOnly);
  // The size lists rows (4), then columns (6), then sections (2), so (3, 5, 1) is the last pixel
  // of the second section, whose green is 50.
  EXPECT_EQ(volume.getSize(), (Vector<int>{4, 6, 2}));
  EXPECT_EQ(volume(3, 5, 1), 50.0);
  const VoxelCalibration& c = volume.getVoxelCalibration();
  EXPECT_EQ(c.getLengthUnit().getScale(), -6);
  EXPECT_EQ(c.getVoxelWidth(), 0.5f);
  EXPECT_EQ(c.getVoxelHeight(), 0.25f);
  EXPECT_EQ(c.getVoxelDepth(), 3.0f);

  // Choosing the red channel of a green image gives 0.
  EXPECT_EQ(stack.toVoxelMatrix<double>(ContentRedOnly)(0, 0, 0), 0.0);
  // Grey: the colour pixel (0, 50, 0) averages to 16.
  EXPECT_EQ(stack.toVoxelMatrix<double>(ContentGray)(2, 2, 0), 16.0);
  // Contents without a channel leave the planes at 0.
  const VoxelMatrix<double> colour = stack.toVoxelMatrix<double>(ContentColor);
  // The volume keeps the full size even though its planes are left unfilled.
  EXPECT_EQ(colour.getSize(), (Vector<int>{4, 6, 2}));
  EXPECT_EQ(colour(1, 1, 1), 0.0);
  // A stack without sections gives a volume with no planes.
  EXPECT_EQ(Stack().toVoxelMatrix<double>(ContentGray).getSize3(), 0);
}

// A section of another display size cannot become a plane of the volume:
// refused before anything is allocated, where planes would otherwise take
// that section's size or stay uninitialised.
TEST_F(StackImagesTest, VolumeRefusesSectionsOfAnotherSize) {
  appendSlice(stack, &grey);
  appendSlice(stack, &other);
  expectError<SizeError>([&] { stack.toVoxelMatrix<double>(ContentGray); },
                         "VoxelMatrix<T> Stack::toVoxelMatrix(ImageColorContent) const",
                         "Sections differ in display size");
  // The same image shown with other pixels differs in display size too.
  Stack stretched;
  // The second section has pixels twice as tall as wide, so its display is 3 x 4 against 6 x 4 for
  // the first.
  appendSlice(stretched, &grey);
  appendSlice(stretched, &grey, 1.0f, 2.0f);
  expectErrorWhat<SizeError>([&] { stretched.toVoxelMatrix<double>(ContentColor); },
                             "Sections differ in display size");
}

}  // namespace
