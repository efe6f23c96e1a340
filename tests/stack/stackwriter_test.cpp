// The stack description writer: the header, image directories, what is
// written only where it differs, the shortest exact reals, texts the file
// can and cannot hold, and the atomic replacement of the file (also when
// the saving process is killed).
#include "stack/stackwriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/filewriteerror.h"
#include "richstack.h"
#include "stack/statementsyntax.h"
#include "stackfiletesting.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of the text that start with `head`.
Lines linesStarting(const std::string& text, const std::string& head) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, head.size(), head) == 0) lines.push_back(line);
  return lines;
}

std::string written(const Stack& stack, const TempDir& dir) {
  StackWriter().write(stack, dir / "s.sdf");
  return fileText(dir / "s.sdf");
}

TEST(StackWriter, WritesTheHeaderOfAnEmptyStack) {
  TempDir dir;
  const Stack stack;
  EXPECT_EQ(written(stack, dir),
            "FileFormatVersion 1.03;\nSTACK \"\";\nLengthUnitScale -6;\nPIXASPECT 1;\n"
            "PIXWIDTH 1;\nRELPOSITION 0;\nLASTSEGMENTEDSLICE \"\";\nLASTREGISTEREDSLICE \"\";\n"
            "Annotation \"\";\nAbsoluteImagesPathPolicy false;\n");
}

TEST(StackWriter, WritesImageDirectoriesRelativeToTheFileOrAsStored) {
  TempDir dir;
  for (const char* folder : {"a/b/img", "a/c"}) std::filesystem::create_directories(dir / folder);
  Stack stack;
  for (const char* image :
       {"a/b/img/1.tif", "a/b/img/2.tif", "a/1.tif", "a/c/1.tif", "a/b/1.tif"}) {
    const ImageSourceFile source = imageSource(dir / image, 2, 2);
    appendSlice(stack, &source);
  }
  const std::string file = dir / "a/b/s.sdf";
  StackWriter().write(stack, file);
  EXPECT_EQ(linesStarting(fileText(file), "ImagesPath"),
            (Lines{"ImagesPath \"img/\";", "ImagesPath \"../\";", "ImagesPath \"../c/\";",
                   "ImagesPath \"\";"}));
  stack.setAbsoluteImagesPathPolicy(true);
  StackWriter().write(stack, file);
  EXPECT_EQ(linesStarting(fileText(file), "ImagesPath"),
            (Lines{"ImagesPath \"" + dir / "a/b/img/\";", "ImagesPath \"" + dir / "a/\";",
                   "ImagesPath \"" + dir / "a/c/\";", "ImagesPath \"" + dir / "a/b/\";"}));
}

TEST(StackWriter, SavesAStackWhoseImagesAreGone) {
  TempDir dir;
  std::filesystem::create_directories(dir / "gone");
  Stack stack;
  const ImageSourceFile source = imageSource(dir / "gone/a.tif", 2, 2);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName("a");
  std::filesystem::remove_all(dir / "gone");
  EXPECT_TRUE(StackWriter().write(stack, dir / "s.sdf"));
  const std::string text = fileText(dir / "s.sdf");
  EXPECT_EQ(linesStarting(text, "ImagesPath"), Lines{"ImagesPath \"" + dir / "gone/\";"});
  EXPECT_EQ(linesStarting(text, "SLICE"), Lines{"SLICE \"a\" \"a.tif\";"});
}

TEST(StackWriter, WritesSectionValuesOnlyWhereTheyDiffer) {
  TempDir dir;
  Stack stack;
  stack.setDefaultRelativePosition(2.0f);
  const ImageSourceFile source = imageSource(dir / "a.tif", 2, 2);
  appendSlice(stack, &source).setRelativePosition(2.0f);
  appendSlice(stack, &source).setAbsolutePosition(0.0f);
  Registration shift;
  shift.setVerShift(5);
  appendSlice(stack, &source, 1.0f, 1.0f).setRegistration(shift);
  const std::string text = written(stack, dir);
  EXPECT_EQ(linesStarting(text, "RELPOSITION"), Lines{"RELPOSITION 2;"});
  EXPECT_EQ(linesStarting(text, "POSITION"), Lines{"POSITION 0;"});
  EXPECT_EQ(linesStarting(text, "SHIFT"), Lines{"SHIFT 0 5;"});
  EXPECT_TRUE(linesStarting(text, "ROTATE").empty());
  EXPECT_EQ(linesStarting(text, "PIXWIDTH").size(), 1u);
  EXPECT_EQ(linesStarting(text, "PIXASPECT").size(), 1u);
}

TEST(StackWriter, WritesDefaultsForUndefinedModelAttributes) {
  TempDir dir;
  Stack stack;
  appendModel(stack, MPrimitive::Polygon).setProperties(ModelProperties());
  stack.getModel(0)->setItemProperties(ModelItemProperties());
  const std::string text = written(stack, dir);
  EXPECT_EQ(linesStarting(text, "PRIMITIVE"), Lines{"PRIMITIVE Polygon;"});
  EXPECT_EQ(linesStarting(text, "COLOR"), Lines{"COLOR 255 0 0;"});
  EXPECT_EQ(linesStarting(text, "POINTSIZE"), Lines{"POINTSIZE 1;"});
  EXPECT_TRUE(linesStarting(text, "BeginCap").empty());
  ReadBack r;
  readInto(r, dir / "s.sdf");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
}

TEST(StackWriter, WritesRealsInTheShortestExactForm) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1"},   {0.5f, "0.5"},          {1.0e6f, "1e+06"},        {12345.67f, "12345.67"},
      {0.1f, "0.1"}, {-2.5e-7f, "-2.5e-07"}, {16777217.0f, "16777216"}};
  for (const auto& c : cases) {
    std::string text;
    detail::appendReal(text, c.value);
    EXPECT_EQ(text, c.text);
  }
  const unsigned int seed = 20261214;
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int k = 0; k < 10000; ++k) {
    std::uint32_t pattern = bits(engine);
    float value = 0.0f;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    std::string text;
    detail::appendReal(text, value);
    const float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << "seed " << seed << ": " << text;
  }
}

TEST(StackWriter, WritesTheSameBytesUnderADecimalCommaLocale) {
  TempDir dir;
  writeRichImages(dir.path());
  Stack stack;
  fillRichStack(stack, dir.path());
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 is missing";
  const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
  const std::string text = written(stack, dir);
  ReadBack r;
  readInto(r, dir / "s.sdf");
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, fileText(testData("stack/rich.sdf")));
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  expectSameStack(stack, r.stack);
}

// Names, file names and annotations with the characters the syntax uses
// come back byte for byte.
TEST(StackWriter, KeepsTextsWithTheSyntaxCharacters) {
  for (const std::string text :
       {";", "a\" b", "see #3", "a__b", "\xC3\xA9", "two\nlines", "\"", ""}) {
    SCOPED_TRACE(text);
    TempDir dir;
    const std::string image = text.empty() || text.find('\n') != std::string::npos ? "x" : text;
    Stack stack;
    stack.setName(text);
    stack.setAnnotation(text);
    const ImageSourceFile source = imageSource(dir / image, 2, 2);
    StackSlice& slice = appendSlice(stack, &source);
    slice.setName(text);
    slice.setAnnotation(text);
    appendModel(stack, MPrimitive::Polygon, text);
    auto pose = std::make_unique<Pose>();
    pose->setName(text);
    pose->setStack(stack);
    Pose::attach(std::move(pose));
    const std::string first = written(stack, dir);
    ReadBack r;
    readInto(r, dir / "s.sdf");
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    expectSameStack(stack, r.stack);
    StackWriter().write(r.stack, dir / "again.sdf");
    EXPECT_EQ(fileText(dir / "again.sdf"), first);
  }
}

TEST(StackWriter, RefusesTextsTheFileCannotHold) {
  const std::string where = "bool StackWriter::write(const Stack&, const string&)";
  for (const std::string text : {"a__NL__b", "a__SC\nb", "tab\there", " leading", "two  blanks"}) {
    SCOPED_TRACE(text);
    TempDir dir;
    writeText(dir / "s.sdf", "old");
    Stack stack;
    stack.setAnnotation(text);
    expectFileError<FileWriteError>(
        [&] { StackWriter().write(stack, dir / "s.sdf"); }, where,
        "The stack annotation \"" + text + "\" cannot be written in a stack file", dir / "s.sdf");
    EXPECT_EQ(fileText(dir / "s.sdf"), "old");
  }
}

TEST(StackWriter, RefusesASectionWithoutImageBeforeWriting) {
  TempDir dir;
  writeText(dir / "s.sdf", "old");
  Stack stack;
  appendSlice(stack).setName("bare");
  expectFileError<FileWriteError>([&] { StackWriter().write(stack, dir / "s.sdf"); },
                                  "bool StackWriter::write(const Stack&, const string&)",
                                  "The section \"bare\" has no image file to write", dir / "s.sdf");
  EXPECT_EQ(fileText(dir / "s.sdf"), "old");
}

TEST(StackWriter, SavesThroughASymbolicLinkToTheFileItNames) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  writeText(dir / "real/s.sdf", "old");
  std::filesystem::create_symlink("real/s.sdf", dir / "s.sdf");
  Stack stack;
  stack.setName("new");
  EXPECT_TRUE(StackWriter().write(stack, dir / "s.sdf"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "s.sdf"));
  EXPECT_EQ(linesStarting(fileText(dir / "real/s.sdf"), "STACK"), Lines{"STACK \"new\";"});
}

TEST(StackWriter, KeepsTheOldFileWhenTheFolderIsReadOnly) {
  runUnprivileged([] {
    TempDir dir;
    writeText(dir / "s.sdf", "old");
    ::chmod(dir.path().c_str(), 0555);
    const Stack stack;
    expectFileError<FileWriteError>([&] { StackWriter().write(stack, dir / "s.sdf"); },
                                    "bool StackWriter::write(const Stack&, const string&)",
                                    "Cannot open file for writing", dir / "s.sdf");
    EXPECT_EQ(fileText(dir / "s.sdf"), "old");
  });
}

// A stack of 40 contours of 500 vertices (about 200 kB), so that a kill
// often lands in the middle of a save.
void fillContours(Stack& stack, const std::string& dir, int radius) {
  const ImageSourceFile source = imageSource(dir + "/a.tif", 2, 2);
  StackSlice& slice = appendSlice(stack, &source);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  for (int k = 0; k < 40; ++k) addItem(model, slice, circlePixels(500, radius + k, 1000, 1000));
}

TEST(StackWriter, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  Stack stacks[2];
  std::string texts[2];
  for (int k = 0; k < 2; ++k) {
    fillContours(stacks[k], dir.path(), 100 + 300 * k);
    StackWriter().write(stacks[k], dir / "s.sdf");
    texts[k] = fileText(dir / "s.sdf");
  }
  ASSERT_NE(texts[0], texts[1]);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Saves the two stacks in turn, telling the parent after each save.
      for (int k = 0;; ++k) {
        StackWriter().write(stacks[k % 2], dir / "s.sdf");
        if (::write(ready[1], "x", 1) != 1) ::_exit(1);
      }
    }
    ::close(ready[1]);
    // Waits for a few saves, then lets the next one run a varying while
    // (a loop of no fixed duration) before the kill.
    char byte = 0;
    for (int k = 0; k <= round % 3; ++k) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    volatile unsigned int spin = 0;
    for (unsigned int k = 0; k < 20000u * static_cast<unsigned int>(round); ++k) spin = spin + k;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    const std::string text = fileText(dir / "s.sdf");
    EXPECT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
  }
}

}  // namespace
