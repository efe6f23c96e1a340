// Shape<T>: identity, extensions, vertex-wise arithmetic, transforms,
// centre of gravity and flattening, through point lists and stacks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <sstream>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "geometry/shapeset.h"
#include "numex/numexmatrix.h"
#include "shapetesting.h"
#include "support/typelists.h"

namespace {

// ShapeBase is an empty fixture; TYPED_TEST_SUITE runs every TYPED_TEST below once for each
// element type in ShapeElementTypes, so expected values must hold for integer and floating types
// alike.
template <class T>
class ShapeBase : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeBase, ShapeElementTypes);

// Builds a Matrix from nested rows, taking the column count from rows[0], so rows must not be
// empty and each row should have that length; matrix<int>({{0, 1}, {1, 0}}) gives the 2 x 2 matrix
// that swaps two coordinates.
template <class T>
Matrix<T> matrix(const std::vector<std::vector<T>>& rows) {
  Matrix<T> m(static_cast<unsigned int>(rows.size()), static_cast<unsigned int>(rows[0].size()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      m(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
  return m;
}

// A copy shares the vertex server: translating the copy by (1, 1) moves the original's points from
// (1,2),(3,4) to (2,3),(4,5). The copy gets an empty name and an empty extension set, and
// copy-assignment keeps the target's own name "kept" while taking the original's server.
TYPED_TEST(ShapeBase, CopiesShareVerticesButNotNameOrExtensions) {
  Vertices<TypeParam> original = makeList<TypeParam>({{1, 2}, {3, 4}});
  original.setName("outline");
  Vertices<TypeParam> extension = makeList<TypeParam>({{0, 0}});
  original.getExtensions()->addShape(&extension, false);

  Vertices<TypeParam> copy(original);
  EXPECT_EQ(copy.getName(), "");
  ASSERT_NE(copy.getExtensions(), nullptr);
  EXPECT_FALSE(copy.hasExtensions());
  EXPECT_TRUE(original.hasExtensions());
  copy.translate(vec<TypeParam>({1, 1}));
  EXPECT_EQ(walk(original), (Points<TypeParam>{{2, 3}, {4, 5}}));

  Vertices<TypeParam> target = makeList<TypeParam>({{9, 9}});
  target.setName("kept");
  target = original;
  EXPECT_EQ(target.getName(), "kept");
  EXPECT_EQ(target.getServer(), original.getServer());
}

// The centre of gravity is the vertex mean: for (0,0) and (1,3) it is (0.5, 1.5), which integer
// types truncate to (0, 1). A shape with no vertex makes both cog and center throw SizeError.
TYPED_TEST(ShapeBase, CogTruncatesForIntAndRefusesEmptyShapes) {
  const Vertices<TypeParam> list = makeList<TypeParam>({{0, 0}, {1, 3}});
  if constexpr (std::is_integral_v<TypeParam>) {
    EXPECT_EQ(elements(list.cog()), (std::vector<TypeParam>{0, 1}));
  } else {
    EXPECT_EQ(elements(list.cog()), (std::vector<TypeParam>{0.5, 1.5}));
  }
  Vertices<TypeParam> empty(2, 0, 0, 0);
  expectError<SizeError>([&] { empty.cog(); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
  expectErrorWhat<SizeError>([&] { empty.center(); }, "This shape contains no vertex");
}

TEST(ShapeBaseInt, CogSumsDoNotOverflow) {
  // The int sum 4e9 exceeds int; the mean does not.
  const Vertices<int> list = makeList<int>({{2000000000}, {2000000000}, {-1}}, 1);
  // 3999999999 / 3 is exactly 1333333333, so this expectation fails if the sum wraps in int before
  // the division.
  EXPECT_EQ(list.cog()[0], 1333333333);
}

// The cog of (2,4) and (4,8) is (3,6); subtracting it from each vertex gives (-1,-2) and (1,2).
TYPED_TEST(ShapeBase, CenterMovesTheCogToTheOrigin) {
  Vertices<TypeParam> list = makeList<TypeParam>({{2, 4}, {4, 8}});
  list.center();
  EXPECT_EQ(walk(list), (Points<TypeParam>{{-1, -2}, {1, 2}}));
}

// A stack, a longer list and a three-dimensional list are each refused by both += and -= with
// UsageError, and the list keeps its points. Adding the list to itself doubles it, and subtracting
// it from itself leaves zeros.
TYPED_TEST(ShapeBase, AdditionNeedsTheSameTypeSpaceAndSize) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}, {3, 4}});
  const VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1, 2}, {3, 4}}}, 2);
  const Vertices<TypeParam> longer = makeList<TypeParam>({{1, 2}, {3, 4}, {5, 6}});
  const Vertices<TypeParam> wider = makeList<TypeParam>({{1, 2, 0}, {3, 4, 0}});
  for (const Shape<TypeParam>* other :
       std::vector<const Shape<TypeParam>*>{&stack, &longer, &wider}) {
    expectError<UsageError>([&] { list += *other; }, "void Shape<T>::operator+=(const Shape&)",
                            "Shapes are not compatible for addition");
    expectError<UsageError>([&] { list -= *other; }, "void Shape<T>::operator-=(const Shape&)",
                            "Shapes are not compatible for subtraction");
  }
  EXPECT_EQ(walk(list), (Points<TypeParam>{{1, 2}, {3, 4}}));

  list += list;
  EXPECT_EQ(walk(list), (Points<TypeParam>{{2, 4}, {6, 8}}));
  list -= list;
  EXPECT_EQ(walk(list), (Points<TypeParam>{{0, 0}, {0, 0}}));

  // Stacks add position by position across their flattened vertices, whatever the level sizes (1,
  // 0, 2 against 2, 1): (1,1),(2,2),(3,3) plus (1,0),(2,0),(3,0) gives (2,1),(4,2),(6,3).
  VertexStack<TypeParam> left = makeStack<TypeParam>({{{1, 1}}, {}, {{2, 2}, {3, 3}}}, 2);
  const VertexStack<TypeParam> right = makeStack<TypeParam>({{{1, 0}, {2, 0}}, {{3, 0}}}, 2);
  left += right;
  EXPECT_EQ(walk(left), (Points<TypeParam>{{2, 1}, {4, 2}, {6, 3}}));
}

// The extensions form a chain, list to extension to nested, plus a null entry. Multiplying by 2
// changes only the list; dividing by 2 halves all three, (2,6) to (1,3) and (10,20) to (5,10), and
// the null entry raises no error.
TYPED_TEST(ShapeBase, ScalarMultiplicationLeavesExtensionsDivisionReachesThem) {
  Vertices<TypeParam> list = makeList<TypeParam>({{4, 8}});
  Vertices<TypeParam> extension = makeList<TypeParam>({{2, 6}});
  Vertices<TypeParam> nested = makeList<TypeParam>({{10, 20}});
  list.getExtensions()->addShape(&extension, false);
  list.getExtensions()->addShape(nullptr, false);
  extension.getExtensions()->addShape(&nested, false);

  list *= 2;
  EXPECT_EQ(walk(list), (Points<TypeParam>{{8, 16}}));
  EXPECT_EQ(walk(extension), (Points<TypeParam>{{2, 6}}));
  list /= 2;
  EXPECT_EQ(walk(list), (Points<TypeParam>{{4, 8}}));
  EXPECT_EQ(walk(extension), (Points<TypeParam>{{1, 3}}));
  EXPECT_EQ(walk(nested), (Points<TypeParam>{{5, 10}}));
}

// Integer division truncates toward zero (7 / 2 = 3, -7 / 2 = -3); dividing by 0 throws ValueError
// and leaves (3, -3) in place.
TEST(ShapeBaseInt, DivisionTruncatesAndRefusesZero) {
  Vertices<int> list = makeList<int>({{7, -7}});
  list /= 2;
  EXPECT_EQ(walk(list), (Points<int>{{3, -3}}));
  expectErrorWhat<ValueError>([&] { list /= 0; }, "Division by zero");
  EXPECT_EQ(walk(list), (Points<int>{{3, -3}}));
}

// Float division follows IEEE rules: 1 / 0 gives infinity and 0 / 0 gives NaN.
TEST(ShapeBaseFloat, DivisionByZeroGivesInfinities) {
  Vertices<float> list = makeList<float>({{1, 0}});
  list /= 0.0f;
  EXPECT_TRUE(std::isinf(list[0][0]));
  EXPECT_TRUE(std::isnan(list[0][1]));
}

// A vertex named at several positions, or shared by a shape and its
// extension, changes once per operation.
TYPED_TEST(ShapeBase, RepeatedVerticesChangeOnce) {
  using T = TypeParam;
  // The factory's third position refers to the same vertex as the first, so each case checks that
  // the shared vertex changes once: translate gives (11,22) at both positions, not (21,42).
  const auto repeated = [] {
    Vertices<T> list = makeList<T>({{1, 2}, {3, 4}});
    list.setSize(3, false);  // entries (0, 1, 0)
    return list;
  };
  struct Case {
    const char* name;
    std::function<void(Vertices<T>&)> apply;
    Points<T> expected;
  };
  const Case cases[] = {
      {"translate",
       [](Vertices<T>& l) {
         l.translate(vec<T>({10, 20}));
       },
       {{11, 22}, {13, 24}, {11, 22}}},
      {"scale",
       [](Vertices<T>& l) {
         l.scale(vec<T>({2, 3}));
       },
       {{2, 6}, {6, 12}, {2, 6}}},
      {"multiply",
       [](Vertices<T>& l) {
         // The swap matrix exchanges the two coordinates, so (1,2) becomes (2,1).
         l.multiply(matrix<T>({{0, 1}, {1, 0}}));
       },
       {{2, 1}, {4, 3}, {2, 1}}},
      {"times", [](Vertices<T>& l) { l *= T(2); }, {{2, 4}, {6, 8}, {2, 4}}},
      {"divide", [](Vertices<T>& l) { l /= T(1); }, {{1, 2}, {3, 4}, {1, 2}}},
      {"add", [](Vertices<T>& l) { l += l; }, {{2, 4}, {6, 8}, {2, 4}}},
  };
  for (const Case& c : cases) {
    Vertices<T> list = repeated();
    c.apply(list);
    EXPECT_EQ(walk(list), c.expected) << c.name;
  }

  // cap shares owner's server and is registered as owner's extension, so division reaches the
  // vertex (4,4) twice; halving it once gives (2,2), not (1,1).
  Vertices<T> owner = makeList<T>({{4, 4}});
  Vertices<T> cap(owner);
  owner.getExtensions()->addShape(&cap, false);
  owner /= T(2);
  EXPECT_EQ(walk(owner), (Points<T>{{2, 2}}));
}

// A three-element scale vector for a two-dimensional shape throws SizeError. The later scalar
// scale by 2 yields exactly (2,4),(6,8), which proves the failed call changed nothing.
TYPED_TEST(ShapeBase, ScaleChecksItsVectorBeforeAnyChange) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}, {3, 4}});
  expectError<SizeError>(
      [&] {
        list.scale(vec<TypeParam>({1, 2, 3}));
      },
      "void Shape<T>::scale(const Vector<T>&)", "Incorrect number of scales");
  list.scale(TypeParam(2));
  EXPECT_EQ(walk(list), (Points<TypeParam>{{2, 4}, {6, 8}}));
}

// The expected location shows that the size error comes from Vector's operator+=; the vertex stays
// (1, 2).
TYPED_TEST(ShapeBase, TranslateRefusesAVectorOfAnotherSize) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}});
  expectError<SizeError>([&] { list.translate(vec<TypeParam>({1})); },
                         "void Vector<T>::operator+=(const Vector&)",
                         "Incompatible vector dimensions");
  EXPECT_EQ(walk(list), (Points<TypeParam>{{1, 2}}));
}

// The identity leaves the points unchanged. The second matrix maps (x,y,z) to (-y, x, 2z), so
// (1,2,3) becomes (-2,1,6) and (4,5,6) becomes (-5,4,12).
TYPED_TEST(ShapeBase, MultiplyNeedsASquareMatrixOfTheSpace) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2, 3}, {4, 5, 6}});
  list.multiply(matrix<TypeParam>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(walk(list), (Points<TypeParam>{{1, 2, 3}, {4, 5, 6}}));
  list.multiply(matrix<TypeParam>({{0, -1, 0}, {1, 0, 0}, {0, 0, 2}}));
  EXPECT_EQ(walk(list), (Points<TypeParam>{{-2, 1, 6}, {-5, 4, 12}}));
  // A 2 x 3 matrix would shorten every vertex.
  for (const auto& m :
       {matrix<TypeParam>({{1, 0}, {0, 1}}), matrix<TypeParam>({{1, 0, 0}, {0, 1, 0}})}) {
    // Both a 2 x 2 and a 2 x 3 matrix are refused for three-dimensional vertices, and the points
    // stay as they were.
    expectErrorWhat<SizeError>([&] { list.multiply(m); },
                               "Incompatible vector and matrix dimensions");
    EXPECT_EQ(walk(list), (Points<TypeParam>{{-2, 1, 6}, {-5, 4, 12}}));
  }
}

// toVector concatenates the coordinates vertex by vertex. fromVector needs exactly vertices times
// dimension values, here 3 x 2 = 6, so seven values give UsageError; it writes the values back in
// the same order, which lets the saved flat vector restore the points.
TYPED_TEST(ShapeBase, FlatteningRoundTrips) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}, {3, 4}, {5, 6}});
  const Vector<TypeParam> flat = list.toVector();
  EXPECT_EQ(elements(flat), (std::vector<TypeParam>{1, 2, 3, 4, 5, 6}));
  expectErrorWhat<UsageError>(
      [&] {
        list.fromVector(vec<TypeParam>({1, 2, 3, 4, 5, 6, 7}));
      },
      "Size mismatch between this shape and the argument vector");
  list.fromVector(vec<TypeParam>({6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(walk(list), (Points<TypeParam>{{6, 5}, {4, 3}, {2, 1}}));
  list.fromVector(flat);
  EXPECT_EQ(walk(list), (Points<TypeParam>{{1, 2}, {3, 4}, {5, 6}}));
}

// append adds a vertex with only one coordinate to a two-dimensional list. toVector, fromVector
// and scale each throw SizeError instead of reading the missing coordinate, and the short vertex
// remains.
TYPED_TEST(ShapeBase, ShortVerticesAreRefusedBeforeTheyAreReadPastTheirEnd) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1, 2}});
  list.append(vec<TypeParam>({3}));
  expectErrorWhat<SizeError>([&] { list.toVector(); }, "Incompatible vector dimensions");
  expectErrorWhat<SizeError>(
      [&] {
        list.fromVector(vec<TypeParam>({0, 0, 0, 0}));
      },
      "Incompatible vector dimensions");
  expectErrorWhat<SizeError>(
      [&] {
        list.scale(vec<TypeParam>({2, 2}));
      },
      "Incompatible vector dimensions");
  EXPECT_EQ(walk(list), (Points<TypeParam>{{1, 2}, {3}}));
}

TYPED_TEST(ShapeBase, PrintStartsWithTheShapeLine) {
  Vertices<TypeParam> list(2, 0, 0, 0);
  list.setName("name");
  std::ostringstream untitled;
  // Qualifying the call with Shape<TypeParam>:: runs the base print. The rfind(..., 0) == 0 checks
  // assert a prefix: an empty title adds no line, while "T" puts a title line before "Shape:
  // name".
  list.Shape<TypeParam>::print("", untitled);
  EXPECT_EQ(untitled.str().rfind("Shape: name\n Server:\n  address  =", 0), 0u);
  std::ostringstream titled;
  list.Shape<TypeParam>::print("T", titled);
  EXPECT_EQ(titled.str().rfind("T\nShape: name\n", 0), 0u);
}

// A default-constructed list already owns an extension set, which is empty, and its space is 0.
TYPED_TEST(ShapeBase, ANewShapeHasAnEmptyExtensionSet) {
  const Vertices<TypeParam> list;
  EXPECT_FALSE(list.hasExtensions());
  ASSERT_NE(list.getExtensions(), nullptr);
  EXPECT_EQ(list.getSpace(), 0);
}

}  // namespace
