// Vector<T>: storage, filling and ordering, printing, sub-vectors, extremes
// and sums, statistics, histograms, correlation, arithmetic and geometry.
#include "numex/numexvector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "numex/elementarithmetic.h"
#include "numex/elementconversion.h"
#include "numex/elementorder.h"
#include "numex/numex.h"
#include "numex/numexmatrix.h"
#include "numex/numexmessages.h"
#include "numex/printformat.h"
#include "numex/refusemember.h"
#include "numex/roundhalfup.h"

using detail::ElementOrder;
using detail::kIncompatible;
using detail::kIndexOutOfRange;
using detail::printFormat;
using detail::refuseMember;
using detail::requireConvertible;

namespace {

template <class T>
using Arithmetic = ElementArithmetic<T>;

// The element operations as function objects, so that the loops taking
// them inline the operation instead of calling through a pointer.
template <class T>
constexpr auto kAdd = [](T a, T b) { return Arithmetic<T>::add(a, b); };
template <class T>
constexpr auto kSub = [](T a, T b) { return Arithmetic<T>::sub(a, b); };
template <class T>
constexpr auto kMul = [](T a, T b) { return Arithmetic<T>::mul(a, b); };
template <class T>
constexpr auto kDiv = [](T a, T b) { return Arithmetic<T>::div(a, b); };

template <class T>
constexpr bool isBool = std::is_same_v<T, bool>;
template <class T>
constexpr bool isInteger = ElementArithmetic<T>::isInteger;

// Whether a member that needs real numbers is refused for T: every integer
// type but those listed as still computing it.
template <class T, class... Computing>
constexpr bool refuses = isInteger<T> && !(std::is_same_v<T, Computing> || ...);

// Messages handed to throwError as the second argument; each is shared by several members, so a
// change shows up in every one of them.
const char* const kEmpty = "This vector is empty.";
const char* const kShallow = "This is a shallow vector (cannot be resized)";
const char* const kInvalidSize = "Invalid vector size";
const char* const kDifferentSizes = "The two vectors have different sizes";
const char* const kZeroDivisor = "Zero divisor in integer arithmetic";

// Raises SizeError with kEmpty. It runs before members that read data_[0] or need at least one
// element. The caller names itself through where.
template <class T>
void requireNotEmpty(const Vector<T>& v, const char* where) {
  if (v.getSize() == 0) throwError<SizeError>(where, kEmpty);
}

// Compares only the sizes. The caller picks the message, kIncompatible or kDifferentSizes, so each
// member keeps its own text.
template <class T>
void requireSameSize(const Vector<T>& v, const Vector<T>& w, const char* where, const char* what) {
  if (v.getSize() != w.getSize()) throwError<SizeError>(where, what);
}

// Copies n elements; the ranges may overlap (a shallow view of the same array).
template <class T>
void moveElements(const T* from, int n, T* to) {
  // memmove, not memcpy, because a shallow view can share or overlap the source array. When from
  // == to the copy is skipped: a vector copied onto itself, or a view of the same array, already
  // holds the elements.
  if (n > 0 && from != to) std::memmove(to, from, static_cast<std::size_t>(n) * sizeof(T));
}

}  // namespace

// --- Storage and element types ---

template <class T>
Vector<T>::Vector() : data_(nullptr), size_(0), shallow_(false) {}

// size_ is an int, so n above INT_MAX is refused before anything is allocated. With n = 0, data_
// stays null. No loop reads it then, because every loop is bounded by size_.
template <class T>
Vector<T>::Vector(unsigned int n) : data_(nullptr), size_(0), shallow_(false) {
  if (n > INT_MAX) throwError<SizeError>("Vector<T>::Vector(const unsigned int)", kInvalidSize);
  if (n > 0) data_ = new T[n];
  size_ = static_cast<int>(n);
}

// Delegating to the unsigned constructor brings in its size check and its allocation. Then the
// list is copied in order, so {1, 2, 3} gives 1, 2, 3.
template <class T>
Vector<T>::Vector(std::initializer_list<T> elements)
    : Vector(static_cast<unsigned int>(elements.size())) {
  std::copy(elements.begin(), elements.end(), data_);
}

// Always yields an owning vector with its own array, even when v is a shallow view. The elements
// are copied, not shared.
template <class T>
Vector<T>::Vector(const Vector<T>& v) : Vector(static_cast<unsigned int>(v.size_)) {
  moveElements(v.data_, size_, data_);
}

// A shallow source is copied, not taken, because its array belongs to another vector. An owning
// source swaps with the new empty vector and is left with size 0 and a null array.
template <class T>
Vector<T>::Vector(Vector<T>&& v) : Vector() {
  if (v.shallow_) {
    *this = v;
  } else {
    swap(v);
  }
}

// The borrowed array is never freed here: the destructor skips it and setSize refuses any resize.
// A negative n raises after data_ was stored, which does no harm because a shallow vector deletes
// nothing.
template <class T>
Vector<T>::Vector(T* borrowed, int n) : data_(borrowed), size_(n), shallow_(true) {
  if (n < 0) throwError<SizeError>("Vector<T>::Vector(T*, const int)", kInvalidSize);
}

template <class T>
Vector<T>::~Vector() {
  if (!shallow_) delete[] data_;
}

// setSize is a no-op when the sizes already match. So a shallow target of the same size gets the
// elements written into its borrowed array. A shallow target of another size raises UsageError and
// keeps its elements.
template <class T>
Vector<T>& Vector<T>::operator=(const Vector<T>& v) {
  if (&v == this) return *this;
  setSize(v.size_);
  moveElements(v.data_, size_, data_);
  return *this;
}

template <class T>
Vector<T>& Vector<T>::operator=(Vector<T>&& v) {
  if (&v == this) return *this;
  // If either side is shallow, this falls back to copying the elements. A shallow target keeps its
  // borrowed array, and a shallow source keeps the array it does not own.
  if (shallow_ || v.shallow_) return *this = static_cast<const Vector<T>&>(v);
  // Moving v into a local first leaves v empty. After the swap, the old array of this vector sits
  // in taken and is freed when taken goes out of scope.
  Vector<T> taken(std::move(v));
  swap(taken);
  return *this;
}

// The contents are not kept across a resize: the new array is uninitialised. Callers such as
// setZeros(n) and operator= write every element afterwards.
template <class T>
void Vector<T>::setSize(int n) {
  // This early return comes before the shallow check. That is why operator=, setZeros(n) and
  // setOnes(n) still work on a shallow vector whose size already matches.
  if (n == size_) return;
  const char* const where = "void Vector<T>::setSize(const int)";
  if (n < 0) throwError<SizeError>(where, kInvalidSize);
  if (shallow_) throwError<UsageError>(where, kShallow);
  // Allocated before the old array goes, so that a failure changes nothing.
  T* const array = n > 0 ? new T[n] : nullptr;
  delete[] data_;
  data_ = array;
  size_ = n;
}

template <class T>
void Vector<T>::swap(Vector<T>& w) {
  if (!shallow_ && !w.shallow_) {
    std::swap(size_, w.size_);
    std::swap(data_, w.data_);
    return;
  }
  if (size_ != w.size_) {
    throwError<UsageError>("void Vector<T>::swap(Vector&)",
                           "Vector size differ and at least one of them is shallow");
  }
  std::swap_ranges(data_, data_ + size_, w.data_);
}

// The per-type tolerance. The tridiagonal solvers of SquareMatrix treat a pivot of at most this
// magnitude as null. float gives 1e-6, double 1e-15, bool true.
template <class T>
T Vector<T>::epsilon() {
  if constexpr (refuses<T>) {
    refuseMember<T>("@ Vector<@>::epsilon()");
  } else if constexpr (isBool<T>) {
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return 1e-6f;
  } else if constexpr (std::is_same_v<T, double>) {
    return 1e-15;
  } else {
    // The double nearest to 1e-18, widened: not the long double nearest to it.
    return static_cast<long double>(1e-18);
  }
}

// requireConvertible checks every element before the result is allocated. A refused element
// therefore raises before anything is built. Each element is then converted with a plain
// static_cast.
template <class T>
template <class U>
Vector<U> Vector<T>::toType() const {
  requireConvertible<U>(data_, data_ + size_, "Vector<int> Vector<T>::toType() const");
  Vector<U> result(static_cast<unsigned int>(size_));
  for (int i = 0; i < size_; ++i) result[i] = static_cast<U>(data_[i]);
  return result;
}

// --- Filling, ordering and comparison ---

template <class T>
void Vector<T>::fill(T value) {
  std::fill_n(data_, size_, value);
}

template <class T>
void Vector<T>::setZeros() {
  fill(T(0));
}

template <class T>
void Vector<T>::setZeros(int n) {
  setSize(n);
  setZeros();
}

template <class T>
void Vector<T>::setOnes() {
  fill(T(1));
}

template <class T>
void Vector<T>::setOnes(int n) {
  setSize(n);
  setOnes();
}

// The index is checked before the zeros are written, so an out-of-range k leaves the vector
// unchanged. Example: size 3, k = 1 gives (0, 1, 0).
template <class T>
void Vector<T>::setCanonical(int k) {
  if (k < 0 || k >= size_) {
    throwError<RangeError>("void Vector<T>::setCanonical(const int)", kIndexOutOfRange);
  }
  setZeros();
  data_[k] = T(1);
}

// Element i is i * step, so step 2 on four elements gives 0, 2, 4, 6. Integers multiply through
// Arithmetic<T>. For bool, element 0 is false and every other element equals step.
template <class T>
void Vector<T>::setSequence(T step) {
  for (int i = 0; i < size_; ++i) {
    if constexpr (isBool<T>) {
      data_[i] = i != 0 && step;
    } else if constexpr (isInteger<T>) {
      data_[i] = Arithmetic<T>::mul(static_cast<T>(i), step);
    } else {
      data_[i] = static_cast<T>(i) * step;
    }
  }
}

// Element i is start + i * step, computed afresh for each i, so floating rounding does not build
// up. Example: start 1, step 0.5 on three elements gives 1, 1.5, 2. For bool the sum is formed in
// long long and tested for nonzero.
template <class T>
void Vector<T>::setSequence(T start, T step) {
  for (int i = 0; i < size_; ++i) {
    if constexpr (isBool<T>) {
      data_[i] = static_cast<long long>(start) + static_cast<long long>(i) * step != 0;
    } else if constexpr (isInteger<T>) {
      data_[i] = Arithmetic<T>::add(start, Arithmetic<T>::mul(static_cast<T>(i), step));
    } else {
      data_[i] = start + static_cast<T>(i) * step;
    }
  }
}

template <class T>
void Vector<T>::apply(T (*f)(T)) {
  for (int i = 0; i < size_; ++i) data_[i] = f(data_[i]);
}

template <class T>
int Vector<T>::__compare(const void* x, const void* y) {
  return ElementOrder<T>::compare(*static_cast<const T*>(x), *static_cast<const T*>(y));
}

template <class T>
void Vector<T>::sort() {
  // The NaNs go to the end first. std::sort needs a strict weak order, and < with NaN does not
  // give one. Only the numbers before numbersEnd are sorted, and the NaNs stay behind them.
  T* const numbersEnd = ElementOrder<T>::partitionNaNs(data_, data_ + size_);
  std::sort(data_, numbersEnd);
}

template <class T>
void Vector<T>::reverse() {
  std::reverse(data_, data_ + size_);
}

// Tests for non-decreasing order: equal neighbours pass, and one element passes. A comparison with
// NaN is false, so a NaN never makes the test fail. An empty vector raises SizeError.
template <class T>
bool Vector<T>::isIncreasing() const {
  requireNotEmpty(*this, "bool Vector<T>::isIncreasing() const");
  for (int i = 0; i + 1 < size_; ++i) {
    if (data_[i] > data_[i + 1]) return false;
  }
  return true;
}

template <class T>
bool Vector<T>::isDecreasing() const {
  requireNotEmpty(*this, "bool Vector<T>::isDecreasing() const");
  for (int i = 0; i + 1 < size_; ++i) {
    if (data_[i + 1] > data_[i]) return false;
  }
  return true;
}

// Compares element i with element n - 1 - i, so the middle of an odd length is never examined.
// Empty and one-element vectors pass, and a NaN in a compared pair fails.
template <class T>
bool Vector<T>::isSymmetrical() const {
  for (int i = 0, j = size_ - 1; i < j; ++i, --j) {
    if (!(data_[i] == data_[j])) return false;
  }
  return true;
}

namespace {

// x == -y with the usual promotion to int: types narrower than int compare
// in int; int and unsigned int negate modulo 2^32.
template <class T>
bool isNegationOf(T x, T y) {
  if constexpr (Arithmetic<T>::isFloating) {
    return x == -y;
  } else if constexpr (sizeof(T) < sizeof(int)) {
    return static_cast<int>(x) == -static_cast<int>(y);
  } else {
    return static_cast<unsigned int>(x) + static_cast<unsigned int>(y) == 0u;
  }
}

}  // namespace

template <class T>
bool Vector<T>::isAntiSymmetrical() const {
  if (size_ < 2) return false;
  for (int i = 0, j = size_ - 1; i < j; ++i, --j) {
    if (!isNegationOf(data_[i], data_[j])) return false;
  }
  return true;
}

template <class T>
bool Vector<T>::operator==(const Vector<T>& w) const {
  return size_ == w.size_ && std::equal(data_, data_ + size_, w.data_);
}

template <class T>
bool Vector<T>::operator!=(const Vector<T>& w) const {
  return !(*this == w);
}

// --- Printing ---

template <class T>
void Vector<T>::print(const std::string& name, std::ostream& os) const {
  const bool transpose = Numex::getIOTranspose();
  if (!name.empty()) {
    os << name;
    if (transpose) os << std::endl;
  }
  std::FILE* const stream = &os == &std::cout ? stdout : stderr;
  const std::string format = printFormat(Numex::getIOWidth(), Numex::getIOPrecision());
  const double threshold = Numex::getIOEpsilon();
  for (int i = 0; i < size_; ++i) {
    double value = static_cast<double>(data_[i]);
    // Written as "not at least" so that NaN prints as 0 too.
    if (!(std::fabs(value) >= threshold)) value = 0.0;
    std::fprintf(stream, format.c_str(), value);
    if (transpose) os << std::endl;
  }
  if (!transpose) os << std::endl;
}

// --- Sub-vectors and joining ---

template <class T>
Vector<T> Vector<T>::copy(int first, int last) const {
  if (first < 0 || last >= size_ || last < first - 1) {
    throwError<RangeError>("Vector<T> Vector<T>::copy(const int, const int) const",
                           kIndexOutOfRange);
  }
  Vector<T> result(static_cast<unsigned int>(last - first + 1));
  moveElements(data_ + first, result.size_, result.data_);
  return result;
}

template <class T>
void Vector<T>::paste(int p, const Vector<T>& v) {
  // The sum is formed in long long, so a large p cannot overflow int. The check runs before any
  // element is written.
  if (p < 0 || static_cast<long long>(p) + v.size_ > size_) {
    throwError<SizeError>("Vector Vector<T>::paste(...)",
                          "Vector to large to be pasted at specified position");
  }
  moveElements(v.data_, v.size_, data_ + p);
}

template <class T>
void Vector<T>::append(const Vector<T>& v) {
  if (shallow_) throwError<UsageError>("void Vector<T>::append(const Vector&)", kShallow);
  Vector<T> joined(static_cast<unsigned int>(size_) + static_cast<unsigned int>(v.size_));
  joined.paste(0, *this);
  joined.paste(size_, v);
  swap(joined);
}

template <class T>
void Vector<T>::prepend(const Vector<T>& v) {
  if (shallow_) throwError<UsageError>("void Vector<T>::prepend(const Vector&)", kShallow);
  Vector<T> joined(static_cast<unsigned int>(size_) + static_cast<unsigned int>(v.size_));
  joined.paste(0, v);
  joined.paste(v.size_, *this);
  swap(joined);
}

// --- Extremes, sums, products and differences ---

template <class T>
T Vector<T>::sum() const {
  requireNotEmpty(*this, "T Vector<T>::sum() const");
  if constexpr (isBool<T>) {
    return std::any_of(data_, data_ + size_, [](bool x) { return x; });
  } else if constexpr (isInteger<T>) {
    // Modular, so any order gives the same sum and the loop may vectorise.
    unsigned int s = 0;
    for (int i = 0; i < size_; ++i) s += static_cast<unsigned int>(data_[i]);
    return static_cast<T>(s);
  } else {
    long double s = data_[0];
    for (int i = 1; i < size_; ++i) s += data_[i];
    return static_cast<T>(s);
  }
}

template <class T>
T Vector<T>::min() const {
  requireNotEmpty(*this, "T Vector<T>::min() const");
  return data_[minPos()];
}

template <class T>
T Vector<T>::max() const {
  requireNotEmpty(*this, "T Vector<T>::max() const");
  return data_[maxPos()];
}

// Returns the two-element vector {min, max} from a single pass. The else-if is enough because an
// element above high cannot also be below low.
template <class T>
Vector<T> Vector<T>::range() const {
  requireNotEmpty(*this, "Vector<T> Vector<T>::range() const");
  T low = data_[0];
  T high = data_[0];
  for (int i = 1; i < size_; ++i) {
    if (data_[i] > high) {
      high = data_[i];
    } else if (data_[i] < low) {
      low = data_[i];
    }
  }
  return Vector<T>{low, high};
}

template <class T>
int Vector<T>::find(const T& x) const {
  requireNotEmpty(*this, "int Vector<T>::find(const T&) const");
  for (int i = 0; i < size_; ++i) {
    if (data_[i] == x) return i;
  }
  return -1;
}

template <class T>
int Vector<T>::minPos() const {
  requireNotEmpty(*this, "int Vector<T>::minPos() const");
  int position = 0;
  for (int i = 1; i < size_; ++i) {
    if (data_[i] < data_[position]) position = i;
  }
  return position;
}

template <class T>
int Vector<T>::maxPos() const {
  requireNotEmpty(*this, "int Vector<T>::maxPos() const");
  int position = 0;
  for (int i = 1; i < size_; ++i) {
    if (data_[i] > data_[position]) position = i;
  }
  return position;
}

template <class T>
T Vector<T>::prod() const {
  requireNotEmpty(*this, "T Vector<T>::prod() const");
  if constexpr (isBool<T>) {
    return std::all_of(data_, data_ + size_, [](bool x) { return x; });
  } else if constexpr (isInteger<T>) {
    unsigned int p = 1;
    for (int i = 0; i < size_; ++i) p *= static_cast<unsigned int>(data_[i]);
    return static_cast<T>(p);
  } else {
    long double p = data_[0];
    for (int i = 1; i < size_; ++i) p *= data_[i];
    return static_cast<T>(p);
  }
}

namespace {

// Running combination r(0) = x(0), r(i) = op(r(i - 1), x(i)), each a T.
template <class T, class Op>
Vector<T> running(const Vector<T>& x, Op op) {
  Vector<T> result(static_cast<unsigned int>(x.getSize()));
  if (x.getSize() == 0) return result;
  result[0] = x[0];
  for (int i = 1; i < x.getSize(); ++i) result[i] = op(result[i - 1], x[i]);
  return result;
}

}  // namespace

template <class T>
Vector<T> Vector<T>::csum() const {
  return running(*this, kAdd<T>);
}

template <class T>
Vector<T> Vector<T>::cprod() const {
  return running(*this, kMul<T>);
}

template <class T>
Vector<T> Vector<T>::diff(const int k) const {
  if (k < 0 || size_ <= k) {
    throwError<SizeError>("Vector<T> Vector<T>::diff(const int) const",
                          "This vector does not contain enough elements");
  }
  Vector<T> result(static_cast<unsigned int>(size_));
  for (int i = 0; i < size_ - k; ++i) result[i] = Arithmetic<T>::sub(data_[i + k], data_[i]);
  std::fill(result.data_ + (size_ - k), result.data_ + size_, T(0));
  return result;
}

// --- Descriptive statistics ---

namespace {

// A division by the element count n: integer division of 0 or 1 for bool,
// the division in T otherwise.
template <class T>
T divideByCount(T value, int n) {
  if constexpr (isBool<T>) {
    return value && n == 1;
  } else {
    return value / static_cast<T>(n);
  }
}

// The square root in T's precision; bool and char take it in double and
// truncate (the argument is never negative there).
template <class T>
T squareRoot(T x) {
  if constexpr (Arithmetic<T>::isFloating) {
    return std::sqrt(x);
  } else {
    return static_cast<T>(static_cast<int>(std::sqrt(static_cast<double>(x))));
  }
}

// The mean of two middle values: (a + b) * 0.5 for the floating types, the
// truncated mean of a 64-bit sum for the others, which cannot overflow.
template <class T>
T halfSum(T a, T b) {
  if constexpr (Arithmetic<T>::isFloating) {
    return (a + b) * static_cast<T>(0.5);
  } else {
    return static_cast<T>((static_cast<long long>(a) + static_cast<long long>(b)) / 2);
  }
}

// The median of c[0 .. n), n >= 1, in the NaN-last order; reorders c. The
// NaNs are moved aside first so that the selection needs only <. O(n).
template <class T>
T medianInPlace(T* c, int n) {
  const int numbers = static_cast<int>(ElementOrder<T>::partitionNaNs(c, c + n) - c);
  // k is the upper middle index. When k falls in the NaN part, that is when k >= numbers, there is
  // nothing to select and c[k] is a NaN.
  const int k = n / 2;
  if (k < numbers) std::nth_element(c, c + k, c + numbers);
  if (n % 2 == 1) return c[k];
  // After the selection, c[0 .. k) holds the k smallest values.
  const T below = k - 1 < numbers ? *std::max_element(c, c + std::min(k, numbers)) : c[k - 1];
  return halfSum(below, c[k]);
}

}  // namespace

template <class T>
T Vector<T>::mean() const {
  if constexpr (refuses<T>) {
    refuseMember<T>("@ Vector<@>::mean()");
  } else {
    requireNotEmpty(*this, "T Vector<T>::mean() const");
    return divideByCount(sum(), size_);
  }
}

template <class T>
T Vector<T>::median() const {
  if (size_ == 1) return data_[0];
  if (size_ == 2) return halfSum(data_[0], data_[1]);
  requireNotEmpty(*this, "T Vector<T>::median() const");
  Vector<T> c(*this);
  return medianInPlace(c.data_, size_);
}

template <class T>
T Vector<T>::sse() const {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("@ Vector<@>::sse() const");
  } else {
    requireNotEmpty(*this, "T Vector<T>::sse() const");
    const T m = mean();
    if constexpr (Arithmetic<T>::isFloating) {
      long double s = 0.0L;
      for (int i = 0; i < size_; ++i) {
        const long double d = static_cast<long double>(data_[i]) - m;
        s += d * d;
      }
      return static_cast<T>(s);
    } else {
      T s = T(0);
      for (int i = 0; i < size_; ++i) {
        const T d = Arithmetic<T>::sub(data_[i], m);
        s = Arithmetic<T>::add(s, Arithmetic<T>::mul(d, d));
      }
      return s;
    }
  }
}

template <class T>
T Vector<T>::var() const {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("@ Vector<@>::var() const");
  } else {
    requireNotEmpty(*this, "T Vector<T>::var() const");
    return divideByCount(sse(), size_);
  }
}

template <class T>
T Vector<T>::std() const {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("@ Vector<@>::std() const");
  } else {
    return squareRoot(var());
  }
}

template <class T>
T Vector<T>::mad() const {
  if constexpr (refuses<T, char, int>) {
    refuseMember<T>("@ Vector<@>::mad() const");
  } else if constexpr (isInteger<T>) {
    // Deviations of char and int need up to 33 bits. Their median still fits
    // T: at most half of the elements lie on either side of the median, so
    // at most half of the deviations can exceed the largest value of T.
    const long long m = median();
    std::vector<long long> deviations(static_cast<std::size_t>(size_));
    // m is a long long, so the subtraction runs in 64 bits and INT_MIN - INT_MAX does not wrap.
    for (int i = 0; i < size_; ++i) deviations[i] = std::llabs(data_[i] - m);
    return static_cast<T>(medianInPlace(deviations.data(), size_));
  } else {
    const T m = median();
    Vector<T> deviations(static_cast<unsigned int>(size_));
    for (int i = 0; i < size_; ++i) {
      if constexpr (isBool<T>) {
        deviations[i] = data_[i] != m;
      } else {
        deviations[i] = std::fabs(data_[i] - m);
      }
    }
    return medianInPlace(deviations.data_, size_);
  }
}

template <class T>
T Vector<T>::sem(const bool sample) const {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("@ Vector<@>::sem(const bool) const");
  } else {
    const char* const where = "T Vector<T>::sem(const bool) const";
    requireNotEmpty(*this, where);
    if (sample && size_ == 1) throwError<SizeError>(where, "This vector contains a single value.");
    const T root = squareRoot(sse());
    if (!sample) return Arithmetic<T>::div(root, static_cast<T>(size_));
    const T divisor = Arithmetic<T>::mul(squareRoot(static_cast<T>(size_)),
                                         squareRoot(static_cast<T>(size_ - 1)));
    return Arithmetic<T>::div(root, divisor);
  }
}

template <class T>
Numbers<T> Vector<T>::numbers() const {
  Numbers<T> record;
  record.setCount(static_cast<unsigned int>(size_));
  record.setMinimum(min());
  record.setMaximum(max());
  record.setMedian(median());
  record.setSum(sum());
  record.setMean(mean());
  return record;
}

// --- Histograms and percentiles ---

namespace {

const char* const kHistogramWhere = "Vectorui Vector<T>::histogram(...)";

// Raises ValueError for a negative bin count, or no bin for an element.
void requireBins(int bins, bool anythingToCount) {
  if (bins < 0 || (bins == 0 && anythingToCount)) {
    throwError<ValueError>(kHistogramWhere, "Histogram needs at least one bin");
  }
}

// The bin edges e(i) = origin + i * width, computed in T for bool and the
// integer types (wrapping) and in long double for the floating types, and
// the bisection over the bin numbers that places one element. The
// bisection decides every case, also edges that do not increase.
template <class T>
class HistogramEdges {
 public:
  HistogramEdges(T origin, T width, int bins) : origin_(origin), width_(width), bins_(bins) {}

  // Whether e(i) > x.
  bool above(int i, T x) const {
    if constexpr (isBool<T>) {
      const bool edge = static_cast<long long>(origin_) + static_cast<long long>(i) * width_ != 0;
      return edge > x;
    } else if constexpr (isInteger<T>) {
      return Arithmetic<T>::add(origin_, Arithmetic<T>::mul(static_cast<T>(i), width_)) > x;
    } else {
      return edge(i) > x;
    }
  }

  long double edge(int i) const {
    return static_cast<long double>(origin_) + static_cast<long double>(i) * width_;
  }

  // Returns the largest i in [0, bins) with e(i) not above x, and never compares e(0). Values
  // below e(1) go to bin 0 and values from e(bins - 1) on go to the last bin. Example: origin 0,
  // width 10, 3 bins: x = 25 gives 2 and x = -5 gives 0.
  int bisect(T x) const {
    int low = 0;
    int high = bins_;
    while (high - low > 1) {
      const int middle = low + (high - low) / 2;
      if (above(middle, x)) {
        high = middle;
      } else {
        low = middle;
      }
    }
    return low;
  }

 private:
  T origin_;
  T width_;
  int bins_;
};

// The smallest T not below e, so that x >= e exactly when x >= the result,
// for every x of T: lets the floating histogram compare in T instead of long
// double.
template <class T>
T smallestNotBelow(long double e) {
  if constexpr (std::is_same_v<T, long double>) {
    return e;
  } else {
    constexpr T top = std::numeric_limits<T>::max();
    if (e > top) return std::numeric_limits<T>::infinity();
    if (e < -top) return -top;
    T t = static_cast<T>(e);
    if (static_cast<long double>(t) < e) t = std::nextafter(t, std::numeric_limits<T>::infinity());
    return t;
  }
}

// Adds the elements of x that the mask selects (every element without a
// mask) to the counts of the bins that binOf gives them.
template <class T, class BinOf>
void countSelected(const T* x, const T* mask, int n, unsigned int* counts, BinOf binOf) {
  if (mask == nullptr) {
    for (int i = 0; i < n; ++i) ++counts[binOf(x[i])];
  } else {
    for (int i = 0; i < n; ++i) {
      if (mask[i] != T(0)) ++counts[binOf(x[i])];
    }
  }
}

// Counts into `bins` counts (at least 1) with the bisection's result, by the
// quickest exact way: a table of the 256 values for 8-bit types, a direct
// guess checked against exact thresholds for increasing floating edges,
// a division for integer edges that increase without wrapping, the
// bisection itself otherwise.
template <class T>
void countBins(const T* x, const T* mask, int n, T origin, T width, int bins,
               unsigned int* counts) {
  const HistogramEdges<T> edges(origin, width, bins);
  const auto bisect = [&edges](T v) { return edges.bisect(v); };
  if constexpr (isInteger<T> && sizeof(T) == 1) {
    int table[256];
    // An 8-bit type has only 256 values, so every bin is found once by bisection. Each element
    // then indexes the table through its unsigned char bit pattern.
    for (int v = 0; v < 256; ++v) table[v] = edges.bisect(static_cast<T>(v));
    countSelected(x, mask, n, counts,
                  [&table](T v) { return table[static_cast<unsigned char>(v)]; });
  } else if constexpr (Arithmetic<T>::isFloating) {
    // A NaN or infinite origin or width, or a width that is not positive, makes the edges fail to
    // increase. Those cases are left to the bisection.
    if (!(std::isfinite(origin) && std::isfinite(width) && width > 0)) {
      countSelected(x, mask, n, counts, bisect);
      return;
    }
    // threshold[i] is the smallest T at or above e(i), for i in [1, bins).
    std::vector<T> threshold(static_cast<std::size_t>(bins));
    for (int i = 1; i < bins; ++i) threshold[i] = smallestNotBelow<T>(edges.edge(i));
    const T inverse = T(1) / width;
    const int last = bins - 1;
    countSelected(x, mask, n, counts, [&](T v) {
      // Example: origin 0, width 10, 3 bins, v = 25: guess 2.5 >= last gives k = 2, and
      // threshold[2] = 20 <= 25 confirms it. A negative or NaN guess starts from k = 0.
      const T guess = (v - origin) * inverse;
      int k = 0;
      if (guess >= static_cast<T>(last)) {
        k = last;
      } else if (guess >= T(1)) {
        k = std::min(static_cast<int>(guess), last);
      }
      if ((k == 0 || threshold[k] <= v) && (k == last || v < threshold[k + 1])) return k;
      // The guess missed (rounding, or NaN): find the bin among the thresholds.
      return static_cast<int>(std::upper_bound(threshold.begin() + 1, threshold.end(), v) -
                              threshold.begin()) -
             1;
    });
  } else if constexpr (isInteger<T>) {
    const long long first = origin;
    const long long step = width;
    // The last edge is at most about 2^31 times 2^32, so it fits in long long. Below T's maximum
    // the edges increase without wrapping, and a division gives the bin directly.
    if (step > 0 && first + (bins - 1LL) * step <= std::numeric_limits<T>::max()) {
      countSelected(x, mask, n, counts, [first, step, bins](T v) {
        // Example: origin 0, width 10, 3 bins: v = -3 gives 0, v = 25 gives 2, and v = 100 is
        // capped at 2.
        if (v < first) return 0;
        return static_cast<int>(std::min<long long>((v - first) / step, bins - 1LL));
      });
    } else {
      countSelected(x, mask, n, counts, bisect);
    }
  } else {
    countSelected(x, mask, n, counts, bisect);
  }
}

}  // namespace

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T width, int bins) const {
  requireBins(bins, size_ > 0);
  Vector<unsigned int> counts(static_cast<unsigned int>(bins));
  counts.setZeros();
  if (size_ > 0)
    countBins(data_, static_cast<const T*>(nullptr), size_, origin, width, bins, counts.data());
  return counts;
}

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T width, int bins,
                                          const Vector<T>& mask) const {
  if (mask.size_ != size_) throwError<SizeError>(kHistogramWhere, "Incompatible mask size");
  const T* const selectors = mask.data_;
  requireBins(
      bins, bins == 0 && std::any_of(selectors, selectors + size_, [](T m) { return m != T(0); }));
  Vector<unsigned int> counts(static_cast<unsigned int>(bins));
  counts.setZeros();
  if (bins > 0) countBins(data_, selectors, size_, origin, width, bins, counts.data());
  return counts;
}

template <class T>
T Vector<T>::percentile(const float p) const {
  const char* const where = "T Vector::percentile(const float) const";
  if (!isIncreasing()) {
    throwError<UsageError>(where, "This vector is not sorted in increasing order");
  }
  if (!(p >= 0.0f && p <= 100.0f)) throwError<ValueError>(where, "Percentile out of range");
  const long double position = static_cast<long double>(size_ - 1) * p / 100;
  return data_[roundHalfUp(static_cast<double>(position))];
}

// --- Correlation and convolution ---

namespace {

// An odd size guarantees a centre k[h] with h = size / 2, and weights k[h - t] and k[h + t] on
// either side. Size 0 is even and is refused as well.
void requireOddKernel(int kernelSize, const char* where) {
  if (kernelSize % 2 == 0) {
    throwError<ValueError>(where, "The kernel must have an odd number of elements");
  }
}

// r(i) of the correlation at a position near an end (or any position when
// the vector is shorter than the kernel): samples outside are left out.
template <class T>
T correlateNearEnd(const T* x, int n, const T* k, int h, int i) {
  using A = Arithmetic<T>;
  T r = A::mul(x[i], k[h]);
  for (int t = 1; t <= h; ++t) {
    const bool left = i - t >= 0;
    const bool right = i + t < n;
    if (left && right) {
      r = A::add(r, A::add(A::mul(x[i - t], k[h - t]), A::mul(x[i + t], k[h + t])));
    } else if (left) {
      r = A::add(r, A::mul(x[i - t], k[h - t]));
    } else if (right) {
      r = A::add(r, A::mul(x[i + t], k[h + t]));
    }
  }
  return r;
}

// The positions [first, last) whose whole neighbourhood lies inside. Each
// output keeps the evaluation order of the definition (centre, then the pair
// sums for t = 1 .. h), but the loop runs across a block of outputs for
// each t, so that it vectorises without changing any result.
template <class T>
void correlateInterior(const T* x, const T* k, int h, int first, int last, T* r) {
  using A = Arithmetic<T>;
  constexpr int kBlock = 1024;
  // r[i] accumulates in place, so r must not be x. Both corr members pass a freshly allocated
  // result.
  for (int begin = first; begin < last; begin += kBlock) {
    const int end = std::min(begin + kBlock, last);
    const T centre = k[h];
    for (int i = begin; i < end; ++i) r[i] = A::mul(x[i], centre);
    for (int t = 1; t <= h; ++t) {
      const T leftWeight = k[h - t];
      const T rightWeight = k[h + t];
      for (int i = begin; i < end; ++i) {
        r[i] = A::add(r[i], A::add(A::mul(x[i - t], leftWeight), A::mul(x[i + t], rightWeight)));
      }
    }
  }
}

template <class T>
void correlate(const T* x, int n, const T* k, int h, T* r) {
  // These bounds split [0, n) into two ends and an interior, covering each position once. Example:
  // n = 10, h = 2 gives ends [0, 2) and [8, 10) and interior [2, 8). With n = 3, h = 2 the
  // interior is empty and every position is handled as an end.
  const int interiorBegin = std::min(h, n);
  const int interiorEnd = std::max(interiorBegin, n - h);
  for (int i = 0; i < interiorBegin; ++i) r[i] = correlateNearEnd(x, n, k, h, i);
  correlateInterior(x, k, h, interiorBegin, interiorEnd, r);
  for (int i = interiorEnd; i < n; ++i) r[i] = correlateNearEnd(x, n, k, h, i);
}

// The masked correlation: unselected elements pass unchanged, and a missing
// sample (outside, or not selected) is replaced by its mirror about i when
// that one is inside and selected.
template <class T>
void correlateMasked(const T* x, const T* mask, int n, const T* k, int h, T* r) {
  using A = Arithmetic<T>;
  const auto selected = [mask](int j) { return mask[j] != T(0); };
  for (int i = 0; i < n; ++i) {
    if (!selected(i)) {
      r[i] = x[i];
      continue;
    }
    T sum = A::mul(x[i], k[h]);
    for (int t = 1; t <= h; ++t) {
      const int left = i - t;
      const int right = i + t;
      if (left >= 0 && right < n) {
        const bool leftSelected = selected(left);
        const bool rightSelected = selected(right);
        // Inside the vector, an unselected side borrows the selected sample on the other side,
        // which then carries both weights. If neither side is selected, nothing is added.
        if (leftSelected) {
          sum = A::add(sum, A::mul(x[left], k[h - t]));
        } else if (rightSelected) {
          sum = A::add(sum, A::mul(x[right], k[h - t]));
        }
        if (rightSelected) {
          sum = A::add(sum, A::mul(x[right], k[h + t]));
        } else if (leftSelected) {
          sum = A::add(sum, A::mul(x[left], k[h + t]));
        }
      } else if (left < 0) {
        // Example: n = 3, h = 1, all selected, i = 0: sum = x0 k1 + (k0 + k2) x1.
        if (right < n && selected(right)) {
          sum = A::add(sum, A::mul(A::add(k[h - t], k[h + t]), x[right]));
        }
      } else if (selected(left)) {
        sum = A::add(sum, A::mul(A::add(k[h - t], k[h + t]), x[left]));
      }
    }
    r[i] = sum;
  }
}

}  // namespace

template <class T>
Vector<T> Vector<T>::corr(const Vector<T>& kernel) const {
  requireOddKernel(kernel.size_, "Vector<T> Vector<T>::corr(const Vector&) const");
  Vector<T> result(static_cast<unsigned int>(size_));
  correlate(data_, size_, kernel.data_, kernel.size_ / 2, result.data_);
  return result;
}

template <class T>
Vector<T> Vector<T>::corr(const Vector<T>& kernel, const Vector<T>& mask) const {
  const char* const where = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
  if (mask.size_ != size_) {
    throwError<SizeError>(where, "The mask is not the same length as this vector");
  }
  requireOddKernel(kernel.size_, where);
  Vector<T> result(static_cast<unsigned int>(size_));
  correlateMasked(data_, mask.data_, size_, kernel.data_, kernel.size_ / 2, result.data_);
  return result;
}

template <class T>
Vector<T> Vector<T>::conv(const Vector<T>& kernel) const {
  Vector<T> reversed(kernel);
  reversed.reverse();
  return corr(reversed);
}

template <class T>
Vector<T> Vector<T>::conv(const Vector<T>& kernel, const Vector<T>& mask) const {
  Vector<T> reversed(kernel);
  reversed.reverse();
  return corr(reversed, mask);
}

// --- Element-wise and scalar arithmetic ---

namespace {

const char* const kDivisionByZero = "Division by zero";

template <class T>
void requireNonZeroElements(const Vector<T>& divisors, const char* where) {
  if constexpr (!Arithmetic<T>::isFloating) {
    const T* const d = divisors.data();
    if (std::find(d, d + divisors.getSize(), T(0)) != d + divisors.getSize()) {
      throwError<ValueError>(where, kDivisionByZero);
    }
  }
}

// result(i) = op(x(i), y(i)); result may be x itself. The size and the
// element pointers are read once: a store through a char-sized element
// could otherwise change them, which would keep the loop from vectorising.
template <class T, class Op>
void combine(const Vector<T>& x, const Vector<T>& y, Vector<T>& result, Op op) {
  // The size comes from x only. Every caller first checks that y has x's size, and result is
  // either x itself or allocated with that size.
  const int n = x.getSize();
  const T* const a = x.data();
  const T* const b = y.data();
  T* const r = result.data();
  for (int i = 0; i < n; ++i) r[i] = op(a[i], b[i]);
}

template <class T, class Op>
Vector<T> combined(const Vector<T>& x, const Vector<T>& y, Op op) {
  Vector<T> result(static_cast<unsigned int>(x.getSize()));
  combine(x, y, result, op);
  return result;
}

template <class T, class Op>
void combineScalar(Vector<T>& x, T s, Op op) {
  const int n = x.getSize();
  T* const a = x.data();
  for (int i = 0; i < n; ++i) a[i] = op(a[i], s);
}

}  // namespace

template <class T>
Vector<T> Vector<T>::operator-() const {
  Vector<T> result(static_cast<unsigned int>(size_));
  const T* const a = data_;
  T* const r = result.data();
  for (int i = 0; i < size_; ++i) r[i] = Arithmetic<T>::neg(a[i]);
  return result;
}

template <class T>
Vector<T> Vector<T>::operator+(const Vector<T>& w) const {
  requireSameSize(*this, w, "Vector Vector<T>::operator+(const Vector&) const", kIncompatible);
  return combined(*this, w, kAdd<T>);
}

template <class T>
Vector<T> Vector<T>::operator-(const Vector<T>& w) const {
  requireSameSize(*this, w, "Vector<T> Vector<T>::operator-(const Vector&) const", kIncompatible);
  return combined(*this, w, kSub<T>);
}

template <class T>
Vector<T> Vector<T>::operator/(const Vector<T>& w) const {
  const char* const where = "Vector<T> Vector<T>::operator/(const Vector&) const";
  requireSameSize(*this, w, where, kIncompatible);
  requireNonZeroElements(w, where);
  return combined(*this, w, kDiv<T>);
}

template <class T>
Vector<T> Vector<T>::pointwiseProduct(const Vector<T>& w) const {
  requireSameSize(*this, w, "Vector pointwiseProduct(const Vector&) const", kDifferentSizes);
  return combined(*this, w, kMul<T>);
}

template <class T>
void Vector<T>::operator+=(const Vector<T>& w) {
  requireSameSize(*this, w, "void Vector<T>::operator+=(const Vector&)", kIncompatible);
  combine(*this, w, *this, kAdd<T>);
}

template <class T>
void Vector<T>::operator-=(const Vector<T>& w) {
  requireSameSize(*this, w, "void Vector<T>::operator-=(const Vector&)", kIncompatible);
  combine(*this, w, *this, kSub<T>);
}

template <class T>
void Vector<T>::operator/=(const Vector<T>& w) {
  const char* const where = "void Vector<T>::operator/=(const Vector&)";
  requireSameSize(*this, w, where, kIncompatible);
  requireNonZeroElements(w, where);
  combine(*this, w, *this, kDiv<T>);
}

template <class T>
Vector<T> Vector<T>::operator+(T s) const {
  // Copies the vector, then applies the in-place operator to the copy.
  Vector<T> result(*this);
  result += s;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator-(T s) const {
  Vector<T> result(*this);
  result -= s;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator*(T s) const {
  Vector<T> result(*this);
  result *= s;
  return result;
}

template <class T>
Vector<T> Vector<T>::operator/(T s) const {
  // The divisor check of Arithmetic<T> runs before the copy is made.
  Arithmetic<T>::requireDivisor(s, "Vector<T> Vector<T>::operator/(const T) const");
  Vector<T> result(*this);
  result /= s;
  return result;
}

template <class T>
void Vector<T>::operator+=(T s) {
  combineScalar(*this, s, kAdd<T>);
}

template <class T>
void Vector<T>::operator-=(T s) {
  combineScalar(*this, s, kSub<T>);
}

template <class T>
void Vector<T>::operator*=(T s) {
  combineScalar(*this, s, kMul<T>);
}

template <class T>
void Vector<T>::operator/=(T s) {
  Arithmetic<T>::requireDivisor(s, "void Vector<T>::operator/=(const T)");
  combineScalar(*this, s, kDiv<T>);
}

// --- Products, norms, distances, angles and Householder vectors ---

template <class T>
T Vector<T>::scalarProduct(const Vector<T>& y) const {
  // Accumulates in T through Arithmetic<T>, unlike sum, which uses long double for the floating
  // types. Two empty vectors give 0.
  requireSameSize(*this, y, "T Vector<T>::scalarProduct(const Vector&) const", kDifferentSizes);
  T s = T(0);
  for (int i = 0; i < size_; ++i) s = Arithmetic<T>::add(s, Arithmetic<T>::mul(data_[i], y[i]));
  return s;
}

template <class T>
T Vector<T>::snorm() const {
  return scalarProduct(*this);
}

template <class T>
T Vector<T>::norm() const {
  if constexpr (refuses<T>) {
    refuseMember<T>("@ Vector<@>::norm() const");
  } else {
    return squareRoot(snorm());
  }
}

template <class T>
void Vector<T>::normalize() {
  if constexpr (refuses<T>) {
    refuseMember<T>("void Vector<@>::normalize()");
  } else {
    const T m = norm();
    if (m > T(0)) {
      for (int i = 0; i < size_; ++i) data_[i] = Arithmetic<T>::div(data_[i], m);
    }
  }
}

template <class T>
T Vector<T>::sdistance(const Vector<T>& y) const {
  requireSameSize(*this, y, "T Vector<T>::sdistance(const Vector&) const", kDifferentSizes);
  T s = T(0);
  for (int i = 0; i < size_; ++i) {
    const T d = Arithmetic<T>::sub(y[i], data_[i]);
    s = Arithmetic<T>::add(s, Arithmetic<T>::mul(d, d));
  }
  return s;
}

template <class T>
T Vector<T>::distance(const Vector<T>& y) const {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("@ Vector<@>::distance(const Vector&) const");
  } else {
    const T s = sdistance(y);
    // A char sum of squares can wrap below zero, which has no root.
    if (s < T(0)) {
      throwError<MathError>("T Vector<T>::distance(const Vector&) const",
                            "Negative squared distance");
    }
    return squareRoot(s);
  }
}

template <class T>
T Vector<T>::angle(const Vector<T>& y) const {
  if constexpr (refuses<T>) {
    refuseMember<T>("@ Vector<@>::norm() const");
  } else {
    const T a = norm();
    const T b = y.norm();
    const T s = scalarProduct(y);
    if constexpr (isBool<T>) {
      const int divisor = static_cast<int>(a) * static_cast<int>(b);
      if (divisor == 0) {
        throwError<MathError>("T Vector<T>::angle(const Vector&) const", kZeroDivisor);
      }
      // For bool the quotient is 0 or 1, and acos(1) = 0 gives false while acos(0) = pi / 2 gives
      // true.
      return std::acos(static_cast<double>(static_cast<int>(s) / divisor)) != 0.0;
    } else {
      // Rounding can put the cosine of (anti)parallel vectors just beyond
      // [-1, 1]; a NaN from a zero vector stays NaN.
      const T cosine = std::clamp(s / (a * b), T(-1), T(1));
      return std::acos(cosine);
    }
  }
}

template <class T>
int Vector<T>::closestAxis() const {
  if (size_ < 2) return 0;
  // Magnitudes of signed integers in 64 bits, where |INT_MIN| fits.
  const auto magnitude = [](T x) {
    if constexpr (Arithmetic<T>::isFloating) {
      return x >= 0 ? x : -x;
    } else if constexpr (std::is_signed_v<T>) {
      return std::llabs(x);
    } else {
      return x;
    }
  };
  auto best = magnitude(data_[0]);
  int index = 0;
  for (int i = 1; i < size_; ++i) {
    const auto m = magnitude(data_[i]);
    if (m > best) {
      best = m;
      index = i;
    }
  }
  return index;
}

template <class T>
Vector<T> Vector<T>::vectorProduct(const Vector<T>& y) const {
  if (size_ != 3 || y.size_ != 3) {
    throwError<SizeError>("Vector vectorProduct(const Vector&) const",
                          "At least one vector have a size different from 3");
  }
  using A = Arithmetic<T>;
  const T* const x = data_;
  return Vector<T>{A::sub(A::mul(x[1], y[2]), A::mul(x[2], y[1])),
                   A::sub(A::mul(x[2], y[0]), A::mul(x[0], y[2])),
                   A::sub(A::mul(x[0], y[1]), A::mul(x[1], y[0]))};
}

template <class T>
Matrix<T> Vector<T>::outerProduct(const Vector<T>& y) const {
  Matrix<T> result(static_cast<unsigned int>(size_), static_cast<unsigned int>(y.size_));
  for (int i = 0; i < size_; ++i) {
    for (int j = 0; j < y.size_; ++j) result(i, j) = Arithmetic<T>::mul(data_[i], y[j]);
  }
  return result;
}

namespace {

const char* const kHouseholderWhere = "void Vector<T>::houseHolderVector(...)";

// The Householder steps in T's own floating arithmetic.
template <class T>
void householderReal(T* x, int n, T& beta) {
  const T x0 = x[0];
  T sigma = T(0);
  for (int i = 1; i < n; ++i) sigma += x[i] * x[i];
  if (sigma > T(0)) {
    const T mu = std::sqrt(x0 * x0 + sigma);
    // For a positive x0, -sigma / (x0 + mu) equals x0 - mu, but it avoids subtracting two nearly
    // equal numbers.
    const T h = x0 > T(0) ? -sigma / (x0 + mu) : x0 - mu;
    for (int i = 1; i < n; ++i) x[i] /= h;
    x[0] = T(1);
    beta = (h + h) * h / (sigma + h * h);
  } else {
    std::fill(x, x + n, T(0));
    x[0] = T(1);
    // x is already a multiple of e1. beta = 2 flips a negative x0 to positive, and beta = 0 leaves
    // x as it is.
    beta = x0 < T(0) ? T(2) : T(0);
  }
}

// The same steps for bool and char: sigma, mu, h and the elements held as
// T, square roots and beta taken in double, quotients in int.
template <class T>
void householderInteger(T* x, int n, T& beta) {
  using A = Arithmetic<T>;
  const T x0 = x[0];
  T sigma = T(0);
  for (int i = 1; i < n; ++i) sigma = A::add(sigma, A::mul(x[i], x[i]));
  if (sigma > T(0)) {
    const int first = x0;
    // Truncated in int first: the root of 128^2 + sigma exceeds char.
    const T mu = static_cast<T>(
        static_cast<int>(std::sqrt(static_cast<double>(first * first + static_cast<int>(sigma)))));
    int h = first - static_cast<int>(mu);
    if (first > 0) {
      const int divisor = first + static_cast<int>(mu);
      if (static_cast<T>(divisor) == T(0)) throwError<MathError>(kHouseholderWhere, kZeroDivisor);
      h = -static_cast<int>(sigma) / divisor;
    }
    const T hT = static_cast<T>(h);
    if (hT == T(0)) throwError<MathError>(kHouseholderWhere, kZeroDivisor);
    for (int i = 1; i < n; ++i)
      x[i] = static_cast<T>(static_cast<int>(x[i]) / static_cast<int>(hT));
    x[0] = T(1);
    const double hd = static_cast<double>(hT);
    beta = static_cast<T>(2.0 * hd * hd / (static_cast<double>(sigma) + hd * hd));
  } else {
    std::fill(x, x + n, T(0));
    x[0] = T(1);
    beta = x0 < T(0) ? T(2) : T(0);
  }
}

}  // namespace

template <class T>
void Vector<T>::householderVector(T& beta) {
  if constexpr (refuses<T, char>) {
    refuseMember<T>("void Vector<@>::houseHolderVector(...)");
  } else {
    requireNotEmpty(*this, kHouseholderWhere);
    if constexpr (Arithmetic<T>::isFloating) {
      householderReal(data_, size_, beta);
    } else {
      householderInteger(data_, size_, beta);
    }
  }
}

template <class T>
void Vector<T>::householderVector(Vector<T>& w, T& beta) const {
  if (&w != this) w = *this;
  w.householderVector(beta);
}

// Explicitly instantiates Vector for each element type in VELDRA_VECTOR_TYPES, so that these
// definitions are compiled in this file.
#define VELDRA_INSTANTIATE(T) template class Vector<T>;
VELDRA_VECTOR_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE

#define VELDRA_INSTANTIATE_TO_TYPE(T, U) template Vector<U> Vector<T>::toType<U>() const;
VELDRA_CONVERSION_PAIRS(VELDRA_INSTANTIATE_TO_TYPE)
#undef VELDRA_INSTANTIATE_TO_TYPE
