// The reconstruction maps: where each section's pixels land in the world
// frame, and the 3-D shapes of items.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/programerror.h"
#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "stack/stackreconstruction.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// Pixel (x, y) of section i in the world frame.
template <class T>
Vector<T> world(const StackReconstruction<T>& r, int i, double x, double y) {
  // Applies row i of the maps as an affine transform, x' = m0·x + m1·y + m2 and y' = m3·x + m4·y +
  // m5, and takes z from the section's entry in the z map.
  const Vector<T>& m = r.getMaps()[i];
  return Vector<T>{T(m[0] * x + m[1] * y + m[2]), T(m[3] * x + m[4] * y + m[5]), r.getZMap()[i]};
}

template <class T>
void expectNear(const Vector<T>& actual, const Vector<T>& expected, double tolerance) {
  // Sizes must match before the loop indexes both vectors; the streamed k names the failing
  // component.
  ASSERT_EQ(actual.getSize(), expected.getSize());
  for (int k = 0; k < actual.getSize(); ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << k;
}

template <class T>
class ReconstructionTest : public ::testing::Test {
 protected:
  TempDir dir;
  // A 100 by 50 image written into the temporary folder and shared by every section a test
  // appends.
  ImageSourceFile source = imageSource(dir / "s.tif", 100, 50);
  Stack stack;
};

using Precisions = ::testing::Types<float, double>;
// Each test runs once with float and once with double maps.
TYPED_TEST_SUITE(ReconstructionTest, Precisions);

TYPED_TEST(ReconstructionTest, OneSectionAboutItsCentre) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source, 2.0f, 3.0f).setAbsolutePosition(5.0f);
  const StackReconstruction<T> r(this->stack);
  EXPECT_EQ(r.getMaps().getSize1(), 1);
  EXPECT_EQ(r.getMaps().getSize2(), 6);
  // With pixel size 2 by 3 the row is {2, 0, -100, 0, -3, 75}: pixel (0, 0) lands at (-2·50, 3·25)
  // = (-100, 75), the y axis is flipped, and z is the absolute position 5.
  EXPECT_EQ(world(r, 0, 0, 0), (Vector<T>{-100, 75, 5}));
  EXPECT_EQ(world(r, 0, 100, 50), (Vector<T>{100, -75, 5}));
  // The image centre (50, 25) maps to the world origin.
  EXPECT_EQ(world(r, 0, 50, 25), (Vector<T>{0, 0, 5}));
}

TYPED_TEST(ReconstructionTest, RotationTurnsClockwise) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source, 2.0f, 3.0f);
  Registration quarter;
  quarter.setRotationAngle(90.0f);
  appendSlice(this->stack, &this->source, 2.0f, 3.0f).setRegistration(quarter);
  const StackReconstruction<T> r(this->stack);
  const Vector<T>& row = r.getMaps()[1];
  // A 90 degree rotation swaps the axes, giving x' = -3·y and y' = -2·x plus offsets, which the
  // test reads back from the row rather than fixing.
  expectNear(row, Vector<T>{0, -3, row[2], -2, 0, row[5]}, 1e-6);
  // The centre stays put; a point right of it goes down.
  expectNear(world(r, 1, 50, 25), Vector<T>{0, 0, 0}, 1e-4);
  // Solving for the centre gives offsets 75 and 100, so (60, 25) maps to x = -75 + 75 = 0 and y =
  // -120 + 100 = -20.
  expectNear(world(r, 1, 60, 25), Vector<T>{0, -20, 0}, 1e-4);
}

TYPED_TEST(ReconstructionTest, ShiftsInWorldUnits) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source, 0.5f, 0.5f);
  Registration right;
  right.setHorShift(10);
  appendSlice(this->stack, &this->source, 0.5f, 0.5f).setRegistration(right);
  Registration down;
  down.setVerShift(10);
  appendSlice(this->stack, &this->source, 0.5f, 0.5f).setRegistration(down);
  const StackReconstruction<T> r(this->stack);
  const Vector<T> p0 = world(r, 0, 7, 9);
  // At pixel size 0.5, a horizontal shift of 10 pixels moves the section by 5 world units along x.
  EXPECT_EQ(world(r, 1, 7, 9)[0] - p0[0], T(5));
  EXPECT_EQ(world(r, 1, 7, 9)[1] - p0[1], T(0));
  // The third section keeps the second's x shift of 5, so shifts add up along the stack.
  EXPECT_EQ(world(r, 2, 7, 9)[0] - p0[0], T(5));
  // A vertical shift of 10 moves the section 5 units in negative y, because image y points down.
  EXPECT_EQ(world(r, 2, 7, 9)[1] - p0[1], T(-5));
}

TYPED_TEST(ReconstructionTest, ShiftsTurnWithEarlierRotations) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source);
  Registration quarter;
  quarter.setRotationAngle(90.0f);
  appendSlice(this->stack, &this->source).setRegistration(quarter);
  Registration right;
  right.setHorShift(10);
  appendSlice(this->stack, &this->source).setRegistration(right);
  const StackReconstruction<T> r(this->stack);
  const Vector<T> before = world(r, 1, 30, 40);
  const Vector<T> after = world(r, 2, 30, 40);
  // After the second section's quarter turn, the third section's horizontal shift of 10 moves
  // points by -10 in world y and not along x.
  EXPECT_NEAR(after[0] - before[0], 0, 1e-4);
  EXPECT_NEAR(after[1] - before[1], -10, 1e-4);
}

TYPED_TEST(ReconstructionTest, DepthsAndImageSizes) {
  using T = TypeParam;
  const ImageSourceFile small = imageSource(this->dir / "small.tif", 10, 20);
  this->stack.setDefaultSliceSpacing(1.5f);
  appendSlice(this->stack, &this->source);
  // The map uses the image's own pixel grid, not its display size.
  appendSlice(this->stack, &small, 1.0f, 4.0f);
  appendSlice(this->stack, &this->source).setAbsolutePosition(-2.0f);
  appendSlice(this->stack, &this->source);
  const StackReconstruction<T> r(this->stack);
  // A section without a position sits one spacing of 1.5 after the one before it (0, then 1.5);
  // the absolute -2 resets the depth, and the next section follows at -2 + 1.5 = -0.5.
  EXPECT_EQ(r.getZMap(), (Vector<T>{0, 1.5, -2, -0.5}));
  EXPECT_EQ(world(r, 1, 5, 10), (Vector<T>{0, 0, 1.5}));
  // The 10 by 20 image is centred at (5, 10), so pixel (0, 0) maps to (-1·5, 4·10) = (-5, 40).
  EXPECT_EQ(world(r, 1, 0, 0), (Vector<T>{-5, 40, 1.5}));
}

TYPED_TEST(ReconstructionTest, ItemsBecomeShapesOfTheirGeometry) {
  using T = TypeParam;
  StackSlice& slice = appendSlice(this->stack, &this->source, 2.0f, 3.0f);
  slice.setAbsolutePosition(5.0f);
  const Pixels pixels{{0, 0}, {100, 50}, {50, 25}};
  const ModelItem& contour = addItem(appendModel(this->stack, MPrimitive::Polygon), slice, pixels);
  const ModelItem& line = addItem(appendModel(this->stack, MPrimitive::Polyline), slice, pixels);
  const ModelItem& points = addItem(appendModel(this->stack, MPrimitive::Polypoint), slice, pixels);
  const StackReconstruction<T> r(this->stack);

  // Polygon items become closed three-dimensional curves, with each pixel mapped as in world.
  const std::unique_ptr<Vertices<T>> closed = r.apply(contour);
  const auto* closedCurve = dynamic_cast<const Curve<T>*>(closed.get());
  ASSERT_NE(closedCurve, nullptr);
  EXPECT_TRUE(closedCurve->isClosed());
  ASSERT_EQ(closed->getNumVertices(), 3);
  EXPECT_EQ(closed->getSpace(), 3);
  EXPECT_EQ((*closed)[0], (Vector<T>{-100, 75, 5}));
  EXPECT_EQ((*closed)[1], (Vector<T>{100, -75, 5}));
  EXPECT_EQ((*closed)[2], (Vector<T>{0, 0, 5}));

  const std::unique_ptr<Vertices<T>> open = r.apply(line);
  ASSERT_NE(dynamic_cast<const Curve<T>*>(open.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<const Curve<T>&>(*open).isOpen());
  // Polylines become open curves, while polypoints become plain vertices that are not curves at
  // all.
  const std::unique_ptr<Vertices<T>> set = r.apply(points);
  EXPECT_EQ(dynamic_cast<const Curve<T>*>(set.get()), nullptr);
  EXPECT_EQ(set->getNumVertices(), 3);
  EXPECT_EQ((*set)[2], (Vector<T>{0, 0, 5}));
}

TYPED_TEST(ReconstructionTest, ModelsBecomeStacksInSectionOrder) {
  using T = TypeParam;
  this->stack.setDefaultSliceSpacing(2.0f);
  StackSlice& first = appendSlice(this->stack, &this->source);
  StackSlice& second = appendSlice(this->stack, &this->source);
  Model& cells = appendModel(this->stack, MPrimitive::Polygon);
  Model& spots = appendModel(this->stack, MPrimitive::Polypoint);
  // Added to the model out of section order.
  addItem(cells, second, Pixels{{0, 0}, {1, 0}, {1, 1}});
  addItem(spots, second, Pixels{{7, 7}});
  addItem(cells, first, Pixels{{2, 2}, {3, 2}, {3, 3}, {2, 3}});
  addItem(cells, second, Pixels{{5, 5}, {6, 5}, {6, 6}});
  addItem(spots, first, Pixels{{4, 4}, {5, 5}});
  const StackReconstruction<T> r(this->stack);

  const std::unique_ptr<VertexStack<T>> contours = r.apply(cells);
  const auto* curves = dynamic_cast<const CurveStack<T>*>(contours.get());
  ASSERT_NE(curves, nullptr);
  EXPECT_FALSE(curves->isOpen());
  ASSERT_EQ(contours->getHeight(), 3);
  // Levels follow section order, not insertion order: the first section's four-vertex contour
  // comes first, then the second section's two items in the order they were added.
  EXPECT_EQ((*contours)[0].getNumVertices(), 4);
  EXPECT_EQ((*contours)[1].getNumVertices(), 3);
  EXPECT_EQ((*contours)[2][0], world(r, 1, 5, 5));
  // Both levels from the second section share its depth.
  EXPECT_EQ((*contours)[1][0][2], (*contours)[2][0][2]);
  // One store of the result's own for every level.
  for (int l = 0; l < 3; ++l) EXPECT_EQ((*contours)[l].getServer(), contours->getServer());
  // The count of 4 matches the three levels plus the stack itself holding the store.
  EXPECT_EQ(contours->getServer()->getRefs(), 4);

  const std::unique_ptr<VertexStack<T>> points = r.apply(spots);
  EXPECT_EQ(dynamic_cast<const CurveStack<T>*>(points.get()), nullptr);
  ASSERT_EQ(points->getHeight(), 2);
  // The point stack has one level per section with items, again in section order.
  EXPECT_EQ((*points)[0][1], world(r, 0, 5, 5));
  EXPECT_EQ((*points)[1][0], world(r, 1, 7, 7));

  Model& lines = appendModel(this->stack, MPrimitive::Polyline);
  const std::unique_ptr<VertexStack<T>> none = r.apply(lines);
  // A model with no items still yields a stack of its kind, here an open curve stack with no
  // levels.
  EXPECT_EQ(none->getHeight(), 0);
  EXPECT_TRUE(dynamic_cast<const CurveStack<T>&>(*none).isOpen());
}

TYPED_TEST(ReconstructionTest, ItemOfAnotherStackIsReportedOnce) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source);
  Stack other;
  StackSlice& elsewhere = appendSlice(other, &this->source);
  const ModelItem& stranger =
      addItem(appendModel(other, MPrimitive::Polygon), elsewhere, Pixels{{1, 1}, {2, 2}});
  const StackReconstruction<T> r(this->stack);
  // Captures standard error so the one-line warning can be compared exactly.
  CoutCapture captured(std::cerr);
  const std::unique_ptr<Vertices<T>> shape = r.apply(stranger);
  EXPECT_EQ(captured.text(), "invalid stack/item pair in StackReconstruction (ignored)\n");
  // The foreign item is not mapped; the result is an empty curve that keeps the polygon kind.
  EXPECT_EQ(shape->getNumVertices(), 0);
  EXPECT_NE(dynamic_cast<const Curve<T>*>(shape.get()), nullptr);
}

TYPED_TEST(ReconstructionTest, SectionWithoutImageSource) {
  using T = TypeParam;
  appendSlice(this->stack, &this->source, 2.0f, 3.0f);
  appendSlice(this->stack);
  appendSlice(this->stack, &this->source);
  StackReconstruction<T> r;
  EXPECT_EQ(r.getMaps().getSize1(), 0);
  // setStack throws on reaching the second section, which has no image source.
  expectError<ProgramError>([&] { r.setStack(this->stack); },
                            "const ImageSource& Slice::getImageSource() const",
                            "This slice has no image source");
  // The maps were sized for all three sections before the throw, and the first row is filled,
  // while the third stays all zero, so filling stopped at the failing section.
  EXPECT_EQ(r.getMaps().getSize1(), 3);
  EXPECT_EQ(world(r, 0, 50, 25), (Vector<T>{0, 0, 0}));
  EXPECT_EQ(r.getMaps()[2], (Vector<T>{0, 0, 0, 0, 0, 0}));
}

TYPED_TEST(ReconstructionTest, EmptyStack) {
  using T = TypeParam;
  const StackReconstruction<T> r(this->stack);
  EXPECT_EQ(r.getMaps().getSize1(), 0);
  // A stack with no sections gives empty maps and an empty z map, without error.
  EXPECT_EQ(r.getZMap().getSize(), 0);
}

}  // namespace
