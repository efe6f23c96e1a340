// The LU decomposition and substitution of SquareMatrix<T> in their plain,
// unblocked form: the reference that the tiled kernels must match bit for
// bit in the tests, and their baseline in the benchmarks (no test
// framework needed).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "numex/numexsquarematrix.h"

// Crout's elimination with implicit scaling, one column at a time in
// right-looking order. Returns the sign of the permutation, or 0 for a
// singular matrix with `failedStep` the column that failed (-1 for a zero
// row found while scaling). The pivots of steps that chose no row (after
// the failing step, or at it when its column held no comparable value)
// are -1.
template <class T>
int plainLuDecomp(Matrix<T>& a, Vector<int>& pivots, T tolerance, int& failedStep) {
  const int n = a.getSize1();
  std::vector<T> scale(static_cast<std::size_t>(n));
  pivots.setSize(n);
  pivots.fill(-1);
  failedStep = -1;
  if (n == 0) return 1;
  for (int i = 0; i < n; ++i) {
    T big = T(0);
    for (int j = 0; j < n; ++j) big = std::fabs(a(i, j)) > big ? std::fabs(a(i, j)) : big;
    if (big == T(0)) return 0;
    scale[i] = T(1) / big;
  }
  int sign = 1;
  for (int j = 0; j < n; ++j) {
    failedStep = j;
    T big = T(0);
    int imax = -1;
    for (int i = j; i < n; ++i) {
      const T candidate = scale[i] * std::fabs(a(i, j));
      if (candidate >= big) {
        big = candidate;
        imax = i;
      }
    }
    if (imax < 0) return 0;
    if (imax != j) {
      a[j].swap(a[imax]);
      sign = -sign;
      scale[imax] = scale[j];
    }
    pivots[j] = imax;
    const T pivot = a(j, j);
    if (std::fabs(pivot) <= tolerance) return 0;
    const T* const pivotRow = a[j].data();
    for (int i = j + 1; i < n; ++i) {
      T* const row = a[i].data();
      row[j] /= pivot;
      const T multiplier = row[j];
      for (int k = j + 1; k < n; ++k) row[k] -= multiplier * pivotRow[k];
    }
  }
  failedStep = -1;
  return sign;
}

// Forward and back substitution for `width` right-hand sides, rows(i)
// pointing to row i's elements.
template <class T, class Rows>
void plainSubstitute(const Matrix<T>& a, const Vector<int>& pivots, Rows rows, int width) {
  const int n = a.getSize1();
  for (int i = 0; i < n; ++i) {
    T* const target = rows(i);
    if (pivots[i] != i) std::swap_ranges(target, target + width, rows(pivots[i]));
    const T* const factors = a[i].data();
    for (int k = 0; k < i; ++k) {
      const T factor = factors[k];
      const T* const source = rows(k);
      for (int c = 0; c < width; ++c) target[c] -= factor * source[c];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    T* const target = rows(i);
    const T* const factors = a[i].data();
    for (int j = i + 1; j < n; ++j) {
      const T factor = factors[j];
      const T* const source = rows(j);
      for (int c = 0; c < width; ++c) target[c] -= factor * source[c];
    }
    const T pivot = factors[i];
    for (int c = 0; c < width; ++c) target[c] /= pivot;
  }
}

// The inverse as it was: the identity solved in panels of 128 columns.
template <class T>
SquareMatrix<T> plainInverse(const Matrix<T>& lu, const Vector<int>& pivots) {
  const int n = lu.getSize1();
  SquareMatrix<T> result;
  result.setIdentity(n);
  for (int first = 0; first < n; first += 128) {
    plainSubstitute(
        lu, pivots, [&result, first](int i) { return result[i].data() + first; },
        std::min(128, n - first));
  }
  return result;
}
