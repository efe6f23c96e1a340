// Matrix<T>: the dense rectangular matrix of Veldra, held as one Vector<T>
// per row, with its rows, columns and blocks, element-wise arithmetic,
// products, row statistics and histograms, Householder and Givens
// transforms, singular value decomposition, row sorting and printing.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "numex/numexvector.h"

template <class T>
class SquareMatrix;

// A number of rows, a number of columns and one owned Vector<T> per row;
// element (i, j) is element j of row i. Exists for the ten element types of
// Vector<T>. New elements are not initialised. A matrix may have no rows and
// still a column count (0 x p); a matrix with rows and no columns has empty
// rows.
//
// Rows are complete vectors, so a caller can change the length of one row
// through operator[]. fill, setZeros, setOnes, apply, ==, != and copying
// follow each row's own length; toType follows rows x columns. The members
// that address elements by column (column and block access, transpose, the
// products, var2, the transforms and decompositions, sorting) first check
// that every row they read holds the elements they need, and raise
// SizeError "Incompatible vector dimensions" otherwise.
//
// Arithmetic is that of T, as for Vector<T>: the integer types wrap around,
// bool adds by OR, subtracts by exclusive OR and multiplies by AND. Members
// that need real numbers throw TypeError "Method not available for type
// '<type>'" for the integer types, with the member's signature spelled out
// for that type as where text.
//
// Errors are raised before anything changes unless a member says
// otherwise. Counts above INT_MAX or below 0 raise SizeError "Invalid matrix
// size"; row, column and block indices outside the matrix raise RangeError
// "Index out of range". Element and row access (operator[] and operator())
// are unchecked, for inner loops.
template <class T>
class Matrix {
 public:
  // --- Construction, sizes and access ---

  // 0 x 0, no rows.
  Matrix();
  // n rows of p uninitialised elements; for n = 0 no rows and p columns.
  Matrix(unsigned int n, unsigned int p);
  // A deep copy, row by row with each row's own length.
  Matrix(const Matrix<T>& m);
  // Takes m's rows in O(1); m is left 0 x 0.
  Matrix(Matrix<T>&& m) noexcept;
  // One column holding v (m x 1), or with asRow one row holding v (1 x m).
  // An empty v gives 0 x 1, or 1 x 0 with one empty row.
  Matrix(const Vector<T>& v, bool asRow);
  virtual ~Matrix();

  // Gives the matrix n rows and p columns. The same counts keep everything;
  // any other counts discard all contents (new rows, uninitialised).
  virtual void setSize(int n, int p);
  // setSize(s[0], s[1]); an s of fewer than two elements raises SizeError.
  void setSize(const Vector<int>& s);

  void getSize(int& n, int& p) const;
  // The row count for k = 1, the column count for k = 2, 0 for any other k.
  int getSize(int k) const;
  int getSize1() const { return size1_; }
  int getSize2() const { return size2_; }
  // (rows, columns) as a new vector.
  Vector<int> getSize() const;

  // Row i, unchecked.
  Vector<T>& operator[](int i) { return rows_[i]; }
  const Vector<T>& operator[](int i) const { return rows_[i]; }
  // Element j of row i, unchecked.
  T& operator()(int i, int j) { return rows_[i][j]; }
  const T& operator()(int i, int j) const { return rows_[i][j]; }

  void fill(T x);
  void setZeros();
  void setOnes();
  // The virtual setSize(n, p), then zeros (ones).
  void setZeros(int n, int p);
  void setOnes(int n, int p);
  // Replaces every element x by f(x), row by row, each once.
  void apply(T (*f)(T));

  // Exchanges counts and rows with m in O(1); each object keeps its class.
  void swap(Matrix<T>& m);
  // Takes m's counts through the virtual setSize (equal counts reuse the
  // rows), then assigns every row.
  Matrix<T>& operator=(const Matrix<T>& m);
  // Between objects of the same class: takes m's counts and rows in O(1)
  // and leaves m 0 x 0. Otherwise copies as above, so that a subclass's
  // size rule (a square matrix) still holds.
  Matrix<T>& operator=(Matrix<T>&& m);
  // Equal counts and equal rows (IEEE equality: a NaN matrix is unequal to
  // itself). Never throws.
  bool operator==(const Matrix<T>& m) const;
  bool operator!=(const Matrix<T>& m) const;

  // A plain Matrix<U> of the converted elements, between int, float, double
  // and long double. A value that int cannot hold, or NaN, raises RangeError
  // "Value out of range for type 'int'" before anything is built.
  template <class U>
  Matrix<U> toType() const;

  // --- Rows, columns and blocks ---
  // Results are new objects that own their elements. Bounds are inclusive,
  // the row before the column.

  // A copy of row i, with the row's own length.
  Vector<T> getRow(int i) const;
  // Column j as a vector of getSize1() elements.
  Vector<T> getColumn(int j) const;
  // Column j into v, which is resized to getSize1() elements only when its
  // size differs (so one vector can take many columns without allocating).
  void getColumn(Vector<T>& v, int j) const;
  // Row i becomes a copy of v, which must have getSize2() elements.
  void setRow(int i, const Vector<T>& v);
  // Column j becomes v, which must have getSize1() elements.
  void setColumn(int j, const Vector<T>& v);
  // Writes the block with its element (0, 0) at (i, j). A block that would
  // stick out, or a negative origin, raises SizeError "Cannot paste block at
  // specified position"; it is never clipped.
  void paste(int i, int j, const Matrix<T>& block);
  // Rows i1 .. i2 and columns j1 .. j2 as a new matrix; i2 = i1 - 1 (or
  // j2 = j1 - 1) gives no rows (columns).
  Matrix<T> copy(int i1, int i2, int j1, int j2) const;
  // The rows laid end to end in one vector of rows x columns elements.
  Vector<T> cat() const;
  // The columns x rows matrix of element (j, i) = element (i, j).
  Matrix<T> transpose() const;
  // Exchanges rows i and k, in O(1) when neither is shallow.
  void swapRows(int i, int k);

  // --- Element-wise arithmetic ---
  // Operations of two matrices need equal row and column counts (SizeError
  // "The dimensions of the two matrices differ") and rows of equal lengths
  // (the SizeError of the vector operation). Scalars stand on the right:
  // m - s gives element - s. For bool and the integer types a zero divisor
  // raises ValueError "Division by zero"; INT_MIN / -1 gives INT_MIN.

  Matrix<T> operator-() const;
  Matrix<T> operator+(const Matrix<T>& m) const;
  Matrix<T> operator-(const Matrix<T>& m) const;
  // In place; a row-length error stops at that row, after the rows before it
  // have changed. m may be this matrix.
  void operator+=(const Matrix<T>& m);
  void operator-=(const Matrix<T>& m);
  // Element (i, j) = this(i, j) * m(i, j).
  Matrix<T> pointwiseProduct(const Matrix<T>& m) const;
  void operator+=(T s);
  void operator-=(T s);
  void operator*=(T s);
  void operator/=(T s);
  Matrix<T> operator+(T s) const;
  Matrix<T> operator-(T s) const;
  Matrix<T> operator*(T s) const;
  Matrix<T> operator/(T s) const;

  // --- Products ---
  // Each element sums its terms for k ascending from 0; float and double
  // sums are carried in long double and rounded to T once.

  // The n x p product of this n x m matrix with an m x p matrix; other
  // shapes raise SizeError. O(n m p).
  Matrix<T> operator*(const Matrix<T>& b) const;
  // The n-element product with a vector of m elements.
  Vector<T> operator*(const Vector<T>& v) const;
  // This matrix becomes this * b, through the virtual setSize: a square
  // matrix refuses a product that is not square and keeps its value.
  void operator*=(const Matrix<T>& b);

  // --- Row statistics and histograms ---

  // One value per row, by the vector member of the same name on each row
  // (so with its errors and refusals); an empty vector for a matrix without
  // rows.
  Vector<T> min() const;
  Vector<T> max() const;
  Vector<T> sum() const;
  Vector<T> prod() const;
  Vector<T> mean() const;
  Vector<T> var() const;
  Vector<T> std() const;
  // (smallest, largest) element of the whole matrix; a matrix without rows
  // or columns raises SizeError "This matrix is empty.". A NaN is passed
  // over unless it is the first element of a row.
  Vector<T> range() const;
  // The sum of the squares of all elements, in T; 0 for no elements.
  T snorm() const;
  // Mean, population variance and standard deviation of all elements; 0 for
  // no elements. Computed for char, unsigned char and the floating types;
  // the 8-bit types sum in 64 bits and truncate the quotients, and a
  // variance that the type cannot hold raises RangeError (the standard
  // deviation always fits). The other types raise TypeError.
  T mean2() const;
  T var2() const;
  T std2() const;
  // Counts all elements in `bins` bins with the edges origin + k * width of
  // Vector<T>::histogram: bin 0 takes everything below the second edge, the
  // last bin everything from its edge on, NaN included. 0 bins with an
  // element to count, or more than INT_MAX bins, raise ValueError. O(n p).
  Vector<unsigned int> histogram(T origin, T width, unsigned int bins) const;

  // --- Householder and Givens transforms ---
  // In place, in T's arithmetic. H = I - beta v v^T. Block bounds are
  // inclusive (first row, last row, first column, last column); a non-empty
  // block or a rotation index outside the matrix raises RangeError.

  // This matrix becomes H * A (v of getSize1() elements) or A * H (v of
  // getSize2() elements); other lengths raise SizeError. Builds temporaries
  // of the size of the matrix.
  void leftHouseholderTransform(const Vector<T>& v, T beta);
  void rightHouseholderTransform(const Vector<T>& v, T beta);
  // The block becomes H * block (v of i2 - i1 + 1 elements) or block * H (v
  // of j2 - j1 + 1 elements); other lengths raise SizeError, also for an
  // empty block. Allocates nothing for blocks of up to four columns.
  void leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  void rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1, int j2);
  // The cosine c and sine s of the rotation of (a, b) onto (r, 0): c a - s b
  // = r, s a + c b = 0, c^2 + s^2 = 1; (1, 0) when b = 0. For char and
  // unsigned char (1, 0), (0, 1) or, on |a| = |b|, (0, 0); the other integer
  // types and bool raise TypeError and leave c and s unchanged.
  static void givens(T& c, T& s, T a, T b);
  // Rows (columns) i and k become c x - s y and s x + c y.
  void leftGivensRotate(const T& c, const T& s, int i, int k);
  void rightGivensRotate(const T& c, const T& s, int i, int k);

  // --- Bidiagonalisation, singular values, pseudo-inverse, least squares ---
  // For an n x p matrix with p <= n (more columns raise SizeError) and the
  // floating types; the integer types refuse. U (n x n) and V (p x p) are
  // optional (null: not computed); when given they are resized, and U M V
  // equals the result R within rounding: U holds the left singular vectors
  // as its ROWS and V the right ones as its COLUMNS. U and V must differ from
  // each other and from this matrix (UsageError).

  // This matrix becomes upper bidiagonal, with a non-negative diagonal.
  void householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V);
  // The p singular values, each >= 0, unsorted (in the order they end on
  // the diagonal), by bidiagonalisation and Golub-Kahan sweeps with a
  // Wilkinson shift. A NaN or infinite element raises MathError before U and
  // V change; an iteration that does not converge within 10000 + 1000 p^2
  // steps raises MathError. No columns give no values, U the identity and V
  // 0 x 0. Typically O(n p^2 + p^3); no allocation but the result for
  // n <= 4 when U and V already have their sizes.
  Vector<T> svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const;
  // The p x n Moore-Penrose pseudo-inverse: singular values below
  // epsilon * n * max are dropped. Errors of svd arrive as a plain Exception
  // with this member in their call list.
  Matrix<T> pinverse() const;
  // The p-element least-squares solution of smallest norm of this * x = b,
  // with the tolerance and relay of pinverse. b must have n elements.
  Vector<T> solve(const Vector<T>& b) const;

  // --- Row sorting ---

  // Reorders rows a .. b (either order, inclusive), or all rows, so that
  // column c increases, NaNs last; rows are exchanged, never copied, and
  // equal keys end in no defined order. O(k log k) for k rows.
  void sortRows(int c);
  void sortRows(int a, int b, int c);

  // --- Printing ---

  // Writes the name line (none for an empty name) to os, then each row on a
  // line of its own by Vector<T>::print, whatever the Numex transpose
  // setting (which is restored afterwards).
  void print(const std::string& name, std::ostream& os) const;

 protected:
  // Raises SizeError "Incompatible vector dimensions" from `where` when a row
  // holds fewer than getSize2() elements.
  void requireFullRows(const char* where) const;

 private:
  // The counts without checks, and n rows of p elements.
  void resize(int n, int p);
  // svd(U, V), its errors passed on as a plain Exception from `caller`.
  Vector<T> relayedSvd(SquareMatrix<T>* U, SquareMatrix<T>* V, const char* caller) const;

  int size1_;
  int size2_;
  std::unique_ptr<Vector<T>[]> rows_;
};
