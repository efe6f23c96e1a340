// CurveStack<T>: the level invariant, insertion, branching, files, the
// deformation stack, resampling into quad meshes, re-slicing, the
// resampling error and the grid search.
#include "geometry/curvestack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <typeinfo>

#include "foundation/fileformaterror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "geometry/quadmesh.h"
#include "meshtesting.h"
#include "support/tempdir.h"
#include "support/typelists.h"

namespace {

template <class T>
class AnyCurveStack : public ::testing::Test {};
TYPED_TEST_SUITE(AnyCurveStack, RepresentativeShapeTypes);

template <class T>
class FloatingCurveStack : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingCurveStack, FloatingElementTypes);

// The square (0, 0), (4, 0), (4, 4), (0, 4) at height z, starting at
// corner `first`.
template <class T>
Points<T> square(T z, int first = 0) {
  const Points<T> corners = {{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}};
  Points<T> result;
  for (int k = 0; k < 4; ++k) result.push_back(corners[(first + k) % 4]);
  return result;
}

template <class T>
Points<T> levelPoints(const CurveStack<T>& stack, int l) {
  return walk(stack.level(l));
}

// Level l covers the vertex entries l * width to l * width + width - 1, so level 1 of this width-4
// stack holds entries 4 to 7. The stack's shape type and each level's closure follow the open
// flag, and setOpen changes both.
TYPED_TEST(AnyCurveStack, LevelsAreCurvesOfTheStacksKind) {
  using T = TypeParam;
  CurveStack<T> stack(3, 3, 4, 0, 0, false);
  EXPECT_EQ(stack.getShapeType(), ShapeType::ClosedCurveStack);
  EXPECT_EQ(entries(stack.level(1)), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_TRUE(stack.level(2).isClosed());
  stack.setOpen(true);
  EXPECT_EQ(stack.getShapeType(), ShapeType::OpenCurveStack);
  for (int l = 0; l < 3; ++l) EXPECT_TRUE(stack[l].isOpen());

  // A negative height, a negative width and a 70000 by 70000 grid are each refused with SizeError.
  // The lambda captures copies h and w of the bound pair.
  for (const auto& [height, width] :
       std::vector<std::pair<int, int>>{{-1, 2}, {2, -1}, {70000, 70000}})
    expectError<SizeError>([h = height, w = width] { CurveStack<T>(3, h, w, 0, 0, false); },
                           "CurveStack<T>::CurveStack(int, int, int, int, int, bool)",
                           "Invalid size");
  expectError<SizeError>([] { TriMesh<T>(3, -1, 0, 0); }, "TriMesh<T>::TriMesh(int, int, int, int)",
                         "Invalid size");

  // A stack of height 0 still owns a vertex server. A default-constructed stack is closed.
  const CurveStack<T> empty(3, 0, 0, 0, 0, false);
  EXPECT_NE(empty.getServer(), nullptr);
  EXPECT_EQ(empty.getHeight(), 0);
  EXPECT_EQ(CurveStack<T>().getShapeType(), ShapeType::ClosedCurveStack);

  // Copies share the coordinates and make curve levels of their own.
  CurveStack<T> copy(stack);
  EXPECT_TRUE(copy.isOpen());
  EXPECT_NE(dynamic_cast<Curve<T>*>(&copy.VertexStack<T>::operator[](0)), nullptr);
  copy[0][0][0] = T(7);
  EXPECT_EQ(stack[0][0][0], T(7));
  // clone keeps the dynamic type CurveStack<T>.
  EXPECT_NE(dynamic_cast<CurveStack<T>*>(stack.clone().get()), nullptr);

  // From any vertex stack, with the flag given.
  const CurveStack<T> fromStack(makeStack<T>({{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}}, 3), true);
  EXPECT_TRUE(fromStack.isOpen());
  EXPECT_TRUE(fromStack.level(1).isOpen());
  EXPECT_EQ(walk(fromStack), (Points<T>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

TYPED_TEST(AnyCurveStack, InsertionKeepsTheInvariant) {
  using T = TypeParam;
  // Levels are ordered by call position, not by z. After the append, the insert at 1 and the
  // prepend, the z order is -1, 0, 2.
  CurveStack<T> stack;
  stack.append(makeCurve<T>(square<T>(0), false));
  stack.insert(1, makeCurve<T>(square<T>(2), false));
  stack.prepend(makeCurve<T>(square<T>(-1), false));
  EXPECT_EQ(stack.getHeight(), 3);
  EXPECT_EQ(stack.level(0)[0][2], T(-1));
  EXPECT_EQ(stack.getLastCurve()[0][2], T(2));
  // An inserted curve keeps its server; detach gathers the levels.
  EXPECT_NE(stack[0].getServer(), stack[1].getServer());
  // detach moves every level onto one shared server.
  stack.detach();
  EXPECT_EQ(stack[0].getServer(), stack[2].getServer());

  const Vertices<T> plain = makeList<T>({{0, 0, 0}});
  const Curve<T> open = makeCurve<T>(square<T>(5), true);
  // Plain Vertices are not curves, so both CurveStack::append and the base class's virtual insert
  // throw std::bad_cast.
  EXPECT_THROW(stack.append(plain), std::bad_cast);
  // The base's virtual insertion checks as well.
  VertexStack<T>& base = stack;
  EXPECT_THROW(base.insert(0u, plain), std::bad_cast);
  // Each case fails without changing the stack, and the trailing check confirms the height stays
  // 3. The cases are: an open curve in a closed stack, position 4 past height 3, level 3, and the
  // first curve of an empty stack.
  expectErrors({{"closure", [&] { stack.append(open); }, typeid(TypeError),
                 "void CurveStack<T>::insert(...)", "Closure mismatch"},
                {"virtual", [&] { base.insert(1u, open); }, typeid(TypeError),
                 "void CurveStack<T>::insert(...)", "Closure mismatch"},
                {"position", [&] { stack.insert(4, makeCurve<T>(square<T>(5), false)); },
                 typeid(UsageError), "void CurveStack<T>::insert(...)", "Index out of range"},
                {"level", [&] { stack.level(3); }, typeid(UsageError),
                 "Curve<T>& CurveStack<T>::level(int)", "Index out of range"},
                {"first curve", [] { CurveStack<T>().getFirstCurve(); }, typeid(UsageError),
                 std::nullopt, "Index out of range"}},
               [&] { EXPECT_EQ(stack.getHeight(), 3); });
  // Assigning a non-curve stack through Shape<T>& throws std::bad_cast and leaves the levels as
  // they were.
  Shape<T>& shape = stack;
  EXPECT_THROW(shape = makeStack<T>({{{0, 0, 0}}}, 3), std::bad_cast);
  EXPECT_EQ(stack.getHeight(), 3);
}

TYPED_TEST(AnyCurveStack, BranchingComparesNeighbouringLevelZ) {
  using T = TypeParam;
  // Builds an open stack of two-vertex segments, one level per z value.
  const auto stackAt = [](std::vector<T> zs) {
    std::vector<Points<T>> levels;
    for (const T z : zs) levels.push_back({{0, 0, z}, {1, 0, z}});
    return makeCurveStack(levels, true);
  };
  // An empty stack and a single level have no neighbours. {5, 5} branches because adjacent levels
  // share z, while {1, 2, 1} does not, so only neighbouring levels are compared.
  EXPECT_FALSE(stackAt({}).isBranching());
  EXPECT_FALSE(stackAt({5}).isBranching());
  EXPECT_TRUE(stackAt({5, 5}).isBranching());
  EXPECT_FALSE(stackAt({1, 2, 1}).isBranching());
  // No surface can be made of an empty or flat level.
  CurveStack<T> withEmpty = stackAt({1, 2});
  // An appended zero-width curve makes the stack branching, and so does a stack whose single level
  // is one two-coordinate point.
  withEmpty.append(Curve<T>(3, 0, 0, 0, true));
  EXPECT_TRUE(withEmpty.isBranching());
  EXPECT_TRUE(makeCurveStack<T>({{{0, 0}}}, true).isBranching());
}

TYPED_TEST(AnyCurveStack, FilesCarryTheFlag) {
  using T = TypeParam;
  // The first header line carries a code that read returns unchanged. Code 3 reads as open, and 2
  // and 7 read as closed, for the stack and for its levels alike.
  for (const auto& [code, open] :
       std::vector<std::pair<int, bool>>{{3, true}, {2, false}, {7, false}}) {
    std::istringstream body("# " + std::to_string(code) +
                            "\n# 3\n# 2\n\n\n# 1\n1 2 3\n\n\n# 1\n4 5 6\n");
    CurveStack<T> stack;
    EXPECT_EQ(stack.read(body), code);
    EXPECT_EQ(stack.isOpen(), open) << code;
    EXPECT_EQ(stack.level(1).isOpen(), open) << code;
  }
  TempDir dir;
  CurveStack<T> stack = makeCurveStack<T>({square<T>(0), square<T>(1)}, true);
  // save adds the ".cs" suffix. loadFile builds a CurveStack from it, keeping the open flag, the
  // vertices and the base file name as the shape's name.
  stack.save((dir / "levels"), false);
  const std::unique_ptr<Shape<T>> loaded = Shape<T>::loadFile((dir / "levels.cs"));
  auto* const reread = dynamic_cast<CurveStack<T>*>(loaded.get());
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(reread->isOpen());
  EXPECT_EQ(walk(*reread), walk(stack));
  EXPECT_EQ(reread->getName(), "levels");
  EXPECT_EQ(walk(CurveStack<T>((dir / "levels.cs"))), walk(stack));
}

TYPED_TEST(AnyCurveStack, DeformationsPairTheVertices) {
  using T = TypeParam;
  // deformations pairs vertex i of a with vertex i of b. Level i becomes the open segment a[i] to
  // b[i], so level 1 runs from (1, 1) to (1, 6), and the height equals the vertex count, 3.
  const Vertices<T> a = makeList<T>({{0, 0}, {1, 1}, {2, 2}});
  const Vertices<T> b = makeList<T>({{5, 0}, {1, 6}, {2, 9}});
  const CurveStack<T> d = a.deformations(b);
  EXPECT_TRUE(d.isOpen());
  ASSERT_EQ(d.getHeight(), 3);
  EXPECT_EQ(walk(d.level(1)), (Points<T>{{1, 1}, {1, 6}}));
  // Shapes with different vertex counts raise SizeError.
  expectError<SizeError>(
      [&] {
        a.deformations(makeList<T>({{0, 0}}));
      },
      "CurveStack<T> Shape<T>::deformations(const Shape<T>&) const",
      "Space or size mismatch between shapes");
}

TYPED_TEST(FloatingCurveStack, ResamplesSquaresIntoAGrid) {
  using T = TypeParam;
  // Level 1 starts at corner (4, 4): the alignment turns it back.
  const CurveStack<T> stack =
      makeCurveStack<T>({square<T>(0), square<T>(1, 2), square<T>(2)}, false);
  // The target mesh starts open. resample gives it the stack's closed flag.
  QuadMesh<T> mesh(3, 3, 8, 0, 0, true);
  stack.resample(mesh);
  EXPECT_FALSE(mesh.isOpen());
  // Each square's perimeter of 16 is split into 8 steps of 2, giving corners and midpoints. Level
  // 1 started at (4, 4) but comes out starting at (0, 0), aligned with level 0.
  for (int k = 0; k < 3; ++k) {
    const T z = static_cast<T>(k);
    expectNear(
        walk(mesh.level(k)),
        Points<T>{
            {0, 0, z}, {2, 0, z}, {4, 0, z}, {4, 2, z}, {4, 4, z}, {2, 4, z}, {0, 4, z}, {0, 2, z}},
        1e-12);
  }
  // resamplingError returns one value per level. Each is near 0 here because every sample lies on
  // its square.
  const Vector<T> errors = stack.resamplingError(mesh);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(errors[i]), 0, 1e-6);

  // One level receives the last contour, two the first and the last.
  const std::unique_ptr<QuadMesh<T>> one = stack.resample(1, 4);
  EXPECT_EQ(walk(*one), square<T>(2));
  const std::unique_ptr<QuadMesh<T>> two = stack.resample(2, 4);
  EXPECT_EQ(walk(two->level(0)), square<T>(0));
  EXPECT_EQ(two->getSpace(), 3);

  QuadMesh<T> untouched(3, 2, 0, 0, 0, false);
  // An empty stack and a width-0 target both report "The shape is empty". The failed call leaves
  // untouched closed.
  expectErrors({{"no level", [&] { CurveStack<T>().resample(mesh); }, typeid(UsageError),
                 "void CurveStack<T>::resample(QuadMesh<T>&) const", "The shape is empty"},
                {"width 0", [&] { stack.resample(untouched); }, typeid(UsageError),
                 "void CurveStack<T>::resample(QuadMesh<T>&) const", "The shape is empty"}});
  EXPECT_FALSE(untouched.isOpen());
}

TYPED_TEST(FloatingCurveStack, OpenLevelsAreNotTurned) {
  using T = TypeParam;
  // The reversed polyline scores best turned by 2, which would fold the
  // surface; an open row keeps its order.
  const CurveStack<T> stack = makeCurveStack<T>(
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 1}}},
      true);
  // findMatch scores the reversed row best when turned by 2. resample still copies that open row
  // in its given order.
  Vertices<T> reversed = makeList<T>({{3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 1}});
  EXPECT_EQ(reversed.findMatch(makeList<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})), 2);
  const std::unique_ptr<QuadMesh<T>> mesh = stack.resample(2, 4);
  EXPECT_TRUE(mesh->isOpen());
  expectNear(walk(mesh->level(1)), Points<T>{{3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 1}}, 1e-12);
}

TYPED_TEST(FloatingCurveStack, ReslicingFindsEveryPlane) {
  using T = TypeParam;
  // Listed by decreasing z, the columns fall: the carried search alone
  // would leave vertices unwritten.
  const CurveStack<T> falling =
      makeCurveStack<T>({square<T>(2), square<T>(1), square<T>(0)}, false);
  // The levels sit at z 2, 1, 0. interpolate re-slices the mesh at each stack level's plane and
  // reproduces the mesh itself, so resamplingError is near 0 at every level.
  const std::unique_ptr<QuadMesh<T>> mesh = falling.resample(3, 8);
  const std::unique_ptr<QuadMesh<T>> sliced = falling.interpolate(*mesh);
  EXPECT_EQ(sliced->getHeight(), 3);
  EXPECT_EQ(sliced->getWidth(), 8);
  EXPECT_EQ(walk(*sliced), walk(*mesh));
  const Vector<T> errors = falling.resamplingError(*mesh);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(errors[i]), 0, 1e-6);

  // A plane the columns never reach takes the nearer column end.
  const CurveStack<T> beyond = makeCurveStack<T>({square<T>(-3), square<T>(9)}, false);
  const std::unique_ptr<QuadMesh<T>> ends = beyond.interpolate(*mesh);
  EXPECT_EQ(walk(ends->level(0)), walk(mesh->level(2)));
  EXPECT_EQ(walk(ends->level(1)), walk(mesh->level(0)));
  // A one-level mesh gives its level; an empty one no vertex.
  const std::unique_ptr<QuadMesh<T>> flat = falling.resample(1, 4);
  EXPECT_EQ(walk(falling.interpolate(*flat)->level(1)), walk(*flat));
  EXPECT_EQ(falling.interpolate(QuadMesh<T>())->getSize(), 0);
  // On an empty stack, resamplingError fails inside KDTree<T>::setShape.
  expectError<UsageError>([&] { CurveStack<T>().resamplingError(*mesh); },
                          "void KDTree<T>::setShape(Shape<T>&)", "The shape is empty");
}

TEST(IntCurveStack, RefusesToResample) {
  // Integer stacks refuse resample and interpolate, the latter from Edge<int>::intersects.
  // resamplingError throws a TypeError with an empty location.
  const CurveStack<int> stack = makeCurveStack<int>({square<int>(0), square<int>(1)}, false);
  QuadMesh<int> mesh(3, 2, 4, 0, 0, false);
  EXPECT_THROW(stack.resample(mesh), TypeError);
  expectError<TypeError>([&] { stack.interpolate(mesh); }, "int Edge<int>::intersects(...)",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { stack.resamplingError(mesh); }, "", "Undocumented type error");
}

TYPED_TEST(FloatingCurveStack, OptimalResamplingMeetsTheBound) {
  using T = TypeParam;
  const CurveStack<T> cylinder = cylinderStack<T>(10, 20, 5, 40);
  unsigned int height = 0;
  unsigned int width = 0;
  const T bound = T(0.5);
  // optimalResampling writes the chosen height and width into its out-parameters and returns the
  // error. That error is within the bound and equals the largest per-level error of a fresh
  // resample at that size.
  const T error = cylinder.optimalResampling(bound, height, width);
  EXPECT_LE(error, bound);
  EXPECT_GE(height, 2u);
  EXPECT_GT(width, 3u);
  EXPECT_EQ(
      cylinder
          .resamplingError(*cylinder.resample(static_cast<int>(height), static_cast<int>(width)))
          .max(),
      error);

  // Contours of three vertices met at once: width 3, the measured error.
  const CurveStack<T> triangles = makeCurveStack<T>(
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}, false);
  // width is reset before the call. Triangle contours come back with width 3.
  width = 0;
  const T small = triangles.optimalResampling(T(1), height, width);
  EXPECT_EQ(width, 3u);
  EXPECT_LE(small, T(1));

  // Zero, negative and NaN bounds are each refused with UsageError.
  for (const T wrong : {T(0), T(-1), std::numeric_limits<T>::quiet_NaN()})
    expectError<UsageError>(
        [&] { cylinder.optimalResampling(wrong, height, width); },
        "T CurveStack<T>::optimalResampling(T, unsigned int&, unsigned int&) const",
        "Error bound must be positive");
}

}  // namespace
