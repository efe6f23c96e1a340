// The Householder bidiagonalisation, shared by Matrix<T>::householderBidiag
// (on the matrix itself) and the singular value decomposition (on a
// working copy).
// Internal to numex/.
#pragma once

#include <algorithm>

#include "numex/borrowedvector.h"
#include "numex/numexsquarematrix.h"
#include "numex/orthogonalkernels.h"
#include "numex/scratcharray.h"

namespace detail {

// Reduces the n x p matrix m (p <= n, any type with m(i, j), getSize1()
// and getSize2()) in place to upper bidiagonal form: for each column j a
// Householder reflection from the left zeroes column j below the diagonal,
// and while j < p - 2 one from the right zeroes row j beyond the first
// superdiagonal; the zeroed elements are set to exactly 0. The diagonal ends
// >= 0, and so does every superdiagonal element but the last. U (n x n) and
// V (p x p), when not null, start as identities and accumulate the
// reflections, so that U m0 V equals the result within rounding. Floating
// types only; nothing is checked. O(n p^2), plus O(n^2 p) for U.
template <class W, class T>
void bidiagonalise(W& m, SquareMatrix<T>* U, SquareMatrix<T>* V) {
  const int n = m.getSize1();
  const int p = m.getSize2();
  if (U != nullptr) U->setIdentity(n);
  if (V != nullptr) V->setIdentity(p);
  ScratchArray<T, 4> storage(std::max(n, p));
  for (int j = 0; j < p; ++j) {
    BorrowedVector<T> x(storage.data(), n - j);
    for (int i = j; i < n; ++i) x[i - j] = m(i, j);
    T beta;
    x.householderVector(beta);
    householderLeftKernel(m, x.data(), beta, j, n - 1, j, p - 1);
    for (int i = j + 1; i < n; ++i) m(i, j) = T(0);
    if (U != nullptr) householderLeftKernel(*U, x.data(), beta, j, n - 1, 0, n - 1);
    if (j < p - 2) {
      BorrowedVector<T> y(storage.data(), p - 1 - j);
      for (int k = j + 1; k < p; ++k) y[k - j - 1] = m(j, k);
      T rowBeta;
      y.householderVector(rowBeta);
      householderRightKernel(m, y.data(), rowBeta, j, n - 1, j + 1, p - 1);
      for (int k = j + 2; k < p; ++k) m(j, k) = T(0);
      if (V != nullptr) householderRightKernel(*V, y.data(), rowBeta, 0, p - 1, j + 1, p - 1);
    }
  }
}

}  // namespace detail
