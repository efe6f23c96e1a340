// LocalFrame<T>: which shapes keep plain coordinates, and the exact way into
// the frame and back for those that do not.
#include "statistics/localframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "meshbuilders.h"
#include "statisticstesting.h"
#include "support/typelists.h"

namespace {

template <class T>
class Frame : public ::testing::Test {};
TYPED_TEST_SUITE(Frame, FloatingElementTypes);

// A cloud of spread up to 10 about `centre`.
Rows cloudAbout(const std::vector<double>& centre, unsigned seed) {
  Rows rows = uniformRows(40, static_cast<int>(centre.size()), -10, 10, seed);
  for (auto& row : rows)
    for (std::size_t k = 0; k < row.size(); ++k) row[k] += centre[k];
  return rows;
}

// Shapes within 64 times their spread of the origin, and degenerate ones,
// keep plain coordinates; farther ones enter a frame where they lie within
// a few spreads of the origin, and leave it bit for bit as they were.
TYPED_TEST(Frame, OnlyFarShapesMoveAndTheyComeBackExactly) {
  using T = TypeParam;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    Rows rows;
    bool plain;
  } cases[] = {
      {"at the origin", cloudAbout({0, 0, 0}, 1), true},
      {"a few sizes out", cloudAbout({300, -200, 45}, 2), true},
      {"far", cloudAbout({30000, 30000, 30000}, 3), false},
      {"far below", cloudAbout({-30000, -29000, -3000}, 4), false},
      {"far along one axis", cloudAbout({0, 3000, 0}, 5), false},
      {"far in the plane", cloudAbout({3000, -3000}, 6), false},
      {"a single far vertex", {{30000, 30000, 30000}}, true},
      {"no vertex", {}, true},
      {"a coordinate that is not finite", {{30000, 30000, 30000}, {30001, inf, 30000}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vertices<T> points = pointList<T>(c.rows);
    const detail::LocalFrame<T> frame({&points});
    EXPECT_EQ(frame.isPlain(), c.plain);
    const Rows before = coordinates(points);
    ShapeSet<T> set;
    set.addShape(&points, true);
    frame.enter(set);
    if (c.plain) {
      EXPECT_EQ(coordinates(points), before);
    } else {
      // |x - o| <= s + E < 9 s, s = 10 the spread and E < 8 s the grid of o.
      for (const auto& row : coordinates(points))
        for (const double x : row) EXPECT_LT(std::fabs(x), 90);
    }
    frame.leave(set);
    EXPECT_EQ(coordinates(points), before);
  }
}

// A vertex of another size leaves the frame plain, and entering leaves it
// alone.
TEST(LocalFrame, AVertexOfAnotherSizeKeepsThePlainFrame) {
  Vertices<float> points = pointList<float>(cloudAbout({30000, 30000, 30000}, 7));
  points.append(Vector<float>{30000, 30000});
  const detail::LocalFrame<float> frame({&points});
  EXPECT_TRUE(frame.isPlain());
  Vertices<float> others = pointList<float>(cloudAbout({30000, 30000, 30000}, 8));
  const detail::LocalFrame<float> far({&others});
  ASSERT_FALSE(far.isPlain());
  ShapeSet<float> set;
  set.addShape(&points, true);
  far.enter(set);
  EXPECT_EQ(points[points.getSize() - 1], (Vector<float>{30000, 30000}));
  far.leave(set);
}

// A copy taken into a far frame is a shape of its own without extension
// shapes: a mesh's caps, which nothing that fits, matches or measures the
// copy reads, are left out. Its levels are x - o bit for bit, and the mesh
// it was taken from, caps included, stays as it was. A set's copy keeps its
// nulls and flags.
TYPED_TEST(Frame, CopiesLeaveTheExtensionShapesOut) {
  using T = TypeParam;
  QuadMesh<T> mesh = tube<T>(6, 12, 10.0);
  mesh.translate(Vector<T>{30000, -30000, 30000});
  mesh.buildCaps();
  ASSERT_TRUE(mesh.hasExtensions());
  const detail::LocalFrame<T> frame({&mesh});
  ASSERT_FALSE(frame.isPlain());
  const Vector<T>& o = frame.getOrigin();
  const Rows levels = coordinates(mesh);
  const Rows beginCap = coordinates(*mesh.getBeginCap());
  const Rows endCap = coordinates(*mesh.getEndCap());

  ShapeSet<T> set;
  set.addShape(nullptr, true);
  set.addShape(&mesh, false);
  const std::unique_ptr<Shape<T>> single = frame.copyIn(mesh);
  const detail::OwnedShapeSet<T> copies = frame.copyIn(set);
  ASSERT_EQ(copies->getSize(), 2);
  EXPECT_EQ((*copies)[0], nullptr);
  EXPECT_TRUE(copies->isReference(0));
  EXPECT_FALSE(copies->isReference(1));
  for (const Shape<T>* copy : {single.get(), (*copies)[1]}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->hasExtensions());
    const auto* copiedMesh = dynamic_cast<const QuadMesh<T>*>(copy);
    ASSERT_NE(copiedMesh, nullptr);
    EXPECT_FALSE(copiedMesh->hasBeginCap());
    EXPECT_FALSE(copiedMesh->hasEndCap());
    ConstVertexIterator<T> in(*copy);
    for (ConstVertexIterator<T> it(mesh); it.current() != nullptr; it++, in++) {
      ASSERT_NE(in.current(), nullptr);
      for (int k = 0; k < 3; ++k) EXPECT_EQ((*in.current())[k], (*it.current())[k] - o[k]);
    }
    EXPECT_EQ(in.current(), nullptr);
  }
  EXPECT_EQ(coordinates(mesh), levels);
  EXPECT_EQ(coordinates(*mesh.getBeginCap()), beginCap);
  EXPECT_EQ(coordinates(*mesh.getEndCap()), endCap);
}

}  // namespace
