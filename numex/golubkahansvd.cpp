// Singular values by Householder bidiagonalisation and Golub-Kahan sweeps.
#include "numex/golubkahansvd.h"

#include <algorithm>
#include <cmath>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"
#include "numex/bidiagonalkernel.h"
#include "numex/orthogonalkernels.h"

namespace detail {

namespace {

const char* const kWhere = "Vector<T> Matrix<T>::svd(...) const";
const char* const kNotConverged = "Singular value iteration did not converge";

}  // namespace

template <class T>
Vector<T> GolubKahanSvd<T>::compute(const Matrix<T>& m, SquareMatrix<T>* U, SquareMatrix<T>* V) {
  const int n = m.getSize1();
  const int p = m.getSize2();
  // bidiagonalise overwrites its argument, so it works on this copy and m stays unchanged.
  ScratchMatrix<T> work(n, p);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j) work(i, j) = m(i, j);
  }
  bidiagonalise(work, U, V);
  // bidiagonalise clears every column below the diagonal, so rows p .. n - 1 of work end all zero
  // and the leading p x p block holds the whole of B; U and V, already filled, go on accumulating
  // the rotations below.
  GolubKahanSvd<T> svd(p, U, V);
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < p; ++j) svd.b_(i, j) = work(i, j);
  }
  // tol_ is taken once from B as it stands now and is not recomputed as the rotations change B.
  svd.tol_ = svd.diagonalTolerance();
  // A norm that overflows would make every diagonal element negligible, and
  // the row clearing would then return wrong values without any sign.
  if (!std::isfinite(svd.tol_)) throwError<MathError>(kWhere, kNotConverged);
  svd.iterate();
  return svd.singularValues();
}

template <class T>
GolubKahanSvd<T>::GolubKahanSvd(int p, SquareMatrix<T>* U, SquareMatrix<T>* V)
    : p_(p), eps_(Vector<T>::epsilon()), tol_(0), b_(p, p), u_(U), v_(V) {}

template <class T>
T GolubKahanSvd<T>::diagonalTolerance() {
  // The two sums of squares are formed separately, in T from 0, as the
  // scalar products of the diagonal and the superdiagonal with themselves.
  T diagonal = T(0);
  for (int i = 0; i < p_; ++i) diagonal += d(i) * d(i);
  T superdiagonal = T(0);
  for (int i = 0; i + 1 < p_; ++i) superdiagonal += f(i) * f(i);
  return eps_ * std::sqrt(diagonal + superdiagonal);
}

template <class T>
void GolubKahanSvd<T>::iterate() {
  // Formed in long long so that 1000 p^2 cannot overflow; for p = 3 the limit is 10000 + 9000 =
  // 19000 passes.
  const long long limit = 10000LL + 1000LL * p_ * p_;
  long long iterations = 0;
  while (true) {
    deflate();
    if (p_ == 1) return;
    // Each pass deflates first and then works only on the trailing unreduced block l .. q; q == 0
    // means every superdiagonal element is exactly 0 and B is diagonal.
    const int q = lastUnreducedRow();
    if (q == 0) return;
    if (++iterations > limit) {
      throwError<MathError>(kWhere, kNotConverged);
    }
    const int l = blockStart(q);
    bool clearedRow = false;
    // A negligible d(i) inside the block lets clearRow zero f(i), which splits the block; the
    // sweep is then skipped and the next pass finds the new block.
    for (int i = l; i < q; ++i) {
      if (std::fabs(d(i)) < tol_) {
        clearRow(i);
        clearedRow = true;
      }
    }
    if (std::fabs(d(q)) < tol_) {
      clearColumn(q);
    } else if (!clearedRow) {
      sweep(l, q);
    }
  }
}

template <class T>
void GolubKahanSvd<T>::deflate() {
  for (int i = 0; i + 1 < p_; ++i) {
    // If eps were 1e-16, f(i) = 1e-17 between d(i) = 1 and d(i + 1) = 2 would fall below 3e-16 and
    // become exactly 0; a NaN fails the comparison and stays.
    if (std::fabs(f(i)) < eps_ * (std::fabs(d(i)) + std::fabs(d(i + 1)))) f(i) = T(0);
  }
}

template <class T>
int GolubKahanSvd<T>::lastUnreducedRow() {
  for (int q = p_ - 1; q >= 1; --q) {
    if (f(q - 1) != T(0)) return q;
  }
  return 0;
}

template <class T>
int GolubKahanSvd<T>::blockStart(int q) {
  // With p = 5 and f = (a, 0, b, c), q is 4 and l moves from 3 to 2, stopping at the zero f(1):
  // the block is rows 2 .. 4.
  int l = q - 1;
  while (l > 0 && f(l - 1) != T(0)) --l;
  return l;
}

template <class T>
void GolubKahanSvd<T>::clearRow(int i) {
  for (int j = i + 1; j < p_; ++j) {
    T c;
    T s;
    // Each rotation mixes row j into row i so that row i's element in column j becomes 0, and f(j)
    // spreads a new bulge into b_(i, j + 1), until row i is clear out to the last column.
    givensKernel(c, s, d(j), b_(i, j));
    d(j) = c * d(j) - s * b_(i, j);
    b_(i, j) = T(0);
    if (j < p_ - 1) {
      b_(i, j + 1) = s * f(j);
      f(j) = c * f(j);
    }
    if (u_ != nullptr) givensRowKernel(*u_, c, s, j, i);
  }
}

template <class T>
void GolubKahanSvd<T>::clearColumn(int q) {
  for (int j = q - 1; j >= 0; --j) {
    T c;
    T s;
    givensKernel(c, s, d(j), b_(j, q));
    d(j) = c * d(j) - s * b_(j, q);
    b_(j, q) = T(0);
    if (j > 0) {
      b_(j - 1, q) = s * f(j - 1);
      f(j - 1) = c * f(j - 1);
    }
    if (v_ != nullptr) givensColumnKernel(*v_, c, s, j, q);
  }
}

template <class T>
T GolubKahanSvd<T>::wilkinsonShift(int q) {
  // t11, t12 and t22 form the trailing 2 x 2 block of B^T B, with no f(q - 2) when q = 1; t11 = 5,
  // t12 = 0, t22 = 1 gives r = 4, eigenvalues 5 and 1, and the shift 1.
  const T previous = q > 1 ? f(q - 2) : T(0);
  const T t11 = d(q - 1) * d(q - 1) + previous * previous;
  const T t12 = d(q - 1) * f(q - 1);
  const T t22 = d(q) * d(q) + f(q - 1) * f(q - 1);
  const T a = t11 - t22;
  const T b = T(2) * t12;
  // sqrt(a^2 + b^2) without overflow.
  const T larger = std::max(std::fabs(a), std::fabs(b));
  const T smaller = std::min(std::fabs(a), std::fabs(b));
  T r = T(0);
  if (larger != T(0)) {
    const T ratio = smaller / larger;
    r = larger * std::sqrt(T(1) + ratio * ratio);
  }
  const T lambda1 = (t11 + t22 + r) * T(0.5);
  const T lambda2 = T(0.5) * (t11 + t22 - r);
  return std::fabs(lambda2 - t22) <= std::fabs(lambda1 - t22) ? lambda2 : lambda1;
}

template <class T>
void GolubKahanSvd<T>::sweep(int l, int q) {
  const T mu = wilkinsonShift(q);
  // y and z start as the first column of B^T B - mu I; the column rotation leaves a bulge at (k +
  // 1, k), the row rotation removes it and leaves one at (k, k + 2) for the next step, until it
  // leaves at q.
  T y = d(l) * d(l) - mu;
  T z = d(l) * f(l);
  for (int k = l; k < q; ++k) {
    T c;
    T s;
    givensKernel(c, s, y, z);
    givensColumnKernel(b_, c, s, k, k + 1);
    if (v_ != nullptr) givensColumnKernel(*v_, c, s, k, k + 1);
    y = d(k);
    z = b_(k + 1, k);
    givensKernel(c, s, y, z);
    givensRowKernel(b_, c, s, k, k + 1);
    if (u_ != nullptr) givensRowKernel(*u_, c, s, k, k + 1);
    if (k < q - 1) {
      y = f(k);
      z = b_(k, k + 2);
    }
  }
}

template <class T>
Vector<T> GolubKahanSvd<T>::singularValues() {
  Vector<T> s(static_cast<unsigned int>(p_));
  for (int i = 0; i < p_; ++i) {
    s[i] = d(i);
    // Negating row i of U negates row i of U M V, turning -|d(i)| into |d(i)| on the diagonal.
    if (s[i] < T(0)) {
      s[i] = -s[i];
      if (u_ != nullptr) {
        Vector<T>& row = (*u_)[i];
        for (int j = 0; j < u_->getSize(); ++j) row[j] = -row[j];
      }
    }
  }
  return s;
}

}  // namespace detail

#define VELDRA_INSTANTIATE(T) template class detail::GolubKahanSvd<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
