// The cyclic Jacobi method for the eigenvalues and eigenvectors of a real
// symmetric matrix.
// Internal to numex/.
#pragma once

#include "numex/elementarithmetic.h"
#include "numex/numexsquarematrix.h"
#include "numex/scratcharray.h"
#include "numex/scratchmatrix.h"

namespace detail {

// One Jacobi rotation of the pair g, h (both read before either is
// written): g - s (h + g tau) and h + s (g - h tau), in T's arithmetic.
template <class T>
void jacobiRotation(T& g, T& h, T s, T tau) {
  using A = ElementArithmetic<T>;
  const T oldG = g;
  const T oldH = h;
  g = A::sub(oldG, A::mul(s, A::add(oldH, A::mul(oldG, tau))));
  h = A::add(oldH, A::mul(s, A::sub(oldG, A::mul(oldH, tau))));
}

// Diagonalises the symmetric matrix given by the diagonal and the strict
// upper triangle of an n x n matrix with sweeps of plane rotations over the
// upper triangle in row-major order, until every off-diagonal element is
// exactly 0 (W. H. Press et al., Numerical Recipes, section 11.1, with
// exact zeros instead of the early-sweep threshold). From the fifth sweep
// on, an element too small to change either diagonal element it joins (in
// T, with a factor 100) is set to 0 without a rotation: otherwise elements
// below the rounding of an exactly repeated eigenvalue (near-isotropic
// inertia matrices) are passed around for ever. After 50 sweeps the method
// gives up with MathError "Jacobi iteration did not converge".
//
// For float, double and long double; the caller checks that the elements
// are finite. Works on inline storage up to 4 x 4.
template <class T>
class JacobiEigenSolver {
 public:
  // values becomes the n eigenvalues, vectors the n x n matrix of unit
  // eigenvectors as columns (built from the identity by rotations, so a
  // proper rotation), unsorted. vectors may be a itself: a is copied first.
  static void decompose(const Matrix<T>& a, Vector<T>& values, SquareMatrix<T>& vectors);

 private:
  explicit JacobiEigenSolver(const Matrix<T>& a);

  // Rotates element (p, q) to 0, with the running values and the vectors.
  void annihilate(int p, int q, Vector<T>& values, SquareMatrix<T>& vectors);
  // Whether (p, q) is negligible against both diagonal elements it joins.
  bool negligible(int p, int q, const Vector<T>& values) const;
  // The sum of the magnitudes of the strict upper triangle.
  T offDiagonalSum() const;

  const int n_;
  ScratchMatrix<T> a_;
  ScratchArray<T, 4> b_;
  ScratchArray<T, 4> z_;
};

}  // namespace detail
