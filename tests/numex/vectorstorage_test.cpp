/*
 * Checks how vectors own, share and convert their storage. An empty vector has no array, and
 * copies own a new array. setSize, assignment and swap keep or exchange arrays where the sizes
 * allow, and moves hand an owned array to the target, leaving an empty vector behind. Borrowed
 * (shallow) vectors point into outside storage: they are written through, never resized, swapped
 * element by element, and copied rather than moved. Invalid sizes are refused before any change,
 * epsilon exists only for bool and the real types, and toType refuses values that int cannot hold.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "numex/borrowedvector.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class VectorStorage : public ::testing::Test {};
TYPED_TEST_SUITE(VectorStorage, RepresentativeVectorTypes);

template <class T>
class VectorEpsilon : public ::testing::Test {};
TYPED_TEST_SUITE(VectorEpsilon, VectorElementTypes);

TYPED_TEST(VectorStorage, EmptyVectorsHaveNoArray) {
  const Vector<TypeParam> empty;
  const Vector<TypeParam> zero(0u);
  // Default construction and a size of zero both give size 0, a null array and an owning vector.
  for (const auto* v : {&empty, &zero}) {
    EXPECT_EQ(v->getSize(), 0);
    EXPECT_EQ(v->data(), nullptr);
    EXPECT_FALSE(v->isShallow());
  }
  const Vector<TypeParam> copy(empty);
  EXPECT_EQ(copy.getSize(), 0);
  // Copying an empty vector allocates nothing.
  EXPECT_EQ(copy.data(), nullptr);
}

TYPED_TEST(VectorStorage, CopyOwnsItsArray) {
  Vector<TypeParam> source{1, 0, 1};
  Vector<TypeParam> copy(source);
  EXPECT_NE(copy.data(), source.data());
  copy[1] = TypeParam(1);
  // Writing to the copy must not reach the source.
  EXPECT_EQ(source[1], TypeParam(0));
  EXPECT_EQ(elements(copy), (std::vector<TypeParam>{1, 1, 1}));
}

TYPED_TEST(VectorStorage, SetSizeKeepsElementsOnlyForTheSameSize) {
  Vector<TypeParam> v{1, 0, 1};
  const TypeParam* array = v.data();
  v.setSize(3);
  // Setting the current size keeps the same array and its elements.
  EXPECT_EQ(v.data(), array);
  EXPECT_EQ(elements(v), (std::vector<TypeParam>{1, 0, 1}));
  // A different size gives size 5; the contents are not checked.
  v.setSize(5);
  EXPECT_EQ(v.getSize(), 5);
  v.setSize(0);
  // Size 0 leaves the null array of an empty vector.
  EXPECT_EQ(v.data(), nullptr);
}

TYPED_TEST(VectorStorage, AssignmentReusesAnArrayOfTheSameSize) {
  Vector<TypeParam> target(3u);
  const TypeParam* array = target.data();
  const Vector<TypeParam> source{0, 1, 1};
  target = source;
  // Assignment from an equal-sized vector copies into the existing array.
  EXPECT_EQ(target.data(), array);
  EXPECT_EQ(elements(target), elements(source));
  // Self-assignment must leave the elements unchanged.
  target = target;
  EXPECT_EQ(elements(target), elements(source));
  // A source of a different size resizes the target to one element.
  target = Vector<TypeParam>{1};
  EXPECT_EQ(elements(target), (std::vector<TypeParam>{1}));
}

TYPED_TEST(VectorStorage, SwapOfOwningVectorsExchangesArrays) {
  Vector<TypeParam> a{1, 1};
  Vector<TypeParam> b{0};
  const TypeParam* arrayA = a.data();
  const TypeParam* arrayB = b.data();
  // Two owning vectors trade arrays and sizes without copying elements.
  a.swap(b);
  EXPECT_EQ(a.data(), arrayB);
  EXPECT_EQ(b.data(), arrayA);
  EXPECT_EQ(a.getSize(), 1);
  EXPECT_EQ(b.getSize(), 2);
}

TYPED_TEST(VectorStorage, ShallowVectorsNeverResizeAndSwapElementWise) {
  TypeParam array[2] = {TypeParam(1), TypeParam(0)};
  BorrowedVector<TypeParam> borrowed(array, 2);
  Vector<TypeParam>& shallow = borrowed;
  EXPECT_TRUE(shallow.isShallow());

  // Resizing a borrowed vector is refused. An assignment of another size reports the refusal
  // through setSize.
  expectError<UsageError>([&] { shallow.setSize(3); }, "void Vector<T>::setSize(const int)",
                          "This is a shallow vector (cannot be resized)");
  expectError<UsageError>([&] { shallow = Vector<TypeParam>(1u); },
                          "void Vector<T>::setSize(const int)",
                          "This is a shallow vector (cannot be resized)");
  Vector<TypeParam> three(3u);
  // A swap between sizes 2 and 3 with a shallow side is refused, and the borrowed vector keeps its
  // size and storage.
  expectError<UsageError>([&] { shallow.swap(three); }, "void Vector<T>::swap(Vector&)",
                          "Vector size differ and at least one of them is shallow");
  EXPECT_EQ(shallow.getSize(), 2);
  EXPECT_EQ(shallow.data(), array);

  Vector<TypeParam> owner{0, 1};
  const TypeParam* ownerArray = owner.data();
  // With equal sizes and one shallow side, the swap exchanges elements: each keeps its array, and
  // {0, 1} and {1, 0} trade contents.
  owner.swap(shallow);
  EXPECT_EQ(owner.data(), ownerArray);
  EXPECT_EQ(shallow.data(), array);
  EXPECT_EQ(array[0], TypeParam(0));
  EXPECT_EQ(array[1], TypeParam(1));
  EXPECT_EQ(elements(owner), (std::vector<TypeParam>{1, 0}));

  // An assignment of the same size writes into the borrowed array, and the vector stays shallow.
  shallow = Vector<TypeParam>{1, 1};
  EXPECT_EQ(array[0], TypeParam(1));
  EXPECT_TRUE(shallow.isShallow());
  // A copy of a shallow vector owns a new array.
  const Vector<TypeParam> copy(shallow);
  EXPECT_FALSE(copy.isShallow());
  EXPECT_NE(copy.data(), array);
}

TYPED_TEST(VectorStorage, MovesTakeTheArrayAndLeaveAnEmptyVector) {
  using T = TypeParam;
  Vector<T> source{1, 0, 1};
  const T* array = source.data();
  // Move construction takes the array, leaving the source with size 0 and no array.
  Vector<T> constructed(std::move(source));
  EXPECT_EQ(constructed.data(), array);
  EXPECT_EQ(source.getSize(), 0);
  EXPECT_EQ(source.data(), nullptr);

  Vector<T> assigned{0, 0};
  // Move assignment takes {1, 0, 1} with its array and empties the source.
  assigned = std::move(constructed);
  EXPECT_EQ(assigned.data(), array);
  EXPECT_EQ(elements(assigned), (std::vector<T>{1, 0, 1}));
  EXPECT_EQ(constructed.getSize(), 0);
  EXPECT_EQ(constructed.data(), nullptr);
  // The moved-from vector is an ordinary empty vector.
  constructed.setSize(2);
  constructed.fill(T(1));
  EXPECT_EQ(elements(constructed), (std::vector<T>{1, 1}));
  assigned = std::move(assigned);
  // A self-move keeps the array in place.
  EXPECT_EQ(assigned.data(), array);
}

TYPED_TEST(VectorStorage, MovesWithABorrowedVectorCopy) {
  using T = TypeParam;
  T storage[2] = {T(0), T(0)};
  BorrowedVector<T> borrowed(storage, 2);
  Vector<T>& shallow = borrowed;
  Vector<T> owner{1, 1};
  const T* ownerArray = owner.data();
  // A borrowed target cannot take another array, so the move copies into its storage.
  shallow = std::move(owner);
  EXPECT_EQ(shallow.data(), storage);
  EXPECT_EQ(storage[0], T(1));
  EXPECT_EQ(owner.data(), ownerArray) << "a borrowed target copies, the source keeps its array";

  // Moving from a borrowed vector copies its elements into a new array; the borrowed one keeps
  // pointing at storage.
  Vector<T> target(std::move(shallow));
  EXPECT_NE(target.data(), storage);
  EXPECT_EQ(elements(target), (std::vector<T>{1, 1}));
  Vector<T> other{0, 1, 0};
  other = std::move(shallow);
  EXPECT_EQ(elements(other), (std::vector<T>{1, 1}));
  EXPECT_EQ(shallow.data(), storage) << "a borrowed source keeps its storage";
}

TYPED_TEST(VectorStorage, InvalidCountsRaiseBeforeAllocating) {
  // 1u << 31 is 2^31, one past INT_MAX for a 32-bit int, and must be refused before anything is
  // allocated.
  expectError<SizeError>([] { Vector<TypeParam> v(1u << 31); },
                         "Vector<T>::Vector(const unsigned int)", "Invalid vector size");
  Vector<TypeParam> v(2u);
  expectError<SizeError>([&] { v.setSize(-1); }, "void Vector<T>::setSize(const int)",
                         "Invalid vector size");
  // The refused setSize(-1) leaves the size at 2.
  EXPECT_EQ(v.getSize(), 2);
}

TYPED_TEST(VectorEpsilon, IsTheToleranceOrRefused) {
  using T = TypeParam;
  // bool gives true, the three real types give fixed tolerances, and every other type is refused
  // with its name.
  if constexpr (std::is_same_v<T, bool>) {
    EXPECT_TRUE(Vector<T>::epsilon());
  } else if constexpr (std::is_same_v<T, float>) {
    EXPECT_EQ(Vector<T>::epsilon(), 1e-6f);
  } else if constexpr (std::is_same_v<T, double>) {
    EXPECT_EQ(Vector<T>::epsilon(), 1e-15);
  } else if constexpr (std::is_same_v<T, long double>) {
    // The double 1e-18 widened, which differs from the long double nearest 1e-18.
    EXPECT_EQ(Vector<T>::epsilon(), static_cast<long double>(1e-18));
    EXPECT_NE(Vector<T>::epsilon(), 1e-18L);
  } else {
    const std::string type = elementTypeName<T>();
    expectError<TypeError>([] { Vector<T>::epsilon(); }, type + " Vector<" + type + ">::epsilon()",
                           "Method not available for type '" + type + "'");
  }
}

TEST(VectorConversion, TruncatesTowardZeroToIntAndRoundsBetweenReals) {
  // Conversion to int truncates toward zero: 1.7 gives 1, -1.7 gives -1 and 2.5 gives 2.
  EXPECT_EQ(elements(Vector<double>{1.7, -1.7, 2.5}.toType<int>()), (std::vector<int>{1, -1, 2}));
  // -2147483648.9 truncates to -2147483648, which is INT_MIN, so it is accepted.
  EXPECT_EQ(elements(Vector<long double>{-2147483648.9L}.toType<int>()),
            (std::vector<int>{INT_MIN}));
  // 16777217 = 2^24 + 1 has no float representation and becomes 16777216.
  EXPECT_EQ(elements(Vector<int>{16777217}.toType<float>()), (std::vector<float>{16777216.0f}));
  EXPECT_EQ(elements(Vector<float>{0.1f}.toType<double>()),
            (std::vector<double>{static_cast<double>(0.1f)}));
  const Vector<double> empty;
  // Converting an empty vector gives an empty vector.
  EXPECT_EQ(empty.toType<float>().getSize(), 0);
}

TEST(VectorConversion, RefusesValuesThatIntCannotHold) {
  const char* where = "Vector<int> Vector<T>::toType() const";
  const char* what = "Value out of range for type 'int'";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN is refused even when it follows the valid value 1.7.
  expectError<RangeError>([&] { Vector<double>{1.7, nan}.toType<int>(); }, where, what);
  expectError<RangeError>([&] { Vector<double>{3e9}.toType<int>(); }, where, what);
  // 2147483648.0f is 2^31, one past INT_MAX, and -2147483649 would truncate to one below INT_MIN.
  expectError<RangeError>([&] { Vector<float>{2147483648.0f}.toType<int>(); }, where, what);
  expectError<RangeError>([&] { Vector<long double>{-2147483649.0L}.toType<int>(); }, where, what);
}

}  // namespace
