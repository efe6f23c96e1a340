// The stack description reader: statements and tokens, arguments, the
// rejected statements with their log lines, fatal image files, the files it
// refuses to open, progress, and numbers under a decimal-comma locale.
#include "stack/stackreader.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <locale>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "foundation/fileinfo.h"
#include "image/imagesourcefilemosaic.h"
#include "image/voxelmatrix.h"
#include "stack/stackwriter.h"
#include "stack/statementsyntax.h"
#include "stackfiletesting.h"
#include "support/addressspacelimit.h"
#include "support/recordingmonitor.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

using Lines = std::vector<std::string>;

// The statements readItemString gives for the text, in order.
Lines statementsOf(const std::string& text) {
  TempDir dir;
  writeText(dir / "s.sdf", text);
  std::ifstream in(dir / "s.sdf", std::ios::binary);
  const StackReader reader;
  Lines statements;
  for (std::string s = reader.readItemString(in); !s.empty(); s = reader.readItemString(in))
    statements.push_back(s);
  return statements;
}

// The tokens of the statement, split after those of another.
Lines tokensOf(const std::string& statement) {
  const StackReader reader;
  StackReader::Tokens tokens;
  const std::string before = "LEFT \"over there\" too";
  reader.splitItemString(tokens, before);
  reader.splitItemString(tokens, statement);
  Lines texts;
  for (std::size_t k = 0; k < tokens.size(); ++k) texts.emplace_back(tokens[k]);
  return texts;
}

TEST(StackReader, AssemblesStatementsFromLines) {
  const struct {
    const char* label;
    std::string text;
    Lines statements;
  } cases[] = {
      {"comment line", "# remark\nSTACK a;\n", {"STACK a"}},
      {"remark after a blank", "STACK a; # remark\n", {"STACK a"}},
      {"a ';' just before '#' is lost", "STACK a;# x\nMODEL b;\n", {"STACK aMODEL b"}},
      {"lines join without a blank", "STACK a\nb;\n", {"STACK ab"}},
      {"two statements on a line are one", "STACK a; MODEL b;\n", {"STACK a; MODEL b"}},
      {"CR LF ends", "STACK a;\r\nMODEL\r\n b;\r\n", {"STACK a", "MODEL b"}},
      {"white space runs", " \tSTACK \t \"x \t y\"  ;\n", {"STACK \"x y\" "}},
      {"empty statements are skipped", ";\nSTACK a;\n ; \nMODEL b;", {"STACK a", "MODEL b"}},
      {"unterminated last statement", "STACK a;\nMODEL b\n", {"STACK a"}},
      {"no final line feed", "STACK a;", {"STACK a"}},
      {"CR ends", "STACK a;\rMODEL\r b;\r", {"STACK a", "MODEL b"}},
      {"a remark ends at a CR", "STACK a; # remark\rMODEL b;\r", {"STACK a", "MODEL b"}},
      {"a comment line ends at a CR", "# remark; \rSTACK a;", {"STACK a"}},
      {"lines join at a CR without a blank", "STACK a\rb;\r\n", {"STACK ab"}},
      {"CR LF is one end", "STACK a\r\nb;\r\n", {"STACK ab"}},
      {"mixed ends", "STACK a;\n\rMODEL b;\r\r\nSTACK c;", {"STACK a", "MODEL b", "STACK c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(statementsOf(c.text), c.statements);
  }
}

// Every keyword by its written spelling and the older ones, case counting;
// nothing while no reader or writer holds the table.
TEST(StackReader, FindsKeywordsByEverySpelling) {
  using K = StackIO::Keyword;
  EXPECT_EQ(StackIO::getKeyword("STACK"), K::None);
  const StackReader reader;
  for (int code = 0; code < static_cast<int>(K::None); ++code)
    EXPECT_EQ(StackIO::getKeyword(StackIO::getString(K(code))), K(code)) << code;
  const struct {
    const char* text;
    K keyword;
  } cases[] = {
      {"K7PCOLOR", K::Color},       {"K7PCLASS", K::Model},
      {"K7PITEM", K::ModelItem},    {"K7PDATA", K::ModelItemData},
      {"IMAGESDIR", K::ImagesPath}, {"IMAGESPATH", K::ImagesPath},
      {"ASPECT", K::PixAspect},     {"ASPRATIO", K::PixAspect},
      {"DEPTH", K::Position},       {"RELDEPTH", K::RelPosition},
      {"K7PRADIUS", K::PointSize},  {"slice", K::None},
      {"STACK ", K::None},          {"", K::None},
      {"StackSlices", K::None},
  };
  for (const auto& c : cases) EXPECT_EQ(StackIO::getKeyword(c.text), c.keyword) << c.text;
}

// Serves a text to a stream `chunk` bytes at a time, or, for 0, through
// no buffer at all: one character per call.
class ChunkedText : public std::streambuf {
 public:
  ChunkedText(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

 protected:
  int_type underflow() override {
    if (at_ == text_.size()) return traits_type::eof();
    if (chunk_ == 0) return traits_type::to_int_type(text_[at_]);
    const std::size_t n = std::min(chunk_, text_.size() - at_);
    setg(text_.data() + at_, text_.data() + at_, text_.data() + at_ + n);
    at_ += n;
    return traits_type::to_int_type(*gptr());
  }
  int_type uflow() override {
    if (chunk_ != 0) return std::streambuf::uflow();
    if (at_ == text_.size()) return traits_type::eof();
    return traits_type::to_int_type(text_[at_++]);
  }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

// Lines end at LF, CR or CR LF, also where the stream's buffer ends between
// a CR and its LF or inside a line, and every byte read is counted. Lines
// of every length up to 40 bytes, in turn of each end, put each end at
// every place of the blocks that the scan takes at once.
TEST(StackReader, ReadsLinesEndedByLineFeedsCarriageReturnsOrBoth) {
  struct Case {
    std::string text;
    Lines lines;
  };
  std::vector<Case> cases = {
      {"a\nbc\n", {"a", "bc"}},     {"a\rbc\r", {"a", "bc"}},
      {"a\r\nbc\r\n", {"a", "bc"}}, {"a\n\rb\r\r\nc", {"a", "", "b", "", "c"}},
      {"\r\n\n", {"", ""}},         {"", {}},
  };
  Case lengths;
  const char* const ends[] = {"\n", "\r", "\r\n"};
  for (int n = 0; n <= 40; ++n)
    for (const char* end : ends) {
      std::string line;
      for (int k = 0; k < n; ++k) line += char('a' + k % 26);
      lengths.text += line + end;
      lengths.lines.push_back(line);
    }
  cases.push_back(lengths);
  for (const auto& c : cases)
    for (const std::size_t chunk : {0, 1, 2, 3, 17, 4096}) {
      SCOPED_TRACE(::testing::PrintToString(c.text) + " in chunks of " + std::to_string(chunk));
      ChunkedText buffer(c.text, chunk);
      std::istream in(&buffer);
      Lines lines;
      std::string line;
      std::uint64_t consumed = 0;
      while (detail::readLine(in, line, consumed)) lines.push_back(line);
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(consumed, c.text.size());
      EXPECT_TRUE(in.eof());
    }
}

TEST(StackReader, SplitsTokensAndStripsQuotes) {
  const struct {
    std::string statement;
    Lines tokens;
  } cases[] = {
      {"STACK \"a b\"", {"STACK", "a b"}},
      {"STACK \"\"", {"STACK", ""}},
      {"STACK \"", {"STACK", ""}},
      {"STACK \" a\"", {"STACK", "", "a\""}},
      {"STACK \"a b", {"STACK", "\"a b"}},
      {"STACK a\"b \"c\"d\"", {"STACK", "a\"b", "c\"d"}},
      {"STACK \"x y\" ", {"STACK", "x y"}},
      {"MODELITEMDATA 1,2 3,4", {"MODELITEMDATA", "1,2", "3,4"}},
      {"  STACK  \"a  b\"  c ", {"STACK", "a  b", "c"}},
      {"STACK \"a ", {"STACK", "\"a "}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokensOf(c.statement), c.tokens) << c.statement;
}

// A folder with the image files the statements name.
class StackReaderTest : public ::testing::Test {
 protected:
  StackReaderTest() {
    imageSource(dir / "a.tif", 6, 4);
    VoxelMatrix<float>(4, 6, 3).save(dir / "vol.vm", true);
  }

  // The reads stay until the test ends (a stack cannot move).
  ReadBack& read(const std::string& text) {
    readText(reads_.emplace_back(), dir, text);
    return reads_.back();
  }

  TempDir dir;

 private:
  std::list<ReadBack> reads_;
};

TEST_F(StackReaderTest, ReadsArguments) {
  const ReadBack& r = read(
      "MODEL m;\nPRIMITIVE Polyline;\nCOLOR 300 -1 256;\nRESAMPLING +5 12abc;\nECORENDERING "
      "1;\nBeginCap true;\n"
      "EndCap TRUE;\nFILLEDIN yes;\nHIDDEN3D 10;\n"
      "SLICE \"a\" \"a.tif\";\nMODELITEM m a;\nMODELITEMDATA 12 12abc,3 -4,-5;\n"
      "POSE p;\nPOSESHIFT 10 20;\n");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  const Model& m = *r.stack.getModel(0);
  EXPECT_EQ(m.getItemProperties().getColor(), (Vector<int>{44, 255, 0}));
  EXPECT_EQ(m.getProperties().getQuadMeshWidth(), 5u);
  EXPECT_EQ(m.getProperties().getQuadMeshHeight(), 12u);
  EXPECT_TRUE(m.getProperties().getEconomicRendering());
  EXPECT_TRUE(m.getProperties().getBeginCapFlag());
  EXPECT_FALSE(m.getProperties().getEndCapFlag());
  EXPECT_FALSE(m.getItemProperties().getVertexSymbolFilling());
  EXPECT_TRUE(m.getItemProperties().getRenderingVisibility());
  EXPECT_EQ(vertexPairs(m.getItem(0)->getVertices()),
            (std::vector<std::pair<int, int>>{{12, 12}, {12, 3}, {-4, -5}}));
  EXPECT_EQ(r.stack.getPose(0)->getXTranslation(), 10);
  EXPECT_EQ(r.stack.getPose(0)->getYTranslation(), 20);
}

// The mosaic of a section is filled in place, statement by statement; the
// form it replaces placed each tile on a copy of the mosaic and kept the
// copy when the tile was accepted. Both give the same tiles, sizes and log,
// refused tiles (a second tile at a place, another depth, another row
// height, a missing file) included.
TEST_F(StackReaderTest, MosaicTilesFilledInPlaceAsOnCopies) {
  imageSource(dir / "b.tif", 6, 5);
  imageSource(dir / "c.tif", 3, 4);
  imageSource(dir / "wide.tif", 6, 4, {0, 0});
  const std::vector<std::vector<std::string>> statements = {
      {"1", "1", "a.tif"},       {"1", "2", "c.tif"}, {"1", "1", "c.tif"},
      {"2", "1", "b.tif"},       {"2", "2", "a.tif"}, {"2", "3", "wide.tif"},
      {"2", "3", "missing.tif"}, {"2", "3", "c.tif"}, {"1", "3", "c.tif"}};
  std::string text = "SLICE s 2 3;\n";
  ImageSourceFileMosaic copied(2, 3);
  for (const auto& statement : statements) {
    text += "IMAGE " + statement[0] + " " + statement[1] + " " + statement[2] + ";\n";
    try {
      ImageSourceFileMosaic copy = copied;
      copy.setFilename(std::stoi(statement[0]) - 1, std::stoi(statement[1]) - 1,
                       dir / statement[2]);
      copied = copy;
    } catch (const Exception&) {
    }
  }
  const ReadBack& r = read(text);
  EXPECT_EQ(r.log.size(), 5u);
  ASSERT_EQ(r.stack.getNumSlices(), 1);
  const auto& mosaic =
      dynamic_cast<const ImageSourceFileMosaic&>(r.stack.getSlice(0)->getImageSource());
  EXPECT_EQ(mosaic.rowHeights(), copied.rowHeights());
  EXPECT_EQ(mosaic.colWidths(), copied.colWidths());
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(FileInfo::fileName(mosaic.getFilename(row, col)),
                FileInfo::fileName(copied.getFilename(row, col)))
          << row << ", " << col;
}

TEST_F(StackReaderTest, ReadsAttributesAsReals) {
  const ReadBack& r =
      read("MODEL m;\nTHICKNESS 2.7;\nPOINTSIZE 1.5;\nBRILLIANCY 0.25;\nTRANSPARENCY 12.5;\n");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  const Model& m = *r.stack.getModel(0);
  EXPECT_EQ(m.getItemProperties().getLineWidth(), 2.7f);
  EXPECT_EQ(m.getItemProperties().getPointSize(), 1.5f);
  EXPECT_EQ(m.getProperties().getSurfaceShininess(), 0.25f);
  EXPECT_EQ(m.getProperties().getSurfaceOpacity(), 12.5f);
}

TEST_F(StackReaderTest, ItemsGoToTheLastModelOfTheirName) {
  const ReadBack& r = read(
      "SLICE a a.tif;\nMODEL m;\nMODELITEM m a;\nMODELITEMDATA 1,1;\n"
      "MODEL m;\nMODELITEM m a;\nMODELITEMDATA 2,2;\n");
  ASSERT_EQ(r.stack.getNumModels(), 2);
  EXPECT_EQ(r.stack.getModel(0)->getNumItems(), 1);
  EXPECT_EQ(r.stack.getModel(1)->getNumItems(), 1);
  EXPECT_EQ(r.stack.getModel(1)->getItem(0)->getVertices()[0][0], 2);
}

TEST_F(StackReaderTest, ContoursAreStoredCounterClockwise) {
  const ReadBack& r =
      read("SLICE a a.tif;\nMODEL m;\nMODELITEM m a;\nMODELITEMDATA 0,0 0,9 9,0;\n");
  EXPECT_EQ(vertexPairs(r.stack.getModel(0)->getItem(0)->getVertices()),
            (std::vector<std::pair<int, int>>{{9, 0}, {0, 9}, {0, 0}}));
}

TEST_F(StackReaderTest, CompletesCalibrationsAtTheEnd) {
  const ReadBack& r = read("PIXWIDTH 0.5;\nPIXASPECT 3;\nSLICE a a.tif;\nSLICE b a.tif;\n");
  EXPECT_EQ(r.stack.getDefaultPixelCalibration().getPixelHeight(), 1.5f);
  for (int i = 0; i < 2; ++i) {
    const PixelCalibration& c = r.stack.getSlice(i)->getPixelCalibration();
    EXPECT_EQ(c.getPixelWidth(), 0.5f);
    EXPECT_EQ(c.getAspectRatio(), 3.0f);
    EXPECT_EQ(c.getPixelHeight(), 1.5f);
  }
}

TEST_F(StackReaderTest, ResolvesImagesByVersion) {
  std::filesystem::create_directories(dir / "img");
  imageSource(dir / "img/b.tif", 6, 4);
  const struct {
    const char* version;
    std::string path;
  } cases[] = {
      {"", dir / "img/b.tif"},
      {"FileFormatVersion 1.0;\n", dir / "img/b.tif"},
      {"FileFormatVersion 1.01;\n", dir / "img/b.tif"},
      {"FileFormatVersion 1.02;\n", dir / "img/b.tif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const ReadBack& r = read(std::string(c.version) + "ImagesPath img;\nSLICE b b.tif;\n");
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    EXPECT_EQ(sourceText(*r.stack.getSlice(0)), "0:" + c.path);
  }
  const ReadBack& absolute = read("ImagesPath \"" + dir.path() + "\";\nSLICE b a.tif;\n");
  EXPECT_TRUE(absolute.stack.getAbsoluteImagesPathPolicy());
  EXPECT_EQ(absolute.stack.getImagesPath(), dir.path() + "/");

  // A file named without folder is the working directory's: its images are
  // found beside it.
  writeText(dir / "bare.sdf", "FileFormatVersion 1.01;\nSLICE b a.tif;\n");
  ReadBack bare;
  {
    const WorkingDirectory inDir(dir.path());
    readInto(bare, "bare");
  }
  EXPECT_TRUE(bare.log.empty()) << bare.log.front();
  EXPECT_EQ(bare.stack.getImagesPath(), dir.path() + "/");
  EXPECT_EQ(sourceText(*bare.stack.getSlice(0)), "0:" + dir / "a.tif");
}

TEST_F(StackReaderTest, ReadsBooleansByTheirExactWords) {
  const struct {
    std::string token;
    bool value;
  } cases[] = {{"1", true},   {"true", true}, {"TRUE", false},  {"yes", false},
               {"10", false}, {"0", false},   {"false", false}, {"\"\"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const ReadBack& r = read("MODEL m;\nECORENDERING " + c.token + ";\n");
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    EXPECT_EQ(r.stack.getModel(0)->getProperties().getEconomicRendering(), c.value);
  }
}

// Each statement is read after a base that makes a section, a model with
// an item, and a pose; the stack must come out as the base alone (and the
// set-up) gives it, with exactly the log lines listed.
TEST_F(StackReaderTest, RejectsStatementsWithOneLogLineAndNoChange) {
  const std::string base =
      "STACK s;\nSLICE a a.tif;\nMODEL m;\nMODELITEM m a;\nMODELITEMDATA 1,1 2,2 3,1;\n"
      "POSE p;\n";
  using namespace std::string_literals;
  const std::string invalid = ": invalid argument.";
  const std::string count = ": invalid number of arguments.";
  // A file name no path can hold: its text alone is longer than PATH_MAX.
  const std::string tooLong(5000, 'c');
  const struct {
    std::string setup;
    std::string statement;
    Lines log;
  } cases[] = {
      {"", "STACK;", {"Error on STACK" + count}},
      {"", "STACK a b;", {"Error on STACK" + count}},
      {"", "STACK \" a\";", {"Error on STACK" + count}},
      {"", "slice b a.tif;", {"Error on slice: unknown keyword (ignored)."}},
      {"", "POSITION 3;", {"Error: POSITION is invalid in this context."}},
      {"", "POSITION;", {"Error on POSITION" + count}},
      {"", "SliceSize1;", {"Error: SliceSize1 is invalid in this context."}},
      {"", "SHIFT 1 2;", {"Error: SHIFT is invalid in this context."}},
      {"", "PRIMITIVE Polygon;", {"Error: PRIMITIVE is invalid in this context."}},
      {"", "FIT Linear;", {"Error: FIT is invalid in this context."}},
      {"", "SAMPLE x;", {"Error: SAMPLE is invalid in this context."}},
      {"", "STANDARDIMAGE i;", {"Error on STANDARDIMAGE" + count}},
      {"", "MODELITEMDATA;", {"Error on MODELITEMDATA" + count}},
      {"", "MODELITEMDATA 1,1 x,2;", {"Error on MODELITEMDATA" + invalid}},
      {"", "MODELITEMDATA 10,;", {"Error on MODELITEMDATA" + invalid}},
      {"", "POSEZOOM 2147483648;", {"Error on POSEZOOM" + invalid}},
      {"", "POSEZOOM zoom;", {"Error on POSEZOOM" + invalid}},
      {"", "PIXASPECT 0;", {"Error on PIXASPECT" + invalid}},
      {"", "PIXWIDTH -1;", {"Error on PIXWIDTH" + invalid}},
      {"", "PIXWIDTH nan;", {"Error on PIXWIDTH" + invalid}},
      {"", "PIXHEIGHT 1e39;", {"Error on PIXHEIGHT" + invalid}},
      {"", "RELPOSITION inf;", {"Error on RELPOSITION" + invalid}},
      {"", "LengthUnitScale -5;", {"Error on LengthUnitScale" + invalid}},
      {"", "LengthUnitScale 27;", {"Error on LengthUnitScale" + invalid}},
      {"", "SLICE b;", {"Error on SLICE" + count}},
      {"", "SLICE b 0 3;", {"Error on SLICE" + invalid}},
      {"", "SLICE b 2 1001;", {"Error on SLICE" + invalid}},
      {"", "StackSlice v vol.vm;", {"Error on StackSlice" + count}},
      {"", "StackSlice v vol.vm 3;", {"Error on StackSlice" + invalid}},
      {"", "StackSlice v vol.vm -1;", {"Error on StackSlice" + invalid}},
      {"", "K7PITEM m nosuch;", {"Error on K7PITEM" + invalid}},
      {"", "MODELITEM nosuch a;", {"Error on MODELITEM" + invalid}},
      {"", "SLICE b \"a.tif\0junk\";"s, {"Error on SLICE" + invalid}},
      {"", "SLICE b \"" + tooLong + "\";", {"Error on SLICE" + invalid}},
      {"", "StackSlice v \"vol.vm\0junk\" 0;"s, {"Error on StackSlice" + invalid}},
      {"", "StackSlice v \"" + tooLong + "\" 0;", {"Error on StackSlice" + invalid}},
      {"", "ImagesPath \"img\0junk\";"s, {"Error on ImagesPath" + invalid}},
      {"", "ImagesPath \"" + tooLong + "\";", {"Error on ImagesPath" + invalid}},
      {"", ";", {}},
      {"", "MODEL x", {"Error: unterminated statement at end of file (ignored)."}},
      {"MODEL n;", "PRIMITIVE polygon;", {"Error on PRIMITIVE" + invalid}},
      {"MODEL n;", "RENDERINGMODE Solid;", {"Error on RENDERINGMODE" + invalid}},
      {"MODEL n;", "VERTEXSYMBOL Star;", {"Error on VERTEXSYMBOL" + invalid}},
      {"MODEL n;", "RESAMPLING 0 5;", {"Error on RESAMPLING" + invalid}},
      {"MODEL n;", "RESAMPLING 5 1001;", {"Error on RESAMPLING" + invalid}},
      {"MODEL n;", "THICKNESS -1;", {"Error on THICKNESS" + invalid}},
      {"MODEL n;", "POINTSIZE -0.5;", {"Error on POINTSIZE" + invalid}},
      {"MODEL n;", "TRANSPARENCY nan;", {"Error on TRANSPARENCY" + invalid}},
      {"MODEL n;", "BRILLIANCY x;", {"Error on BRILLIANCY" + invalid}},
      {"MODEL n;", "COLOR 1 2;", {"Error on COLOR" + count}},
      {"SLICE b 1 2;", "IMAGE 2 1 a.tif;", {"Error on IMAGE" + invalid}},
      {"SLICE b 1 2;", "IMAGE 1 3 a.tif;", {"Error on IMAGE" + invalid}},
      {"SLICE b a.tif;", "IMAGE 1 1 a.tif;", {"Error: IMAGE is invalid in this context."}},
      {"SLICE b 1 2;", "IMAGE 1 1 \"a.tif\0junk\";"s, {"Error on IMAGE" + invalid}},
      {"SLICE b 1 2;", "IMAGE 1 1 \"" + tooLong + "\";", {"Error on IMAGE" + invalid}},
      {"STANDARDIMAGE i t;\nCALIBRATIONCURVE c;",
       "FIT Cubic;",
       {"Error on FIT: Undocumented value error."}},
      {"STANDARDIMAGE i t;\nSLICE b a.tif;",
       "CALIBRATIONCURVE c;",
       {"Error: CALIBRATIONCURVE is invalid in this context."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string setup = base + c.setup + "\n";
    const ReadBack& expected = read(setup);
    ASSERT_TRUE(expected.log.empty()) << expected.log.front();
    // A statement at the end of the file, or reading goes on after it.
    const bool last = c.statement.back() != ';';
    ReadBack& r = read(setup + c.statement + (last ? "" : "\nSTACK after;\n"));
    EXPECT_EQ(r.log, c.log);
    EXPECT_EQ(r.fatal, 0);
    EXPECT_EQ(r.stack.getName(), last ? "s" : "after");
    r.stack.setName("s");
    expectSameStack(expected.stack, r.stack);
  }
}

// A rejected statement leaves the current objects as they were: the
// statements after it apply to the section, model, item or standard image
// before it, exactly as when it is left out.
TEST_F(StackReaderTest, RejectedStatementsLeaveTheCurrentObjects) {
  using namespace std::string_literals;
  const std::string invalid = ": invalid argument.";
  const std::string count = ": invalid number of arguments.";
  const std::string onSection = "SliceSize1 3;\nPOSITION 4;\nAnnotation kept;\n";
  const std::string onModel = "PRIMITIVE Polyline;\nCOLOR 1 2 3;\n";
  const std::string onItem = "COLOR 1 2 3;\nMODELITEMDATA 5,5 6,6;\n";
  const std::string onImage = "CALIBRATIONCURVE c;\nFIT Polynomial2;\n";
  const struct {
    std::string current;
    std::string rejected;
    std::string line;
    std::string after;
  } cases[] = {
      {"SLICE b a.tif;", "MODELITEM;", "Error on MODELITEM" + count, onSection},
      {"SLICE b a.tif;", "K7PITEM m b;", "Error on K7PITEM" + invalid, onSection},
      {"SLICE b a.tif;", "SLICE c 0 3;", "Error on SLICE" + invalid, onSection},
      {"SLICE b a.tif;", "SLICE c \"a.tif\0x\";"s, "Error on SLICE" + invalid, onSection},
      {"SLICE b a.tif;", "StackSlice c vol.vm 3;", "Error on StackSlice" + invalid, onSection},
      {"SLICE b a.tif;", "StackSlice c vol.vm;", "Error on StackSlice" + count, onSection},
      {"SLICE b a.tif;", "CALIBRATIONCURVE;", "Error on CALIBRATIONCURVE" + count, onSection},
      {"MODEL m;", "MODEL;", "Error on MODEL" + count, onModel},
      {"MODEL m;\nMODELITEM m a;", "SAMPLE s;", "Error: SAMPLE is invalid in this context.",
       onItem},
      {"STANDARDIMAGE i t;", "STANDARDIMAGE j;", "Error on STANDARDIMAGE" + count, onImage},
      {"STANDARDIMAGE i t;", "MODELITEM m nosuch;", "Error on MODELITEM" + invalid, onImage},
  };
  const std::string base = "STACK s;\nSLICE a a.tif;\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + " / " + c.rejected);
    const ReadBack& without = read(base + c.current + "\n" + c.after);
    ASSERT_TRUE(without.log.empty()) << without.log.front();
    const ReadBack& with = read(base + c.current + "\n" + c.rejected + "\n" + c.after);
    EXPECT_EQ(with.log, Lines{c.line});
    EXPECT_EQ(with.fatal, 0);
    expectSameStack(without.stack, with.stack);
  }
}

// The statements that follow a rejected item are its own: they reach
// neither the model's item defaults nor the item read before, whose
// vertices they would replace.
TEST_F(StackReaderTest, TheStatementsOfARejectedItemReachNoOtherObject) {
  const std::string itemStatements = "COLOR 1 2 3;\nMODELITEMDATA 5,5 6,6;\n";
  const Lines refused = {"Error: COLOR is invalid in this context.",
                         "Error: MODELITEMDATA is invalid in this context."};
  const struct {
    std::string current;
    std::string rejected;
    std::string line;
  } cases[] = {
      {"MODEL m;", "MODELITEM;", "Error on MODELITEM: invalid number of arguments."},
      {"MODEL m;", "MODELITEM m nosuch;", "Error on MODELITEM: invalid argument."},
      {"MODEL m;\nMODELITEM m a;\nMODELITEMDATA 1,1 2,2 3,1;", "MODELITEM nosuch a;",
       "Error on MODELITEM: invalid argument."},
      {"MODEL m;\nMODELITEM m a;\nMODELITEMDATA 1,1 2,2 3,1;", "K7PITEM m;",
       "Error on K7PITEM: invalid number of arguments."},
  };
  const std::string base = "STACK s;\nSLICE a a.tif;\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + " / " + c.rejected);
    const ReadBack& before = read(base + c.current + "\n");
    ASSERT_TRUE(before.log.empty()) << before.log.front();
    const ReadBack& with = read(base + c.current + "\n" + c.rejected + "\n" + itemStatements);
    Lines expected = {c.line};
    expected.insert(expected.end(), refused.begin(), refused.end());
    EXPECT_EQ(with.log, expected);
    EXPECT_EQ(with.fatal, 0);
    expectSameStack(before.stack, with.stack);
  }
}

// Log lines quote at most StackReader::kQuotedBytes of a keyword or a file
// name, cut at the start of a character and marked with "…"; a shorter text
// stands whole, and the rest of each line is as ever.
TEST_F(StackReaderTest, LogLinesQuoteABoundedPartOfTheStatement) {
  const std::size_t n = StackReader::kQuotedBytes;
  const std::string cut = "\u2026";
  const std::string word(100'000, 'b');
  // "x" and then two-byte characters: the n-th byte opens a character.
  std::string accented = "x";
  for (int k = 0; k < 1000; ++k) accented += "\u00e9";
  // A file name that cannot be opened (a component longer than NAME_MAX).
  const std::string name = std::string(300, 'c') + ".tif";
  const std::string unknown = ": unknown keyword (ignored).";
  const struct {
    const char* label;
    std::string statement;
    std::string line;
    int fatal;
  } cases[] = {
      {"a long keyword", word + ";", "Error on " + word.substr(0, n) + cut + unknown, 0},
      {"cut before a character", accented + ";",
       "Error on " + accented.substr(0, n - 1) + cut + unknown, 0},
      {"a keyword of the bound", word.substr(0, n) + " a;",
       "Error on " + word.substr(0, n) + unknown, 0},
      {"arguments are not quoted", "STACK " + word + " x;",
       "Error on STACK: invalid number of arguments.", 0},
      {"a long file name", "SLICE b \"" + name + "\";",
       "Error: " + (dir / name).substr(0, n) + cut + ": Cannot open file for reading.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadBack& r = read("STACK s;\n" + c.statement + "\n");
    EXPECT_EQ(r.log, Lines{c.line});
    EXPECT_EQ(r.fatal, c.fatal);
  }
}

// The log keeps the lines of its first StackReader::kMaxLogLines rejected
// statements and ends with the count of those whose lines it left out; the
// lines of fatal errors are kept beyond that bound, in their place, up to
// their own bound, so that a log always says why its stack is unfit to
// keep, however many statements were rejected before. One reader reads
// every case: each read's log is its own.
TEST_F(StackReaderTest, LogKeepsItsFirstLinesAndCountsTheRest) {
  const std::size_t kept = StackReader::kMaxLogLines;
  const std::size_t fatalKept = StackReader::kMaxFatalLines;
  const std::string unknown = "Error on Bogus: unknown keyword (ignored).";
  const std::string missing =
      "Error: " + dir / "missing.tif" + ": Cannot open file for reading.";
  const struct {
    const char* label;
    std::size_t unknowns;
    std::size_t missing;
    std::uint64_t omitted;
    std::string count;
  } cases[] = {
      {"up to the bound", kept, 0, 0, ""},
      {"one more", kept + 1, 0, 1, "\u2026 and 1 more rejected statement"},
      {"5,000", 5000, 0, 4000, "\u2026 and 4000 more rejected statements"},
      {"a fatal line after the bound", kept + 1, 1, 1, "\u2026 and 1 more rejected statement"},
      {"fatal lines after the bound", 1500, 3, 500, "\u2026 and 500 more rejected statements"},
      {"fatal lines beyond their own bound", 10, fatalKept + 2, 2,
       "\u2026 and 2 more rejected statements"},
  };
  StackReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = "STACK s;\n";
    for (std::size_t k = 0; k < c.unknowns; ++k) text += "Bogus;\n";
    for (std::size_t k = 0; k < c.missing; ++k) text += "SLICE \"gone\" \"missing.tif\";\n";
    writeText(dir / "s.sdf", text);
    ReadBack r;
    EXPECT_TRUE(reader.read(r.stack, dir / "s.sdf"));
    r.take(reader);
    Lines expected(std::min(c.unknowns, kept), unknown);
    expected.insert(expected.end(), std::min(c.missing, fatalKept), missing);
    if (!c.count.empty()) expected.push_back(c.count);
    EXPECT_EQ(r.log.size(), expected.size());
    EXPECT_TRUE(r.log == expected) << "last line: " << r.log.back();
    std::vector<std::size_t> fatalLines;
    for (std::size_t k = 0; k < std::min(c.missing, fatalKept); ++k)
      fatalLines.push_back(std::min(c.unknowns, kept) + k);
    EXPECT_TRUE(r.fatalLines == fatalLines);
    EXPECT_EQ(r.omitted, c.omitted);
    EXPECT_EQ(r.fatal, static_cast<int>(c.missing));
    EXPECT_EQ(r.stack.getNumSlices(), static_cast<int>(c.missing));
  }
}

TEST_F(StackReaderTest, ImageFilesThatCannotBeUsedAreFatal) {
  std::filesystem::create_directories(dir / "folder.tif");
  ASSERT_EQ(::mkfifo((dir / "fifo.tif").c_str(), 0600), 0);
  VoxelMatrix<double>(2, 2, 1).save(dir / "double.vm", true);
  // Its header would read as 1,819,043,176 x 1,870,078,063 x 560,229,490.
  writeText(dir / "text.vm", "hello world!");
  const std::string cannotOpen = ": Cannot open file for reading.";
  const struct {
    std::string statement;
    std::string log;
  } cases[] = {
      {"SLICE b missing.tif;", "Error: " + dir.path() + "/missing.tif" + cannotOpen},
      {"SLICE b folder.tif;", "Error: " + dir.path() + "/folder.tif" + cannotOpen},
      {"SLICE b fifo.tif;", "Error: " + dir.path() + "/fifo.tif" + cannotOpen},
      {"StackSlice b missing.vm 0;", "Error: " + dir.path() + "/missing.vm" + cannotOpen},
      {"StackSlice b double.vm 0;",
       "Error: " + dir.path() + "/double.vm" +
           ": Type mismatch between template instantiation and file contents."},
      {"StackSlice b text.vm 0;",
       "Error: " + dir.path() + "/text.vm: Truncated voxel-matrix file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // The section stays, named, calibrated and current, without image.
    const ReadBack& r = read("PIXWIDTH 2;\nFileFormatVersion 1.03;\n" + c.statement +
                             "\nPOSITION 4;\nAnnotation note;\n");
    EXPECT_EQ(r.log, Lines{c.log});
    EXPECT_EQ(r.fatal, 1);
    ASSERT_EQ(r.stack.getNumSlices(), 1);
    const StackSlice& slice = *r.stack.getSlice(0);
    EXPECT_EQ(slice.getName(), "b");
    EXPECT_FALSE(slice.hasImageSource());
    EXPECT_EQ(slice.getPixelCalibration().getPixelWidth(), 2.0f);
    EXPECT_EQ(slice.getAbsolutePosition(), 4.0f);
    EXPECT_EQ(slice.getAnnotation(), "note");
  }
  // A tile's file is named as a section's is, and counted once.
  const ReadBack& tile = read("SLICE m 1 2;\nIMAGE 1 1 a.tif;\nIMAGE 1 2 missing.tif;\n");
  EXPECT_EQ(tile.log, Lines{"Error: " + dir.path() + "/missing.tif" + cannotOpen});
  EXPECT_EQ(tile.fatal, 1);
  EXPECT_EQ(sourceText(*tile.stack.getSlice(0)), "1:1x2|" + dir.path() + "/a.tif|");
}

// Image names join their folder with one "/", whether the folder is the
// file's own or an images path ending in "/", in either format.
TEST_F(StackReaderTest, JoinsImageFoldersAndNamesWithOneSlash) {
  std::filesystem::create_directory(dir / "img");
  imageSource(dir / "img/b.tif", 6, 4);
  const struct {
    const char* label;
    std::string text;
    std::string source;
  } cases[] = {
      {"beside the file", "FileFormatVersion 1.03;\nSLICE a a.tif;\n", dir / "a.tif"},
      {"relative folder", "FileFormatVersion 1.03;\nImagesPath img/;\nSLICE b b.tif;\n",
       dir / "img/b.tif"},
      {"absolute folder",
       "FileFormatVersion 1.03;\nImagesPath \"" + dir / "img/" + "\";\nSLICE b b.tif;\n",
       dir / "img/b.tif"},
      {"older format", "SLICE a a.tif;\n", dir / "a.tif"},
      {"older format, relative folder", "ImagesPath img/;\nSLICE b b.tif;\n", dir / "img/b.tif"},
      {"tile", "FileFormatVersion 1.03;\nSLICE m 1 1;\nIMAGE 1 1 a.tif;\n", "1x1|" + dir / "a.tif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadBack& r = read(c.text);
    EXPECT_TRUE(r.log.empty()) << r.log.front();
    ASSERT_EQ(r.stack.getNumSlices(), 1);
    const std::string text = sourceText(*r.stack.getSlice(0));
    EXPECT_EQ(text.substr(text.find(':') + 1), c.source);
  }
}

// A mosaic section holds slots for the tiles it has, not for its whole
// grid: a thousand statements of 256 x 256 grids without a tile (a file of
// 22 KB) would otherwise take 512 MiB, several times the address space
// allowed here.
TEST_F(StackReaderTest, MosaicGridsWithoutTilesHoldNoSlots) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "SLICE \"s" + std::to_string(i) + "\" 256 256;\n";
  text += "IMAGE 256 256 a.tif;\n";
  ReadBack r;
  {
    const AddressSpaceLimit limit(std::uint64_t(128) << 20);
    readText(r, dir, text);
  }
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  ASSERT_EQ(r.stack.getNumSlices(), 1000);
  const auto& last =
      dynamic_cast<const ImageSourceFileMosaic&>(r.stack.getSlice(999)->getImageSource());
  EXPECT_EQ(last.getRows(), 256);
  EXPECT_EQ(last.getCols(), 256);
  EXPECT_EQ(last.getFilename(255, 255), dir / "a.tif");
  EXPECT_EQ(last.getFilename(0, 0), "");
  EXPECT_EQ(last.getSize1(), 4);
}

// Writes a description of long statements: after a version and a stack
// name, an annotation of `letters` tokens "a" (when there are any; refused:
// it takes one argument), then a section on a.tif, a model of lines and one
// item of `vertices` vertices "x,y" of one digit each, seven to a line as
// the writer puts them. Written block by block: the files run to tens of MB.
void writeLongStatements(const std::string& file, int letters, int vertices) {
  std::ofstream out(file, std::ios::binary);
  out << "FileFormatVersion 1.03;\nSTACK \"e\";\n";
  if (letters > 0) {
    constexpr int kBlock = 1 << 16;
    std::string tokens;
    for (int k = 0; k < kBlock; ++k) tokens += " a";
    out << "Annotation";
    for (int k = 0; k < letters / kBlock; ++k) out << tokens;
    out << tokens.substr(0, 2 * std::size_t(letters % kBlock)) << ";\n";
  }
  out << "SLICE \"s\" \"a.tif\";\nMODEL \"m\";\nPRIMITIVE Polyline;\n"
         "MODELITEM \"m\" \"s\";\nMODELITEMDATA";
  // The text repeats every 700 vertices (digits and line ends).
  const auto text = [](int from, int to) {
    std::string part;
    for (int k = from; k < to; ++k) {
      const char vertex[] = {' ', char('0' + k % 10), ',', char('0' + k / 10 % 10)};
      part.append(vertex, sizeof vertex);
      if (k % 7 == 6) part += '\n';
    }
    return part;
  };
  const std::string period = text(0, 700);
  for (int k = 0; k < vertices / 700; ++k) out << period;
  out << text(vertices / 700 * 700, vertices) << ";\n";
}

// Memory the system refuses ends the reading with the reader's own fatal
// line naming the file, never as std::bad_alloc, whether it is refused to
// the line being read or to the tokens of a statement of 20 million
// one-letter tokens, or to the vertices of an item of 10 million (40 MB
// files, which take the reader some hundreds of MB). The statements read
// before stay.
TEST_F(StackReaderTest, MemoryRefusedWhileReadingEndsTheReadingWithItsOwnError) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const struct {
    const char* label;
    int letters;
    int vertices;
    int headroomMB;
  } cases[] = {
      {"the line", 20'000'000, 0, 48},
      {"the tokens", 20'000'000, 0, 128},
      {"the vertices", 0, 10'000'000, 192},
  };
  const std::string file = dir / "long.sdf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeLongStatements(file, c.letters, c.vertices);
    ReadBack r;
    {
      const AddressSpaceLimit limit(std::uint64_t(c.headroomMB) << 20);
      readInto(r, file);
    }
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.log, Lines{"Error: " + file + ": Not enough memory for the stack description."});
    EXPECT_EQ(r.fatal, 1);
    EXPECT_EQ(r.stack.getName(), "e");
  }
}

// A description of some MB whose statements have many tokens reads within
// a few times its size: an annotation of a million tokens and an item of a
// million vertices (6 MB) under an allowance of 8 times the file.
TEST_F(StackReaderTest, LongStatementsReadWithinAFewTimesTheirSize) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const std::string file = dir / "long.sdf";
  writeLongStatements(file, 1'000'000, 1'000'000);
  const std::uint64_t size = std::filesystem::file_size(file);
  // Memory that earlier tests freed goes back to the system first, or it
  // would widen the allowance.
  ::malloc_trim(0);
  ReadBack r;
  {
    const AddressSpaceLimit limit(8 * size);
    readInto(r, file);
  }
  EXPECT_EQ(r.log, Lines{"Error on Annotation: invalid number of arguments."});
  EXPECT_EQ(r.fatal, 0);
  ASSERT_EQ(r.stack.getNumModels(), 1);
  ASSERT_EQ(r.stack.getModel(0)->getNumItems(), 1);
  const Vertices<int>& vertices = r.stack.getModel(0)->getItem(0)->getVertices();
  ASSERT_EQ(vertices.getNumVertices(), 1'000'000);
  for (const int k : {0, 1, 999'999})
    EXPECT_EQ(vertices[k], (Vector<int>{k % 10, k / 10 % 10})) << k;
}

// Rejected statements, however many and however long, take a few times
// the file's size like the others: a million statements of an unknown
// keyword (3 MB) and one word of 4 MB read within 8 times their size, and
// their logs stay short.
TEST_F(StackReaderTest, RejectedStatementsReadWithinAFewTimesTheirSize) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const auto repeated = [](const std::string& text, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += text;
    return all;
  };
  const struct {
    const char* label;
    std::string block;
    int blocks;
    std::string end;
    std::size_t lines;
    std::size_t longestLine;
  } cases[] = {
      {"many statements", repeated("x;\n", 1000), 1000, "", StackReader::kMaxLogLines + 1, 64},
      {"one long word", std::string(1 << 20, 'b'), 4, ";\n", 1, 2 * StackReader::kQuotedBytes},
  };
  const std::string file = dir / "rejected.sdf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    {
      std::ofstream out(file, std::ios::binary);
      out << "FileFormatVersion 1.03;\nSTACK \"x\";\n";
      for (int k = 0; k < c.blocks; ++k) out << c.block;
      out << c.end;
    }
    const std::uint64_t size = std::filesystem::file_size(file);
    ::malloc_trim(0);
    ReadBack r;
    {
      const AddressSpaceLimit limit(8 * size);
      readInto(r, file);
    }
    EXPECT_EQ(r.fatal, 0);
    EXPECT_EQ(r.stack.getName(), "x");
    EXPECT_EQ(r.log.size(), c.lines);
    for (const std::string& line : r.log) EXPECT_LE(line.size(), c.longestLine);
  }
}

// Takes every block the allocator can still give once a read's progress
// reaches a step, and gives them back when the read ends, so that nothing
// the reader asks for in between can be had.
class MemoryHoard : public ProgressMonitor {
 public:
  explicit MemoryHoard(unsigned int step) : step_(step) {}
  ~MemoryHoard() override { release(); }
  MemoryHoard(const MemoryHoard&) = delete;
  MemoryHoard& operator=(const MemoryHoard&) = delete;

  void subjectProgressed(unsigned int step, unsigned int) override {
    if (step >= step_ && !taken_) take();
  }
  void subjectFinished(const std::string&) override { release(); }

  // Large blocks first, then every small size, so that no free block of
  // any size is left behind; each block links to the one before.
  void take() {
    taken_ = true;
    for (std::size_t size = std::size_t(1) << 24; size >= sizeof(void*);
         size = size > 1024 ? size / 2 : size - sizeof(void*))
      while (void* block = std::malloc(size)) {
        *static_cast<void**>(block) = blocks_;
        blocks_ = block;
      }
  }
 private:
  void release() {
    while (blocks_ != nullptr) {
      void* const next = *static_cast<void**>(blocks_);
      std::free(blocks_);
      blocks_ = next;
    }
  }

  const unsigned int step_;
  bool taken_ = false;
  void* blocks_ = nullptr;
};

// The line that ends a reading for want of memory, and the count of the
// lines left out, need no memory then: when none at all is left, the
// reading still ends with them, before any statement or after many. None
// left before the reading starts (for the file's absolute name), the read
// ends the same way, its stack untouched. One reader reads every case, so
// that each finds the room the reads before it used.
TEST_F(StackReaderTest, MemoryRefusedWithNothingLeftStillEndsTheReadingWithItsOwnError) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  // 2,000 rejected statements, then 2,000 models from half the file on.
  std::string text;
  for (int k = 0; k < 2000; ++k) text += "x;\n";
  for (int k = 0; k < 2000; ++k) text += "MODEL \"m\";\n";
  const std::string file = dir / "s.sdf";
  writeText(file, text);
  const std::string memory = "Error: " + file + ": Not enough memory for the stack description.";
  const std::string unknown = "Error on x: unknown keyword (ignored).";
  const struct {
    const char* label;
    bool beforeReading;
    unsigned int step;
    // The lines of rejected statements kept before the memory line.
    std::size_t kept;
    Lines end;
  } cases[] = {
      // First: a read frees the log of the read before.
      {"before the reading starts", true, 0, 0, {memory}},
      {"before any statement", false, 0, 0, {memory}},
      {"after many",
       false,
       50,
       StackReader::kMaxLogLines,
       {memory, "\u2026 and 1000 more rejected statements"}},
  };
  StackReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReadBack r;
    {
      MemoryHoard hoard(c.step);
      reader.addMonitor(hoard);
      const AddressSpaceLimit limit(std::uint64_t(64) << 20);
      if (c.beforeReading) hoard.take();
      r.opened = reader.read(r.stack, file);
      reader.removeMonitor(hoard);
    }
    r.take(reader);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.fatal, 1);
    ASSERT_EQ(r.log.size(), c.kept + c.end.size());
    for (std::size_t k = 0; k < c.kept; ++k) ASSERT_EQ(r.log[k], unknown) << k;
    EXPECT_EQ(Lines(r.log.begin() + c.kept, r.log.end()), c.end);
    EXPECT_EQ(r.fatalLines, std::vector<std::size_t>{c.kept});
    EXPECT_LT(r.stack.getNumModels(), 2000);
    if (c.beforeReading) {
      EXPECT_EQ(r.stack.getNumModels(), 0);
      EXPECT_TRUE(r.stack.getImagesPath().empty());
    }
  }
}

TEST_F(StackReaderTest, ReadsVolumePlaneSections) {
  const ReadBack& r = read("StackSlice v vol.vm 2;\nSTACK after;\n");
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  ASSERT_EQ(r.stack.getNumSlices(), 1);
  EXPECT_EQ(sourceText(*r.stack.getSlice(0)), "2:" + dir.path() + "/vol.vm@2");
  EXPECT_EQ(r.stack.getSlice(0)->width(), 6u);
}

// The planes of several volumes, named in turn, each take their own
// volume's sizes and planes; a volume that cannot be used is fatal each
// time a section names it.
TEST_F(StackReaderTest, ReadsThePlanesOfSeveralVolumes) {
  VoxelMatrix<float>(5, 7, 2).save(dir / "other.vm", true);
  const ReadBack& r = read(
      "StackSlice a vol.vm 0;\nStackSlice b other.vm 1;\nStackSlice c vol.vm 2;\n"
      "StackSlice d missing.vm 0;\nStackSlice e other.vm 2;\nStackSlice f missing.vm 0;\n"
      "StackSlice g other.vm 0;\n");
  const std::string missing = "Error: " + dir / "missing.vm" + ": Cannot open file for reading.";
  EXPECT_EQ(r.log, (Lines{missing, "Error on StackSlice: invalid argument.", missing}));
  EXPECT_EQ(r.fatal, 2);
  const struct {
    const char* name;
    std::string source;
    unsigned int width;
  } expected[] = {{"a", "2:" + dir / "vol.vm@0", 6u},
                  {"b", "2:" + dir / "other.vm@1", 7u},
                  {"c", "2:" + dir / "vol.vm@2", 6u},
                  {"d", "none", 0u},
                  {"f", "none", 0u},
                  {"g", "2:" + dir / "other.vm@0", 7u}};
  ASSERT_EQ(r.stack.getNumSlices(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].name);
    const StackSlice& slice = *r.stack.getSlice(i);
    EXPECT_EQ(slice.getName(), expected[i].name);
    EXPECT_EQ(sourceText(slice), expected[i].source);
    if (slice.hasImageSource()) {
      EXPECT_EQ(slice.width(), expected[i].width);
    }
  }
}

TEST_F(StackReaderTest, OpensOnlyRegularFiles) {
  std::filesystem::create_directories(dir / "folder.sdf");
  ASSERT_EQ(::mkfifo((dir / "fifo.sdf").c_str(), 0600), 0);
  for (const std::string name : {"missing.sdf", "folder.sdf", "fifo.sdf"}) {
    SCOPED_TRACE(name);
    Stack stack;
    stack.setName("untouched");
    StackReader reader;
    RecordingMonitor monitor;
    reader.addMonitor(monitor);
    EXPECT_FALSE(reader.read(stack, dir / name));
    EXPECT_TRUE(reader.getLog().empty());
    EXPECT_EQ(stack.getName(), "untouched");
    EXPECT_EQ(stack.getImagesPath(), "");
    EXPECT_TRUE(monitor.events.empty());
  }
}

// The texts of the start and the end.
struct TextMonitor : ProgressMonitor {
  void subjectStarted(const std::string& text) override { started = text; }
  void subjectFinished(const std::string& text) override { finished = text; }
  std::string started = "none";
  std::string finished = "none";
};

TEST_F(StackReaderTest, CompletesTheSuffixAndReportsProgress) {
  writeText(dir / "s.sdf", "STACK plain;\n");
  writeText(dir / "s.SDF.sdf", "STACK upper;\n");
  writeText(dir / "e.sdf", "");
  Stack stack;
  StackReader reader;
  RecordingMonitor monitor;
  TextMonitor texts;
  reader.addMonitor(monitor);
  reader.addMonitor(texts);
  EXPECT_TRUE(reader.read(stack, dir / "s"));
  EXPECT_EQ(stack.getName(), "plain");
  EXPECT_EQ(monitor.events, (Lines{"started", "0/100", "100/100", "100/100", "finished"}));
  EXPECT_EQ(texts.started, "Reading " + dir / "s.sdf" + "...");
  EXPECT_EQ(texts.finished, "");
  EXPECT_TRUE(reader.read(stack, dir / "s.SDF"));
  EXPECT_EQ(stack.getName(), "upper");
  monitor.events.clear();
  EXPECT_TRUE(reader.read(stack, dir / "e.sdf"));
  EXPECT_EQ(reader.getLog(), (Lines{"Error: " + dir / "e.sdf" +
                                    ": Not a stack description file (no statement recognised)."}));
  EXPECT_EQ(monitor.events, (Lines{"started", "0/100", "100/100", "finished"}));
}

// A file in which no statement has a keyword of the format is no stack
// description: one fatal line says so, instead of a line per statement. One
// whose statements of the format were all refused is none either: a fatal
// line says so before their lines. One statement applied makes a stack
// description, and the writer's file of an empty stack reads back without
// a word.
TEST_F(StackReaderTest, AFileWithoutAStatementOfTheFormatIsNoStackDescription) {
  const std::string file = dir / "s.sdf";
  const Lines refused{"Error: " + file +
                      ": Not a stack description file (no statement recognised)."};
  const std::string unapplied =
      "Error: " + file + ": Not a stack description file (no statement could be applied).";
  using Places = std::vector<std::size_t>;
  const struct {
    const char* label;
    std::string text;
    Lines log;
    int fatal;
    Places fatalLines;
  } cases[] = {
      {"empty", "", refused, 1, {0}},
      {"blank lines and remarks", "\n  \n# a remark\n;\n", refused, 1, {0}},
      {"a text", "Dear reader,\nthis is no stack.\n", refused, 1, {0}},
      {"unknown statements", "hello; world;\nSTACK", refused, 1, {0}},
      {"an image", fileText(dir / "a.tif"), refused, 1, {0}},
      {"refused statements of the format",
       "STACK;\nhello;\nFileFormatVersion 1.03 STACK \"x\" MODEL m;\n",
       {unapplied, "Error on STACK: invalid number of arguments.",
        "Error on hello: unknown keyword (ignored).",
        "Error on FileFormatVersion: invalid number of arguments."},
       1,
       {0}},
      {"a section on a missing image alone",
       "hello;\nSLICE \"gone\" \"missing.tif\";\n",
       {unapplied, "Error on hello: unknown keyword (ignored).",
        "Error: " + dir / "missing.tif" + ": Cannot open file for reading."},
       2,
       {0, 2}},
      {"one statement applied",
       "STACK;\nhello;\nSTACK s;\n",
       {"Error on STACK: invalid number of arguments.",
        "Error on hello: unknown keyword (ignored)."},
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadBack& r = read(c.text);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.log, c.log);
    EXPECT_EQ(r.fatal, c.fatal);
    EXPECT_EQ(r.fatalLines, c.fatalLines);
  }
  StackWriter().write(Stack(), file);
  ReadBack empty;
  readInto(empty, file);
  EXPECT_TRUE(empty.log.empty()) << empty.log.front();
  EXPECT_EQ(empty.fatal, 0);
}

TEST_F(StackReaderTest, ReportsAFileThatFailsWhileRead) {
  // Reading the process's own memory from address 0 fails after the open.
  std::filesystem::create_symlink("/proc/self/mem", dir / "mem.sdf");
  ReadBack r;
  readInto(r, dir / "mem.sdf");
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.log, Lines{"Error: " + dir / "mem.sdf" + ": Cannot read file."});
  EXPECT_EQ(r.fatal, 1);
}

TEST_F(StackReaderTest, ReadsNumbersWithAPointUnderADecimalCommaLocale) {
  // scripts/setup.sh generates this locale, so that the test runs
  // everywhere.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 is missing";
  const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
  const ReadBack& r = read("PIXWIDTH 0.25;\nRELPOSITION 2.5e1;\n");
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(r.log.empty()) << r.log.front();
  EXPECT_EQ(r.stack.getDefaultPixelCalibration().getPixelWidth(), 0.25f);
  EXPECT_EQ(r.stack.getDefaultRelativePosition(), 25.0f);
}

}  // namespace
