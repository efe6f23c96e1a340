// The in-place kernels of the Householder reflections and Givens rotations,
// shared by the Matrix<T> members and by the singular value decomposition.
//
// A kernel works on any matrix type A that offers a(i, j), getSize1() and
// getSize2() (Matrix<T> and ScratchMatrix<T>), so that the decompositions
// can run on inline working storage with exactly the arithmetic of the
// public members. Every operation is that of T (ElementArithmetic): modular
// for the integer types, logical for bool, IEEE for the floating types.
// Nothing is checked here; the callers check sizes and bounds.
// Internal to numex/.
#pragma once

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "numex/elementarithmetic.h"
#include "numex/scratcharray.h"

namespace detail {

// The block of rows i1 .. i2 and columns j1 .. j2 (inclusive) of a becomes
// (I - beta v v^T) times the block; v holds i2 - i1 + 1 elements. For each
// column, s = beta * sum over k of a(i1 + k, j) v(k), summed in T from 0 for
// k ascending, then a(i1 + k, j) -= v(k) s. The sums of all columns are
// gathered row by row, so that rows are read contiguously; each sum still
// adds its terms in the same order. O(rows x columns).
template <class A, class T>
void householderLeftKernel(A& a, const T* v, T beta, int i1, int i2, int j1, int j2) {
  using Arithmetic = ElementArithmetic<T>;
  const int m = i2 - i1 + 1;
  const int width = j2 - j1 + 1;
  if (width <= 0) return;
  ScratchArray<T, 4> sums(width);
  for (int c = 0; c < width; ++c) sums[c] = T(0);
  for (int k = 0; k < m; ++k) {
    for (int c = 0; c < width; ++c) {
      sums[c] = Arithmetic::add(sums[c], Arithmetic::mul(a(i1 + k, j1 + c), v[k]));
    }
  }
  for (int c = 0; c < width; ++c) sums[c] = Arithmetic::mul(sums[c], beta);
  for (int k = 0; k < m; ++k) {
    for (int c = 0; c < width; ++c) {
      a(i1 + k, j1 + c) = Arithmetic::sub(a(i1 + k, j1 + c), Arithmetic::mul(v[k], sums[c]));
    }
  }
}

// The block of rows i1 .. i2 and columns j1 .. j2 of a becomes the block
// times (I - beta v v^T); v holds j2 - j1 + 1 elements. For each row,
// s = beta * sum over k of a(i, j1 + k) v(k), then a(i, j1 + k) -= v(k) s.
template <class A, class T>
void householderRightKernel(A& a, const T* v, T beta, int i1, int i2, int j1, int j2) {
  using Arithmetic = ElementArithmetic<T>;
  const int m = j2 - j1 + 1;
  for (int i = i1; i <= i2; ++i) {
    T s = T(0);
    for (int k = 0; k < m; ++k) s = Arithmetic::add(s, Arithmetic::mul(a(i, j1 + k), v[k]));
    s = Arithmetic::mul(s, beta);
    for (int k = 0; k < m; ++k) {
      a(i, j1 + k) = Arithmetic::sub(a(i, j1 + k), Arithmetic::mul(v[k], s));
    }
  }
}

// The cosine c and sine s of the rotation that takes (a, b) to (r, 0):
// s a + c b = 0 and c a - s b = r with |r| = sqrt(a^2 + b^2). b = 0 gives
// (1, 0); otherwise the tangent is formed from the smaller magnitude over
// the larger, so that nothing overflows; on a tie |a| = |b| the second
// branch is taken. For char and unsigned char, where every tangent
// truncates, the results are (1, 0) when b = 0 or |a| > |b|, (0, 1) when
// |a| < |b| and (0, 0) on a tie. The other integer types and bool have no
// rotation coefficients; callers refuse them.
template <class T>
void givensKernel(T& c, T& s, T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (b == T(0)) {
      c = T(1);
      s = T(0);
    } else if (std::fabs(a) > std::fabs(b)) {
      const T t = -b / a;
      c = T(1) / std::sqrt(T(1) + t * t);
      s = c * t;
    } else {
      const T t = -a / b;
      s = T(1) / std::sqrt(T(1) + t * t);
      c = s * t;
    }
  } else {
    const int magnitudeA = std::abs(static_cast<int>(a));
    const int magnitudeB = std::abs(static_cast<int>(b));
    if (b == T(0) || magnitudeA > magnitudeB) {
      c = T(1);
      s = T(0);
    } else if (magnitudeA < magnitudeB) {
      c = T(0);
      s = T(1);
    } else {
      c = T(0);
      s = T(0);
    }
  }
}

// Rows i and k of a become c x - s y and s x + c y, x and y being their
// old elements in the same column, for every column.
template <class A, class T>
void givensRowKernel(A& a, T c, T s, int i, int k) {
  using Arithmetic = ElementArithmetic<T>;
  const int columns = a.getSize2();
  for (int j = 0; j < columns; ++j) {
    const T x = a(i, j);
    const T y = a(k, j);
    a(i, j) = Arithmetic::sub(Arithmetic::mul(c, x), Arithmetic::mul(s, y));
    a(k, j) = Arithmetic::add(Arithmetic::mul(s, x), Arithmetic::mul(c, y));
  }
}

// Columns i and k of a become c x - s y and s x + c y, for every row.
template <class A, class T>
void givensColumnKernel(A& a, T c, T s, int i, int k) {
  using Arithmetic = ElementArithmetic<T>;
  const int rows = a.getSize1();
  for (int q = 0; q < rows; ++q) {
    const T x = a(q, i);
    const T y = a(q, k);
    a(q, i) = Arithmetic::sub(Arithmetic::mul(c, x), Arithmetic::mul(s, y));
    a(q, k) = Arithmetic::add(Arithmetic::mul(s, x), Arithmetic::mul(c, y));
  }
}

}  // namespace detail
