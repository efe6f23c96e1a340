// The arithmetic of one element of a vector or matrix, for the ten element
// types: modular for the integer types, logical for bool, IEEE for floats.
#pragma once

#include <type_traits>

#include "foundation/valueerror.h"

// Sum, difference, product, quotient and negation of two elements in the
// arithmetic of T:
// - char, short and int wrap around modulo 2^8, 2^16 and 2^32 in two's
//   complement, the unsigned types modulo their width. The operations run in
//   unsigned int, where wrap-around is defined, so that no signed overflow
//   (undefined behaviour) ever happens, also for unsigned short products,
//   which C++ would otherwise promote to a signed int.
// - bool adds by OR, subtracts by exclusive OR and multiplies by AND.
// - float, double and long double follow IEEE 754.
// Quotients truncate toward zero; the divisor must not be zero for bool and
// the integer types (callers test it first with requireDivisor). The int quotient of INT_MIN by -1
// is the wrapped INT_MIN, computed without the trapping instruction.
template <class T>
struct ElementArithmetic {
  static constexpr bool isBool = std::is_same_v<T, bool>;
  static constexpr bool isInteger = std::is_integral_v<T> && !isBool;
  static constexpr bool isFloating = std::is_floating_point_v<T>;

  static T add(T a, T b) {
    if constexpr (isBool) {
      return a || b;
    } else if constexpr (isInteger) {
      return static_cast<T>(wide(a) + wide(b));
    } else {
      return a + b;
    }
  }

  static T sub(T a, T b) {
    if constexpr (isBool) {
      return a != b;
    } else if constexpr (isInteger) {
      return static_cast<T>(wide(a) - wide(b));
    } else {
      return a - b;
    }
  }

  static T mul(T a, T b) {
    if constexpr (isBool) {
      return a && b;
    } else if constexpr (isInteger) {
      return static_cast<T>(wide(a) * wide(b));
    } else {
      return a * b;
    }
  }

  // Refuses a zero divisor for bool and the integer types, where dividing
  // would trap, with ValueError "Division by zero" from `where`; the
  // floating types accept it and get IEEE results.
  static void requireDivisor(T s, const char* where) {
    if constexpr (!isFloating) {
      if (s == T(0)) throwError<ValueError>(where, "Division by zero");
    }
  }

  static T div(T a, T b) {
    if constexpr (isBool) {
      return a;
    } else if constexpr (isInteger && std::is_signed_v<T>) {
      return b == static_cast<T>(-1) ? neg(a) : static_cast<T>(a / b);
    } else {
      return static_cast<T>(a / b);
    }
  }

  // bool keeps its value: -true converts back to true.
  static T neg(T a) {
    if constexpr (isBool) {
      return a;
    } else if constexpr (isInteger) {
      return static_cast<T>(0u - wide(a));
    } else {
      return -a;
    }
  }

 private:
  static unsigned int wide(T a) { return static_cast<unsigned int>(a); }
};
