/*
 * Checks how vectors copy a run of elements, paste one vector over part of another, and grow by
 * appending or prepending, over a list of representative element types. Copying and joining build
 * a fresh array. Paste writes into the existing array and raises a SizeError when the pasted
 * vector would run past the end. Borrowed (shallow) vectors can be pasted into and copied from.
 * Any append or prepend on them raises a UsageError and leaves their size and storage as they
 * were.
 */
#include <gtest/gtest.h>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class VectorJoining : public ::testing::Test {};
TYPED_TEST_SUITE(VectorJoining, RepresentativeVectorTypes);

TYPED_TEST(VectorJoining, CopyTakesARunIntoANewArray) {
  using T = TypeParam;
  const Vector<T> v{1, 0, 1, 1};
  // copy(first, last) takes an inclusive index range: copy(1, 1) yields the one element at index
  // 1, and copy(1, 3) the three at indices 1 to 3.
  EXPECT_EQ(elements(v.copy(1, 1)), (std::vector<T>{0}));
  EXPECT_EQ(elements(v.copy(1, 3)), (std::vector<T>{0, 1, 1}));
  const Vector<T> all = v.copy(0, 3);
  EXPECT_EQ(all, v);
  // An equal copy of the whole vector must still sit in its own array.
  EXPECT_NE(all.data(), v.data());
  // A range whose end lies before its start gives an empty vector rather than an error, as does
  // copy(0, -1) on an empty vector.
  EXPECT_EQ(v.copy(2, 1).getSize(), 0);
  EXPECT_EQ(Vector<T>().copy(0, -1).getSize(), 0);
}

TYPED_TEST(VectorJoining, PasteWritesInPlaceAndChecksTheUpperEnd) {
  using T = TypeParam;
  Vector<T> v{0, 0, 0, 0};
  const T* array = v.data();
  v.paste(2, Vector<T>{1, 1});
  EXPECT_EQ(elements(v), (std::vector<T>{0, 0, 1, 1}));
  // Pasting an empty vector at position 4, one past the last index, is accepted and must not
  // reallocate.
  v.paste(4, Vector<T>());
  EXPECT_EQ(v.data(), array);
  expectError<SizeError>(
      [&] {
        // Position 3 plus two elements would reach index 4 of a four-element vector, so this paste
        // is refused.
        v.paste(3, Vector<T>{1, 1});
      },
      "Vector Vector<T>::paste(...)", "Vector to large to be pasted at specified position");
  // Even an empty vector cannot be pasted beyond one past the end: position 5 exceeds size 4.
  expectError<SizeError>([&] { v.paste(5, Vector<T>()); }, "Vector Vector<T>::paste(...)",
                         "Vector to large to be pasted at specified position");
  // Neither refused paste changed any element.
  EXPECT_EQ(elements(v), (std::vector<T>{0, 0, 1, 1}));
}

TYPED_TEST(VectorJoining, AppendAndPrependBuildANewArray) {
  using T = TypeParam;
  Vector<T> v{1, 0};
  v.append(Vector<T>{1});
  EXPECT_EQ(elements(v), (std::vector<T>{1, 0, 1}));
  v.prepend(Vector<T>{0});
  EXPECT_EQ(elements(v), (std::vector<T>{0, 1, 0, 1}));

  const T* array = v.data();
  v.append(Vector<T>());
  // Appending nothing still puts the elements into a new array, so pointers into the old one do
  // not stay valid.
  EXPECT_NE(v.data(), array);
  EXPECT_EQ(elements(v), (std::vector<T>{0, 1, 0, 1}));

  Vector<T> self{1, 0};
  // Joining a vector to itself, at either end, must yield its two original elements twice.
  self.append(self);
  EXPECT_EQ(elements(self), (std::vector<T>{1, 0, 1, 0}));
  Vector<T> selfFront{1, 0};
  selfFront.prepend(selfFront);
  EXPECT_EQ(elements(selfFront), (std::vector<T>{1, 0, 1, 0}));

  Vector<T> empty;
  empty.append(Vector<T>());
  // Joining two empty vectors leaves the target without an array.
  EXPECT_EQ(empty.data(), nullptr);
  empty.append(Vector<T>{1});
  EXPECT_EQ(elements(empty), (std::vector<T>{1}));
}

TYPED_TEST(VectorJoining, ShallowVectorsAreWrittenThroughButNeverJoinedTo) {
  using T = TypeParam;
  T array[3] = {T(0), T(0), T(0)};
  BorrowedVector<T> shallow(array, 3);
  // paste writes through to the borrowed storage.
  shallow.paste(1, Vector<T>{1});
  EXPECT_EQ(array[1], T(1));
  const Vector<T> copy = shallow.copy(0, 2);
  // A copy taken from a shallow vector owns its array.
  EXPECT_FALSE(copy.isShallow());
  Vector<T> owner{1};
  // A shallow vector can be the source of an append; only the target has to be resizable.
  owner.append(shallow);
  EXPECT_EQ(elements(owner), (std::vector<T>{1, 0, 1, 0}));
  expectError<UsageError>([&] { shallow.append(Vector<T>()); },
                          "void Vector<T>::append(const Vector&)",
                          "This is a shallow vector (cannot be resized)");
  expectError<UsageError>([&] { shallow.prepend(Vector<T>{1}); },
                          "void Vector<T>::prepend(const Vector&)",
                          "This is a shallow vector (cannot be resized)");
  // The refused joins left the borrowed vector at its original size and storage.
  EXPECT_EQ(shallow.getSize(), 3);
  EXPECT_EQ(shallow.data(), array);
}

}  // namespace
