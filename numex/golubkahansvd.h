// The singular value decomposition of a matrix by bidiagonalisation and
// Golub-Kahan iteration.
// Internal to numex/.
#pragma once

#include "numex/numexsquarematrix.h"
#include "numex/scratchmatrix.h"

namespace detail {

// Computes the singular values of an n x p matrix M (p <= n) and, on
// request, U (n x n) and V (p x p) with U M V = diag(s) within rounding:
// Householder bidiagonalisation, then sweeps of Givens rotations with an
// implicit Wilkinson shift on the p x p bidiagonal block B, with deflation
// of negligible superdiagonal elements (|f_i| < eps (|d_i| + |d_i+1|)) and
// rotations that clear the row or column of a negligible diagonal element
// (|d_i| < eps |B|_F). eps is Vector<T>::epsilon(). Negative values are
// made positive by negating the matching row of U; the values are not
// sorted. See G. H. Golub and C. F. Van Loan, Matrix Computations,
// algorithms 5.4.2 and 8.6.1-8.6.2.
//
// For float, double and long double. The caller checks the matrix (p <= n,
// every row full, every element finite) and the factor pointers. After
// 10000 + 1000 p^2 sweeps the iteration gives up with MathError "Singular
// value iteration did not converge" (graded matrices spanning dozens of
// decades can get there; ordinary ones need a few p^2); so it does at once
// when the Frobenius norm of the matrix overflows T (float elements beyond
// about 1e19), which no iteration in T can handle. Works on inline storage
// up to 4 x 4, so the small decompositions allocate only the result.
template <class T>
class GolubKahanSvd {
 public:
  static Vector<T> compute(const Matrix<T>& m, SquareMatrix<T>* U, SquareMatrix<T>* V);

 private:
  GolubKahanSvd(int p, SquareMatrix<T>* U, SquareMatrix<T>* V);

  T& d(int i) { return b_(i, i); }
  T& f(int i) { return b_(i, i + 1); }

  // The tolerance of negligible diagonal elements, from the Frobenius norm
  // of the bidiagonal B as it is before the first iteration.
  T diagonalTolerance();
  void iterate();
  // Sets every negligible superdiagonal element to exactly 0.
  void deflate();
  // The largest q with f(q - 1) != 0 (NaN counts as non-zero), 0 if none.
  int lastUnreducedRow();
  // The smallest l < q such that f(l) .. f(q - 1) are all non-zero.
  int blockStart(int q);
  // Rotates away row i to the right of the diagonal, into the rows below.
  void clearRow(int i);
  // Rotates away column q above the diagonal, into the columns before it.
  void clearColumn(int q);
  // One implicit-shift QR sweep over rows and columns l .. q.
  void sweep(int l, int q);
  // The eigenvalue of the trailing 2 x 2 block of B^T B nearer its last
  // diagonal element.
  T wilkinsonShift(int q);
  // diag(B), made non-negative (negating rows of U to match).
  Vector<T> singularValues();

  const int p_;
  const T eps_;
  T tol_;
  ScratchMatrix<T> b_;
  SquareMatrix<T>* const u_;
  SquareMatrix<T>* const v_;
};

}  // namespace detail
