// The group registrations: the pairwise registration error of a group, and
// the global and target registrations with their records and progress.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/sizeerror.h"
#include "geometry/shape.h"
#include "statistics/shapesetgroupregistration.h"
#include "statisticstesting.h"
#include "support/expecterror.h"

namespace {

// Set s holds two reference shapes of one vertex, at (s, 0, 0) and (0, 10 s,
// 0), and a carried shape; distances between sets i < j are j - i and
// 10 (j - i).
struct ErrorSets {
  ErrorSets() {
    for (int s = 0; s < 3; ++s) {
      first.push_back(pointList<double>({{double(s), 0, 0}}));
      second.push_back(pointList<double>({{0, 10.0 * s, 0}}));
      carried.push_back(pointList<double>({{100, 100, 100}}));
    }
    for (int s = 0; s < 3; ++s) {
      sets[s].addShape(&first[s], true);
      sets[s].addShape(&carried[s], false);
      sets[s].addShape(&second[s], true);
    }
  }
  std::vector<Vertices<double>> first;
  std::vector<Vertices<double>> second;
  std::vector<Vertices<double>> carried;
  ShapeSet<double> sets[3];
};

TEST(ShapeSetGroupRegistration, ErrorType1PairsTheSetsInOrder) {
  ErrorSets data;
  ShapeSetGroup<double> group;
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group).getSize(), 0);
  group.addShapeSet(data.sets[0]);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group).getSize(), 0);
  group.addShapeSet(data.sets[1]);
  group.addShapeSet(data.sets[2]);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group),
            (Vector<double>{1, 10, 2, 20, 1, 10}));

  ShapeSetGroup<double> twins;
  twins.addShapeSet(data.sets[1]);
  ShapeSet<double> copy;
  Vertices<double> a = pointList<double>({{1, 0, 0}});
  Vertices<double> b = pointList<double>({{0, 10, 0}});
  copy.addShape(&a, true);
  copy.addShape(&b, true);
  twins.addShapeSet(copy);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(twins), (Vector<double>{0, 0}));
}

TEST(ShapeSetGroupRegistration, ALaterSetWithFewerReferencesIsRefused) {
  ErrorSets data;
  ShapeSet<double> lone;
  lone.addShape(&data.first[2], true);
  ShapeSetGroup<double> group;
  group.addShapeSet(data.sets[0]);
  group.addShapeSet(lone);
  expectErrorWhat<SizeError>([&] { ShapeSetGroupRegistration<double>::errorType1(group); },
                             "The other set has fewer entries than this set");
}

}  // namespace
