// SquareMatrix<T>: size rule, special forms, diagonals, tests and trace,
// Jacobi eigen decomposition, LU decomposition, determinant, inverse and
// tridiagonal solvers.
#include "numex/numexsquarematrix.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "numex/borrowedvector.h"
#include "numex/elementarithmetic.h"
#include "numex/jacobieigensolver.h"
#include "numex/lukernels.h"
#include "numex/numexmessages.h"
#include "numex/refusemember.h"
#include "numex/scratcharray.h"
#include "numex/widevectors.h"

using detail::JacobiEigenSolver;
using detail::jacobiRotation;
using detail::kIndexOutOfRange;
using detail::refuseMember;

namespace {

// Short name for the element operations (add, sub, mul, neg) that the quaternion constructor,
// isAntiSymmetrical, trace, eigenSort and det use instead of the plain operators.
template <class T>
using Arithmetic = ElementArithmetic<T>;
// True only for int. The members that need real numbers test it with if constexpr and, for int,
// compile nothing but the call of refuseMember.
template <class T>
constexpr bool isInt = std::is_same_v<T, int>;

// The signatures that these members' errors carry as where text; the '...' stands for the
// parameter list.
const char* const kEigenJacobiWhere = "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const";
const char* const kLuDecompWhere = "int SquareMatrix<T>::luDecomp(...)";
const char* const kTridiagSolveWhere = "void SquareMatrix<T>::tridiagSolve(...)";
const char* const kTridiagInverseWhere = "void SquareMatrix<T>::tridiagInverse(...)";
const char* const kCyclicWhere = "void SquareMatrix<T>::cyclicTridiagSolve(...)";

// The absolute pivot tolerance of det and inverse: 5 * 2^-21, the single
// precision constant, with the same value for every element type.
const long double kPivotTolerance = 2.384185791015625e-06L;

// The columns of the identity that the inverse solves together: the back
// substitution reads the panel's solved rows once per row, so a panel of a
// thousand rows should stay in the second-level cache.
const int kInversePanel = 64;

// The MathError that luDecomp raises for a row of zeros or a zero sign from the elimination. det
// catches it and returns 0; inverse adds its own call and rethrows it.
[[noreturn]] void throwSingular() {
  throwError<MathError>(kLuDecompWhere, "This matrix is singular");
}

// The lengths of a tridiagonal system: a diagonal of n >= minimum elements,
// off-diagonals of at least n - 1 and, when given, an x of at least n.
template <class T>
void requireTridiagonalSizes(const Vector<T>* x, const Vector<T>& diagonal, const Vector<T>& upper,
                             const Vector<T>& lower, int minimum, const char* where) {
  const int n = diagonal.getSize();
  // minimum is 1 for tridiagSolve and tridiagInverse and 2 for the cyclic solver. Longer vectors
  // pass, and their extra elements are not read. Example: n = 3 needs upper and lower of at least
  // 2 elements and x of at least 3.
  if (n < minimum || upper.getSize() < n - 1 || lower.getSize() < n - 1 ||
      (x != nullptr && x->getSize() < n)) {
    throwError<SizeError>(where, "Incompatible tridiagonal system sizes");
  }
}

// The row pointers the LU kernels work on: element `first` of each row.
template <class T, class M>
void pointRows(M& m, int first, T** rows) {
  // rows must hold getSize1() pointers. With first > 0 the kernels see only the columns from first
  // on, which is how inverse hands over one panel of result's columns at a time.
  for (int i = 0; i < m.getSize1(); ++i) rows[i] = m[i].data() + first;
}

// The elimination in its AVX2 form for float and double (the same
// operations in the same order on wider registers), else the baseline one.
// The substitutions of the inverse stay on the baseline form, which
// measured faster there: their panels' rows do not keep 32-byte alignment.
template <class T>
constexpr bool hasWideForm = VELDRA_HAS_AVX2_FORM && !std::is_same_v<T, long double>;

// The same luFactorise, compiled under VELDRA_AVX2_FORM with 32 as its second template argument.
// It is called only after WideVectors::enabled() has been checked.
template <class T, class Exchange>
VELDRA_AVX2_FORM int wideFactorise(T** rows, int n, T* scale, int* pivots, T tolerance,
                                   Exchange exchange) {
  return detail::luFactorise<T, 32>(rows, n, scale, pivots, tolerance, exchange);
}

// Picks the form at each call: the wide one when it exists for T and WideVectors::enabled() holds,
// the baseline otherwise (always for long double). luDecomp treats a returned sign of 0 as
// singular.
template <class T, class Exchange>
int factorise(T** rows, int n, T* scale, int* pivots, T tolerance, Exchange exchange) {
  if constexpr (hasWideForm<T>) {
    if (WideVectors::enabled()) return wideFactorise(rows, n, scale, pivots, tolerance, exchange);
  }
  return detail::luFactorise(rows, n, scale, pivots, tolerance, exchange);
}

// The pivot error of tridiagSolve. cyclicTridiagSolve reaches it through its two calls of
// tridiagSolve, so its pivot failures carry tridiagSolve's where text.
template <class T>
[[noreturn]] void throwNullPivot() {
  throwError<MathError>(kTridiagSolveWhere, "Null pivoting element found.");
}

}  // namespace

// --- Construction and size ---

template <class T>
SquareMatrix<T>::SquareMatrix() : Matrix<T>() {}

// n rows of n uninitialised elements; n = 0 gives the empty 0 x 0 matrix.
template <class T>
SquareMatrix<T>::SquareMatrix(unsigned int n) : Matrix<T>(n, n) {}

template <class T>
SquareMatrix<T>::SquareMatrix(const Matrix<T>& m) : Matrix<T>() {
  // Only the counts are compared, so a non-square m raises before anything is copied. The rows are
  // then copied with their own lengths.
  if (m.getSize1() != m.getSize2()) {
    throwError<SizeError>("SquareMatrix<T>::SquareMatrix(const Matrix<T>&)", SizeError().getWhat());
  }
  // The base assignment resizes through the virtual setSize, which here reaches
  // SquareMatrix::setSize and accepts the equal counts.
  Matrix<T>::operator=(m);
}

// Builds the rotation matrix of q, with q0 as the scalar part. q is not normalised, so a
// quaternion of norm r gives r^2 times the rotation. Example: q = (0, 0, 0, 1) gives diag(-1, -1,
// 1), a half turn about the third axis.
template <class T>
SquareMatrix<T>::SquareMatrix(const Quaternion<T>& q, bool homogeneous) : Matrix<T>() {
  using A = Arithmetic<T>;
  // Every element is written below, whether the size was kept or the contents discarded, so none
  // is left uninitialised.
  setSize(homogeneous ? 4 : 3);
  Matrix<T>& m = *this;
  if (homogeneous) {
    m[3].setZeros();
    m(3, 3) = T(1);
    m(0, 3) = m(1, 3) = m(2, 3) = T(0);
  }
  const T w = q.q0;
  const T x = q.q1;
  const T y = q.q2;
  const T z = q.q3;
  const T ww = A::mul(w, w);
  const T xx = A::mul(x, x);
  const T yy = A::mul(y, y);
  const T zz = A::mul(z, z);
  const T two(2);
  // Each diagonal element adds the squares of q0 and of its own axis and subtracts the other two.
  // The pair (i, j), (j, i) differs only in the sign of the q0 term.
  m(0, 0) = A::sub(A::sub(A::add(ww, xx), yy), zz);
  m(0, 1) = A::mul(two, A::sub(A::mul(x, y), A::mul(w, z)));
  m(0, 2) = A::mul(two, A::add(A::mul(x, z), A::mul(w, y)));
  m(1, 0) = A::mul(two, A::add(A::mul(x, y), A::mul(w, z)));
  m(1, 1) = A::sub(A::add(A::sub(ww, xx), yy), zz);
  m(1, 2) = A::mul(two, A::sub(A::mul(y, z), A::mul(w, x)));
  m(2, 0) = A::mul(two, A::sub(A::mul(x, z), A::mul(w, y)));
  m(2, 1) = A::mul(two, A::add(A::mul(y, z), A::mul(w, x)));
  m(2, 2) = A::add(A::sub(A::sub(ww, xx), yy), zz);
}

template <class T>
SquareMatrix<T>::~SquareMatrix() {}

template <class T>
void SquareMatrix<T>::setSize(int n, int p) {
  // Refusing unequal counts here keeps every square matrix square, because the base members that
  // resize through the virtual setSize (operator=, operator*=) reach this check. Negative and
  // oversized counts are left to Matrix<T>::setSize.
  if (n != p) {
    throwError<SizeError>("void SquareMatrix<T>::setSize(const int, const int)",
                          "Arguments n and p have distinct values.");
  }
  Matrix<T>::setSize(n, n);
}

template <class T>
void SquareMatrix<T>::setSize(int n) {
  setSize(n, n);
}

template <class T>
int SquareMatrix<T>::getSize() const {
  return this->getSize1();
}

// --- Special forms ---

template <class T>
void SquareMatrix<T>::setZeros(int n) {
  setSize(n, n);
  this->setZeros();
}

template <class T>
void SquareMatrix<T>::setOnes(int n) {
  setSize(n, n);
  this->setOnes();
}

template <class T>
void SquareMatrix<T>::setIdentity() {
  // Checked first, so a short row raises before any element changes. Each row is then zeroed with
  // its own length and given a 1 on the diagonal.
  this->requireFullRows("void SquareMatrix<T>::setIdentity()");
  Matrix<T>& m = *this;
  for (int i = 0; i < getSize(); ++i) {
    m[i].setZeros();
    m(i, i) = T(1);
  }
}

template <class T>
void SquareMatrix<T>::setIdentity(int n) {
  setSize(n, n);
  setIdentity();
}

template <class T>
void SquareMatrix<T>::setHilbert(int n) {
  if constexpr (isInt<T>) {
    refuseMember<T>("void SquareMatrix<@>::setHilbert(const int)");
  } else {
    // n <= 0 keeps the current size and fills the matrix already there. Example: n = 2 gives rows
    // (1, 1/2) and (1/2, 1/3).
    if (n > 0) setSize(n, n);
    this->requireFullRows("void SquareMatrix<T>::setHilbert(const int)");
    Matrix<T>& m = *this;
    for (int i = 0; i < getSize(); ++i) {
      for (int j = 0; j < getSize(); ++j) m(i, j) = T(1) / static_cast<T>(i + j + 1);
    }
  }
}

template <class T>
void SquareMatrix<T>::setDiagonal(T d) {
  this->requireFullRows("void SquareMatrix<T>::setDiagonal(const T)");
  // Zeros every row with its own length, so no element off the diagonal keeps its old value.
  this->setZeros();
  Matrix<T>& m = *this;
  for (int k = 0; k < getSize(); ++k) m(k, k) = d;
}

template <class T>
void SquareMatrix<T>::setDiagonal(const Vector<T>& v) {
  const char* const where = "void SquareMatrix<T>::setDiagonal(const Vector<T>&)";
  // v must have exactly getSize() elements. This check comes before the rows are zeroed, so a
  // wrong length changes nothing.
  if (v.getSize() != getSize()) throwError<SizeError>(where, SizeError().getWhat());
  this->requireFullRows(where);
  this->setZeros();
  pasteBand(v, 0, 0, where);
}

template <class T>
void SquareMatrix<T>::setBanded(const Vector<T>& d, const Vector<T>* upper, const Vector<T>* lower,
                                const char* where) {
  const int n = getSize();
  // Off-diagonals must have exactly n - 1 elements. Every caller passes at least one of them, so
  // an empty matrix fails here before m(n - 1, n - 1) below is reached.
  if (d.getSize() != n || (upper != nullptr && upper->getSize() != n - 1) ||
      (lower != nullptr && lower->getSize() != n - 1)) {
    throwError<SizeError>(where, SizeError().getWhat());
  }
  this->requireFullRows(where);
  this->setZeros();
  Matrix<T>& m = *this;
  // Element k of an off-diagonal joins rows k and k + 1. The loop stops one short because the last
  // diagonal element has no neighbour below or to the right; it is written after the loop.
  // Example: n = 3 puts upper on (0, 1) and (1, 2).
  for (int k = 0; k < n - 1; ++k) {
    m(k, k) = d[k];
    if (upper != nullptr) m(k, k + 1) = (*upper)[k];
    if (lower != nullptr) m(k + 1, k) = (*lower)[k];
  }
  m(n - 1, n - 1) = d[n - 1];
}

template <class T>
void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  setBanded(d, &e, nullptr,
            "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)");
}

template <class T>
void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e) {
  setBanded(d, nullptr, &e,
            "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)");
}

template <class T>
void SquareMatrix<T>::setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l) {
  setBanded(d, &u, &l, "void SquareMatrix<T>::setTridiagonal(...)");
}

// --- Diagonals ---

template <class T>
void SquareMatrix<T>::pasteBand(const Vector<T>& v, int rowOffset, int columnOffset,
                                const char* where) {
  // The band that starts at (rowOffset, columnOffset) has n - rowOffset - columnOffset elements,
  // and every caller keeps one offset at 0. Example: n = 4 with pasteUpperDiagonal2 takes 2
  // elements, written to (0, 2) and (1, 3). Elements outside the band keep their values.
  if (v.getSize() != getSize() - rowOffset - columnOffset) {
    throwError<SizeError>(where, "Incompatible matrix and vector dimensions");
  }
  this->requireFullRows(where);
  Matrix<T>& m = *this;
  for (int k = 0; k < v.getSize(); ++k) m(k + rowOffset, k + columnOffset) = v[k];
}

template <class T>
void SquareMatrix<T>::pasteDiagonal(const Vector<T>& v) {
  pasteBand(v, 0, 0, "void SquareMatrix<T>::pasteDiagonal(...)");
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal(const Vector<T>& v) {
  pasteBand(v, 0, 1, "void SquareMatrix<T>::pasteUpperDiagonal(...)");
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal2(const Vector<T>& v) {
  pasteBand(v, 0, 2, "void SquareMatrix<T>::pasteUpperDiagonal2(...)");
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal(const Vector<T>& v) {
  pasteBand(v, 1, 0, "void SquareMatrix<T>::pasteLowerDiagonal(...)");
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal2(const Vector<T>& v) {
  pasteBand(v, 2, 0, "void SquareMatrix<T>::pasteLowerDiagonal2(...)");
}

template <class T>
Vector<T> SquareMatrix<T>::band(int rowOffset, int columnOffset) const {
  this->requireFullRows("Vector<T> SquareMatrix<T>::diagonal() const");
  // Clamped at 0, so a band that does not fit, such as the upper diagonal of a 1 x 1 matrix, gives
  // an empty vector.
  const int count = std::max(0, getSize() - rowOffset - columnOffset);
  Vector<T> v(static_cast<unsigned int>(count));
  const Matrix<T>& m = *this;
  for (int k = 0; k < count; ++k) v[k] = m(k + rowOffset, k + columnOffset);
  return v;
}

template <class T>
Vector<T> SquareMatrix<T>::diagonal() const {
  return band(0, 0);
}

template <class T>
Vector<T> SquareMatrix<T>::upperDiagonal() const {
  return band(0, 1);
}

template <class T>
Vector<T> SquareMatrix<T>::lowerDiagonal() const {
  return band(1, 0);
}

// --- Tests and trace ---

template <class T>
bool SquareMatrix<T>::isSymmetrical() const {
  // Compares each element below the diagonal with its mirror through !(==), so a NaN off the
  // diagonal makes the result false. The diagonal is never read, and 0 x 0 and 1 x 1 matrices give
  // true.
  this->requireFullRows("bool SquareMatrix<T>::isSymmetrical() const");
  const Matrix<T>& m = *this;
  for (int i = 1; i < getSize(); ++i) {
    for (int j = 0; j < i; ++j) {
      if (!(m(i, j) == m(j, i))) return false;
    }
  }
  return true;
}

template <class T>
bool SquareMatrix<T>::isAntiSymmetrical() const {
  this->requireFullRows("bool SquareMatrix<T>::isAntiSymmetrical() const");
  const Matrix<T>& m = *this;
  for (int i = 1; i < getSize(); ++i) {
    for (int j = 0; j < i; ++j) {
      // Each element below the diagonal must equal the negation of its mirror in T's arithmetic;
      // the first mismatch ends the search.
      if (!(m(i, j) == Arithmetic<T>::neg(m(j, i)))) return false;
    }
  }
  return true;
}

template <class T>
bool SquareMatrix<T>::isRHSystem() const {
  if (getSize() != 3) {
    throwError<SizeError>("Vector vectorProduct(const Vector&) const",
                          "At least one vector have a size different from 3");
  }
  const Vector<T> c0 = this->getColumn(0);
  const Vector<T> c1 = this->getColumn(1);
  const Vector<T> c2 = this->getColumn(2);
  // Returns whether c2 . (c0 x c1), the determinant of the three columns, is non-negative, so a
  // matrix of determinant 0 also gives true. Example: the identity gives e3 . e3 = 1, so true.
  return c2.scalarProduct(c0.vectorProduct(c1)) >= T(0);
}

template <class T>
T SquareMatrix<T>::trace() const {
  this->requireFullRows("T SquareMatrix<T>::trace() const");
  // The sum starts from the first diagonal element rather than from T(0) and adds the others in
  // T's arithmetic.
  if (getSize() == 0) return T(0);
  const Matrix<T>& m = *this;
  T sum = m(0, 0);
  for (int k = 1; k < getSize(); ++k) sum = Arithmetic<T>::add(sum, m(k, k));
  return sum;
}

// --- Jacobi eigen decomposition ---

template <class T>
void SquareMatrix<T>::eigenJacobi(Vector<T>& values, SquareMatrix<T>& vectors, bool sort) const {
  if constexpr (isInt<T>) {
    refuseMember<T>("SquareMatrix<@> SquareMatrix<@>::eigenJacobi(...) const");
  } else {
    this->requireFullRows(kEigenJacobiWhere);
    const Matrix<T>& m = *this;
    // Only the elements on and above the diagonal are tested for NaN and infinity, and this
    // happens before the solver touches values or vectors.
    for (int i = 0; i < getSize(); ++i) {
      for (int j = i; j < getSize(); ++j) {
        if (!std::isfinite(m(i, j))) {
          throwError<MathError>(kEigenJacobiWhere, "Matrix holds a non-finite value");
        }
      }
    }
    JacobiEigenSolver<T>::decompose(*this, values, vectors);
    if (sort) eigenSort(values, vectors);
  }
}

template <class T>
void SquareMatrix<T>::eigenSort(Vector<T>& values, SquareMatrix<T>& vectors) {
  const char* const where = "void SquareMatrix<T>::eigenSort(...)";
  const int n = values.getSize();
  // values and vectors must agree in size. The columns of vectors are exchanged in place.
  if (n != vectors.getSize()) throwError<RangeError>(where, kIndexOutOfRange);
  vectors.requireFullRows(where);
  // A selection sort into decreasing order: each pass finds the largest remaining value and moves
  // it into place. Example: values (1, 3) become (3, 1); column 0 takes the old column 1, and
  // column 1 takes the old column 0 negated.
  for (int i = 0; i < n; ++i) {
    int k = i;
    T largest = values[i];
    for (int j = i + 1; j < n; ++j) {
      if (values[j] > largest) {
        largest = values[j];
        k = j;
      }
    }
    // When the largest value is already in place, nothing moves and no column is negated.
    if (k == i) continue;
    values[k] = values[i];
    values[i] = largest;
    // Each exchange of two columns comes with one negation, so that the
    // determinant keeps its sign and a rotation stays a rotation.
    for (int r = 0; r < n; ++r) {
      const T moved = vectors(r, i);
      vectors(r, i) = vectors(r, k);
      vectors(r, k) = Arithmetic<T>::neg(moved);
    }
  }
}

// Passes jacobiRotation references to elements (i, j) and (k, l), which it updates in place from s
// and tau.
template <class T>
void SquareMatrix<T>::jacobiRotate(int i, int j, int k, int l, T s, T tau) {
  Matrix<T>& m = *this;
  jacobiRotation(m(i, j), m(k, l), s, tau);
}

// --- LU decomposition, determinant and inverse ---

template <class T>
int SquareMatrix<T>::luDecomp(Vector<int>& pivots, T tolerance) {
  if constexpr (isInt<T>) {
    refuseMember<T>("int SquareMatrix<@>::luDecomp(...)");
  } else {
    this->requireFullRows(kLuDecompWhere);
    const int n = getSize();
    ScratchArray<T, 4> scale(n);
    // pivots is resized before the rows are examined, so it changes even when the matrix turns out
    // singular. An empty matrix returns sign 1 with nothing else done.
    pivots.setSize(n);
    if (n == 0) return 1;
    Matrix<T>& a = *this;
    // scale[i] is 1 over the largest absolute value in row i, handed to the kernel as its scale
    // argument. Example: row (2, -4) gets 0.25.
    for (int i = 0; i < n; ++i) {
      T big = T(0);
      for (int j = 0; j < n; ++j) big = std::fabs(a(i, j)) > big ? std::fabs(a(i, j)) : big;
      // A row of zeros raises here, before the elimination has changed the matrix.
      if (big == T(0)) throwSingular();
      scale[i] = T(1) / big;
    }
    // Crout's elimination in its right-looking order, tiled: every element
    // still receives its updates a(i, j) -= a(i, k) a(k, j) one by one for
    // k ascending, the running subtraction of the column-wise method, so
    // the rounding is the same.
    ScratchArray<T*, 4> rows(n);
    pointRows(a, 0, rows.data());
    // The callback exchanges two whole rows of the matrix with Vector::swap whenever the kernel
    // exchanges rows i and j, so the matrix follows the kernel's pivoting.
    const int sign = factorise(rows.data(), n, scale.data(), pivots.data(), tolerance,
                               [&a](int i, int j) { a[i].swap(a[j]); });
    // A zero sign is the kernel's singular result and raises the same error as a zero row.
    // Otherwise the matrix holds the factors and pivots the exchanges, as luSolve expects.
    if (sign == 0) throwSingular();
    return sign;
  }
}

template <class T>
void SquareMatrix<T>::luSolve(Vector<T>& b, const Vector<int>& pivots) const {
  if constexpr (isInt<T>) {
    refuseMember<T>("void SquareMatrix<@>::luSolve(...) const");
  } else {
    const char* const where = "void SquareMatrix<T>::luSolve(...) const";
    const int n = getSize();
    // b and pivots may be longer than n; b's extra elements stay untouched. Every pivot index is
    // checked to lie in 0 .. n - 1 before any row is read.
    if (b.getSize() < n || pivots.getSize() < n) throwError<RangeError>(where, kIndexOutOfRange);
    for (int i = 0; i < n; ++i) {
      if (pivots[i] < 0 || pivots[i] >= n) throwError<RangeError>(where, kIndexOutOfRange);
    }
    this->requireFullRows(where);
    ScratchArray<const T*, 4> rows(n);
    pointRows(*this, 0, rows.data());
    ScratchArray<T*, 4> elements(n);
    // b goes in as a one-column panel of element pointers, the same form that inverse uses. The
    // solution replaces b's first n elements.
    for (int i = 0; i < n; ++i) elements[i] = &b[i];
    detail::luSubstitute(rows.data(), pivots.data(), n, elements.data(), 1);
  }
}

template <class T>
T SquareMatrix<T>::det() const {
  SquareMatrix<T> lu(*this);
  Vector<int> pivots;
  int sign = 0;
  try {
    sign = lu.luDecomp(pivots, static_cast<T>(kPivotTolerance));
  } catch (MathError&) {
    return T(0);
  }
  // The determinant is the sign returned by luDecomp times the product of the factored diagonal;
  // an empty matrix gives 1.
  T result = static_cast<T>(sign);
  for (int k = 0; k < getSize(); ++k) result = Arithmetic<T>::mul(result, lu(k, k));
  return result;
}

template <class T>
SquareMatrix<T> SquareMatrix<T>::inverse() const {
  const int n = getSize();
  SquareMatrix<T> lu(*this);
  Vector<int> pivots;
  try {
    lu.luDecomp(pivots, static_cast<T>(kPivotTolerance));
  } catch (MathError& e) {
    // The error keeps its type and gains this member in its call list.
    e.addCall("SquareMatrix<T> SquareMatrix<T>::inverse() const");
    throw;
  }
  // The columns of the identity are solved together, a panel of them at a
  // time, row by row: every element goes through the operations of its own
  // column's solve in the same order, but rows are updated contiguously,
  // the columns do not wait on each other, and a panel stays in cache.
  SquareMatrix<T> result;
  // result starts as the identity, whose columns are the right-hand sides; luSubstitute turns them
  // into the columns of the inverse.
  result.setIdentity(n);
  ScratchArray<const T*, 4> rows(n);
  pointRows(lu, 0, rows.data());
  ScratchArray<T*, 4> panel(n);
  // Panels of kInversePanel columns, with the last panel taking what is left. Example: n = 150
  // gives panels at columns 0, 64 and 128, of widths 64, 64 and 22.
  for (int first = 0; first < n; first += kInversePanel) {
    pointRows(result, first, panel.data());
    detail::luSubstitute(rows.data(), pivots.data(), n, panel.data(),
                         std::min(kInversePanel, n - first));
  }
  return result;
}

// --- Tridiagonal solvers ---

template <class T>
void SquareMatrix<T>::tridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                                   const Vector<T>& lower) {
  if constexpr (isInt<T>) {
    refuseMember<T>("void SquareMatrix<@>::tridiagSolve(...)");
  } else {
    // Elimination without pivoting, with row j holding lower[j - 1], diagonal[j] and upper[j]. x
    // holds the right-hand side on entry and the solution on return.
    requireTridiagonalSizes(&x, diagonal, upper, lower, 1, kTridiagSolveWhere);
    const int n = diagonal.getSize();
    const T epsilon = Vector<T>::epsilon();
    ScratchArray<T, 4> gamma(n - 1);
    T bet = diagonal[0];
    // A pivot of absolute value at most epsilon raises, and the elements of x already computed
    // stay changed.
    if (std::fabs(bet) <= epsilon) throwNullPivot<T>();
    x[0] = x[0] / bet;
    for (int j = 1; j < n; ++j) {
      // gamma keeps the scaled upper elements for the back substitution from the last row up.
      // Example: diagonal (2, 2), upper (1), lower (1), x (3, 3) give x0 = 1.5, gamma0 = 0.5, bet
      // = 1.5, x1 = 1, then x0 = 1.5 - 0.5 = 1.
      gamma[j - 1] = upper[j - 1] / bet;
      bet = diagonal[j] - lower[j - 1] * gamma[j - 1];
      if (std::fabs(bet) <= epsilon) throwNullPivot<T>();
      x[j] = (x[j] - lower[j - 1] * x[j - 1]) / bet;
    }
    for (int j = n - 2; j >= 0; --j) x[j] = x[j] - gamma[j] * x[j + 1];
  }
}

template <class T>
void SquareMatrix<T>::tridiagInverse(SquareMatrix<T>& result, const Vector<T>& diagonal,
                                     const Vector<T>& upper, const Vector<T>& lower) {
  if constexpr (isInt<T>) {
    refuseMember<T>("void SquareMatrix<@>::tridiagInverse(...)");
  } else {
    // All pivots are checked before any element of result is written, though result has already
    // been resized to n x n. The error is a plain Exception, unlike the MathError of tridiagSolve.
    requireTridiagonalSizes<T>(nullptr, diagonal, upper, lower, 1, kTridiagInverseWhere);
    const int n = diagonal.getSize();
    result.setSize(n, n);
    result.requireFullRows(kTridiagInverseWhere);
    const T epsilon = Vector<T>::epsilon();
    const auto requirePivot = [epsilon](T pivot) {
      if (std::fabs(pivot) <= epsilon) {
        throwError<Exception>(kTridiagInverseWhere,
                              "Null pivoting element found. Try another inversion method.");
      }
    };
    // b holds the pivots and gamma the scaled upper elements of the tridiagSolve recurrence,
    // computed once for all columns.
    ScratchArray<T, 4> b(n);
    ScratchArray<T, 4> gamma(n - 1);
    b[0] = diagonal[0];
    requirePivot(b[0]);
    for (int j = 1; j < n; ++j) {
      gamma[j - 1] = upper[j - 1] / b[j - 1];
      b[j] = diagonal[j] - gamma[j - 1] * lower[j - 1];
      requirePivot(b[j]);
    }
    // Column c is solved against column c of the identity. The forward pass starts at row c
    // because the right-hand side is zero above it, and the back substitution then runs over the
    // whole column.
    for (int c = 0; c < n; ++c) {
      result(c, c) = T(1) / b[c];
      for (int i = c + 1; i < n; ++i) result(i, c) = -result(i - 1, c) * lower[i - 1] / b[i];
      for (int j = n - 2; j >= 0; --j) result(j, c) = result(j, c) - gamma[j] * result(j + 1, c);
      // The back substitution of the next column reads its rows 0 .. c, which the forward pass
      // does not write, so they are zeroed here first; column 0 has no such rows.
      if (c < n - 1) {
        for (int r = 0; r <= c; ++r) result(r, c + 1) = T(0);
      }
    }
  }
}

template <class T>
void SquareMatrix<T>::cyclicTridiagSolve(Vector<T>& x, const Vector<T>& diagonal,
                                         const Vector<T>& upper, const Vector<T>& lower, T alpha,
                                         T beta) {
  if constexpr (isInt<T>) {
    refuseMember<T>("void SquareMatrix<@>::cyclicTridiagSolve(...)");
  } else {
    // The cyclic system adds alpha at (n - 1, 0) and beta at (0, n - 1) to the tridiagonal matrix
    // and needs n >= 2. x holds the right-hand side on entry and the solution on return.
    requireTridiagonalSizes(&x, diagonal, upper, lower, 2, kCyclicWhere);
    const int n = diagonal.getSize();
    ScratchArray<T, 4> bbStorage(n);
    BorrowedVector<T> bb(bbStorage.data(), n);
    bb = diagonal;
    // The corners are written as u v^T with u = (gamma, 0, ..., alpha) and v = (1, 0, ..., q),
    // giving gamma q = beta at (0, n - 1) and alpha at (n - 1, 0). bb is the tridiagonal part less
    // u v^T's diagonal terms, so its first element is 2 * diagonal[0].
    const T gamma = -diagonal[0];
    const T q = beta / gamma;
    bb[0] = diagonal[0] - gamma;
    bb[n - 1] = bb[n - 1] - q * alpha;
    tridiagSolve(x, bb, upper, lower);
    ScratchArray<T, 4> zStorage(n);
    BorrowedVector<T> z(zStorage.data(), n);
    z.setZeros();
    // z solves the modified system for u. Both solves use bb, and a pivot failure in either leaves
    // x changed.
    z[0] = gamma;
    z[n - 1] = alpha;
    tridiagSolve(z, bb, upper, lower);
    // Sherman-Morrison: with v . z = z0 + q z[n - 1], the correction is f = (v . x) / (1 + v . z),
    // and a denominator at most epsilon in size raises MathError.
    const T denominator = T(1) + z[0] + q * z[n - 1];
    if (std::fabs(denominator) <= Vector<T>::epsilon()) {
      throwError<MathError>(kCyclicWhere, "Singular cyclic tridiagonal matrix.");
    }
    const T f = (x[0] + q * x[n - 1]) / denominator;
    for (int i = 0; i < n; ++i) x[i] = x[i] - f * z[i];
  }
}

// The full class for every type of VELDRA_SHAPE_TYPES; the types listed below get only the members
// of the empty square matrix.
#define VELDRA_INSTANTIATE(T) template class SquareMatrix<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE

// The other element types of Matrix<T> have only the empty square matrix,
// which the integer forms of Matrix<T>::pinverse and solve declare.
#define VELDRA_EMPTY_SQUARE_TYPES(X) \
  X(bool)                            \
  X(char)                            \
  X(unsigned char)                   \
  X(short)                           \
  X(unsigned short)                  \
  X(unsigned int)
#define VELDRA_INSTANTIATE_EMPTY(T)          \
  template SquareMatrix<T>::SquareMatrix();  \
  template SquareMatrix<T>::~SquareMatrix(); \
  template void SquareMatrix<T>::setSize(int, int);
VELDRA_EMPTY_SQUARE_TYPES(VELDRA_INSTANTIATE_EMPTY)
#undef VELDRA_INSTANTIATE_EMPTY
#undef VELDRA_EMPTY_SQUARE_TYPES
