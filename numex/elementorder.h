// The total order of vector elements used for sorting and medians.
// Internal to numex/.
#pragma once

#include <algorithm>
#include <type_traits>

namespace detail {

// Ascending order with every NaN after every number: NaN equals NaN and
// -0 equals +0. Unlike the plain < of IEEE 754, this is a strict weak order
// even when NaNs are present, so std::sort and std::nth_element may use it.
// For bool and the integer types it is the plain < (false before true,
// char signed).
template <class T>
struct ElementOrder {
  static bool isNaN(T x) {
    if constexpr (std::is_floating_point_v<T>) {
      return x != x;
    } else {
      (void)x;
      return false;
    }
  }

  static bool less(T a, T b) { return a < b || (isNaN(b) && !isNaN(a)); }

  // -1, 0 or +1, as the C library's qsort expects.
  static int compare(T a, T b) {
    if (less(a, b)) return -1;
    return less(b, a) ? 1 : 0;
  }

  // Moves the NaNs of [first, last) behind the numbers, in no particular
  // order, and returns where they start. Sorting or selecting within the
  // numbers then needs only the plain <, which is much cheaper. O(n).
  static T* partitionNaNs(T* first, T* last) {
    if constexpr (std::is_floating_point_v<T>) {
      return std::partition(first, last, [](T x) { return !isNaN(x); });
    } else {
      (void)first;
      return last;
    }
  }
};

}  // namespace detail
