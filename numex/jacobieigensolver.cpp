// The cyclic Jacobi eigen decomposition.
#include "numex/jacobieigensolver.h"

#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"

namespace detail {

namespace {

// The first sweep from which negligible elements are dropped, and the last
// sweep that is tried.
const int kFirstDroppingSweep = 5;
const int kMaximumSweeps = 50;

}  // namespace

template <class T>
JacobiEigenSolver<T>::JacobiEigenSolver(const Matrix<T>& a)
    : n_(a.getSize1()), a_(n_, n_), b_(n_), z_(n_) {
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < n_; ++j) a_(i, j) = a(i, j);
  }
}

template <class T>
void JacobiEigenSolver<T>::decompose(const Matrix<T>& a, Vector<T>& values,
                                     SquareMatrix<T>& vectors) {
  // The solver copies a before vectors is resized and reset, which is what lets vectors be a
  // itself.
  JacobiEigenSolver<T> solver(a);
  const int n = solver.n_;
  values.setSize(n);
  vectors.setSize(n, n);
  vectors.setIdentity();
  // b_ holds the diagonal as each sweep starts and z_ the sweep's summed shifts; values moves with
  // every rotation, and after the sweep it is reset to b_ + z_.
  for (int i = 0; i < n; ++i) {
    solver.z_[i] = T(0);
    values[i] = solver.b_[i] = solver.a_(i, i);
  }
  for (int sweep = 1;; ++sweep) {
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (solver.a_(p, q) == T(0)) continue;
        if (sweep >= kFirstDroppingSweep && solver.negligible(p, q, values)) {
          solver.a_(p, q) = T(0);
        } else {
          solver.annihilate(p, q, values, vectors);
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      solver.b_[i] += solver.z_[i];
      values[i] = solver.b_[i];
      solver.z_[i] = T(0);
    }
    // Converged only when every off-diagonal element is exactly 0; this test comes before the
    // limit, so convergence in the last sweep still returns, and a NaN element never passes it.
    if (n == 0 || solver.offDiagonalSum() == T(0)) return;
    if (sweep == kMaximumSweeps) {
      throwError<MathError>("SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const",
                            "Jacobi iteration did not converge");
    }
  }
}

template <class T>
bool JacobiEigenSolver<T>::negligible(int p, int q, const Vector<T>& values) const {
  const T g = T(100) * std::fabs(a_(p, q));
  const T dp = std::fabs(values[p]);
  const T dq = std::fabs(values[q]);
  // In double with |values[p]| = 1, the sum stays 1 for g up to about 1.1e-16, so |a(p, q)| up to
  // about 1.1e-18 counts as negligible.
  return dp + g == dp && dq + g == dq;
}

template <class T>
void JacobiEigenSolver<T>::annihilate(int p, int q, Vector<T>& values, SquareMatrix<T>& vectors) {
  const T apq = a_(p, q);
  // t is the smaller root of t^2 + 2 theta t - 1 = 0, so |t| <= 1 and the angle is at most pi/4;
  // equal diagonal elements give theta = 0 and t = -1.
  const T theta = T(0.5) * (values[q] - values[p]) / apq;
  const T root = std::sqrt(theta * theta + T(1));
  const T t = theta > T(0) ? T(1) / (theta + root) : T(1) / (theta - root);
  const T c = T(1) / std::sqrt(t * t + T(1));
  const T s = t * c;
  const T tau = s / (T(1) + c);
  const T h = t * apq;
  a_(p, q) = T(0);
  z_[p] -= h;
  z_[q] += h;
  values[p] -= h;
  values[q] += h;
  // Only the upper triangle is kept, so the elements of rows and columns p and q are read as (j,
  // p) or (p, j), and (j, q) or (q, j), whichever lies above the diagonal.
  for (int j = 0; j < p; ++j) jacobiRotation(a_(j, p), a_(j, q), s, tau);
  for (int j = p + 1; j < q; ++j) jacobiRotation(a_(p, j), a_(j, q), s, tau);
  for (int j = q + 1; j < n_; ++j) jacobiRotation(a_(p, j), a_(q, j), s, tau);
  for (int j = 0; j < n_; ++j) jacobiRotation(vectors(j, p), vectors(j, q), s, tau);
}

template <class T>
T JacobiEigenSolver<T>::offDiagonalSum() const {
  T sum = T(0);
  for (int i = 0; i < n_; ++i) {
    for (int j = i + 1; j < n_; ++j) sum += std::fabs(a_(i, j));
  }
  return sum;
}

}  // namespace detail

#define VELDRA_INSTANTIATE(T) template class detail::JacobiEigenSolver<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
