// SquareMatrix<T>: the n x n kind of Matrix<T>, with its special forms,
// diagonals, tests, Jacobi eigen decomposition, LU decomposition,
// determinant, inverse and tridiagonal solvers.
#pragma once

#include "numex/numexmatrix.h"
#include "numex/quaternion.h"

// A Matrix<T> whose row count always equals its column count: the virtual
// setSize(n, p) refuses n != p with SizeError "Arguments n and p have
// distinct values.", also when reached through operator=, setZeros(n, p),
// setOnes(n, p), setSize(Vector<int>) or operator*=. No data of its own.
//
// Every member exists for int, float, double and long double; those that
// need real numbers (setHilbert, eigenJacobi, the LU and tridiagonal
// members) raise TypeError for int. For bool, char, unsigned char, short,
// unsigned short and unsigned int only the default constructor, the
// destructor and setSize(int, int) exist.
//
// Checks come before any change; a row that a caller resized to another
// length is refused with SizeError "Incompatible vector dimensions".
template <class T>
class SquareMatrix : public Matrix<T> {
 public:
  using Matrix<T>::getSize;
  using Matrix<T>::setSize;
  using Matrix<T>::setZeros;
  using Matrix<T>::setOnes;

  // --- Construction and size ---

  // 0 x 0.
  SquareMatrix();
  // n x n uninitialised elements.
  explicit SquareMatrix(unsigned int n);
  // A square copy of m; a matrix with fewer or more columns than rows
  // raises SizeError.
  SquareMatrix(const Matrix<T>& m);
  // The rotation matrix of q = (w, x, y, z), not normalised first (a
  // non-unit q scales the rotation by |q|^2): 3 x 3, or with homogeneous the
  // 4 x 4 matrix with the rotation top left, 0 in row and column 3 and 1 at
  // (3, 3).
  SquareMatrix(const Quaternion<T>& q, bool homogeneous);
  ~SquareMatrix() override;

  // n x n; n != p raises SizeError and changes nothing.
  void setSize(int n, int p) override;
  void setSize(int n);
  // The order n.
  int getSize() const;

  // --- Special forms ---
  // The forms with an order resize first; the others keep the order. Every
  // element is written.

  void setZeros(int n);
  void setOnes(int n);
  void setIdentity();
  void setIdentity(int n);
  // Element (i, j) = 1 / (i + j + 1); n <= 0 keeps the present order.
  void setHilbert(int n);
  // d (or v, of n elements) on the diagonal, 0 elsewhere.
  void setDiagonal(T d);
  void setDiagonal(const Vector<T>& v);
  // d (n elements) on the diagonal and e (n - 1 elements) on the first
  // diagonal above (below) it, 0 elsewhere. A 0 x 0 matrix always refuses.
  void setUpperBidiagonal(const Vector<T>& d, const Vector<T>& e);
  void setLowerBidiagonal(const Vector<T>& d, const Vector<T>& e);
  // d on the diagonal, u above it and l below it (n - 1 elements each).
  void setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l);

  // --- Diagonals ---
  // A paste writes only its diagonal: element k of v goes to (k, k) (n
  // elements), (k, k + 1) or (k + 1, k) (n - 1 elements), (k, k + 2) or
  // (k + 2, k) (n - 2 elements). Other lengths raise SizeError.

  void pasteDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal(const Vector<T>& v);
  void pasteUpperDiagonal2(const Vector<T>& v);
  void pasteLowerDiagonal(const Vector<T>& v);
  void pasteLowerDiagonal2(const Vector<T>& v);
  // Elements (k, k), (k, k + 1) and (k + 1, k) as new vectors of n, n - 1
  // and n - 1 elements (empty for n = 0).
  Vector<T> diagonal() const;
  Vector<T> upperDiagonal() const;
  Vector<T> lowerDiagonal() const;

  // --- Tests and trace ---

  // Element (i, j) == (j, i) (== -(j, i)) for every i > j, exactly; the
  // diagonal is not examined, and a NaN off the diagonal fails.
  bool isSymmetrical() const;
  bool isAntiSymmetrical() const;
  // Whether the columns of a 3 x 3 matrix form a right-handed system: the
  // triple product (the determinant) is >= 0, so a degenerate matrix counts
  // as right-handed and a NaN one does not. Other orders raise the SizeError
  // of Vector<T>::vectorProduct.
  bool isRHSystem() const;
  // The sum of the diagonal in T's arithmetic; 0 for 0 x 0.
  T trace() const;

  // --- Jacobi eigen decomposition ---

  // The eigenvalues (values, n elements) and unit eigenvectors (the COLUMNS
  // of vectors, n x n, a proper rotation) of the symmetric matrix given by
  // the diagonal and the upper triangle of this one (the lower triangle is
  // not read), by cyclic Jacobi rotations; with sort, in decreasing order
  // through eigenSort. vectors may be this matrix. A NaN or infinite element
  // raises MathError before the outputs change; 50 sweeps without
  // convergence raise MathError. O(n^3) per sweep; no allocation for n <= 4
  // when the outputs already have their sizes. int refuses.
  void eigenJacobi(Vector<T>& values, SquareMatrix<T>& vectors, bool sort) const;
  // Sorts values into decreasing order (NaN never leads, among equal values
  // the first wins) and moves the columns of vectors with them, negating
  // each column that moves back so that the determinant keeps its sign.
  // values must have as many elements as vectors has rows (RangeError).
  static void eigenSort(Vector<T>& values, SquareMatrix<T>& vectors);
  // The Jacobi rotation of elements g = (i, j) and h = (k, l):
  // g - s (h + g tau) and h + s (g - h tau); s is the sine, tau = s / (1 +
  // cos). Unchecked.
  void jacobiRotate(int i, int j, int k, int l, T s, T tau);

  // --- LU decomposition, determinant and inverse ---

  // Decomposes this matrix in place (Crout, partial pivoting with implicit
  // row scaling): rows exchanged as pivots records (element j: the row
  // exchanged with row j at step j), U on and above the diagonal, the
  // multipliers of the unit lower factor below it. Returns the sign of the
  // permutation. A zero row, a pivot of magnitude <= tolerance, or a column
  // without a comparable pivot (all NaN) raises MathError "This matrix is
  // singular", leaving the matrix partly decomposed. O(n^3).
  int luDecomp(Vector<int>& pivots, T tolerance);
  // Solves A x = b with the decomposed matrix and its pivots; b becomes x.
  // b or pivots shorter than n, or a pivot outside the matrix, raise
  // RangeError. O(n^2).
  void luSolve(Vector<T>& b, const Vector<int>& pivots) const;
  // The determinant, or 0 when a pivot is at or below the absolute
  // tolerance 2.384185791015625e-6.
  T det() const;
  // The inverse, with the tolerance of det; a singular matrix raises
  // MathError "This matrix is singular". O(n^3).
  SquareMatrix<T> inverse() const;

  // --- Tridiagonal solvers ---
  // The matrix is given by its diagonal (n elements), its upper and its
  // lower diagonal (n - 1 elements each); a pivot of magnitude <=
  // Vector<T>::epsilon() is null. An empty diagonal, shorter off-diagonals
  // or a shorter x raise SizeError "Incompatible tridiagonal system sizes"
  // before x changes. No pivoting: a null pivot fails also for a regular
  // matrix. O(n) per solve.

  // Solves A x = r, x holding r on entry. A null pivot raises MathError
  // "Null pivoting element found." after x[0 .. j) were overwritten.
  static void tridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                           const Vector<T>& lower);
  // result becomes the n x n inverse of A. A null pivot raises a plain
  // Exception "Null pivoting element found. Try another inversion method."
  // with result resized and unspecified. O(n^2).
  static void tridiagInverse(SquareMatrix<T>& result, const Vector<T>& diagonal,
                             const Vector<T>& upper, const Vector<T>& lower);
  // Solves the cyclic system whose corners are alpha at (n - 1, 0) and beta
  // at (0, n - 1), n >= 2, by two tridiagonal solves and Sherman-Morrison.
  // Needs diagonal[0] != 0. A singular correction raises MathError
  // "Singular cyclic tridiagonal matrix." with x holding the first solve.
  static void cyclicTridiagSolve(Vector<T>& x, const Vector<T>& diagonal, const Vector<T>& upper,
                                 const Vector<T>& lower, T alpha, T beta);

 private:
  // The shared part of the bidiagonal and tridiagonal setters: zeros, then
  // d on the diagonal and each given off-diagonal vector in place.
  void setBanded(const Vector<T>& d, const Vector<T>* upper, const Vector<T>* lower,
                 const char* where);
  // Writes v[k] to (k + rowOffset, k + columnOffset) after checking that v
  // has n - offset elements.
  void pasteBand(const Vector<T>& v, int rowOffset, int columnOffset, const char* where);
  // Element (k + rowOffset, k + columnOffset) for every k, as a vector.
  Vector<T> band(int rowOffset, int columnOffset) const;
};
