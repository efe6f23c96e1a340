// ShapeSetGroup<T> and ShapeSetCorrespondence<T>: the list of sets, the
// entry-wise mean, and the pairing record.
#include "statistics/shapesetgroup.h"

#include <gtest/gtest.h>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/shape.h"
#include "statistics/shapesetcorrespondence.h"
#include "statisticstesting.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

template <class T>
class Groups : public ::testing::Test {};
TYPED_TEST_SUITE(Groups, FloatingElementTypes);

// Removing a set that was never added leaves the count at 3. Removing a drops both of its entries,
// and b, compared by address, is left at index 0.
TEST(ShapeSetGroup, RemovingASetRemovesEveryOccurrence) {
  ShapeSet<double> a;
  ShapeSet<double> b;
  ShapeSet<double> stranger;
  ShapeSetGroup<double> group;
  group.addShapeSet(a);
  group.addShapeSet(b);
  group.addShapeSet(a);
  group.removeShapeSet(stranger);
  EXPECT_EQ(group.getNumShapeSets(), 3);
  group.removeShapeSet(a);
  ASSERT_EQ(group.getNumShapeSets(), 1);
  EXPECT_EQ(group[0], &b);
}

TYPED_TEST(Groups, AverageIsTheEntryWiseMeanWithCommonFlags) {
  using T = TypeParam;
  Vertices<T> a0 = pointList<T>({{0, 0, 0}, {2, 0, 0}});
  Vertices<T> a1 = pointList<T>({{1, 1, 1}});
  Vertices<T> b0 = pointList<T>({{2, 2, 2}, {4, 2, 0}});
  Vertices<T> b1 = pointList<T>({{3, 3, 3}});
  ShapeSet<T> a;
  a.addShape(&a0, true);
  a.addShape(&a1, true);
  ShapeSet<T> b;
  b.addShape(&b0, true);
  b.addShape(&b1, false);
  ShapeSetGroup<T> group;
  group.addShapeSet(a);
  group.addShapeSet(b);

  // Entry-wise means: (0,0,0) with (2,2,2) gives (1,1,1), and (2,0,0) with (4,2,0) gives (3,1,0).
  // Entry 1 is a reference in a but not in b, so the mean's flag there is false.
  ShapeSet<T> mean = group.average();
  ASSERT_EQ(mean.getSize(), 2);
  EXPECT_EQ(mean.getName(), "");
  EXPECT_TRUE(mean.isReference(0));
  EXPECT_FALSE(mean.isReference(1));
  expectRowsNear(coordinates(*mean[0]), {{1, 1, 1}, {3, 1, 0}}, 0);
  expectRowsNear(coordinates(*mean[1]), {{2, 2, 2}}, 0);
  mean.clear();
}

// The mean of a single set holds its own coordinates: changing the source vertex afterwards leaves
// the mean at (1, 2, 3).
TEST(ShapeSetGroup, AverageOfOneSetIsADetachedCopy) {
  Vertices<float> shape = pointList<float>({{1, 2, 3}});
  ShapeSet<float> set;
  set.addShape(&shape, false);
  ShapeSetGroup<float> group;
  group.addShapeSet(set);
  ShapeSet<float> mean = group.average();
  ASSERT_EQ(mean.getSize(), 1);
  EXPECT_FALSE(mean.isReference(0));
  shape[0][0] = 7;
  expectRowsNear(coordinates(*mean[0]), {{1, 2, 3}}, 0);
  mean.clear();
}

// A group with no set, and a group whose only set is empty, both average to an empty set.
TEST(ShapeSetGroup, AverageOfNothing) {
  ShapeSetGroup<double> group;
  EXPECT_EQ(group.average().getSize(), 0);
  ShapeSet<double> empty;
  group.addShapeSet(empty);
  EXPECT_EQ(group.average().getSize(), 0);
}

// A failed mean leaves nothing behind (the sanitiser build checks leaks).
TEST(ShapeSetGroup, AverageRefusesShortAndNullEntries) {
  Vertices<double> p = pointList<double>({{0, 0, 0}});
  Vertices<double> q = pointList<double>({{1, 0, 0}});
  ShapeSet<double> two;
  two.addShape(&p, true);
  two.addShape(&q, true);
  ShapeSet<double> one;
  one.addShape(&q, true);
  ShapeSet<double> withNull;
  withNull.addShape(&p, true);
  withNull.addShape(nullptr, true);
  // The second set has one entry where the first has two.
  ShapeSetGroup<double> shortGroup;
  shortGroup.addShapeSet(two);
  shortGroup.addShapeSet(one);
  ShapeSetGroup<double> nullGroup;
  nullGroup.addShapeSet(two);
  // The second entry of withNull is a null pointer.
  nullGroup.addShapeSet(withNull);
  expectErrors({
      {"short set", [&] { shortGroup.average(); }, typeid(SizeError),
       "ShapeSet<T> ShapeSetGroup<T>::average() const",
       "The other set has fewer entries than this set"},
      {"null entry", [&] { nullGroup.average(); }, typeid(UsageError), std::nullopt,
       "Null entry in shape set"},
  });
}

// A default record names set 0 twice and has an empty mapping and empty weights.
TEST(ShapeSetCorrespondence, DefaultsAndDeepCopies) {
  ShapeSetCorrespondence<float> record;
  EXPECT_EQ(record.getFirstShapeSet(), 0u);
  EXPECT_EQ(record.getSecondShapeSet(), 0u);
  EXPECT_TRUE(record.getMapping().empty());
  EXPECT_TRUE(record.getWeights().empty());

  record.setFirstShapeSet(2);
  record.setSecondShapeSet(5);
  record.setMapping({{Vector<unsigned int>{1, 2}}});
  record.setWeights({Vector<float>{0.5f}});
  // The copy is taken before the original's mapping and weights are cleared, and it still holds
  // them afterwards.
  ShapeSetCorrespondence<float> copy(record);
  record.setMapping({});
  record.setWeights({});
  EXPECT_EQ(copy.getFirstShapeSet(), 2u);
  EXPECT_EQ(copy.getSecondShapeSet(), 5u);
  ASSERT_EQ(copy.getMapping().size(), 1u);
  EXPECT_EQ(copy.getMapping()[0][0][1], 2u);
  ASSERT_EQ(copy.getWeights().size(), 1u);
  EXPECT_EQ(copy.getWeights()[0][0], 0.5f);
}

}  // namespace
