// ShapeSet<T>'s members that return shapes (asVertexStack, average), used
// with the set's header as the only header of the system. Compiled apart
// from the folder's other tests (see CMakeLists.txt), whose includes would
// hide a missing one.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/shapeset.h"

namespace {

TEST(ShapeSetHeader, StackOfTheEntriesAndTheirAverage) {
  VertexStack<double> a(2, 1, 2, 0, 0);
  a[0][0] = Vector<double>{0, 0};
  a[0][1] = Vector<double>{2, 2};
  VertexStack<double> b(2, 1, 2, 0, 0);
  b[0][0] = Vector<double>{2, 0};
  b[0][1] = Vector<double>{4, 2};
  ShapeSet<double> set;
  set.addShape(&a, true);
  set.addShape(&b, false);

  const VertexStack<double> levels = set.asVertexStack();
  ASSERT_EQ(levels.getHeight(), 2);
  EXPECT_EQ(levels[0][1], (Vector<double>{2, 2}));
  EXPECT_EQ(levels[1][0], (Vector<double>{2, 0}));

  const std::unique_ptr<Shape<double>> mean = set.average();
  const auto* const stack = dynamic_cast<const VertexStack<double>*>(mean.get());
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->getHeight(), 1);
  EXPECT_EQ((*stack)[0][0], (Vector<double>{1, 0}));
  EXPECT_EQ((*stack)[0][1], (Vector<double>{3, 2}));
}

}  // namespace
