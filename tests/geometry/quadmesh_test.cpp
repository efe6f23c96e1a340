// QuadMesh<T>: the width rule, caps, sums, matching, means, variance,
// colour meshes, caps into the grid and the conversion into triangles.
#include "geometry/quadmesh.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "foundation/fileformaterror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "geometry/colormap.h"
#include "meshtesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class FloatingQuadMesh : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingQuadMesh, FloatingElementTypes);

// Runs over RepresentativeShapeTypes rather than only the floating types, for behaviour that needs
// no floating arithmetic.
template <class T>
class AnyQuadMesh : public ::testing::Test {};
TYPED_TEST_SUITE(AnyQuadMesh, RepresentativeShapeTypes);

// A closed mesh of `levels` counter-clockwise unit squares at z = 0, 1, ...
template <class T>
QuadMesh<T> squares(int levels, T side = T(1)) {
  // The arguments are dimension 3, `levels` levels and width 4. The final false makes the mesh
  // closed; WidthRule checks that true gives OpenQuadMesh.
  QuadMesh<T> mesh(3, levels, 4, 0, 0, false);
  const T corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  for (int i = 0; i < levels; ++i)
    for (int j = 0; j < 4; ++j) mesh[i][j] = Vector<T>{corners[j][0], corners[j][1], T(i)};
  return mesh;
}

// The mesh of Part-style squares (0,0)-(4,4) resampled to 3 x 8.
template <class T>
QuadMesh<T> squares8() {
  std::vector<Points<T>> levels;
  for (int z = 0; z < 3; ++z)
    levels.push_back({{0, 0, T(z)}, {4, 0, T(z)}, {4, 4, T(z)}, {0, 4, T(z)}});
  // resample yields 3 levels of 8 vertices each. The returned pointer is dereferenced, so the mesh
  // is returned by value.
  return *makeCurveStack<T>(levels, false).resample(3, 8);
}

// The 256-cell colour map whose tables map every index to itself.
Colormap identityColormap() {
  // 256 cells is the smallest colour map that buildVertexColors accepts; see ColourMeshes.
  Colormap identity(256);
  identity.makeGrayscale();
  return identity;
}

// The 1 x 3 matrix (0, 5, 10).
template <class T>
Matrix<T> ramp() {
  // In the floating case these three values map to colour indices 0, 127 and 255.
  Matrix<T> values(1u, 3u);
  values(0, 0) = 0;
  values(0, 1) = 5;
  values(0, 2) = 10;
  return values;
}

// Whether the extension set lists exactly these shapes, in this order.
template <class T>
void expectExtensions(const Shape<T>& shape, const std::vector<const Shape<T>*>& expected) {
  const ShapeSet<T>& set = *shape.getExtensions();
  // The size is asserted before the loop, so a mismatch never indexes past either list.
  ASSERT_EQ(set.getSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < set.getSize(); ++i) {
    EXPECT_EQ(set[i], expected[i]);
    // Every listed extension must be a non-reference entry.
    EXPECT_FALSE(set.isReference(i));
  }
}

TYPED_TEST(AnyQuadMesh, WidthRule) {
  using T = TypeParam;
  // The third level has three vertices while the others have two, so construction must refuse the
  // stack.
  const CurveStack<T> uneven = makeCurveStack<T>(
      {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}}, {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}}}, true);
  expectError<SizeError>([&] { QuadMesh<T>{uneven}; },
                         "QuadMesh<T>::QuadMesh(const Curvestack<T>&)",
                         "Curve size is not constant along the curve stack");
  // Width is the common vertex count of the curves: three here, 0 for an empty mesh.
  EXPECT_EQ(QuadMesh<T>(makeCurveStack<T>({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}, true)).getWidth(),
            3);
  EXPECT_EQ(QuadMesh<T>().getWidth(), 0);
  EXPECT_EQ(squares<T>(3).getWidth(), 4);
  EXPECT_EQ(squares<T>(1).getShapeType(), ShapeType::ClosedQuadMesh);
  QuadMesh<T> open(3, 2, 2, 0, 0, true);
  EXPECT_EQ(open.getShapeType(), ShapeType::OpenQuadMesh);

  // Reading: code 5 is open, any other closed; uneven levels are refused.
  std::istringstream openBody("# 5\n# 1\n# 2\n\n\n# 1\n1\n\n\n# 1\n2\n");
  QuadMesh<T> read;
  EXPECT_EQ(read.read(openBody), 5);
  EXPECT_TRUE(read.isOpen());
  // The same layout, except that the last level has a different size from the first, so read
  // throws FileFormatError.
  std::istringstream unevenBody("# 4\n# 1\n# 2\n\n\n# 1\n1\n\n\n# 2\n2 3\n");
  expectError<FileFormatError>([&] { read.read(unevenBody); }, "int QuadMesh<T>::read(istream&)",
                               "Curve size is not constant along the curve stack");
  EXPECT_EQ(read.getHeight(), 2);
}

TYPED_TEST(FloatingQuadMesh, CapsShrinkTheEndLevelsToTheirCentre) {
  using T = TypeParam;
  // Two closed unit squares, at z = 5 and z = 6.
  QuadMesh<T> mesh(3, 2, 4, 0, 0, false);
  const Points<T> square = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
  for (int j = 0; j < 4; ++j) {
    mesh[0][j] = vec(square[j]);
    mesh[1][j] = Vector<T>{square[j][0], square[j][1], T(6)};
  }
  // Each cap is a 10-level mesh that shrinks an end level towards its centre. Level 0 is the end
  // level itself. At level 9 the corner offsets of 0.5 shrink to 0.005. The shrink is not linear:
  // level 5 keeps 0.67 of the offset (0.335).
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasBeginCap());
  const QuadMesh<T>& cap = *mesh.getBeginCap();
  EXPECT_EQ(cap.getHeight(), 10);
  EXPECT_EQ(cap.getWidth(), 4);
  EXPECT_FALSE(cap.isOpen());
  EXPECT_EQ(walk(cap.level(0)), square);
  expectNear(walk(cap.level(9)),
             Points<T>{{0.495, 0.495, 5}, {0.505, 0.495, 5}, {0.505, 0.505, 5}, {0.495, 0.505, 5}});
  expectNear(walk(cap.level(5)),
             Points<T>{{0.165, 0.165, 5}, {0.835, 0.165, 5}, {0.835, 0.835, 5}, {0.165, 0.835, 5}},
             2e-5);
  EXPECT_EQ(walk(mesh.getEndCap()->level(0))[0], (std::vector<T>{0, 0, 6}));
  // The caps stand on storage of their own.
  EXPECT_NE(cap.level(0).getServer(), mesh.getServer());
  EXPECT_EQ(cap.level(0).getServer(), cap.level(9).getServer());

  // Building again replaces; the set always lists the current caps.
  mesh.buildCaps();
  expectExtensions<T>(mesh, {mesh.getBeginCap(), mesh.getEndCap()});
  // Division reaches the caps through the extension set.
  mesh /= T(2);
  EXPECT_EQ(walk(mesh.getBeginCap()->level(0))[1], (std::vector<T>{0.5, 0, 2.5}));
  mesh.destroyCaps();
  expectExtensions<T>(mesh, {});
  // destroyEndCap is expected not to throw when no end cap is left.
  mesh.destroyEndCap();

  QuadMesh<T> open(3, 2, 4, 0, 0, true);
  // An open mesh gets no caps.
  open.buildCaps();
  EXPECT_FALSE(open.hasBeginCap());
  // A mesh with no levels refuses to build a begin cap.
  expectError<SizeError>([] { QuadMesh<T>().buildBeginCap(); }, "void QuadMesh<T>::buildBeginCap()",
                         "This mesh contains no contour");
}

TYPED_TEST(FloatingQuadMesh, AFailedCapKeepsTheOldOne) {
  using T = TypeParam;
  QuadMesh<T> mesh = squares<T>(2);
  mesh.buildCaps();
  const QuadMesh<T>* const old = mesh.getBeginCap();
  // Level 0 emptied behind the mesh's back: its centre cannot be found.
  mesh.VertexStack<T>::operator[](0).setSize(0, true);
  // The error comes from cog on the emptied level, raised while the new cap is being made.
  expectError<SizeError>([&] { mesh.buildBeginCap(); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
  // The failed rebuild leaves the old begin cap in place and still listed in the extensions.
  EXPECT_EQ(mesh.getBeginCap(), old);
  expectExtensions<T>(mesh, {old, mesh.getEndCap()});
}

TEST(IntQuadMesh, CannotBuildCapsOrTriangles) {
  QuadMesh<int> mesh = squares<int>(2);
  // For int, buildBeginCap reaches buildCap and throws TypeError; no cap and no extension are
  // added.
  expectError<TypeError>([&] { mesh.buildBeginCap(); },
                         "void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)",
                         "Method undefined for type 'int'");
  EXPECT_FALSE(mesh.hasBeginCap());
  expectExtensions<int>(mesh, {});
  // Triangle conversion is likewise refused for int.
  expectError<TypeError>([&] { mesh.toTriMesh(false); },
                         "TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const",
                         "Method undefined for type 'int'");
}

TYPED_TEST(FloatingQuadMesh, CopiesAndAssignmentCarryTheCaps) {
  using T = TypeParam;
  // The original is held on the heap, so that it can be destroyed while the copy lives on.
  auto mesh = std::make_unique<QuadMesh<T>>(squares<T>(3));
  mesh->buildCaps();
  mesh->setVertexColors(std::make_unique<QuadMesh<int>>(3, 3, 4, 0, 0, false));
  const QuadMesh<T> copy(*mesh);
  // Copy construction does not carry the vertex colours.
  EXPECT_FALSE(copy.hasVertexColors());
  ASSERT_TRUE(copy.hasBeginCap());
  // The copy's caps are separate objects, listed in the copy's own extension set.
  EXPECT_NE(copy.getBeginCap(), mesh->getBeginCap());
  expectExtensions<T>(copy, {copy.getBeginCap(), copy.getEndCap()});
  const Points<T> capLevel = walk(mesh->getEndCap()->level(4));
  // After the original is destroyed, the copy's cap still reads the same points, so it depends on
  // nothing the original owned.
  mesh.reset();
  EXPECT_EQ(walk(copy.getEndCap()->level(4)), capLevel);

  // Assignment takes the other's caps (here none) and keeps colours that
  // still fit.
  QuadMesh<T> target = copy;
  target.setVertexColors(std::make_unique<QuadMesh<int>>(3, 3, 4, 0, 0, false));
  // The source has no caps, so neither does the target. The 3 x 4 colours still fit a 3 x 4 mesh
  // and are kept; after a 2-level mesh is assigned, they no longer fit and are dropped.
  target = squares<T>(3);
  EXPECT_FALSE(target.hasBeginCap());
  expectExtensions<T>(target, {});
  EXPECT_TRUE(target.hasVertexColors());
  target = squares<T>(2);
  EXPECT_FALSE(target.hasVertexColors());
}

TYPED_TEST(FloatingQuadMesh, InsertionDropsTheStaleCap) {
  using T = TypeParam;
  const Curve<T> level = makeCurve<T>({{0, 0, 9}, {1, 0, 9}, {1, 1, 9}, {0, 1, 9}}, false);
  const Curve<T> narrow = makeCurve<T>({{0, 0, 9}, {1, 0, 9}, {1, 1, 9}}, false);
  const Curve<T> open = makeCurve<T>({{0, 0, 9}, {1, 0, 9}, {1, 1, 9}, {0, 1, 9}}, true);
  QuadMesh<T> mesh = squares<T>(3);
  mesh.buildCaps();
  // expectErrors runs each failing call, then the shared check, which confirms that the caps and
  // the height survived.
  expectErrors(
      {{"append", [&] { mesh.append(narrow); }, typeid(SizeError),
        "void QuadMesh<T>::append(const Curve<T>&)", "Incompatible curve size"},
       {"prepend", [&] { mesh.prepend(narrow); }, typeid(SizeError),
        "void QuadMesh<T>::prepend(const Curve<T>&)", "Incompatible curve size"},
       {"insert", [&] { mesh.insert(1, narrow); }, typeid(SizeError),
        "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)", "Incompatible curve size"},
       {"closure", [&] { mesh.append(open); }, typeid(TypeError), "void CurveStack<T>::insert(...)",
        "Closure mismatch"}},
      [&] {
        EXPECT_TRUE(mesh.hasBeginCap());
        EXPECT_TRUE(mesh.hasEndCap());
        EXPECT_EQ(mesh.getHeight(), 3);
      });
  // An interior insertion leaves both end levels as they were, so both caps stay.
  mesh.insert(1, level);
  EXPECT_TRUE(mesh.hasBeginCap() && mesh.hasEndCap());
  // Appending changes the last level, so the end cap is dropped and the begin cap kept.
  mesh.append(level);
  EXPECT_TRUE(mesh.hasBeginCap());
  EXPECT_FALSE(mesh.hasEndCap());
  mesh.buildEndCap();
  // Insertion at 0 or at getHeight() counts as a change of the first or the last level.
  mesh.insert(0, level);
  EXPECT_FALSE(mesh.hasBeginCap());
  mesh.insert(mesh.getHeight(), level);
  EXPECT_FALSE(mesh.hasEndCap());
  mesh.buildCaps();
  // Prepending drops only the begin cap, and the extension set shrinks to match.
  mesh.prepend(level);
  EXPECT_FALSE(mesh.hasBeginCap());
  EXPECT_TRUE(mesh.hasEndCap());
  expectExtensions<T>(mesh, {mesh.getEndCap()});
}

TYPED_TEST(FloatingQuadMesh, SumsCheckEverythingFirst) {
  using T = TypeParam;
  QuadMesh<T> a = squares<T>(3);
  a.buildCaps();
  QuadMesh<T> b = squares<T>(3, T(2));
  b.buildCaps();
  // Addition is vertex-wise, caps included. Level 1, vertex 2 becomes (1,1,1) + (2,2,1) = (3,3,2);
  // cap level 0, vertex 1 becomes (1,0,0) + (2,0,0) = (3,0,0).
  a += b;
  EXPECT_EQ(walk(a.level(1))[2], (std::vector<T>{3, 3, 2}));
  EXPECT_EQ(walk(a.getBeginCap()->level(0))[1], (std::vector<T>{3, 0, 0}));
  a -= b;
  EXPECT_EQ(walk(a.level(1))[2], (std::vector<T>{1, 1, 1}));

  // A wrong width fails at level 0 and changes nothing.
  const QuadMesh<T> wide(3, 3, 5, 0, 0, false);
  const Points<T> before = walk(a);
  try {
    a += wide;
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));
    EXPECT_EQ(e.getWhat(), "Shapes are not compatible for addition");
    const std::string calls = e.callStack();
    EXPECT_EQ(calls.substr(calls.rfind("void")), "void QuadMesh<T>::operator+=(const QuadMesh&)");
  }
  // The failed sum must leave every vertex of a unchanged.
  EXPECT_EQ(walk(a), before);
  expectError<SizeError>([&] { a -= squares<T>(2); },
                         "void QuadMesh<T>::operator-=(const QuadMesh&)",
                         "Incompatible mesh heights");
  // std::bad_cast shows that the right-hand shape is cast to a mesh by reference before it is
  // used.
  EXPECT_THROW(a += makeList<T>({{0, 0, 0}}), std::bad_cast);

  // A cap the other mesh lacks goes; one only the other has is not made.
  QuadMesh<T> plain = squares<T>(3);
  // a loses its caps because plain has none. Adding b to plain gives plain no caps either.
  a += plain;
  EXPECT_FALSE(a.hasBeginCap());
  expectExtensions<T>(a, {});
  plain += b;
  EXPECT_FALSE(plain.hasBeginCap());
}

TYPED_TEST(FloatingQuadMesh, MatchTurnsMeshCapsAndColours) {
  using T = TypeParam;
  const QuadMesh<T> b = squares8<T>();
  QuadMesh<T> a(b);
  a.detach();
  // setOrigin(6) renumbers each 8-vertex level.
  for (int i = 0; i < a.getHeight(); ++i) a[i].setOrigin(6);  // a's vertex j is b's j - 2
  a.buildCaps();
  auto colors = std::make_unique<QuadMesh<int>>(3, 3, 8, 0, 0, false);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 8; ++j) (*colors)[i][j] = Vector<int>{j, 0, 0};
  a.setVertexColors(std::move(colors));
  // This cap vertex sits at index 2 before the match; after the shift of 2 it is at index 0.
  const Vector<T> capVertex = a.getBeginCap()->level(3)[2];
  // findMatch gives the shift only, and a mesh matched against itself gives 0. match applies the
  // shift to the levels, the caps and the colours.
  EXPECT_EQ(a.findMatch(b), 2u);
  EXPECT_EQ(a.findMatch(a), 0u);
  EXPECT_EQ(a.match(b), 2u);
  EXPECT_EQ(walk(a), walk(b));
  EXPECT_EQ(a.getBeginCap()->level(3)[0], capVertex);
  // Colours stay on their vertices.
  EXPECT_EQ((*a.getVertexColors())[1][0][0], 2);

  QuadMesh<T> open(3, 3, 8, 0, 0, true);
  // A height mismatch gives SizeError and an open mesh gives TypeError; either way a stays as
  // matched.
  expectErrors(
      {{"height", [&] { a.findMatch(squares<T>(2)); }, typeid(SizeError),
        "unsigned int QuadMesh::findMatch(const QuadMesh&) const", "Incompatible mesh dimensions"},
       {"open", [&] { a.match(open); }, typeid(TypeError),
        "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const", "Cannot match open meshes"}},
      [&] { EXPECT_EQ(walk(a), walk(b)); });
  // Symmetric numbering: the smaller shift; width 1: 0.
  EXPECT_EQ(squares<T>(2).findMatch(squares<T>(2)), 0u);
  EXPECT_EQ(QuadMesh<T>(3, 2, 1, 0, 0, false).findMatch(QuadMesh<T>(3, 2, 1, 0, 0, false)), 0u);
}

TYPED_TEST(FloatingQuadMesh, MeansAndVariance) {
  using T = TypeParam;
  QuadMesh<T> a = squares<T>(2);
  a.buildCaps();
  // Translation moves a mesh's own vertices only: b's caps come after.
  QuadMesh<T> b = squares<T>(2);
  // b's caps are built after the translation, so they sit around x + 2 too.
  b.translate(Vector<T>{2, 0, 0});
  b.buildCaps();
  // The mean of one mesh equals it, but on a new server, and it keeps its caps.
  const std::unique_ptr<QuadMesh<T>> single = QuadMesh<T>::mean({&a});
  EXPECT_EQ(walk(*single), walk(a));
  EXPECT_NE(single->getServer(), a.getServer());
  EXPECT_TRUE(single->hasEndCap());
  // a sits at x and b at x + 2, so the mean is a shifted by 1; its cap coordinates also gain 1.
  const std::unique_ptr<QuadMesh<T>> m = QuadMesh<T>::mean({&a, &b});
  QuadMesh<T> expected(a);
  expected.detach();
  expected.translate(Vector<T>{1, 0, 0});
  EXPECT_EQ(walk(*m), walk(expected));
  EXPECT_EQ(walk(*m->getBeginCap())[5][0], walk(*a.getBeginCap())[5][0] + T(1));
  EXPECT_EQ(QuadMesh<T>::mean({})->getHeight(), 0);
  const QuadMesh<T> capless = squares<T>(2);
  // If any input lacks a cap, the mean has none.
  EXPECT_FALSE(QuadMesh<T>::mean({&a, &capless})->hasBeginCap());
  const QuadMesh<T> taller = squares8<T>();
  try {
    // A height mismatch anywhere in the list throws a plain Exception.
    QuadMesh<T>::mean({&a, &capless, &taller});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));
    EXPECT_EQ(e.getWhat(), "Incompatible mesh heights");
    const std::string calls = e.callStack();
    EXPECT_EQ(calls.substr(calls.rfind('[') + 4), "QuadMesh<T> QuadMesh<T>::mean(...)");
  }

  // The map has one entry per vertex (height x width). Each vertex lies at distance 1 from both a
  // and b, and the entry is (1 + 1) / 2 = 1, the squared distances averaged over the meshes.
  const Matrix<T> variance = QuadMesh<T>::varianceMap(*m, {&a, &b});
  EXPECT_EQ(variance.getSize1(), 2);
  EXPECT_EQ(variance.getSize2(), 4);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(variance(i, j), T(1));
  EXPECT_EQ(QuadMesh<T>::varianceMap(a, {&a, &a})(1, 3), T(0));
  const char* const where =
      "Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh<T>&, const std::vector<const "
      "QuadMesh<T>*>&)";
  const QuadMesh<T> flat(2, 2, 4, 0, 0, false);
  const QuadMesh<T> low = squares<T>(1);
  // The cases are an empty list, a mesh with fewer levels, and a mesh of another dimension (2).
  // The last two share one message.
  expectErrors({{"none", [&] { QuadMesh<T>::varianceMap(a, {}); }, typeid(SizeError), where,
                 "No mesh given"},
                {"height", [&] { QuadMesh<T>::varianceMap(a, {&low}); }, typeid(SizeError), where,
                 "Incompatible mesh dimensions"},
                {"space", [&] { QuadMesh<T>::varianceMap(a, {&flat}); }, typeid(SizeError), where,
                 "Incompatible mesh dimensions"}});
}

TYPED_TEST(AnyQuadMesh, ClosestPointMapNamesLevelAndPosition) {
  using T = TypeParam;
  const QuadMesh<T> mesh = squares<T>(2);
  QuadMesh<T> shifted(mesh);
  shifted.detach();
  shifted.translate(Vector<T>{0, 0, 1});
  // The map names, for each vertex, the level and position of its nearest vertex in the other
  // mesh. The shift is +1 in z: level 1 coincides with shifted level 0, and level 0 is closer to
  // it (1) than to shifted level 1 (2). The result is a closed int mesh of the same size.
  const QuadMesh<int> map = mesh.closestPointMap(shifted);
  EXPECT_EQ(map.getHeight(), 2);
  EXPECT_EQ(map.getWidth(), 4);
  EXPECT_FALSE(map.isOpen());
  // Level 1 of the mesh meets level 0 of the moved one; level 0 has it
  // nearest too.
  EXPECT_EQ(walk(map),
            (Points<int>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  // The CurveStack version yields the same pairs.
  const CurveStack<int> stackMap = mesh.CurveStack<T>::closestPointMap(shifted);
  EXPECT_EQ(walk(stackMap), walk(map));
}

TYPED_TEST(FloatingQuadMesh, ColourMeshes) {
  using T = TypeParam;
  const Colormap identity = identityColormap();
  Matrix<T> values = ramp<T>();
  const std::unique_ptr<QuadMesh<int>> colors = QuadMesh<T>::buildVertexColors(values, identity);
  EXPECT_FALSE(colors->isOpen());
  // The range 0 to 10 maps onto 0 to 255: 5 gives 127.5, truncated to 127. The identity map
  // repeats the index in all three channels.
  EXPECT_EQ(walk(*colors), (Points<int>{{0, 0, 0}, {127, 127, 127}, {255, 255, 255}}));
  // All values equal: index 0.
  values.fill(T(3));
  EXPECT_EQ(walk(*QuadMesh<T>::buildVertexColors(values, identity))[2],
            (std::vector<int>{0, 0, 0}));
  expectError<SizeError>(
      [&] { QuadMesh<T>::buildVertexColors(values, Colormap(16)); },
      "QuadMesh<int>* QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)",
      "Colormap has fewer than 256 cells");

  QuadMesh<T> mesh(3, 1, 3, 0, 0, false);
  EXPECT_FALSE(mesh.hasVertexColors());
  auto fitting = QuadMesh<T>::buildVertexColors(values, identity);
  const QuadMesh<int>* const kept = fitting.get();
  // setVertexColors takes ownership, and the stored pointer is the one handed in.
  mesh.setVertexColors(std::move(fitting));
  EXPECT_EQ(mesh.getVertexColors(), kept);
  auto wrong = std::make_unique<QuadMesh<int>>(3, 1, 4, 0, 0, false);
  expectError<SizeError>([&] { mesh.setVertexColors(std::move(wrong)); },
                         "void QuadMesh<T>::setVertexColors(...)",
                         "Incompatible color array dimensions");
  // The failing call leaves `wrong` still owning its mesh and the earlier colours in place.
  EXPECT_NE(wrong, nullptr);
  EXPECT_EQ(mesh.getVertexColors(), kept);
  // nullptr clears the colours.
  mesh.setVertexColors(nullptr);
  EXPECT_FALSE(mesh.hasVertexColors());
}

TEST(IntQuadMesh, ColourIndexIsAnIntegerQuotient) {
  // For int, the middle value gets index 0, not 127, so the quotient 5/10 is truncated before it
  // is scaled to 255.
  EXPECT_EQ(walk(*QuadMesh<int>::buildVertexColors(ramp<int>(), identityColormap())),
            (Points<int>{{0, 0, 0}, {0, 0, 0}, {255, 255, 255}}));
}

TYPED_TEST(FloatingQuadMesh, ExtendToCapsMakesRingsLevels) {
  using T = TypeParam;
  QuadMesh<T> mesh = squares<T>(3);
  mesh.buildCaps();
  const Points<T> innermost = walk(mesh.getBeginCap()->level(9));
  const Points<T> first = walk(mesh.level(0));
  // Each cap adds 9 levels, since cap level 0 duplicates the end level: 9 + 3 + 9 = 21. The begin
  // cap comes reversed, innermost first, so the first mesh level lands at 9 and the last at 11.
  // Level 20 is the end cap's innermost ring. The caps and their extensions are gone afterwards.
  mesh.extendToCaps();
  EXPECT_EQ(mesh.getHeight(), 21);
  EXPECT_EQ(walk(mesh.level(0)), innermost);
  EXPECT_EQ(walk(mesh.level(9)), first);
  EXPECT_EQ(walk(mesh.level(11))[0], (std::vector<T>{0, 0, 2}));
  expectNear(walk(mesh.level(20))[0], std::vector<T>{0.495, 0.495, 2});
  EXPECT_FALSE(mesh.hasBeginCap() || mesh.hasEndCap());
  expectExtensions<T>(mesh, {});
}

TYPED_TEST(FloatingQuadMesh, TriangulatesTheGrid) {
  using T = TypeParam;
  QuadMesh<T> open(3, 2, 3, 0, 0, true);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) open[i][j] = Vector<T>{T(j), T(0), T(i)};
  // Vertex index = level * width + position. Each quad between positions j and j+1 gives two
  // triangles, so two quads give four. The flag adds nothing to an open mesh.
  const std::unique_ptr<TriMesh<T>> tube = open.toTriMesh(false);
  EXPECT_EQ(tube->getSize(), 6);
  EXPECT_EQ(triangleList(*tube),
            (std::vector<std::array<int, 3>>{{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}}));
  EXPECT_EQ(triangleList(*open.toTriMesh(true)), triangleList(*tube));
  QuadMesh<T> closed(open);
  closed.setOpen(false);
  // Closing the mesh adds the quad that wraps from position 2 back to position 0.
  EXPECT_EQ(triangleList(*closed.toTriMesh(false)),
            (std::vector<std::array<int, 3>>{
                {0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}, {2, 0, 5}, {5, 0, 3}}));
  // One level has no quads, and an empty mesh has no vertices.
  EXPECT_EQ(squares<T>(1).toTriMesh(false)->getNumTriangles(), 0u);
  EXPECT_EQ(QuadMesh<T>().toTriMesh(true)->getSize(), 0);
  // The caps play no part without the flag.
  QuadMesh<T> capped = squares<T>(3);
  const std::vector<std::array<int, 3>> bare = triangleList(*capped.toTriMesh(false));
  capped.buildCaps();
  EXPECT_EQ(triangleList(*capped.toTriMesh(false)), bare);
  // 2 bands of 4 quads at 2 triangles each give 16 triangles. This is a tube with open ends, not a
  // closed surface.
  EXPECT_EQ(bare.size(), 16u);
  EXPECT_NE(closedSurfaceDefect(bare), "");
}

TYPED_TEST(FloatingQuadMesh, ClosedConversionIsAClosedSurface) {
  using T = TypeParam;
  const QuadMesh<T> mesh = squares8<T>();
  const std::unique_ptr<TriMesh<T>> surface = mesh.toTriMesh(true);
  // The flag adds caps, giving 3 mesh levels plus 2 x 9 cap levels, each with 8 vertices. The
  // enclosed box is 4 x 4 x 2 = 32, and no caps are left on the mesh itself.
  EXPECT_EQ(surface->getSize(), (3 + 18) * 8);
  EXPECT_EQ(closedSurfaceDefect(triangleList(*surface)), "");
  EXPECT_NEAR(static_cast<double>(surface->volume()), 32, 1e-4);
  EXPECT_FALSE(mesh.hasBeginCap());
  // Existing caps are used as they are.
  QuadMesh<T> capped(mesh);
  capped.buildCaps();
  // Caps that already exist give the same triangles as the caps the conversion made on the fly.
  EXPECT_EQ(triangleList(*capped.toTriMesh(true)), triangleList(*surface));
}

}  // namespace
