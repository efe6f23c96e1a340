// Shape text files: the two bodies, save and load with their name rules,
// the factory, deformation files, and the refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/fileexistserror.h"
#include "foundation/fileformaterror.h"
#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "geometry/curvestack.h"
#include "geometry/edge.h"
#include "geometry/shapefilefactory.h"
#include "geometry/triangle.h"
#include "shapetesting.h"
#include "support/addressspacelimit.h"
#include "support/tempdir.h"
#include "support/typelists.h"

namespace {

// Returns the whole content of the file at path as a string.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary ofstream creates or truncates the file and is closed at the end of the statement,
// so the text is on disk when writeText returns.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Captures exactly what write emits for the shape, with no file name handling involved.
template <class T>
std::string bodyOf(const Shape<T>& shape) {
  std::ostringstream os;
  shape.write(os);
  return os.str();
}

// Each typed test gets a fresh TempDir; dir_ / "name" builds the path strings passed to save and
// load.
template <class T>
class ShapeFile : public ::testing::Test {
 protected:
  TempDir dir_;
};
TYPED_TEST_SUITE(ShapeFile, ShapeElementTypes);

// save appends the tag of the shape's kind (.vx list, .vs stack, .cv curve) unless the name
// already ends with that exact tag. The match is case-sensitive ("shape.VX" becomes
// "shape.VX.vx"), another kind's tag does not count ("levels.vx" becomes "levels.vx.vs"), a
// trailing dot is kept, and a dot in a folder name is not taken as a tag.
TEST(ShapeFileNames, SaveCompletesTheNameWithTheKindsTag) {
  TempDir dir;
  std::filesystem::create_directory(dir / "run.2");
  const Vertices<float> list = makeList<float>({{1, 2}});
  const VertexStack<float> stack(2, 1, 1, 0, 0);
  const Curve<float> curve(list, true);
  struct Case {
    const Shape<float>* shape;
    std::string name, written;
  };
  const Case cases[] = {{&list, "shape", "shape.vx"},
                        {&list, "tagged.vx", "tagged.vx"},
                        {&list, "shape.VX", "shape.VX.vx"},
                        {&list, "dotted.", "dotted..vx"},
                        {&list, "run.2/shape", "run.2/shape.vx"},
                        {&stack, "levels", "levels.vs"},
                        {&stack, "levels.vx", "levels.vx.vs"},
                        {&curve, "outline", "outline.cv"},
                        {&curve, "traced.cv", "traced.cv"},
                        {&curve, "outline.CV", "outline.CV.cv"}};
  for (const Case& c : cases) {
    c.shape->save(dir / c.name, false);
    EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.written;
  }
}

// Without overwrite, an existing old.vx raises FileExistsError naming the full path and keeps its
// text. With overwrite, it is replaced by the body (code 6, dimension 2, one vertex, then "1 2"),
// and a directory count of 1 shows no other file was left behind.
TEST(ShapeFileNames, OverwriteIsRefusedUnlessAllowed) {
  TempDir dir;
  writeText(dir / "old.vx", "old");
  const Vertices<int> list = makeList<int>({{1, 2}});
  expectFileError<FileExistsError>([&] { list.save(dir / "old", false); }, "", "File already exists",
                                  dir / "old.vx");
  EXPECT_EQ(readText(dir / "old.vx"), "old");
  list.save(dir / "old", true);
  EXPECT_EQ(readText(dir / "old.vx"), "# 6\n# 2\n# 1\n1 2\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A point list whose writing plants a file of its own at `target` first:
// another program saving there while this one writes.
class RacedList : public Vertices<int> {
 public:
  // Copy-constructs from the given list, so the raced list shows the same vertices, and remembers
  // where to plant the rival file.
  RacedList(const Vertices<int>& list, std::string target)
      : Vertices<int>(list), target_(std::move(target)) {}
  // Writes the rival file before delegating, so by the time the body is written the target name is
  // already taken.
  void write(std::ostream& os) const override {
    writeText(target_, "theirs");
    Vertices<int>::write(os);
  }

 private:
  std::string target_;
};

// Without overwrite, the rival's "theirs" survives, save throws FileExistsError for raced.vx, and
// only one file exists. With overwrite, our body replaces it.
TEST(ShapeFileNames, AFileAppearingDuringTheWriteIsKeptUnlessOverwriting) {
  TempDir dir;
  const RacedList list(makeList<int>({{1, 2}}), dir / "raced.vx");
  expectFileError<FileExistsError>([&] { list.save(dir / "raced", false); },
                                  "void Shape::save(const string&,const bool) const",
                                  "File already exists", dir / "raced.vx");
  EXPECT_EQ(readText(dir / "raced.vx"), "theirs");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  list.save(dir / "raced", true);
  EXPECT_EQ(readText(dir / "raced.vx"), "# 6\n# 2\n# 1\n1 2\n");
}

// A body is "# code", "# dimension", "# count", then one line per vertex. A stack counts levels
// instead, and each level starts with two blank lines and "# n": levels of 2 and 0 vertices give
// "\n\n# 2\n1 2\n3 4\n" then "\n\n# 0\n".
TEST(ShapeFileBodies, ExactText) {
  EXPECT_EQ(bodyOf(Vertices<int>(2, 0, 0, 0)), "# 6\n# 2\n# 0\n");
  EXPECT_EQ(bodyOf(VertexStack<int>(2, 0, 0, 0, 0)), "# 7\n# 2\n# 0\n");
  EXPECT_EQ(bodyOf(makeStack<int>({{{1, 2}, {3, 4}}, {}}, 2)),
            "# 7\n# 2\n# 2\n\n\n# 2\n1 2\n3 4\n\n\n# 0\n");
  EXPECT_EQ(bodyOf(makeList<double>({{1, -2.5, 3}})), "# 6\n# 3\n# 1\n1 -2.5 3\n");
}

// save prints six significant digits as doubles: 0.1f shows as 0.1, and 123456789 as 1.23457e+08.
TEST(ShapeFileBodies, FloatCoordinatesPrintAsDoublesWithSixDigits) {
  TempDir dir;
  makeList<float>({{0.1f, 1.0f, 1e-6f}}).save(dir / "f", false);
  EXPECT_EQ(readText(dir / "f.vx"), "# 6\n# 3\n# 1\n0.1 1 1e-06\n");
  makeList<long double>({{0.1L, 123456789.0L}}).save(dir / "l", false);
  EXPECT_EQ(readText(dir / "l.vx"), "# 6\n# 2\n# 1\n0.1 1.23457e+08\n");
}

// When write is given a stream directly, it uses that stream's precision: with precision 3,
// 3.14159 prints as 3.14.
TEST(ShapeFileBodies, StreamFormattingIsHonoured) {
  std::ostringstream os;
  os.precision(3);
  makeList<double>({{3.14159, 2}}).write(os);
  EXPECT_EQ(os.str(), "# 6\n# 2\n# 1\n3.14 2\n");
}

// setIndex(0, 2) points position 0 at vertex 2, and remove(1) drops position 1, leaving two
// positions on (5,6) in a server that the sharer keeps shared. The file repeats the vertex, so the
// loaded list gets its own server of exactly 2 vertices, entries 0 and 1, and no name.
TYPED_TEST(ShapeFile, PointListsRoundTripOntoACompactServer) {
  // A list with gaps and repeats on a shared server.
  Vertices<TypeParam> source = makeList<TypeParam>({{1, 2}, {3, 4}, {5, 6}});
  const Vertices<TypeParam> sharer(source);
  source.setIndex(0, 2);
  source.remove(1);
  source.save(this->dir_ / "list", false);

  Vertices<TypeParam> loaded(this->dir_ / "list.vx");
  EXPECT_EQ(walk(loaded), (Points<TypeParam>{{5, 6}, {5, 6}}));
  EXPECT_EQ(entries(loaded), (std::vector<int>{0, 1}));
  EXPECT_EQ(loaded.getServer()->getSize(), 2);
  EXPECT_EQ(loaded.getServer()->getCapacity(), 2);
  EXPECT_EQ(loaded.getName(), "");
}

// The levels hold 2, 0 and 3 one-dimensional vertices. After loading, every level shares the
// stack's server, and level 2 refers to entries 2, 3 and 4.
TYPED_TEST(ShapeFile, StacksRoundTripWithConsecutiveLevels) {
  const VertexStack<TypeParam> source = makeStack<TypeParam>({{{1}, {2}}, {}, {{3}, {4}, {5}}}, 1);
  source.save(this->dir_ / "stack", false);
  VertexStack<TypeParam> loaded(this->dir_ / "stack.vs");
  EXPECT_EQ(loaded.getHeight(), 3);
  EXPECT_EQ(walk(loaded), walk(source));
  EXPECT_EQ(entries(loaded[2]), (std::vector<int>{2, 3, 4}));
  for (int l = 0; l < 3; ++l) EXPECT_EQ(loaded[l].getServer(), loaded.getServer());
  // The server grew level by level in steps of the first count.
  EXPECT_EQ(loaded.getServer()->getSize(), 5);
  // Growth 2 comes from the first level's count: 2 vertices fill capacity 2, and the 3 later
  // vertices need two more steps, to 6.
  EXPECT_EQ(loaded.getServer()->getCapacity(), 6);
  EXPECT_EQ(loaded.getServer()->getGrowth(), 2);
}

// Every finite value a shape file holds reads back: the extremes of each
// type, whose six printed digits can fall below the smallest normal value,
// come back as the nearest value of the type, with their sign, and saving
// them again writes the same text.
TYPED_TEST(ShapeFile, ExtremeValuesComeBack) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  // Integer types are checked at lowest, max, min and zero, and must come back exactly.
  std::vector<T> values = {Limits::lowest(), Limits::max(), Limits::min(), T(0)};
  if constexpr (std::is_floating_point_v<T>) {
    // Floating types add negative zero, the subnormal extremes of both signs, a subnormal below
    // min, the negative smallest normal, and epsilon.
    const std::vector<T> floating = {
        -T(0),          Limits::denorm_min(), -Limits::denorm_min(), Limits::min() / 3,
        -Limits::min(), Limits::epsilon()};
    values.insert(values.end(), floating.begin(), floating.end());
  }
  // A one-dimensional list with one vertex per test value.
  Vertices<T> list(1, static_cast<int>(values.size()), 0, 0);
  for (std::size_t k = 0; k < values.size(); ++k) list[static_cast<int>(k)][0] = values[k];
  list.save(this->dir_ / "extremes", false);
  const Vertices<T> loaded(this->dir_ / "extremes.vx");
  ASSERT_EQ(loaded.getNumVertices(), list.getNumVertices());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const T value = values[k];
    const T back = loaded[static_cast<int>(k)][0];
    // Unary + promotes narrow integer types so that the trace prints them as numbers, not
    // characters.
    SCOPED_TRACE(::testing::Message() << "value " << +value << ", read back " << +back);
    // signbit also catches a lost minus on negative zero or on -denorm_min.
    EXPECT_EQ(std::signbit(back), std::signbit(value));
    if constexpr (std::is_floating_point_v<T>) {
      // Six significant digits, and at most one step of the subnormal grid.
      EXPECT_LE(std::abs(back - value), std::abs(value) * T(1e-5) + Limits::denorm_min());
    } else {
      EXPECT_EQ(back, value);
    }
  }
  // Resaving the loaded values must reproduce the file byte for byte.
  loaded.save(this->dir_ / "again", false);
  EXPECT_EQ(readText(this->dir_ / "again.vx"), readText(this->dir_ / "extremes.vx"));
}

// The reader accepts '%' as the header mark, a mark alone with its number on a later line, CRLF
// endings, tabs, blank lines and trailing words after the last coordinate, and read returns the
// type code, here 6.
TEST(ShapeFileRead, HeaderNumbersMayStandAloneAndAnyMarkIsTaken) {
  std::istringstream text("%6\r\n#\n\t2\n# 2\r\n1 2\n\n3\t4 trailing words");
  Vertices<int> list;
  EXPECT_EQ(list.read(text), 6);
  EXPECT_EQ(walk(list), (Points<int>{{1, 2}, {3, 4}}));

  std::istringstream closedCurve("# 0\n# 1\n# 1\n7\n");
  // A body with code 0 still reads into a point list, and read returns 0.
  EXPECT_EQ(list.read(closedCurve), 0);
  std::istringstream noLevels("# 7\n# 3\n# 0\n");
  VertexStack<float> stack = makeStack<float>({{{1, 2, 3}}}, 3);
  // A stack body with no levels empties the stack and gives it the file's dimension, 3.
  EXPECT_EQ(stack.read(noLevels), 7);
  EXPECT_EQ(stack.getHeight(), 0);
  EXPECT_EQ(stack.getSpace(), 3);
}

TEST(ShapeFileRead, NonFiniteCoordinatesComeBack) {
  TempDir dir;
  const float inf = std::numeric_limits<float>::infinity();
  // NaN and both infinities survive a save and a load.
  makeList<float>({{std::nanf(""), inf, -inf}}).save(dir / "nan", false);
  const Vertices<float> loaded(dir / "nan.vx");
  EXPECT_TRUE(std::isnan(loaded[0][0]));
  EXPECT_EQ(loaded[0][1], inf);
  EXPECT_EQ(loaded[0][2], -inf);
  // read also accepts the words NaN and -Infinity and a leading plus sign.
  std::istringstream words("# 6\n# 3\n# 1\nNaN -Infinity +1.5\n");
  Vertices<double> list;
  list.read(words);
  EXPECT_TRUE(std::isnan(list[0][0]));
  EXPECT_EQ(list[0][1], -std::numeric_limits<double>::infinity());
  EXPECT_EQ(list[0][2], 1.5);
}

// Every corrupt body is refused, and the shape keeps what it held.
TEST(ShapeFileRead, CorruptBodiesChangeNothing) {
  struct Case {
    const char* name;
    const char* body;
    bool stack;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"cut mid-vertex", "# 6\n# 2\n# 2\n1 2\n3\n", false},
      {"negative count", "# 6\n# 2\n# -1\n", false},
      {"count not a number", "# 6\n# 2\n# x\n", false},
      {"coordinate not a number", "# 6\n# 2\n# 1\n1 y\n", false},
      {"coordinate with garbage", "# 6\n# 2\n# 1\n1 2z\n", false},
      {"float for an int", "# 6\n# 2\n# 1\n1 2.5\n", false},
      {"dimension 0 with vertices", "# 6\n# 0\n# 2\n", false},
      {"stack code for a list", "# 7\n# 2\n# 0\n", false},
      {"huge count, no data", "# 6\n# 3\n# 2000000000\n1 2 3\n", false},
      {"byte order mark", "\xEF\xBB\xBF# 6\n# 1\n# 0\n", false},
      {"list read as a stack", "# 6\n# 2\n# 1\n1 2\n", true},
      {"missing level", "# 7\n# 1\n# 2\n\n\n# 1\n5\n", true},
      {"level cut short", "# 7\n# 1\n# 1\n\n\n# 3\n5 6\n", true},
      {"negative height", "# 7\n# 1\n# -2\n", true},
      {"bad fourth pair", "# 7\n# 1\n# 0\n# q\n", true},
  };
  for (const Case& c : cases) {
    std::istringstream text(c.body);
    Vertices<int> list = makeList<int>({{9, 9}});
    VertexStack<int> stack = makeStack<int>({{{8}}}, 1);
    // The case's stack flag picks the target, and read runs through a Shape<int> reference, so the
    // kind's own virtual read is what is tested.
    Shape<int>& shape = c.stack ? static_cast<Shape<int>&>(stack) : list;
    VertexServer<int>* const server = shape.getServer();
    const Points<int> before = walk(shape);
    // Each body must fail with FileFormatError. Comparing the server pointer and the walked points
    // afterwards detects both a replaced server and edited vertices; the huge count with one
    // vertex must also be a format error.
    expectErrorWhat<FileFormatError>([&] { shape.read(text); }, "Invalid shape description format");
    EXPECT_EQ(shape.getServer(), server) << c.name;
    EXPECT_EQ(walk(shape), before) << c.name;
  }
}

// load reports failures with the file name: a missing file gives FileReadError, and a count of 3
// with one vertex gives FileFormatError from the reader's location. The list keeps (1, 2).
TEST(ShapeFileLoad, ErrorsNameTheFile) {
  TempDir dir;
  Vertices<float> list = makeList<float>({{1, 2}});
  expectFileError<FileReadError>([&] { list.load(dir / "missing.vx"); },
                                 "Shape<T>::load(const string&)", "Cannot open file for reading",
                                 dir / "missing.vx");
  writeText(dir / "bad.vx", "# 6\n# 2\n# 3\n1 2\n");
  expectFileError<FileFormatError>([&] { list.load(dir / "bad.vx"); },
                                   "int Vertices<T>::read(istream&)",
                                   "Invalid shape description format", dir / "bad.vx");
  EXPECT_EQ(walk(list), (Points<float>{{1, 2}}));
}

// Edges and triangles are saved as curves and come back as plain curves.
TEST(ShapeFileLoad, LoadFileBuildsTheKindOfTheCode) {
  TempDir dir;
  const Vertices<double> list = makeList<double>({{1, 2}, {3, 4}, {5, 7}});
  const Curve<double> closed(list, false);
  const Curve<double> open(list, true);
  const Edge<double> edge(list, 0, 2);
  const Triangle<double> triangle(list, 2, 1, 0);
  const VertexStack<double> stack = makeStack<double>({{{1}}, {{2}}}, 1);
  struct Case {
    const Shape<double>& shape;
    std::string name;
    std::string file;
    ShapeType type;
    bool curve;
  };
  const Case cases[] = {
      {list, "points", "points.vx", ShapeType::PointList, false},
      {stack, "levels", "levels.vs", ShapeType::LevelStack, false},
      {closed, "closed", "closed.cv", ShapeType::ClosedCurve, true},
      {open, "open", "open.cv", ShapeType::OpenCurve, true},
      {edge, "edge", "edge.cv", ShapeType::OpenCurve, true},
      {triangle, "triangle.cv", "triangle.cv", ShapeType::ClosedCurve, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.shape.save(dir / c.name, false);
    // loadFile reads the header code, builds the matching kind, and returns ownership as a
    // unique_ptr.
    const std::unique_ptr<Shape<double>> loaded = Shape<double>::loadFile(dir / c.file);
    EXPECT_EQ(loaded->getShapeType(), c.type);
    // The loaded shape is named after the file's base name.
    EXPECT_EQ(loaded->getName(), FileInfo::baseName(c.file));
    EXPECT_EQ(walk(*loaded), walk(c.shape));
    EXPECT_TRUE(ShapeFileFactory<double>::hasKind(c.type));
    const Shape<double>& kind = *loaded;
    // typeid on a reference to a polymorphic shape gives its dynamic type, which shows that edges
    // and triangles come back as plain Curve objects.
    EXPECT_EQ(typeid(kind) == typeid(Curve<double>), c.curve);
  }
}

TEST(ShapeFileLoad, LoadFileRefusesWhatIsNotAShapeFile) {
  TempDir dir;
  const char* const where = "Shape<T>* Shape<T>::loadFile(const string&)";
  struct Case {
    const char* body;
    const char* what;
  };
  // Codes 9 and -1 parse but name no kind, giving "Unknown shape type"; the other bodies fail as
  // format errors. Every error names the file s.
  for (const Case& c :
       {Case{"", "Invalid shape description format"},
        Case{"% 6\n", "Invalid shape description format"},
        Case{"#\n", "Invalid shape description format"},
        Case{"# six\n", "Invalid shape description format"}, Case{"# 9\n", "Unknown shape type"},
        Case{"# -1\n", "Unknown shape type"}}) {
    writeText(dir / "s", c.body);
    SCOPED_TRACE(c.body);
    expectFileError<FileFormatError>([&] { Shape<int>::loadFile(dir / "s"); }, where, c.what,
                                     dir / "s");
  }
  // A missing file gives FileReadError from loadFile itself.
  expectError<FileReadError>([&] { Shape<int>::loadFile(dir / "none"); }, where,
                             "Cannot open file for reading");
}

// Stacks of millions of empty levels ("# 0" lines of 4 bytes each) as a
// curve stack, a vertex stack and a quad mesh: what the address space
// cannot hold is the reader's error naming the file, never std::bad_alloc,
// through loadFile and through a load into a shape, which stays as it was.
TEST(ShapeFileLoad, LevelsBeyondMemoryAreTheReadersError) {
  // The test is skipped where a refused allocation would end the process instead of throwing.
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  TempDir dir;
  // Each file declares 4000000 levels of 4 bytes, about 16 MB of text, under header codes 2, 7 and
  // 4.
  constexpr int kLevels = 4000000;
  std::vector<ErrorCase> cases;
  CurveStack<float> curves(makeStack<float>({{{1, 2}}, {{3, 4}}}, 2), false);
  const Points<float> before = walk(curves);
  const char* const where = "Shape<T>::load(const string&)";
  const char* const what = "Not enough memory for the shape";
  for (const auto& [code, name] :
       {std::pair<int, std::string>{2, "curves.cs"}, {7, "levels.vs"}, {4, "mesh.qm"}}) {
    const std::string file = dir / name;
    {
      std::ofstream out(file);
      out << "# " << code << "\n# 3\n# " << kLevels << "\n";
      for (int l = 0; l < kLevels; ++l) out << "# 0\n";
    }
    cases.push_back(
        {name, [file] { Shape<float>::loadFile(file); }, typeid(FileReadError), where, what, file});
  }
  cases.push_back({"into a curve stack", [&] { curves.load(dir / "curves.cs"); },
                   typeid(FileReadError), where, what, dir / "curves.cs"});
  // The address space is limited to 64 << 20 = 67108864 bytes only after the files are written and
  // the curve stack is built, so only the loads run under it.
  const AddressSpaceLimit limit(std::uint64_t(64) << 20);
  // expectErrors runs every case, expecting FileReadError with the file name, then runs the
  // callback, which checks that the curve stack still holds its points.
  expectErrors(cases, [&] { EXPECT_EQ(walk(curves), before); });
}

// Accepts `room` bytes, then fails.
class FailingBuffer : public std::streambuf {
 public:
  // With no put area set, every character reaches overflow, which accepts room_ of them and then
  // returns eof, so the ostream sets badbit.
  explicit FailingBuffer(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }
  // Bulk writes go through overflow one character at a time, so they fail after the same byte
  // count and report a partial write.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize written = 0;
    while (written < n && overflow(traits_type::to_int_type(s[written])) != traits_type::eof())
      ++written;
    return written;
  }

 private:
  std::size_t room_;
};

// A failing stream becomes FileWriteError, and the caller's stream gets its
// own exception mask back (a caller's badbit must not turn the error into
// std::ios::failure either).
TEST(ShapeFileWrite, FailuresBecomeFileWriteErrorsAndTheStreamKeepsItsMask) {
  const Vertices<float> list = makeList<float>({{1, 2}, {3, 4}});
  const VertexStack<float> stack = makeStack<float>({{{1, 2}}}, 2);
  const struct {
    const Shape<float>& shape;
    std::string where;
  } kinds[] = {{list, "void Vertices<T>::write(ostream&) const"}, {stack, ""}};
  for (const auto& kind : kinds) {
    for (const std::ios::iostate callerMask : {std::ios::goodbit, std::ios::badbit}) {
      // A room of 0 fails on the first byte, 5 fails inside the 12-byte header, and 14 fails just
      // after the header.
      for (std::size_t room : {0u, 5u, 14u}) {
        SCOPED_TRACE(kind.where + " room " + std::to_string(room));
        FailingBuffer buffer(room);
        std::ostream os(&buffer);
        // With badbit in the mask, the ostream would throw std::ios::failure on its own; the test
        // still expects FileWriteError and the caller's mask restored afterwards.
        os.exceptions(callerMask);
        expectError<FileWriteError>([&] { kind.shape.write(os); }, kind.where,
                                    "Undocumented file write error");
        EXPECT_EQ(os.exceptions(), callerMask);
      }
    }
  }
}

TEST(ShapeFileWrite, ShortVerticesAndDimensionZeroAreRefusedAndTheOldFileStays) {
  TempDir dir;
  writeText(dir / "keep.vx", "old");
  Vertices<int> list = makeList<int>({{1, 2}});
  list.append(vec<int>({3}));
  expectErrorWhat<FileWriteError>([&] { list.save(dir / "keep", true); },
                                  "Vertex has fewer coordinates than the shape's dimension");
  EXPECT_EQ(readText(dir / "keep.vx"), "old");

  VertexStack<int> mixed = makeStack<int>({{{1, 2}}}, 2);
  mixed.append(makeList<int>({{5}}));
  expectErrorWhat<FileWriteError>([&] { mixed.save(dir / "keep.vx", true); },
                                  "Vertex has fewer coordinates than the shape's dimension");

  std::istringstream flat("# 6\n# 0\n# 0\n");
  Vertices<int> dimensionless;
  dimensionless.read(flat);
  dimensionless.setSize(2, true);
  std::ostringstream os;
  expectErrorWhat<FileWriteError>([&] { dimensionless.write(os); },
                                  "Shape has vertices but dimension 0");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A missing folder gives FileWriteError, naming the completed path x.vx.
TEST(ShapeFileWrite, SavingIntoAMissingFolderNamesTheFile) {
  TempDir dir;
  expectFileError<FileWriteError>(
      [&] { makeList<int>({{1}}).save(dir / "no/such/folder/x", false); },
      "void Shape::save(const string&,const bool) const", "Cannot open file for writing",
      dir / "no/such/folder/x.vx");
}

// Each line holds a's coordinates, then b minus a, each followed by a tab: (1,2) against (1,0)
// gives 1 2 0 -2.
TEST(ShapeFileDeformations, TabSeparatedPositionsAndDifferences) {
  TempDir dir;
  const Vertices<int> a = makeList<int>({{0, 0}, {1, 2}, {5, 5}});
  const Vertices<int> b = makeList<int>({{1, 1}, {1, 0}, {2, 9}});
  a.saveDeformations(b, dir / "d.txt", false);
  EXPECT_EQ(readText(dir / "d.txt"), "0\t0\t1\t1\t\n1\t2\t0\t-2\t\n5\t5\t-3\t4\t\n");

  const char* const where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  // Without overwrite, an existing file gives FileWriteError naming the path, not FileExistsError.
  // Saving a against itself with overwrite gives zero differences.
  expectError<FileWriteError>([&] { a.saveDeformations(b, dir / "d.txt", false); }, where,
                              "File " + (dir / "d.txt") + " already exists");
  a.saveDeformations(a, dir / "d.txt", true);
  EXPECT_EQ(readText(dir / "d.txt"), "0\t0\t0\t0\t\n1\t2\t0\t0\t\n5\t5\t0\t0\t\n");

  const Vertices<int> shorter = makeList<int>({{1, 1}});
  const Vertices<int> wider = makeList<int>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  // A different vertex count or dimension gives SizeError before any file is created.
  for (const Vertices<int>* other : {&shorter, &wider})
    expectError<SizeError>([&] { a.saveDeformations(*other, dir / "e.txt", false); }, where,
                           "Space or size mismatch between shapes");
  EXPECT_FALSE(std::filesystem::exists(dir / "e.txt"));
  Vertices<int> shortVertex = makeList<int>({{0, 0}, {1, 2}});
  shortVertex.append(vec<int>({5}));
  // A short vertex in the other shape gives FileWriteError and creates no file; a missing folder
  // gives "Cannot write file".
  expectError<FileWriteError>([&] { a.saveDeformations(shortVertex, dir / "e.txt", false); }, where,
                              "Vertex has fewer coordinates than the shape's dimension");
  EXPECT_FALSE(std::filesystem::exists(dir / "e.txt"));
  expectErrorWhat<FileWriteError>([&] { a.saveDeformations(b, dir / "missing/e.txt", false); },
                                  "Cannot write file");
}

}  // namespace
