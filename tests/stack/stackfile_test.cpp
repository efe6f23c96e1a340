// Stack description files as a whole: files written by hand from the
// format's description (the current version and the older ones the reader
// accepts), and stacks written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "richstack.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "stackfiletesting.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

// The stack that tests/data/stack/rich.sdf describes, on its images.
class RichStackFile : public ::testing::Test {
 protected:
  // Writes the images the rich stack refers to into dir, then builds the stack on those paths.
  RichStackFile() {
    writeRichImages(dir.path());
    fillRichStack(stack, dir.path());
  }

  TempDir dir;
  Stack stack;
};

TEST_F(RichStackFile, WritesTheHandWrittenDescription) {
  StackWriter writer;
  // write returns true on success, and its output must equal the hand-written file byte for byte.
  EXPECT_TRUE(writer.write(stack, dir / "s.sdf"));
  EXPECT_EQ(fileText(dir / "s.sdf"), fileText(testData("stack/rich.sdf")));
}

TEST_F(RichStackFile, ReadsTheHandWrittenDescription) {
  ReadBack r;
  // Reading a copy placed in dir makes the images path that folder with a trailing separator.
  std::filesystem::copy_file(testData("stack/rich.sdf"), dir / "s.sdf");
  readInto(r, dir / "s.sdf");
  EXPECT_TRUE(r.opened);
  // The message after << is built only when the check fails, so front() is reached only on a
  // non-empty log.
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  EXPECT_EQ(r.fatal, 0);
  expectSameStack(stack, r.stack);
  EXPECT_EQ(r.stack.getImagesPath(), dir.path() + "/");
}

// Lines end at a line feed, a carriage return or both: the description
// with either end at every line reads as it does with line feeds.
TEST_F(RichStackFile, ReadsTheHandWrittenDescriptionWithEveryLineEnd) {
  const std::string text = fileText(testData("stack/rich.sdf"));
  const struct {
    const char* label;
    const char* end;
  } cases[] = {{"CR", "\r"}, {"CR LF", "\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string ended;
    // Each line feed is replaced by the case's ending; every other character is kept.
    for (const char k : text)
      if (k == '\n')
        ended += c.end;
      else
        ended += k;
    ReadBack r;
    readText(r, dir, ended);
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    EXPECT_EQ(r.fatal, 0);
    expectSameStack(stack, r.stack);
  }
}

// Version 1.02 changed nothing that the reader sees: the same file read
// under it gives the same stack.
class Version101File : public ::testing::TestWithParam<const char*> {};

TEST_P(Version101File, ReadsWithOlderSpellings) {
  TempDir dir;
  writeRichImages(dir.path());
  std::string text = fileText(testData("stack/version101.sdf"));
  const std::string line = "FileFormatVersion 1.01;";
  // The version line must be present, or the replacement below would have nothing to change.
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos);
  // Swaps the version number for the test parameter, leaving the rest of the file as it is.
  text.replace(at, line.size(), std::string("FileFormatVersion ") + GetParam() + ";");
  ReadBack r;
  readText(r, dir, text);
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  const Stack& s = r.stack;
  EXPECT_EQ(s.getName(), "old one");
  EXPECT_EQ(s.getLengthUnit().getScale(), -6);
  EXPECT_EQ(s.getDefaultPixelCalibration().getPixelWidth(), 2.0f);
  EXPECT_EQ(s.getDefaultPixelCalibration().getPixelHeight(), 2.0f);
  // The older file sets a default relative position of 5 and gives the second section an absolute
  // depth of 12.5.
  EXPECT_EQ(s.getDefaultRelativePosition(), 5.0f);
  ASSERT_EQ(s.getNumSlices(), 2);
  // Both image paths come out under dir, the second under img.
  EXPECT_EQ(sourceText(*s.getSlice(0)), "0:" + dir.path() + "/a.tif");
  EXPECT_EQ(sourceText(*s.getSlice(1)), "0:" + dir.path() + "/img/b.tif");
  EXPECT_FALSE(s.getSlice(1)->useRelativePosition());
  EXPECT_EQ(s.getSlice(1)->getAbsolutePosition(), 12.5f);
  ASSERT_EQ(s.getNumModels(), 1);
  const Model& m = *s.getModel(0);
  EXPECT_EQ(m.getName(), "nucleus");
  EXPECT_EQ(m.getProperties().getGeometry(), MPrimitive::Polyline);
  EXPECT_EQ(m.getProperties().getSurfaceShininess(), 20.0f);
  EXPECT_EQ(m.getProperties().getSurfaceOpacity(), 100.0f);
  const ModelItemProperties& i = m.getItemProperties();
  EXPECT_EQ(i.getColor(), (Vector<int>{44, 255, 0}));
  EXPECT_EQ(i.getPointSize(), 2.0f);
  EXPECT_EQ(i.getLineWidth(), 3.0f);
  EXPECT_FALSE(i.getVertexSymbolFilling());
  EXPECT_FALSE(i.getRenderingVisibility());
  ASSERT_EQ(m.getNumItems(), 1);
  // The item is bound to the very section object the stack holds.
  EXPECT_EQ(m.getItem(0)->getSlice(), s.getSlice(1));
  EXPECT_EQ(vertexPairs(m.getItem(0)->getVertices()),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

// Runs the test once with the version line reading 1.01 and once with 1.02.
INSTANTIATE_TEST_SUITE_P(StackFile, Version101File, ::testing::Values("1.01", "1.02"));

TEST(StackFile, ReadsTheFirstVersionWithItsAccumulatingPaths) {
  TempDir dir;
  writeRichImages(dir.path());
  std::filesystem::create_directories(dir / "img/sub");
  // The extra image in img/sub is the one the third section of the old file names.
  imageSource(dir / "img/sub/c.tif", 6, 4);
  std::filesystem::copy_file(testData("stack/version100.sdf"), dir / "s.sdf");
  ReadBack r;
  readInto(r, dir / "s.sdf");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  const Stack& s = r.stack;
  ASSERT_EQ(s.getNumSlices(), 3);
  EXPECT_EQ(sourceText(*s.getSlice(0)), "0:" + dir.path() + "/img/b.tif");
  EXPECT_EQ(sourceText(*s.getSlice(1)),
            "1:1x2|" + dir.path() + "/img/t11.tif|" + dir.path() + "/img/t12.tif");
  EXPECT_EQ(sourceText(*s.getSlice(2)), "0:" + dir.path() + "/img/sub/c.tif");
  // After reading, the images path is the folder of the last section's image, img/sub, and the
  // policy stays relative.
  EXPECT_EQ(s.getImagesPath(), dir.path() + "/img/sub/");
  EXPECT_FALSE(s.getAbsoluteImagesPathPolicy());
}

// Stacks that must come back from their file as they were, and give the
// same bytes when written again.
struct RoundTrip {
  const char* label;
  // Fills a stack, given the folder where writeRichImages put the images.
  std::function<void(Stack&, const std::string& dir)> fill;
};

TEST(StackFile, RoundTrips) {
  const std::vector<RoundTrip> cases = {
      {"empty", [](Stack&, const std::string&) {}},
      {"every part of the format", fillRichStack},
      {"absolute image directories",
       [](Stack& stack, const std::string& dir) {
         fillRichStack(stack, dir);
         stack.setAbsoluteImagesPathPolicy(true);
       }},
      {"models sharing a name keep their items",
       [](Stack& stack, const std::string& dir) {
         // Two models with one name must keep their own items, one and two, rather than be merged
         // by name.
         ImageSourceFile file;
         file.setFilename(dir + "/a.tif");
         StackSlice& slice = appendSlice(stack, &file);
         Model& first = appendModel(stack, MPrimitive::Polyline, "m");
         Model& second = appendModel(stack, MPrimitive::Polyline, "m");
         addItem(first, slice, Pixels{{1, 1}});
         addItem(second, slice, Pixels{{2, 2}});
         addItem(second, slice, Pixels{{3, 3}});
       }},
      {"sections on the planes of a volume",
       [](Stack& stack, const std::string& dir) {
         // Three sections, each on one plane (0 to 2) of the same volume file.
         Model& model = appendModel(stack, MPrimitive::Polygon, "m");
         for (int k = 0; k < 3; ++k) {
           ImageSourceVoxelMatrixPlane plane;
           plane.setVoxelMatrixFilename(dir + "/vol.vm");
           plane.setPlane(k);
           StackSlice& slice = appendSlice(stack, &plane);
           slice.setName("plane " + std::to_string(k));
           addItem(model, slice, circlePixels(5, 1 + k, 3, 2));
         }
       }},
      {"reals that need more than six digits",
       [](Stack& stack, const std::string& dir) {
         // Values such as 12345.67, -1e-7, 2.7 and the float maximum 3.4028235e38 come back equal
         // only when written with enough digits.
         ImageSourceFile file;
         file.setFilename(dir + "/a.tif");
         stack.setDefaultRelativePosition(12345.67f);
         StackSlice& slice = appendSlice(stack, &file, 0.1f, 0.3f);
         slice.setAbsolutePosition(-1.0e-7f);
         Model& model = appendModel(stack, MPrimitive::Polygon, "m");
         model.getItemProperties().setLineWidth(2.7f);
         model.getProperties().setSurfaceShininess(3.4028235e38f);
       }},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeRichImages(dir.path());
    Stack stack;
    c.fill(stack, dir.path());
    StackWriter().write(stack, dir / "s.sdf");
    ReadBack r;
    readInto(r, dir / "s.sdf");
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    EXPECT_EQ(r.fatal, 0);
    expectSameStack(stack, r.stack);
    // Writing the read stack must give the same bytes again, so reading loses and reformats
    // nothing.
    StackWriter().write(r.stack, dir / "again.sdf");
    EXPECT_EQ(fileText(dir / "again.sdf"), fileText(dir / "s.sdf"));
  }
}

// A stack read by a relative name and saved after the working directory
// changed, back into its own folder and into another one, still finds
// every image when read from a third folder.
TEST(StackFile, ReadByARelativeNameSavesPathsThatStillFindTheImages) {
  TempDir root;
  // The images sit two folders below root, so relative names from root and from its sibling
  // folders differ.
  const std::string home = root / "a/b";
  writeRichImages(home);
  for (const char* folder : {"elsewhere", "copies", "third"})
    std::filesystem::create_directories(root / folder);
  Stack original;
  fillRichStack(original, home);
  StackWriter().write(original, home + "/s.sdf");

  ReadBack opened;
  WorkingDirectory working(root.path());
  // Opens by a name relative to root, without the .sdf ending.
  readInto(opened, "a/b/s");
  ASSERT_TRUE(opened.opened);
  EXPECT_TRUE(opened.log.empty()) << opened.log.front();
  working.change(root / "elsewhere");
  // After moving to elsewhere, the stack is saved over its own file by absolute path and into
  // copies by a path relative to the new working directory.
  StackWriter().write(opened.stack, home + "/s.sdf");
  StackWriter().write(opened.stack, "../copies/s.sdf");

  // A section whose image cannot be opened is logged as a fatal error.
  working.change(root / "third");
  ReadBack back;
  // Reading from third by absolute path must find every image and give back the original stack.
  readInto(back, home + "/s.sdf");
  EXPECT_TRUE(back.log.empty()) << back.log.front();
  EXPECT_EQ(back.fatal, 0);
  expectSameStack(original, back.stack);
  ReadBack copy;
  readInto(copy, root / "copies/s.sdf");
  EXPECT_TRUE(copy.log.empty()) << copy.log.front();
  EXPECT_EQ(copy.fatal, 0);
  // For the copy in another folder only the section count is compared.
  EXPECT_EQ(copy.stack.getNumSlices(), original.getNumSlices());
}

}  // namespace
