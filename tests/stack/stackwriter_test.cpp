// The stack description writer: the header, image directories, what is
// written only where it differs, the shortest exact reals, texts the file
// can and cannot hold, and the atomic replacement of the file (also when
// the saving process is killed).
#include "stack/stackwriter.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/filewriteerror.h"
#include "richstack.h"
#include "stack/statementsyntax.h"
#include "stackfiletesting.h"
#include "support/addressspacelimit.h"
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
  SCOPED_TRACE(testing::Message() << "seed " << seed);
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
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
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

// The texts of a stack's parts.
struct PartTexts {
  std::string stack, annotation, section, sectionAnnotation, model, pose;
};

// Names and annotates the stack, and gives it a section on `source`, a
// model and a pose so named; the section.
StackSlice& nameParts(Stack& stack, const ImageSource& source, const PartTexts& texts) {
  stack.setName(texts.stack);
  stack.setAnnotation(texts.annotation);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName(texts.section);
  slice.setAnnotation(texts.sectionAnnotation);
  appendModel(stack, MPrimitive::Polygon, texts.model);
  auto pose = std::make_unique<Pose>();
  pose->setName(texts.pose);
  pose->setStack(stack);
  Pose::attach(std::move(pose));
  return slice;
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
    nameParts(stack, imageSource(dir / image, 2, 2), {text, text, text, text, text, text});
    const std::string first = written(stack, dir);
    ReadBack r;
    readInto(r, dir / "s.sdf");
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    expectSameStack(stack, r.stack);
    StackWriter().write(r.stack, dir / "again.sdf");
    EXPECT_EQ(fileText(dir / "again.sdf"), first);
  }
}

// About 150 kB of text that holds every character the file escapes, many
// times over and at every offset of the pieces the writer follows a text
// in: ";", line feeds, double quotes and "#", with underscores and blanks
// beside them and a two-byte character. It starts with `first`, so that
// each text of a stack is its own.
std::string longEscapedText(const std::string& first) {
  const std::string unit = "; text \"quoted\" #3 with_under__scores;\nand_; __\" \xC3\xA9\n";
  std::string text = first;
  while (text.size() < 150'000) text += unit;
  return text;
}

// An annotation of about `bytes` bytes as the annotation dialog leaves
// texts: words parted by single blanks and line feeds, with the characters
// the file escapes on every line.
std::string longAnnotation(std::size_t bytes) {
  std::string text = "annotated";
  const std::string unit = " lines; of \"words\" #4\n";
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

// Every text of a stack long and full of escaped characters: the file
// holds exactly what StackIO::exportString makes of each, between the
// bytes the writer wrote for this stack before it streamed (frozen from
// that writer's output).
TEST(StackWriter, WritesLongTextsWithTheEscapesOfExportString) {
  TempDir dir;
  const std::string file = "a;b #1 \"c\".tif";
  const PartTexts texts{longEscapedText("stack"),   longEscapedText("annotation"),
                        longEscapedText("section"), longEscapedText("note"),
                        longEscapedText("model"),   longEscapedText("pose")};
  const std::string imageName = longEscapedText("image");
  const std::string tag = longEscapedText("tag");
  const std::string curveName = longEscapedText("curve");
  const std::string sampleName = longEscapedText("sample");
  Stack stack;
  StackSlice& slice = nameParts(stack, imageSource(dir / file, 4, 3), texts);
  stack.setLastSegmentedSlice(texts.section);
  addItem(*stack.getModel(0), slice, {{1, 2}, {3, 4}});
  auto image = std::make_unique<StandardImage>();
  image->setName(imageName);
  image->setTag(tag);
  image->setStack(stack);
  auto curve = std::make_unique<CalibrationCurve>(*image);
  curve->setName(curveName);
  auto sample = std::make_unique<StandardSample>();
  sample->name = sampleName;
  sample->box = BoundingBox<int>(Vector<int>{1, 2}, Vector<int>{3, 4});
  sample->value = 0.5;
  curve->addSample(std::move(sample));
  image->setCalibrationCurve(std::move(curve));
  stack.addStandardImage(std::move(image));

  const auto quoted = [](const std::string& text) {
    return " \"" + StackIO::exportString(text) + "\"";
  };
  const std::string expected =
      "FileFormatVersion 1.03;\nSTACK" + quoted(texts.stack) +
      ";\nLengthUnitScale -6;\nPIXASPECT 1;\nPIXWIDTH 1;\nRELPOSITION 0;\n"
      "LASTSEGMENTEDSLICE" +
      quoted(texts.section) + ";\nLASTREGISTEREDSLICE \"\";\nAnnotation" +
      quoted(texts.annotation) + ";\nAbsoluteImagesPathPolicy false;\n\nSLICE" +
      quoted(texts.section) + quoted(file) + ";\nSliceSize1 3;\nSliceSize2 4;\nAnnotation" +
      quoted(texts.sectionAnnotation) + ";\n\nMODEL" + quoted(texts.model) +
      ";\nBRILLIANCY 32;\nCOLOR 255 0 0;\nECORENDERING false;\nFILLEDIN true;\n"
      "HIDDEN3D false;\nPOINTSIZE 3;\nPRIMITIVE Polygon;\nRENDERINGMODE Surface;\n"
      "RESAMPLING 100 100;\nTHICKNESS 1;\nTRANSPARENCY 255;\nVERTEXSYMBOL Sphere;\n\nMODELITEM" +
      quoted(texts.model) + quoted(texts.section) + ";\nMODELITEMDATA\n 1,2 3,4;\n\nPOSE" +
      quoted(texts.pose) +
      ";\nPOSEROTATION 0 0 0;\nPOSESHIFT 0 0;\nPOSEZOOM 100;\nAMBIENTLIGHT 0;\n"
      "DIFFUSELIGHT 0;\nSPECULARLIGHT 0;\n\nSTANDARDIMAGE" +
      quoted(imageName) + quoted(tag) + ";\nCALIBRATIONCURVE" + quoted(curveName) +
      ";\nFIT Linear;\nSAMPLE" + quoted(sampleName) +
      ";\nSAMPLECOORDS 1 2 3 4;\nSAMPLEVALUE 0.5;\n";
  const std::string text = written(stack, dir);
  if (text != expected) {
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), expected.begin(), expected.end()).first -
        text.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    ADD_FAILURE() << "the file differs first at byte " << at << ": \"" << text.substr(from, 80)
                  << "\" instead of \"" << expected.substr(from, 80) << "\"";
  }
  ReadBack r;
  readInto(r, dir / "s.sdf");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  expectSameStack(stack, r.stack);
}

// Saving needs only a small part of the stack's size beside it, however
// long its texts and items are: a section annotation of 16 MB full of
// escaped characters and an item of a million vertices (a stack of 24 MB)
// save within 2 MiB of address space beyond what the process holds, and
// read back whole.
TEST(StackWriter, SavesLongTextsAndItemsWithinAFractionOfTheStacksSize) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  TempDir dir;
  Stack stack;
  const ImageSourceFile source = imageSource(dir / "a.tif", 4, 3);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName("s");
  slice.setAnnotation(longAnnotation(16'000'000));
  Vertices<int> vertices(2, 1'000'000, 0, 0);
  for (int k = 0; k < vertices.getNumVertices(); ++k) {
    vertices.coordinates(k)[0] = 10000 + k % 90000;
    vertices.coordinates(k)[1] = 99999 - k % 90000;
  }
  addItem(appendModel(stack, MPrimitive::Polyline), slice, vertices);
  // Memory that earlier steps freed goes back to the system first, or it
  // would widen the allowance.
  ::malloc_trim(0);
  {
    const AddressSpaceLimit limit(std::uint64_t(2) << 20);
    EXPECT_TRUE(StackWriter().write(stack, dir / "s.sdf"));
  }
  ReadBack r;
  readInto(r, dir / "s.sdf");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  ASSERT_EQ(r.stack.getNumSlices(), 1);
  EXPECT_TRUE(r.stack.getSlice(0)->getAnnotation() == slice.getAnnotation());
  ASSERT_EQ(r.stack.getNumModels(), 1);
  ASSERT_EQ(r.stack.getModel(0)->getNumItems(), 1);
  const Vertices<int>& back = r.stack.getModel(0)->getItem(0)->getVertices();
  ASSERT_EQ(back.getNumVertices(), vertices.getNumVertices());
  for (const int k : {0, 6, 7, 89'999, 999'999})
    EXPECT_EQ(back[k], (Vector<int>{10000 + k % 90000, 99999 - k % 90000})) << k;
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
  // A refused text of any length is quoted in part.
  TempDir dir;
  Stack stack;
  stack.setAnnotation(" " + std::string(1 << 20, 'a'));
  expectFileError<FileWriteError>(
      [&] { StackWriter().write(stack, dir / "s.sdf"); }, where,
      "The stack annotation \" " + std::string(StackIO::kQuotedBytes - 1, 'a') +
          "\u2026\" cannot be written in a stack file",
      dir / "s.sdf");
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
