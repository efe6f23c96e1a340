/*
 * Fixes the exact exception class, where text and what text of every error that Vector members
 * raise themselves. It also checks, for each integer element type, which members needing real
 * numbers throw TypeError naming the type. A last test checks boundary arguments of the members
 * that take indices or lengths, with the expected error class or no error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <typeinfo>

#include "foundation/matherror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "support/expecterror.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

// Every where and what text that the vectors raise themselves, exactly.
TEST(VectorErrors, TextsOfEveryError) {
  const Vector<double> e;
  const Vector<double> two{1, 2};
  const Vector<double> three{1, 2, 3};
  Vector<double> target{1, 2};
  // The array only backs the shallow vector, whose refused resize, swap, append and prepend calls
  // are what is tested.
  double array[2];
  BorrowedVector<double> shallow(array, 2);
  // Output argument of householderVector.
  double beta;
  const std::string empty = "This vector is empty.";
  const std::string incompatible = "Incompatible vector dimensions";
  const std::string different = "The two vectors have different sizes";
  const std::string resize = "This is a shallow vector (cannot be resized)";
  // Each row gives a label, a call, the expected exception class, the where text and the what
  // text. Some rows depend on numbers: 1u << 31 = 2147483648 exceeds INT_MAX, 1e10 exceeds int's
  // range, and copy(0, 2) reaches past the last index of a vector of two elements. For the char
  // distance, the squared difference 144 does not fit in char, so the sum goes negative.
  expectErrors({
      {"ctor", [] { Vector<int>(1u << 31); }, typeid(SizeError),
       "Vector<T>::Vector(const unsigned int)", "Invalid vector size"},
      {"setSize", [&] { target.setSize(-1); }, typeid(SizeError),
       "void Vector<T>::setSize(const int)", "Invalid vector size"},
      {"setSize shallow", [&] { shallow.setSize(3); }, typeid(UsageError),
       "void Vector<T>::setSize(const int)", resize},
      {"swap",
       [&] {
         // Swapping a shallow vector with one of a different size is refused.
         Vector<double> other(three);
         shallow.swap(other);
       },
       typeid(UsageError), "void Vector<T>::swap(Vector&)",
       "Vector size differ and at least one of them is shallow"},
      {"toType", [] { Vector<float>{1e10f}.toType<int>(); }, typeid(RangeError),
       "Vector<int> Vector<T>::toType() const", "Value out of range for type 'int'"},
      {"setCanonical", [&] { target.setCanonical(9); }, typeid(RangeError),
       "void Vector<T>::setCanonical(const int)", "Index out of range"},
      {"isIncreasing", [&] { e.isIncreasing(); }, typeid(SizeError),
       "bool Vector<T>::isIncreasing() const", empty},
      {"isDecreasing", [&] { e.isDecreasing(); }, typeid(SizeError),
       "bool Vector<T>::isDecreasing() const", empty},
      {"copy", [&] { two.copy(0, 2); }, typeid(RangeError),
       "Vector<T> Vector<T>::copy(const int, const int) const", "Index out of range"},
      {"paste", [&] { target.paste(1, three); }, typeid(SizeError), "Vector Vector<T>::paste(...)",
       "Vector to large to be pasted at specified position"},
      {"append", [&] { shallow.append(e); }, typeid(UsageError),
       "void Vector<T>::append(const Vector&)", resize},
      {"prepend", [&] { shallow.prepend(e); }, typeid(UsageError),
       "void Vector<T>::prepend(const Vector&)", resize},
      {"min", [&] { e.min(); }, typeid(SizeError), "T Vector<T>::min() const", empty},
      {"max", [&] { e.max(); }, typeid(SizeError), "T Vector<T>::max() const", empty},
      {"range", [&] { e.range(); }, typeid(SizeError), "Vector<T> Vector<T>::range() const", empty},
      {"find", [&] { e.find(1); }, typeid(SizeError), "int Vector<T>::find(const T&) const", empty},
      {"minPos", [&] { e.minPos(); }, typeid(SizeError), "int Vector<T>::minPos() const", empty},
      {"maxPos", [&] { e.maxPos(); }, typeid(SizeError), "int Vector<T>::maxPos() const", empty},
      {"sum", [&] { e.sum(); }, typeid(SizeError), "T Vector<T>::sum() const", empty},
      {"prod", [&] { e.prod(); }, typeid(SizeError), "T Vector<T>::prod() const", empty},
      {"diff", [&] { two.diff(2); }, typeid(SizeError),
       "Vector<T> Vector<T>::diff(const int) const",
       "This vector does not contain enough elements"},
      {"mean", [&] { e.mean(); }, typeid(SizeError), "T Vector<T>::mean() const", empty},
      {"median", [&] { e.median(); }, typeid(SizeError), "T Vector<T>::median() const", empty},
      {"sse", [&] { e.sse(); }, typeid(SizeError), "T Vector<T>::sse() const", empty},
      {"var", [&] { e.var(); }, typeid(SizeError), "T Vector<T>::var() const", empty},
      {"sem", [&] { e.sem(false); }, typeid(SizeError), "T Vector<T>::sem(const bool) const",
       empty},
      {"sem single", [] { Vector<double>{1}.sem(true); }, typeid(SizeError),
       "T Vector<T>::sem(const bool) const", "This vector contains a single value."},
      {"histogram mask", [&] { two.histogram(0, 1, 2, three); }, typeid(SizeError),
       "Vectorui Vector<T>::histogram(...)", "Incompatible mask size"},
      {"histogram bins", [&] { two.histogram(0, 1, 0); }, typeid(ValueError),
       "Vectorui Vector<T>::histogram(...)", "Histogram needs at least one bin"},
      {"percentile order",
       [] {
         // The unsorted vector is refused even though p = 5 is in range.
         Vector<double>{2, 1}.percentile(5);
       },
       typeid(UsageError), "T Vector::percentile(const float) const",
       "This vector is not sorted in increasing order"},
      {"percentile p", [&] { two.percentile(101); }, typeid(ValueError),
       "T Vector::percentile(const float) const", "Percentile out of range"},
      {"corr kernel", [&] { two.corr(two); }, typeid(ValueError),
       "Vector<T> Vector<T>::corr(const Vector&) const",
       "The kernel must have an odd number of elements"},
      {"corr mask", [&] { two.corr(three, three); }, typeid(SizeError),
       "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const",
       "The mask is not the same length as this vector"},
      {"+", [&] { two + three; }, typeid(SizeError),
       "Vector Vector<T>::operator+(const Vector&) const", incompatible},
      {"-", [&] { two - three; }, typeid(SizeError),
       "Vector<T> Vector<T>::operator-(const Vector&) const", incompatible},
      {"/", [&] { two / three; }, typeid(SizeError),
       "Vector<T> Vector<T>::operator/(const Vector&) const", incompatible},
      {"pointwiseProduct", [&] { two.pointwiseProduct(three); }, typeid(SizeError),
       "Vector pointwiseProduct(const Vector&) const", different},
      {"+=", [&] { target += three; }, typeid(SizeError),
       "void Vector<T>::operator+=(const Vector&)", incompatible},
      {"-=", [&] { target -= three; }, typeid(SizeError),
       "void Vector<T>::operator-=(const Vector&)", incompatible},
      {"/=", [&] { target /= three; }, typeid(SizeError),
       "void Vector<T>::operator/=(const Vector&)", incompatible},
      {"/ 0", [] { Vector<int>{1} / 0; }, typeid(ValueError),
       "Vector<T> Vector<T>::operator/(const T) const", "Division by zero"},
      {"/= 0",
       [] {
         // The in-place scalar division reports its own where text.
         Vector<int> v{1};
         v /= 0;
       },
       typeid(ValueError), "void Vector<T>::operator/=(const T)", "Division by zero"},
      {"scalarProduct", [&] { two.scalarProduct(three); }, typeid(SizeError),
       "T Vector<T>::scalarProduct(const Vector&) const", different},
      {"sdistance", [&] { two.sdistance(three); }, typeid(SizeError),
       "T Vector<T>::sdistance(const Vector&) const", different},
      {"vectorProduct", [&] { two.vectorProduct(three); }, typeid(SizeError),
       "Vector vectorProduct(const Vector&) const",
       "At least one vector have a size different from 3"},
      {"householder", [&] { Vector<double>().householderVector(beta); }, typeid(SizeError),
       "void Vector<T>::houseHolderVector(...)", empty},
      {"char distance", [] { Vector<char>{0}.distance(Vector<char>{12}); }, typeid(MathError),
       "T Vector<T>::distance(const Vector&) const", "Negative squared distance"},
  });
}

template <class T>
class RefusedMembers : public ::testing::Test {};
TYPED_TEST_SUITE(RefusedMembers, IntegerElementTypes);

// The members that need real numbers, refused per integer type with the
// type's name in the where and what texts; char (and int for mad) compute.
TYPED_TEST(RefusedMembers, TypeErrorNamesTheType) {
  using T = TypeParam;
  // Names the element type as it appears in the where and what texts.
  const std::string type = elementTypeName<T>();
  // Gives where texts in the form "int Vector<int>::" followed by the member.
  const std::string prefix = type + " Vector<" + type + ">::";
  const bool isChar = std::is_same_v<T, char>;
  const bool isInt = std::is_same_v<T, int>;
  Vector<T> v{1, 2, 3};
  const Vector<T> w{1, 1, 1};
  T beta;
  struct Refusal {
    std::function<void()> call;
    std::string where;
    bool refused;
  };
  // angle is refused with norm()'s where text, and mean's where text has no const. char computes
  // all but epsilon, norm, angle, normalize and mean; int also computes mad.
  const Refusal cases[] = {
      {[] { Vector<T>::epsilon(); }, prefix + "epsilon()", true},
      {[&] { v.norm(); }, prefix + "norm() const", true},
      {[&] { v.angle(w); }, prefix + "norm() const", true},
      {[&] { v.normalize(); }, "void Vector<" + type + ">::normalize()", true},
      {[&] { v.mean(); }, prefix + "mean()", true},
      {[&] { v.sse(); }, prefix + "sse() const", !isChar},
      {[&] { v.var(); }, prefix + "var() const", !isChar},
      {[&] { v.std(); }, prefix + "std() const", !isChar},
      {[&] { v.sem(false); }, prefix + "sem(const bool) const", !isChar},
      {[&] { w.mad(); }, prefix + "mad() const", !isChar && !isInt},
      {[&] { v.distance(w); }, prefix + "distance(const Vector&) const", !isChar},
      {[&] { w.copy(0, 0).householderVector(beta); },
       "void Vector<" + type + ">::houseHolderVector(...)", !isChar},
  };
  for (const auto& c : cases) {
    // For members that compute, any TypeError must come from mean(), as the existing catch states.
    if (c.refused) {
      expectError<TypeError>(c.call, c.where, "Method not available for type '" + type + "'");
    } else {
      try {
        c.call();
      } catch (TypeError& e) {
        // char reaches mean() from the members that it computes.
        EXPECT_EQ(e.getWhere(), prefix + "mean()") << c.where;
      }
    }
  }
  // The refused normalize left v unchanged.
  EXPECT_EQ(elements(v), (std::vector<T>{1, 2, 3}));
  Vector<T> empty;
  // For an integer type the type refusal comes before the emptiness check, so an empty vector also
  // gets TypeError rather than SizeError.
  EXPECT_THROW(empty.mean(), TypeError);
}

// Out-of-range arguments of the members that check them: (member,
// arguments) -> error class, or none.
TEST(VectorErrors, RangeChecks) {
  Vector<int> v{1, 2, 3};
  const struct {
    std::string label;
    std::function<void()> call;
    // A null type marks a call that must not throw.
    const std::type_info* type;
  } cases[] = {
      {"setCanonical(-1)", [&] { v.setCanonical(-1); }, &typeid(RangeError)},
      {"setCanonical(3)", [&] { v.setCanonical(3); }, &typeid(RangeError)},
      {"setCanonical(2)", [&] { v.setCanonical(2); }, nullptr},
      {"copy(-1, 0)", [&] { v.copy(-1, 0); }, &typeid(RangeError)},
      {"copy(0, 3)", [&] { v.copy(0, 3); }, &typeid(RangeError)},
      {"copy(2, 0)", [&] { v.copy(2, 0); }, &typeid(RangeError)},
      {"copy(3, 2)", [&] { v.copy(3, 2); }, nullptr},
      {"copy(0, 2)", [&] { v.copy(0, 2); }, nullptr},
      {"paste(-1, {})", [&] { v.paste(-1, Vector<int>()); }, &typeid(SizeError)},
      {"paste(INT_MAX, {1})", [&] { v.paste(INT_MAX, Vector<int>{1}); }, &typeid(SizeError)},
      {"paste(3, {})", [&] { v.paste(3, Vector<int>()); }, nullptr},
      {"diff(-1)", [&] { v.diff(-1); }, &typeid(SizeError)},
      {"diff(2)", [&] { v.diff(2); }, nullptr},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reaching this line means no exception was thrown, which is only right for rows with a null
      // type.
      EXPECT_EQ(c.type, nullptr) << c.label << ": no error";
    } catch (Exception& e) {
      ASSERT_NE(c.type, nullptr) << c.label << ": " << e.getWhat();
      // typeid of the caught reference gives the dynamic class, so a subclass counts as a
      // mismatch.
      EXPECT_EQ(typeid(e), *c.type) << c.label;
    }
  }
}

}  // namespace
