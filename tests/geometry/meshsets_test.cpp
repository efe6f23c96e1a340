// Quad meshes in shape sets (matching, the mean set, the set as one stack)
// and the shape interpolation that builds the caps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/shapeinterpolation.h"
#include "meshtesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class MeshSets : public ::testing::Test {};
TYPED_TEST_SUITE(MeshSets, FloatingElementTypes);

// A closed 2 x 8 mesh of circles of radius r about (cx, 0), starting at
// angle `phase`.
template <class T>
QuadMesh<T>* circles(double r, double cx, double phase) {
  // Builds two 8-point circle levels, at z = 0 and z = 1, as a closed stack, resamples them to a 2
  // x 8 quad mesh and returns a new heap copy through a raw pointer, which the tests pass to a
  // set's addShape.
  return new QuadMesh<T>(
      *makeCurveStack<T>(
           {circlePoints<T>(8, r, 0, cx, 0, phase), circlePoints<T>(8, r, 1, cx, 0, phase)}, false)
           .resample(2, 8));
}

TYPED_TEST(MeshSets, MatchSurfacesTurnsClosedMeshesOnly) {
  using T = TypeParam;
  // One vertex spacing of the 8-vertex circles, 45 degrees, so a phase of k steps moves each
  // vertex k places around the circle.
  const double step = 2 * kPi / 8;
  ShapeSet<T> reference;
  reference.addShape(circles<T>(2, 0, 0), true);
  reference.addShape(circles<T>(2, 0, 0), true);
  reference.addShape(nullptr, false);
  ShapeSet<T> moving;
  // Same circle as the reference, but starting 3 vertices on.
  moving.addShape(circles<T>(2, 0, 3 * step), true);  // starts 3 vertices on
  QuadMesh<T>* const open = circles<T>(2, 0, step);
  open->setOpen(true);
  moving.addShape(open, false);
  moving.addShape(circles<T>(2, 0, step), false);  // partner missing
  // Entry 0 is turned by 5 places so that 3 + 5 = 8 steps, one full turn, brings its first vertex
  // back to the reference's start; the open entry 1 and entry 2, whose reference is null, are left
  // alone with 0.
  EXPECT_EQ(elements(moving.matchSurfaces(reference)), (std::vector<int>{5, 0, 0}));
  // After the turn, vertex 0 of entry 0 is back at angle 0 on the radius-2 circle, x = 2.
  EXPECT_NEAR(static_cast<double>((*dynamic_cast<QuadMesh<T>*>(moving[0]))[0][0][0]), 2, 1e-5);
  // A one-entry reference against the three-entry moving set must be refused.
  ShapeSet<T> shorter;
  shorter.addShape(reference[0], true);
  expectError<SizeError>([&] { moving.matchSurfaces(shorter); },
                         "Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet&)",
                         "The other set has fewer entries than this set");
  reference.clear();
  moving.clear();
}

// Entry 0 averages circles centred at x = 0 and x = 4 and keeps the first set's name and flag;
// entry 1 has only a mesh in the second set, so that mesh and its flag are kept; entry 2 is null
// in both sets and is not a reference, although the first set flagged it.
TYPED_TEST(MeshSets, ComputeMeanAveragesEachEntry) {
  using T = TypeParam;
  ShapeSet<T> first;
  first.setName("one");
  QuadMesh<T>* const a = circles<T>(2, 0, 0);
  a->setName("cell");
  first.addShape(a, true);
  first.addShape(nullptr, false);
  first.addShape(nullptr, true);
  ShapeSet<T> second;
  QuadMesh<T>* const b = circles<T>(2, 4, 0);
  b->setName("other name");
  second.addShape(b, false);
  QuadMesh<T>* const only = circles<T>(1, 0, 0);
  only->setName("nucleus");
  second.addShape(only, true);
  second.addShape(nullptr, false);
  ShapeSet<T> mean = ShapeSet<T>::computeMean({&first, &second});
  // The mean is named "mean" whatever the inputs are called, even for an empty list.
  EXPECT_EQ(mean.getName(), "mean");
  ASSERT_EQ(mean.getSize(), 3);
  EXPECT_EQ(mean[0]->getName(), "cell");
  EXPECT_TRUE(mean.isReference(0));
  // The centre of gravity's x is (0 + 4) / 2 = 2.
  EXPECT_NEAR(static_cast<double>(mean[0]->cog()[0]), 2, 1e-5);
  EXPECT_EQ(mean[1]->getName(), "nucleus");
  EXPECT_TRUE(mean.isReference(1));
  EXPECT_EQ(mean[2], nullptr);
  EXPECT_FALSE(mean.isReference(2));
  mean.clear();
  const ShapeSet<T> none = ShapeSet<T>::computeMean({});
  EXPECT_EQ(none.getName(), "mean");
  EXPECT_EQ(none.getSize(), 0);

  // A mean failing at entry 1 leaves no mesh of entry 0 behind (the leak
  // sanitizer checks).
  ShapeSet<T> lower;
  lower.addShape(circles<T>(2, 0, 0), true);
  lower.addShape(circles<T>(2, 0, 0), true);
  ShapeSet<T> taller;
  taller.addShape(circles<T>(2, 0, 0), true);
  // A mesh of height 3 against the height-2 circle of entry 1, so entry 0 averages without trouble
  // before entry 1 fails.
  taller.addShape(new QuadMesh<T>(3, 3, 8, 0, 0, false), true);
  try {
    ShapeSet<T>::computeMean({&lower, &taller});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getWhat(), "Incompatible mesh heights");
  }
  ShapeSet<T> empty;
  // The three-entry first set against an empty one gives a SizeError rather than a partial mean.
  expectError<SizeError>(
      [&] {
        ShapeSet<T>::computeMean({&first, &empty});
      },
      "static ShapeSet<T> ShapeSet<T>::computeMean(...)",
      "The other set has fewer entries than this set");
  first.clear();
  second.clear();
  lower.clear();
  taller.clear();
}

// The stack has the mesh's 2 levels followed by 10 begin-cap levels and 10 end-cap levels, so
// index 2 is the first begin-cap level and index 21 the last end-cap level.
TYPED_TEST(MeshSets, AsVertexStackListsTheCapsAfterTheMesh) {
  using T = TypeParam;
  std::unique_ptr<QuadMesh<T>> mesh(circles<T>(2, 0, 0));
  mesh->buildCaps();
  ShapeSet<T> set;
  set.addShape(mesh.get(), true);
  const VertexStack<T> stack = set.asVertexStack();
  ASSERT_EQ(stack.getHeight(), 2 + 10 + 10);
  EXPECT_EQ(walk(stack[2]), walk(mesh->getBeginCap()->level(0)));
  EXPECT_EQ(walk(stack[21]), walk(mesh->getEndCap()->level(9)));
}

// The step t mixes source and target vertex by vertex; at t = 0.5, (0,0) and (4,4) give (2,2),
// (2,0) and (6,4) give (4,2), and (2,2) and (6,8) give (4,5).
TYPED_TEST(MeshSets, Interpolation) {
  using T = TypeParam;
  const Curve<T> source = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}}, false);
  const Curve<T> target = makeCurve<T>({{4, 4}, {6, 4}, {6, 8}}, false);
  ShapeInterpolation<T> interpolation;
  Curve<T> out = makeCurve<T>({{9, 9}}, true);
  const char* const where = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";
  // Applying before source and target are set is a ProgramError.
  expectError<ProgramError>([&] { interpolation.apply(T(0.5), out); }, where,
                            "Missing source and/or target shape");
  interpolation.setSourceShape(source);
  interpolation.setTargetShape(target);
  for (const T wrong : {T(-0.1), T(1.5)})
    expectError<UsageError>([&] { interpolation.apply(wrong, out); }, where,
                            "Interpolation step out of [0-1] range");
  // The refused steps of -0.1 and 1.5 leave the output curve as it was.
  EXPECT_EQ(walk(out), (Points<T>{{9, 9}}));
  interpolation.apply(T(0.5), out);
  EXPECT_EQ(walk(out), (Points<T>{{2, 2}, {4, 2}, {4, 5}}));
  // The result is closed like the source, although the output curve was made open.
  EXPECT_FALSE(out.isOpen());
  EXPECT_NE(out.getServer(), source.getServer());
  interpolation.apply(T(1), out);
  EXPECT_EQ(walk(out), walk(target));
  EXPECT_NE(out.getServer(), target.getServer());
  // A NaN step passes the range check and yields the source.
  interpolation.apply(std::numeric_limits<T>::quiet_NaN(), out);
  EXPECT_EQ(walk(out), walk(source));
  // A one-vertex target is shorter than the three-vertex source and is refused.
  const Curve<T> shorter = makeCurve<T>({{4, 4}}, false);
  interpolation.setTargetShape(shorter);
  expectError<SizeError>([&] { interpolation.apply(T(0.5), out); }, where,
                         "The target shape has fewer vertices than the source");
}

}  // namespace
