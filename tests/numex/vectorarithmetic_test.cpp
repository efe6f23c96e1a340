/*
 * Tests Vector's element-wise arithmetic for each element type. It checks that size mismatches are
 * refused before any element is written, that in-place forms write through borrowed storage, and
 * that a vector may be its own operand. It also fixes the logical meaning of bool operations,
 * wrap-around of integer results and IEEE float division. Integer division refuses zero divisors
 * and never traps. Finally, each operator is compared with the per-element operations of
 * ElementArithmetic on awkward values, including operands that overlap the result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "numex/elementarithmetic.h"
#include "support/typelists.h"
#include "vectortesting.h"

namespace {

template <class T>
class VectorArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(VectorArithmetic, VectorElementTypes);

TYPED_TEST(VectorArithmetic, SizesAreComparedBeforeAnythingChanges) {
  using T = TypeParam;
  Vector<T> three{1, 0, 1};
  const Vector<T> two{1, 1};
  const char* incompatible = "Incompatible vector dimensions";
  // Adding an empty vector to a vector of three elements is a size mismatch, not a no-op.
  expectError<SizeError>([&] { three + Vector<T>(); },
                         "Vector Vector<T>::operator+(const Vector&) const", incompatible);
  expectError<SizeError>([&] { three - two; },
                         "Vector<T> Vector<T>::operator-(const Vector&) const", incompatible);
  expectError<SizeError>([&] { three / two; },
                         "Vector<T> Vector<T>::operator/(const Vector&) const", incompatible);
  // pointwiseProduct reports its own what text, not the one shared by the operators.
  expectError<SizeError>([&] { three.pointwiseProduct(two); },
                         "Vector pointwiseProduct(const Vector&) const",
                         "The two vectors have different sizes");
  expectError<SizeError>([&] { three += two; }, "void Vector<T>::operator+=(const Vector&)",
                         incompatible);
  expectError<SizeError>([&] { three -= two; }, "void Vector<T>::operator-=(const Vector&)",
                         incompatible);
  expectError<SizeError>([&] { three /= two; }, "void Vector<T>::operator/=(const Vector&)",
                         incompatible);
  // None of the refused in-place forms touched the target.
  EXPECT_EQ(elements(three), (std::vector<T>{1, 0, 1}));

  Vector<T> empty;
  // Two empty operands are accepted by every form, and the result is empty.
  EXPECT_EQ((empty + Vector<T>()).getSize(), 0);
  empty /= Vector<T>();
  empty *= T(1);
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ((empty - T(1)).getSize(), 0);
}

TYPED_TEST(VectorArithmetic, InPlaceFormsWriteThroughShallowVectors) {
  using T = TypeParam;
  T array[2] = {T(1), T(0)};
  // BorrowedVector wraps the caller's array without copying it, so in-place results land in array
  // itself.
  BorrowedVector<T> shallow(array, 2);
  shallow += Vector<T>{0, 1};
  EXPECT_EQ(array[1], T(1));
  EXPECT_TRUE(shallow.isShallow());
  shallow *= T(0);
  EXPECT_EQ(array[0], T(0));
  // An out-of-place result is a new vector that owns its storage, even when its operand is
  // shallow.
  EXPECT_FALSE((shallow + T(1)).isShallow());
}

TYPED_TEST(VectorArithmetic, AVectorMayBeItsOwnOperand) {
  using T = TypeParam;
  Vector<T> v{1, 0};
  // Self-subtraction gives zeros and self-division gives ones; w holds no zeros, so the division
  // cannot hit the zero-divisor refusal.
  v -= v;
  EXPECT_EQ(elements(v), (std::vector<T>{0, 0}));
  Vector<T> w{1, 1};
  w /= w;
  EXPECT_EQ(elements(w), (std::vector<T>{1, 1}));
}

TEST(VectorArithmetic, BoolIsLogical) {
  const Vector<bool> a{true, false, true, false};
  const Vector<bool> b{true, true, false, false};
  // For bool, + acts as OR, so only false + false gives false.
  EXPECT_EQ(elements(a + b), (std::vector<bool>{true, true, true, false}));
  // For bool, − acts as XOR: true − true and false − false give false.
  EXPECT_EQ(elements(a - b), (std::vector<bool>{false, true, true, false}));
  // The pointwise product acts as AND.
  EXPECT_EQ(elements(a.pointwiseProduct(b)), (std::vector<bool>{true, false, false, false}));
  // Subtracting true flips every element.
  EXPECT_EQ(elements(a - true), (std::vector<bool>{false, true, false, true}));
  // Unary minus leaves bool elements as they are.
  EXPECT_EQ(elements(-a), elements(a));
}

TEST(VectorArithmetic, IntegersWrapAround) {
  // 100 + 100 = 200 does not fit in char, and the test expects it to wrap to 200 − 256 = −56.
  EXPECT_EQ(elements(Vector<char>{100} + Vector<char>{100}), (std::vector<char>{-56}));
  EXPECT_EQ(elements(-Vector<unsigned char>{1}), (std::vector<unsigned char>{255}));
  // Negating the lowest value gives itself back, for both char and int.
  EXPECT_EQ(elements(-Vector<char>{-128}), (std::vector<char>{-128}));
  EXPECT_EQ(elements(-Vector<int>{INT_MIN}), (std::vector<int>{INT_MIN}));
  EXPECT_EQ(elements(Vector<unsigned int>{0} - 1u), (std::vector<unsigned int>{UINT_MAX}));
  EXPECT_EQ(elements(Vector<int>{INT_MAX} + 1), (std::vector<int>{INT_MIN}));
  // 65536 · 65536 = 2^32, which wraps to 0 in a 32-bit int.
  EXPECT_EQ(elements(Vector<int>{65536} * 65536), (std::vector<int>{0}));
  // 65535² = 2^32 − 2^17 + 1, which leaves 1 modulo 2^16.
  EXPECT_EQ(elements(Vector<unsigned short>{65535} * static_cast<unsigned short>(65535)),
            (std::vector<unsigned short>{1}));
  // Integer division truncates toward zero, so −7 / 2 gives −3.
  EXPECT_EQ(elements((Vector<int>{7, -7} / 2)), (std::vector<int>{3, -3}));
}

TEST(VectorArithmetic, FloatingDivisionFollowsIeee) {
  const double inf = std::numeric_limits<double>::infinity();
  // Division by zero follows IEEE: 1/0 gives +inf, 0/0 gives NaN and −1/0 gives −inf.
  const Vector<double> q = Vector<double>{1, 0, -1} / 0.0;
  EXPECT_EQ(q[0], inf);
  EXPECT_TRUE(std::isnan(q[1]));
  EXPECT_EQ(q[2], -inf);
  // Negating +0.0 gives −0.0, so the sign bit is set.
  EXPECT_TRUE(std::signbit((-Vector<double>{0.0})[0]));
  // One division per element, not a multiplication by the reciprocal.
  EXPECT_EQ((Vector<double>{0.3} / 0.1)[0], 0.3 / 0.1);
}

// Integer and bool quotients: (type, dividend, divisor) -> quotient, or a
// ValueError for a zero divisor from every division form.
template <class T>
void expectQuotient(T dividend, T divisor, T quotient) {
  // Checks that all four division forms (vector by scalar, vector by vector, and both in-place
  // forms) give the same quotient for one element.
  const Vector<T> x{dividend};
  EXPECT_EQ((x / divisor)[0], quotient);
  EXPECT_EQ((x / Vector<T>{divisor})[0], quotient);
  Vector<T> y{dividend};
  y /= divisor;
  EXPECT_EQ(y[0], quotient);
  Vector<T> z{dividend};
  z /= Vector<T>{divisor};
  EXPECT_EQ(z[0], quotient);
}

// Checks that each of the four division forms throws ValueError for a zero divisor. The vector
// divisor {1, 0} puts the zero in the second element, so the final check of x proves that the
// first element was not written before the refusal.
template <class T>
void expectZeroDivisorRefused(T dividend) {
  const char* what = "Division by zero";
  Vector<T> x{dividend, dividend};
  expectError<ValueError>([&] { x / T(0); }, "Vector<T> Vector<T>::operator/(const T) const", what);
  expectError<ValueError>([&] { x /= T(0); }, "void Vector<T>::operator/=(const T)", what);
  expectError<ValueError>(
      [&] {
        x / Vector<T>{T(1), T(0)};
      },
      "Vector<T> Vector<T>::operator/(const Vector&) const", what);
  expectError<ValueError>(
      [&] {
        x /= Vector<T>{T(1), T(0)};
      },
      "void Vector<T>::operator/=(const Vector&)", what);
  EXPECT_EQ(elements(x), (std::vector<T>{dividend, dividend}));
}

TEST(VectorArithmetic, IntegerDivisionNeverTraps) {
  // INT_MIN / −1 gives INT_MIN instead of trapping. The char and short cases check the same
  // overflowing quotient at their own widths.
  expectQuotient<int>(INT_MIN, -1, INT_MIN);
  expectQuotient<int>(-7, 2, -3);
  expectQuotient<char>(-128, -1, -128);
  expectQuotient<short>(-32768, -1, -32768);
  // 255 / 2 truncates to 127.
  expectQuotient<unsigned char>(255, 2, 127);
  expectQuotient<unsigned short>(65535, 65535, 1);
  expectQuotient<unsigned int>(UINT_MAX, 2, UINT_MAX / 2);
  // For bool, dividing by true leaves the dividend unchanged.
  expectQuotient<bool>(true, true, true);
  expectQuotient<bool>(false, true, false);
  expectZeroDivisorRefused<bool>(true);
  expectZeroDivisorRefused<char>(5);
  expectZeroDivisorRefused<unsigned char>(5);
  expectZeroDivisorRefused<short>(5);
  expectZeroDivisorRefused<unsigned short>(5);
  // INT_MIN is used as the dividend so that the zero check is also tested on the value whose
  // division by −1 overflows.
  expectZeroDivisorRefused<int>(INT_MIN);
  expectZeroDivisorRefused<unsigned int>(5);
}

// The element loops against the plain operation element by element, over
// values that reach every wrap-around, NaN, infinity and signed zero, on
// lengths that leave a tail after whole vector registers, and on operands
// that overlap the result one element ahead or behind (where the loop must
// read what an element-by-element walk would read).
template <class T>
std::vector<T> awkwardElements(std::mt19937& engine, int n, bool nonZero) {
  // Picks 0 to 4 give special values, so about half the elements are extremes: max, lowest, NaN
  // (−1 for integers), −inf (0 for integers) or −0.0 (1 for integers). Picks 5 to 9 give values in
  // [−300, 300], divided by 7 for floating types.
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> small(-300, 300);
  std::vector<T> values;
  while (static_cast<int>(values.size()) < n) {
    T x;
    switch (pick(engine)) {
      case 0:
        x = std::numeric_limits<T>::max();
        break;
      case 1:
        x = std::numeric_limits<T>::lowest();
        break;
      case 2:
        x = std::numeric_limits<T>::has_quiet_NaN ? std::numeric_limits<T>::quiet_NaN()
                                                  : static_cast<T>(-1);
        break;
      case 3:
        x = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity() : T(0);
        break;
      case 4:
        x = std::is_floating_point_v<T> ? static_cast<T>(-0.0) : T(1);
        break;
      default:
        x = std::is_floating_point_v<T> ? static_cast<T>(small(engine) / 7.0)
                                        : static_cast<T>(small(engine));
    }
    // With nonZero, zeros are dropped and the loop draws again, so the vector still reaches n
    // elements.
    if (!(nonZero && x == T(0))) values.push_back(x);
  }
  return values;
}

TYPED_TEST(VectorArithmetic, ElementLoopsGiveThePlainOperationsBits) {
  using T = TypeParam;
  using A = ElementArithmetic<T>;
  // The seed is fixed and traced, so a failing run can be repeated exactly.
  const unsigned int seed = 3003;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 engine(seed);
  // The lengths 1, 7, 37 and 100 leave different numbers of elements after whole blocks.
  for (int n : {1, 7, 37, 100}) {
    SCOPED_TRACE(n);
    const std::vector<T> x = awkwardElements<T>(engine, n, false);
    // Integer divisors must be nonzero, because zero would throw ValueError. Floating divisors
    // keep their zeros, which yield inf and NaN.
    const std::vector<T> y = awkwardElements<T>(engine, n, !std::is_floating_point_v<T>);
    const T s = awkwardElements<T>(engine, 1, !std::is_floating_point_v<T>)[0];
    const Vector<T> vx = toVector(x);
    const Vector<T> vy = toVector(y);
    // The reference result applies the per-element operation at each index, using the same x and y
    // as the vectors.
    const auto plain = [&](T (*op)(T, T)) {
      std::vector<T> r(x.size());
      for (std::size_t i = 0; i < x.size(); ++i) r[i] = op(x[i], y[i]);
      return r;
    };
    const auto plainScalar = [&](T (*op)(T, T)) {
      std::vector<T> r(x.size());
      for (std::size_t i = 0; i < x.size(); ++i) r[i] = op(x[i], s);
      return r;
    };
    EXPECT_TRUE(sameElements(elements(vx + vy), plain(A::add)));
    EXPECT_TRUE(sameElements(elements(vx - vy), plain(A::sub)));
    EXPECT_TRUE(sameElements(elements(vx.pointwiseProduct(vy)), plain(A::mul)));
    EXPECT_TRUE(sameElements(elements(vx / vy), plain(A::div)));
    Vector<T> v = vx;
    v += vy;
    EXPECT_TRUE(sameElements(elements(v), plain(A::add)));
    v = vx;
    v -= vy;
    EXPECT_TRUE(sameElements(elements(v), plain(A::sub)));
    v = vx;
    v /= vy;
    EXPECT_TRUE(sameElements(elements(v), plain(A::div)));
    // The scalar forms are compared with the same per-element operations, with s as the right
    // operand.
    EXPECT_TRUE(sameElements(elements(vx + s), plainScalar(A::add)));
    EXPECT_TRUE(sameElements(elements(vx - s), plainScalar(A::sub)));
    EXPECT_TRUE(sameElements(elements(vx * s), plainScalar(A::mul)));
    EXPECT_TRUE(sameElements(elements(vx / s), plainScalar(A::div)));
    std::vector<T> negated(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) negated[i] = A::neg(x[i]);
    EXPECT_TRUE(sameElements(elements(-vx), negated));

    // Overlapping operands: r[i] = r[i] + r[i + shift] walked upwards.
    for (int shift : {1, -1}) {
      // The storage holds n + 1 elements (x followed by y[0]), so a window of n shifted by one
      // still fits inside it.
      std::vector<T> expected = x;
      expected.push_back(y[0]);
      const std::size_t length = expected.size();
      const auto storage = std::make_unique<T[]>(length);
      std::copy(expected.begin(), expected.end(), storage.get());
      // For shift −1 the target starts at 1 and the operand at 0, so each step reads the element
      // the previous step just wrote. For n = 2 and storage {a, b, c}, shift +1 gives {a+b, b+c,
      // c} and shift −1 gives {a, b+a, c+b+a}.
      const int first = shift > 0 ? 0 : 1;
      for (int i = 0; i < n; ++i)
        expected[static_cast<std::size_t>(first + i)] =
            A::add(expected[static_cast<std::size_t>(first + i)],
                   expected[static_cast<std::size_t>(first + i + shift)]);
      BorrowedVector<T> target(storage.get() + first, n);
      const BorrowedVector<T> operand(storage.get() + first + shift, n);
      // Both views borrow the same storage, so the += must read each operand element as an upward
      // element-by-element walk would at that moment.
      target += operand;
      EXPECT_TRUE(sameElements(std::vector<T>(storage.get(), storage.get() + length), expected))
          << "shift " << shift;
    }
  }
}

}  // namespace
