// ShapeTransform<T>: shapes with their extension shapes and sets through
// the point map, with progress, and the count of Jacobian errors.
#include "statistics/shapetransform.h"

#include <gtest/gtest.h>

#include "foundation/valueerror.h"
#include "geometry/shape.h"
#include "statisticstesting.h"
#include "support/expecterror.h"

namespace {

// x += 1; invalid where x < 0; refuses x = 99.
class Shift : public ShapeTransform<double> {
 public:
  using ShapeTransform<double>::apply;
  // Throws before changing anything, so a point at x = 99 keeps its coordinates.
  void apply(Vector<double>& point) const override {
    if (point[0] == 99) throwError<ValueError>("Shift", "99");
    point[0] += 1;
  }
  bool isValidAt(const Vector<double>& point) const override { return point[0] >= 0; }
};

// The null entry is skipped but still counted, giving three progress steps. The non-reference
// shape b is moved too.
TEST(ShapeTransform, SetsReportEveryEntryAndSkipNulls) {
  Vertices<double> a = pointList<double>({{0, 0}, {-5, 1}});
  Vertices<double> b = pointList<double>({{2, 2}});
  ShapeSet<double> set;
  set.addShape(&a, true);
  set.addShape(nullptr, true);
  set.addShape(&b, false);
  Shift shift;
  ProgressLog log;
  shift.addMonitor(log);
  shift.apply(set);
  expectRowsNear(coordinates(a), {{1, 0}, {-4, 1}}, 0);
  expectRowsNear(coordinates(b), {{3, 2}}, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/3", "2/3", "3/3", "finished "}));

  log.lines.clear();
  // After the shift only (-4, 1) has x below 0, so one error. Counting reports the same progress
  // as moving.
  EXPECT_EQ(shift.jacobianErrors(set), 1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/3", "2/3", "3/3", "finished "}));

  log.lines.clear();
  ShapeSet<double> empty;
  shift.apply(empty);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "finished "}));
}

// A host whose extension set holds two shapes, as a mesh holds its caps.
TEST(ShapeTransform, ExtensionShapesFollowWithNestedNotices) {
  Vertices<double> host = pointList<double>({{0, 0}});
  Vertices<double> begin = pointList<double>({{-3, 0}});
  Vertices<double> end = pointList<double>({{5, 0}});
  host.getExtensions()->addShape(&begin, false);
  host.getExtensions()->addShape(&end, false);
  ShapeSet<double> set;
  set.addShape(&host, true);
  Shift shift;
  ProgressLog log;
  shift.addMonitor(log);
  shift.apply(set);
  expectRowsNear(coordinates(host), {{1, 0}}, 0);
  expectRowsNear(coordinates(begin), {{-2, 0}}, 0);
  expectRowsNear(coordinates(end), {{6, 0}}, 0);
  // The extension set reports its own started/progress/finished inside the host set's notices,
  // before the host set's 1/1.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "started ", "1/2", "2/2", "finished ",
                                                 "1/1", "finished "}));
  // After the shift, begin sits at x = -2, so the one error comes from an extension point; host
  // (1) and end (6) are valid.
  EXPECT_EQ(shift.jacobianErrors(host), 1);
}

// A list that names one server vertex twice moves it once; the Jacobian
// count counts positions.
TEST(ShapeTransform, AVertexNamedTwiceMovesOnce) {
  Vertices<double> list = pointList<double>({{-1, 0}});
  // setSize(2, false) leaves the second position naming the same vertex as the first.
  list.setSize(2, false);
  Shift shift;
  shift.apply(list);
  expectRowsNear(coordinates(list), {{0, 0}, {0, 0}}, 0);
  list[0][0] = -2;
  // Setting one position to -2 changes the shared vertex, so both positions count.
  EXPECT_EQ(shift.jacobianErrors(list), 2);
}

TEST(ShapeTransform, AFailingPointStopsTheSetWithoutFinishing) {
  Vertices<double> a = pointList<double>({{1, 0}});
  Vertices<double> b = pointList<double>({{99, 0}, {4, 0}});
  ShapeSet<double> set;
  set.addShape(&a, true);
  set.addShape(&b, true);
  Shift shift;
  ProgressLog log;
  shift.addMonitor(log);
  // a is already shifted to 2 when b's first point throws. The log stops at 1/2 with no finished
  // notice.
  expectErrorWhat<ValueError>([&] { shift.apply(set); }, "99");
  expectRowsNear(coordinates(a), {{2, 0}}, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"started ", "1/2"}));
}

TEST(ShapeTransform, TheBaseIsValidEverywhere) {
  class Identity : public ShapeTransform<float> {
   public:
    using ShapeTransform<float>::apply;
    // Only apply is overridden, so isValidAt is the base's: it holds even at ±1e30, and no
    // Jacobian error is counted.
    void apply(Vector<float>&) const override {}
  } identity;
  Vertices<float> points = pointList<float>({{-1e30, 0, 0}, {1e30, 0, 0}});
  EXPECT_TRUE(identity.isValidAt(points[0]));
  EXPECT_EQ(identity.jacobianErrors(points), 0);
}

}  // namespace
