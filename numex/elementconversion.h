// Conversion of vector and matrix elements between the element types that
// convert into one another: int, float, double and long double.
// Internal to numex/.
#pragma once

#include <string>
#include <type_traits>

#include "foundation/rangeerror.h"

namespace detail {

// The ordered pairs (source, target) of Vector<T>::toType<U> and
// Matrix<T>::toType<U>, as an X-macro of two arguments.
#define VELDRA_CONVERSION_PAIRS(X) \
  X(int, float)                    \
  X(int, double)                   \
  X(int, long double)              \
  X(float, int)                    \
  X(float, double)                 \
  X(float, long double)            \
  X(double, int)                   \
  X(double, float)                 \
  X(double, long double)           \
  X(long double, int)              \
  X(long double, float)            \
  X(long double, double)

// Whether x converts to U without undefined behaviour: a real number
// truncated toward zero must land within int, and NaN never does. Every
// other conversion of the pairs above is defined (rounding to the nearest).
template <class U, class T>
bool convertsTo(T x) {
  if constexpr (std::is_same_v<U, int> && std::is_floating_point_v<T>) {
    const long double value = x;
    return value > -2147483649.0L && value < 2147483648.0L;
  } else {
    (void)x;
    return true;
  }
}

// Raises RangeError from `where` when an element of [first, last) cannot be
// converted to U; checks nothing for the conversions that always succeed.
template <class U, class T>
void requireConvertible(const T* first, const T* last, const std::string& where) {
  if constexpr (std::is_same_v<U, int> && std::is_floating_point_v<T>) {
    for (const T* p = first; p != last; ++p) {
      if (!convertsTo<U>(*p)) throwError<RangeError>(where, "Value out of range for type 'int'");
    }
  } else {
    (void)first;
    (void)last;
    (void)where;
  }
}

}  // namespace detail
