// Matrix<T>: container, rows, columns and blocks, element-wise arithmetic,
// products, row statistics and histograms, Householder and Givens
// transforms, bidiagonalisation, singular values, pseudo-inverse, least
// squares, row sorting and printing.
#include "numex/numexmatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"
#include "numex/bidiagonalkernel.h"
#include "numex/borrowedvector.h"
#include "numex/elementarithmetic.h"
#include "numex/elementconversion.h"
#include "numex/elementorder.h"
#include "numex/golubkahansvd.h"
#include "numex/numex.h"
#include "numex/numexmessages.h"
#include "numex/numexsquarematrix.h"
#include "numex/orthogonalkernels.h"
#include "numex/refusemember.h"
#include "numex/scratcharray.h"

using detail::bidiagonalise;
using detail::ElementOrder;
using detail::givensColumnKernel;
using detail::givensKernel;
using detail::givensRowKernel;
using detail::GolubKahanSvd;
using detail::householderLeftKernel;
using detail::householderRightKernel;
using detail::kIncompatible;
using detail::kIndexOutOfRange;
using detail::refuseMember;
using detail::requireConvertible;

namespace {

template <class T>
using Arithmetic = ElementArithmetic<T>;
// Only char and unsigned char qualify: for them mean2, var2 and std2 compute in 64-bit integers
// instead of being refused like the other integer types.
template <class T>
constexpr bool isEightBit = std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

const char* const kInvalidMatrixSize = "Invalid matrix size";
const char* const kDimensionsDiffer = "The dimensions of the two matrices differ";
const char* const kNotCompatible = "The dimensions of the two matrices are not compatible";
const char* const kSvdWhere = "Vector<T> Matrix<T>::svd(...) const";

// Accepts 0 through count - 1, so a count of 0 rejects every index.
void requireIndex(int i, int count, const char* where) {
  if (i < 0 || i >= count) throwError<RangeError>(where, kIndexOutOfRange);
}

// Raises SizeError "Incompatible vector dimensions" unless rows first ..
// last of m hold at least `length` elements each.
template <class T>
void requireRowsHold(const Matrix<T>& m, int first, int last, long long length, const char* where) {
  // Rows are separate vectors whose lengths are checked here, not assumed; length is long long so
  // that j + 1 for j = INT_MAX does not overflow. An empty range (last < first, as for a matrix
  // with no rows) passes.
  for (int i = first; i <= last; ++i) {
    if (m[i].getSize() < length) throwError<SizeError>(where, kIncompatible);
  }
}

// Column j lies inside the matrix and every row holds it.
template <class T>
void requireColumn(const Matrix<T>& m, int j, const char* where) {
  // Example: in a 3 x 4 matrix, column 2 needs 2 < 4 and every row at least 3 elements long.
  requireIndex(j, m.getSize2(), where);
  requireRowsHold(m, 0, m.getSize1() - 1, j + 1LL, where);
}

template <class T>
void requireFull(const Matrix<T>& m, const char* where) {
  // Full means every row holds at least getSize2() elements; longer rows pass.
  requireRowsHold(m, 0, m.getSize1() - 1, m.getSize2(), where);
}

template <class T>
void requireSameDimensions(const Matrix<T>& a, const Matrix<T>& b, const char* where) {
  // Compares only the declared sizes; row lengths are left to the row operations.
  if (a.getSize1() != b.getSize1() || a.getSize2() != b.getSize2()) {
    throwError<SizeError>(where, kDimensionsDiffer);
  }
}

// The sum of products of the matrix products: float and double terms and
// sums in long double, rounded to T once; the integer types modulo 2^32
// (and so modulo their own width); bool as the OR of ANDs.
template <class T>
struct ProductSum {
  using Accumulator =
      std::conditional_t<Arithmetic<T>::isFloating, long double,
                         std::conditional_t<std::is_same_v<T, bool>, bool, unsigned int>>;

  // For the integer types both factors convert to unsigned int first, so the product wraps modulo
  // 2^32 instead of overflowing a signed type.
  static Accumulator term(T a, T b) {
    if constexpr (std::is_same_v<T, bool>) {
      return a && b;
    } else {
      return static_cast<Accumulator>(a) * static_cast<Accumulator>(b);
    }
  }
  // bool sums stay booleans, so a single true term makes the element true.
  static void add(Accumulator& sum, Accumulator term) {
    if constexpr (std::is_same_v<T, bool>) {
      sum = sum || term;
    } else {
      sum += term;
    }
  }
  // Floating sums round from long double to T here, once per element.
  static T result(Accumulator sum) { return static_cast<T>(sum); }
};

// c = a b for the integer types and bool. Row i of c gathers a(i, k) times
// row k of b for k ascending, so that both rows are read in order; each
// element still adds its terms for k ascending, and modular sums and ORs
// do not depend on the order anyway.
template <class T>
void multiplyModular(const Matrix<T>& a, const Matrix<T>& b, Matrix<T>& c) {
  using Sum = ProductSum<T>;
  const int p = b.getSize2();
  // One running sum per column of c, reused for every row of a.
  ScratchArray<typename Sum::Accumulator, 4> sums(p);
  for (int i = 0; i < a.getSize1(); ++i) {
    // Reset per row, since the previous row's sums are already stored in c.
    std::fill(sums.data(), sums.data() + p, typename Sum::Accumulator(0));
    const T* const row = a[i].data();
    // With an inner size of 0 nothing is added and row i of c is all zeros.
    for (int k = 0; k < a.getSize2(); ++k) {
      const T* const other = b[k].data();
      // Example: a = [1 2] and b = [[3 4] [5 6]] give sums [3 4] after k = 0 and [13 16] after k =
      // 1.
      for (int j = 0; j < p; ++j) Sum::add(sums[j], Sum::term(row[k], other[j]));
    }
    for (int j = 0; j < p; ++j) c(i, j) = Sum::result(sums[j]);
  }
}

// c = a b for the floating types: every element is the sum from 0 of its
// terms a(i, k) b(k, j), formed and added in long double for k ascending,
// rounded to T once. Four elements of a row are summed side by side in
// registers: their additions do not wait on each other, and no running sum
// goes through memory.
template <class T>
void multiplyInLongDouble(const Matrix<T>& a, const Matrix<T>& b, Matrix<T>& c) {
  const int m = a.getSize2();
  const int p = b.getSize2();
  // The row pointers of b are looked up once for the whole product instead of once per element.
  ScratchArray<const T*, 4> bRows(m);
  for (int k = 0; k < m; ++k) bRows[k] = b[k].data();
  for (int i = 0; i < a.getSize1(); ++i) {
    const T* const row = a[i].data();
    T* const out = c[i].data();
    int j = 0;
    // Example: p = 10 takes the block loop at j = 0 and j = 4; at j = 8, 12 <= 10 fails, so
    // columns 8 and 9 go to the remainder loop.
    for (; j + 4 <= p; j += 4) {
      long double s0 = 0.0L;
      long double s1 = 0.0L;
      long double s2 = 0.0L;
      long double s3 = 0.0L;
      for (int k = 0; k < m; ++k) {
        // Each a(i, k) converts to long double once and is shared by the four sums.
        const long double x = row[k];
        const T* const other = bRows[k] + j;
        s0 += x * static_cast<long double>(other[0]);
        s1 += x * static_cast<long double>(other[1]);
        s2 += x * static_cast<long double>(other[2]);
        s3 += x * static_cast<long double>(other[3]);
      }
      out[j] = static_cast<T>(s0);
      out[j + 1] = static_cast<T>(s1);
      out[j + 2] = static_cast<T>(s2);
      out[j + 3] = static_cast<T>(s3);
    }
    // Remainder columns add their terms in the same ascending k order, so they round exactly as
    // blocked columns would.
    for (; j < p; ++j) {
      long double s = 0.0L;
      for (int k = 0; k < m; ++k)
        s += static_cast<long double>(row[k]) * static_cast<long double>(bRows[k][j]);
      out[j] = static_cast<T>(s);
    }
  }
}

// Raises UsageError from `where` when the factors of a decomposition are
// the same object or the decomposed matrix itself.
template <class T>
void requireDistinctFactors(const Matrix<T>* m, const SquareMatrix<T>* U, const SquareMatrix<T>* V,
                            const char* where) {
  // Comparing as Matrix pointers finds a factor that is the matrix itself; two null factors do not
  // count as equal, and a null factor never matches the matrix.
  const Matrix<T>* const u = U;
  const Matrix<T>* const v = V;
  if ((u != nullptr && u == v) || u == m || v == m) {
    throwError<UsageError>(where, "U and V must be distinct from each other and from the matrix");
  }
}

// The population variance of all elements of an 8-bit matrix with every
// row full, in 64 bits around mean2(), truncated.
template <class T>
long long wideVariance(const Matrix<T>& m, const char* where) {
  // Rows must be full before any element is read; mean2 gives a mean truncated toward zero and
  // each deviation squares in long long. Example: elements 1 and 2 give mean 1, squares 0 and 1,
  // and 1 / 2 = 0.
  requireFull(m, where);
  const long long mean = m.mean2();
  long long sum = 0;
  for (int i = 0; i < m.getSize1(); ++i) {
    for (int j = 0; j < m.getSize2(); ++j) {
      const long long d = m(i, j) - mean;
      sum += d * d;
    }
  }
  return sum / (static_cast<long long>(m.getSize1()) * m.getSize2());
}

// The singular values below which the pseudo-inverse and the least-squares
// solution drop a direction: epsilon * (n * the largest value), the product
// rounded to T first.
template <class T>
T droppingTolerance(const Vector<T>& singularValues, int n) {
  // Example: n = 3 and a largest value of 2 give epsilon * 6. When the largest value is 0 the
  // tolerance is 0, a case the callers also test for.
  return Arithmetic<T>::mul(Vector<T>::epsilon(),
                            Arithmetic<T>::mul(static_cast<T>(n), singularValues.max()));
}

// One record per row of a row sort: the row's place in the range and its
// key. Keys compare in ascending order with NaNs last and equal to each
// other, a strict weak order even with NaNs.
template <class T>
struct __SortRowData {
  // The row's offset from the first row of the range, not its index in the matrix.
  unsigned int index;
  // Points at the key inside the row itself; keys are read only during std::sort, before any row
  // moves.
  T* value;

  // Equal means neither record sorts before the other, so two NaN keys count as equal.
  bool operator==(const __SortRowData<T>& other) const {
    return !(*this < other) && !(other < *this);
  }
  bool operator<(const __SortRowData<T>& other) const {
    return ElementOrder<T>::less(*value, *other.value);
  }
};

// Sets the process-wide print transpose setting for its lifetime and
// restores the earlier value afterwards, also when an exception leaves.
class TransposeSetting {
 public:
  // The old value is read before the new one is set, so the destructor restores what was in force
  // on entry.
  explicit TransposeSetting(bool transpose) : previous_(Numex::getIOTranspose()) {
    Numex::setIOTranspose(transpose);
  }
  ~TransposeSetting() { Numex::setIOTranspose(previous_); }
  TransposeSetting(const TransposeSetting&) = delete;
  TransposeSetting& operator=(const TransposeSetting&) = delete;

 private:
  bool previous_;
};

}  // namespace

// --- Construction, sizes and access ---

template <class T>
Matrix<T>::Matrix() : size1_(0), size2_(0) {}

template <class T>
Matrix<T>::Matrix(unsigned int n, unsigned int p) : size1_(0), size2_(0) {
  if (n > INT_MAX || p > INT_MAX) {
    throwError<SizeError>("Matrix<T>::Matrix(const unsigned int, const unsigned int)",
                          kInvalidMatrixSize);
  }
  resize(static_cast<int>(n), static_cast<int>(p));
}

template <class T>
Matrix<T>::Matrix(const Matrix<T>& m) : size1_(0), size2_(0) {
  // resize allocates the row array; each row then takes the matching row of m by vector
  // assignment.
  resize(m.size1_, m.size2_);
  for (int i = 0; i < size1_; ++i) rows_[i] = m.rows_[i];
}

// The source is left as a 0 x 0 matrix with no row array, so its later use or destruction touches
// no row.
template <class T>
Matrix<T>::Matrix(Matrix<T>&& m) noexcept
    : size1_(std::exchange(m.size1_, 0)),
      size2_(std::exchange(m.size2_, 0)),
      rows_(std::move(m.rows_)) {}

template <class T>
Matrix<T>::Matrix(const Vector<T>& v, bool asRow) : size1_(0), size2_(0) {
  const int m = v.getSize();
  if (asRow) {
    resize(1, m);
    rows_[0] = v;
  } else {
    resize(m, 1);
    for (int r = 0; r < m; ++r) rows_[r][0] = v[r];
  }
}

template <class T>
Matrix<T>::~Matrix() = default;

template <class T>
void Matrix<T>::setSize(int n, int p) {
  // A new size reallocates every row, so the old elements are lost; only a request for the current
  // size keeps them, by returning early.
  if (n < 0 || p < 0)
    throwError<SizeError>("void Matrix<T>::setSize(const int, const int)", kInvalidMatrixSize);
  if (n == size1_ && p == size2_) return;
  resize(n, p);
}

template <class T>
void Matrix<T>::resize(int n, int p) {
  // Built aside first, so that a failed allocation leaves the old rows.
  std::unique_ptr<Vector<T>[]> rows;
  // With n = 0 no row array exists even when p > 0, and every loop over size1_ then does nothing.
  if (n > 0) {
    rows = std::make_unique<Vector<T>[]>(n);
    for (int i = 0; i < n; ++i) rows[i].setSize(p);
  }
  rows_ = std::move(rows);
  // The sizes change only after the new rows are in place.
  size1_ = n;
  size2_ = p;
}

template <class T>
void Matrix<T>::setSize(const Vector<int>& s) {
  // Entries after the first two are ignored.
  if (s.getSize() < 2)
    throwError<SizeError>("void Matrix<T>::setSize(const Vector<int>&)", kInvalidMatrixSize);
  setSize(s[0], s[1]);
}

template <class T>
void Matrix<T>::getSize(int& n, int& p) const {
  n = size1_;
  p = size2_;
}

template <class T>
int Matrix<T>::getSize(int k) const {
  // Any k other than 1 or 2 gives 0 instead of an error.
  if (k == 1) return size1_;
  if (k == 2) return size2_;
  return 0;
}

template <class T>
Vector<int> Matrix<T>::getSize() const {
  return Vector<int>{size1_, size2_};
}

template <class T>
void Matrix<T>::fill(T x) {
  for (int i = 0; i < size1_; ++i) rows_[i].fill(x);
}

template <class T>
void Matrix<T>::setZeros() {
  for (int i = 0; i < size1_; ++i) rows_[i].setZeros();
}

template <class T>
void Matrix<T>::setOnes() {
  for (int i = 0; i < size1_; ++i) rows_[i].setOnes();
}

template <class T>
void Matrix<T>::setZeros(int n, int p) {
  setSize(n, p);
  setZeros();
}

template <class T>
void Matrix<T>::setOnes(int n, int p) {
  setSize(n, p);
  setOnes();
}

template <class T>
void Matrix<T>::apply(T (*f)(T)) {
  for (int i = 0; i < size1_; ++i) rows_[i].apply(f);
}

template <class T>
void Matrix<T>::swap(Matrix<T>& m) {
  // Exchanges the row arrays, so no element is copied whatever the sizes.
  std::swap(size1_, m.size1_);
  std::swap(size2_, m.size2_);
  std::swap(rows_, m.rows_);
}

template <class T>
Matrix<T>& Matrix<T>::operator=(const Matrix<T>& m) {
  // Self-assignment returns at once; otherwise setSize keeps the row array when the sizes already
  // match, and the rows are overwritten one by one.
  if (&m == this) return *this;
  setSize(m.size1_, m.size2_);
  for (int i = 0; i < size1_; ++i) rows_[i] = m.rows_[i];
  return *this;
}

template <class T>
Matrix<T>& Matrix<T>::operator=(Matrix<T>&& m) {
  if (&m == this) return *this;
  // When the two objects differ in dynamic type, as a Matrix and a SquareMatrix, copy assignment
  // runs instead, so that the target's virtual setSize can refuse the size and m keeps its rows.
  if (typeid(*this) != typeid(m)) return *this = static_cast<const Matrix<T>&>(m);
  // taken takes m's rows and leaves m 0 x 0; after the swap it holds this object's old rows and
  // frees them on return.
  Matrix<T> taken(std::move(m));
  swap(taken);
  return *this;
}

template <class T>
bool Matrix<T>::operator==(const Matrix<T>& m) const {
  // Differing sizes return false before any element is compared; otherwise the first differing row
  // ends the loop.
  if (size1_ != m.size1_ || size2_ != m.size2_) return false;
  for (int i = 0; i < size1_; ++i) {
    if (rows_[i] != m.rows_[i]) return false;
  }
  return true;
}

template <class T>
bool Matrix<T>::operator!=(const Matrix<T>& m) const {
  return !(*this == m);
}

template <class T>
template <class U>
Matrix<U> Matrix<T>::toType() const {
  // Every element is checked for convertibility before any is converted, so a failure leaves no
  // partial result; only the first getSize2() elements of each row are checked and copied.
  requireFull(*this, "Matrix<U> Matrix<T>::toType() const");
  for (int i = 0; i < size1_; ++i) {
    const T* row = rows_[i].data();
    requireConvertible<U>(row, row + size2_, "Matrix<int> Matrix<T>::toType() const");
  }
  Matrix<U> result(static_cast<unsigned int>(size1_), static_cast<unsigned int>(size2_));
  for (int i = 0; i < size1_; ++i) {
    for (int j = 0; j < size2_; ++j) result(i, j) = static_cast<U>(rows_[i][j]);
  }
  return result;
}

template <class T>
void Matrix<T>::requireFullRows(const char* where) const {
  requireFull(*this, where);
}

// --- Rows, columns and blocks ---

template <class T>
Vector<T> Matrix<T>::getRow(int i) const {
  // The copy keeps the row's stored length.
  requireIndex(i, size1_, "Vector<T> Matrix<T>::getRow(const int) const");
  return rows_[i];
}

template <class T>
Vector<T> Matrix<T>::getColumn(int j) const {
  // Reads element j of each row into a new vector of getSize1() elements.
  requireColumn(*this, j, "Vector<T> Matrix<T>::getColumn(const int) const");
  Vector<T> v(static_cast<unsigned int>(size1_));
  for (int r = 0; r < size1_; ++r) v[r] = rows_[r][j];
  return v;
}

template <class T>
void Matrix<T>::getColumn(Vector<T>& v, int j) const {
  requireColumn(*this, j, "void Matrix<T>::getColumn(Vector<T>&, const int) const");
  // v is resized to getSize1() elements before it is filled.
  v.setSize(size1_);
  for (int r = 0; r < size1_; ++r) v[r] = rows_[r][j];
}

template <class T>
void Matrix<T>::setRow(int i, const Vector<T>& v) {
  const char* const where = "void Matrix<T>::setRow(const int,const Vector<T>&)";
  requireIndex(i, size1_, where);
  // The vector must match the column count exactly.
  if (v.getSize() != size2_)
    throwError<SizeError>(where, "Incompatible matrix row and vector dimensions");
  // When v is this very row, assigning it to itself would change nothing, so the call returns.
  if (&v == &rows_[i]) return;
  rows_[i] = v;
}

template <class T>
void Matrix<T>::setColumn(int j, const Vector<T>& v) {
  const char* const where = "void Matrix<T>::setColumn(const int,const Vector<T>&)";
  requireColumn(*this, j, where);
  // v must hold exactly one element per row.
  if (v.getSize() != size1_) {
    throwError<SizeError>(where, "Incompatible matrix column and vector dimensions");
  }
  for (int r = 0; r < size1_; ++r) rows_[r][j] = v[r];
}

template <class T>
void Matrix<T>::paste(int i, int j, const Matrix<T>& block) {
  const char* const where = "void Matrix<T>::paste(...)";
  const int b = block.size1_;
  const int q = block.size2_;
  // The sums are taken in long long so that a large i or j cannot overflow. Example: in a 5 x 5
  // matrix a 2 x 3 block fits at (3, 2), since 3 + 2 <= 5 and 2 + 3 <= 5, but not at (4, 2); a 0 x
  // 0 block fits even at (5, 5).
  if (i < 0 || j < 0 || static_cast<long long>(i) + b > size1_ ||
      static_cast<long long>(j) + q > size2_) {
    throwError<SizeError>(where, "Cannot paste block at specified position");
  }
  // Only the target rows are checked, each for j + q elements, and the block itself must be full.
  requireRowsHold(*this, i, i + b - 1, static_cast<long long>(j) + q, where);
  requireFull(block, where);
  for (int r = 0; r < b; ++r) {
    for (int c = 0; c < q; ++c) rows_[i + r][j + c] = block.rows_[r][c];
  }
}

template <class T>
Matrix<T> Matrix<T>::copy(int i1, int i2, int j1, int j2) const {
  const char* const where = "Matrix<T> Matrix<T>::copy(...) const";
  // Both ranges are inclusive and i2 = i1 - 1 (or j2 = j1 - 1) asks for an empty range, so i1 may
  // equal getSize1() only then. Example: on a 4 x 4 matrix copy(1, 2, 0, 1) gives rows 1 and 2 of
  // columns 0 and 1; copy(4, 3, 0, 3) gives a 0 x 4 matrix.
  if (i1 < 0 || i1 > size1_ || i2 < i1 - 1 || i2 >= size1_ || j1 < 0 || j1 > size2_ ||
      j2 < j1 - 1 || j2 >= size2_) {
    throwError<RangeError>(where, kIndexOutOfRange);
  }
  // Each source row must reach column j2.
  requireRowsHold(*this, i1, i2, j2 + 1LL, where);
  Matrix<T> result(static_cast<unsigned int>(i2 - i1 + 1), static_cast<unsigned int>(j2 - j1 + 1));
  for (int k = 0; k <= i2 - i1; ++k) {
    for (int c = j1; c <= j2; ++c) result.rows_[k][c - j1] = rows_[i1 + k][c];
  }
  return result;
}

template <class T>
Vector<T> Matrix<T>::cat() const {
  // Counted in long long so that the INT_MAX test sees the true product. Rows go end to end: in a
  // 2 x 3 matrix, row 1 starts at element 3.
  const long long count = static_cast<long long>(size1_) * size2_;
  if (count > INT_MAX)
    throwError<SizeError>("Vector<T> Matrix<T>::cat() const", kInvalidMatrixSize);
  Vector<T> result(static_cast<unsigned int>(count));
  for (int r = 0; r < size1_; ++r) result.paste(r * size2_, rows_[r]);
  return result;
}

template <class T>
Matrix<T> Matrix<T>::transpose() const {
  // Every row must be full, since each element moves to result(c, r).
  requireFull(*this, "Matrix<T> Matrix<T>::transpose() const");
  Matrix<T> result(static_cast<unsigned int>(size2_), static_cast<unsigned int>(size1_));
  for (int r = 0; r < size1_; ++r) {
    for (int c = 0; c < size2_; ++c) result.rows_[c][r] = rows_[r][c];
  }
  return result;
}

template <class T>
void Matrix<T>::swapRows(int i, int k) {
  const char* const where = "void Matrix<T>::swapRows(const int, const int)";
  requireIndex(i, size1_, where);
  requireIndex(k, size1_, where);
  // Rows swap as whole vectors; i == k is left alone.
  if (i != k) rows_[i].swap(rows_[k]);
}

// --- Element-wise arithmetic ---

template <class T>
Matrix<T> Matrix<T>::operator-() const {
  Matrix<T> result(static_cast<unsigned int>(size1_), static_cast<unsigned int>(size2_));
  for (int i = 0; i < size1_; ++i) result.rows_[i] = -rows_[i];
  return result;
}

template <class T>
Matrix<T> Matrix<T>::operator+(const Matrix<T>& m) const {
  // Only the declared sizes are compared here; each row pair is then added by the vector operator.
  requireSameDimensions(*this, m, "Matrix<T> Matrix<T>::operator+(const Matrix&) const");
  Matrix<T> result(static_cast<unsigned int>(size1_), static_cast<unsigned int>(size2_));
  for (int i = 0; i < size1_; ++i) result.rows_[i] = rows_[i] + m.rows_[i];
  return result;
}

template <class T>
Matrix<T> Matrix<T>::operator-(const Matrix<T>& m) const {
  requireSameDimensions(*this, m, "Matrix<T> Matrix<T>::operator-(const Matrix&) const");
  Matrix<T> result(static_cast<unsigned int>(size1_), static_cast<unsigned int>(size2_));
  for (int i = 0; i < size1_; ++i) result.rows_[i] = rows_[i] - m.rows_[i];
  return result;
}

template <class T>
void Matrix<T>::operator+=(const Matrix<T>& m) {
  requireSameDimensions(*this, m, "void Matrix<T>::operator+=(const Matrix&)");
  for (int i = 0; i < size1_; ++i) rows_[i] += m.rows_[i];
}

template <class T>
void Matrix<T>::operator-=(const Matrix<T>& m) {
  requireSameDimensions(*this, m, "void Matrix<T>::operator-=(const Matrix&)");
  for (int i = 0; i < size1_; ++i) rows_[i] -= m.rows_[i];
}

template <class T>
Matrix<T> Matrix<T>::pointwiseProduct(const Matrix<T>& m) const {
  const char* const where = "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const";
  requireSameDimensions(*this, m, where);
  requireFull(*this, where);
  requireFull(m, where);
  Matrix<T> result(static_cast<unsigned int>(size1_), static_cast<unsigned int>(size2_));
  for (int i = 0; i < size1_; ++i) {
    // Unlike + and -, both operands must be full, and only the first getSize2() elements of each
    // row enter the product.
    for (int j = 0; j < size2_; ++j) result(i, j) = Arithmetic<T>::mul(rows_[i][j], m.rows_[i][j]);
  }
  return result;
}

template <class T>
void Matrix<T>::operator+=(T s) {
  // The scalar is applied row by row, to each row's own length.
  for (int i = 0; i < size1_; ++i) rows_[i] += s;
}

template <class T>
void Matrix<T>::operator-=(T s) {
  for (int i = 0; i < size1_; ++i) rows_[i] -= s;
}

template <class T>
void Matrix<T>::operator*=(T s) {
  for (int i = 0; i < size1_; ++i) rows_[i] *= s;
}

template <class T>
void Matrix<T>::operator/=(T s) {
  // The divisor is checked once, before any row changes, so a refused divisor leaves the matrix
  // untouched.
  ElementArithmetic<T>::requireDivisor(s, "void Matrix<T>::operator/=(const T)");
  for (int i = 0; i < size1_; ++i) rows_[i] /= s;
}

template <class T>
Matrix<T> Matrix<T>::operator+(T s) const {
  // Each scalar operator copies the matrix and applies the matching compound operator to the copy.
  Matrix<T> result(*this);
  result += s;
  return result;
}

template <class T>
Matrix<T> Matrix<T>::operator-(T s) const {
  Matrix<T> result(*this);
  result -= s;
  return result;
}

template <class T>
Matrix<T> Matrix<T>::operator*(T s) const {
  Matrix<T> result(*this);
  result *= s;
  return result;
}

template <class T>
Matrix<T> Matrix<T>::operator/(T s) const {
  // Checked before the copy, so a refused divisor costs no allocation.
  ElementArithmetic<T>::requireDivisor(s, "Matrix<T> Matrix<T>::operator/(const T) const");
  Matrix<T> result(*this);
  result /= s;
  return result;
}

// --- Products ---

template <class T>
Matrix<T> Matrix<T>::operator*(const Matrix<T>& b) const {
  const char* const where = "Matrix<T> Matrix<T>::operator*(const Matrix&) const";
  // Inner sizes must agree and both matrices must be full; floating types take the long double
  // path, all others the modular one. Example: 2 x 3 times 3 x 4 gives 2 x 4.
  if (size2_ != b.size1_) throwError<SizeError>(where, kNotCompatible);
  requireFull(*this, where);
  requireFull(b, where);
  Matrix<T> c(static_cast<unsigned int>(size1_), static_cast<unsigned int>(b.size2_));
  if constexpr (Arithmetic<T>::isFloating) {
    multiplyInLongDouble(*this, b, c);
  } else {
    multiplyModular(*this, b, c);
  }
  return c;
}

template <class T>
Vector<T> Matrix<T>::operator*(const Vector<T>& v) const {
  // v must match the column count, and then each row must hold exactly as many elements as v, a
  // stricter test than full rows; that error carries the vector scalar-product where text.
  if (size2_ != v.getSize()) {
    throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                          "Incompatible vector and matrix dimensions");
  }
  for (int i = 0; i < size1_; ++i) {
    if (rows_[i].getSize() != v.getSize()) {
      throwError<SizeError>("T Vector<T>::scalarProduct(const Vector&) const",
                            "The two vectors have different sizes");
    }
  }
  using Sum = ProductSum<T>;
  Vector<T> result(static_cast<unsigned int>(size1_));
  for (int i = 0; i < size1_; ++i) {
    // Each element uses one accumulator of the same kind as the matrix product, so both products
    // round alike.
    typename Sum::Accumulator sum(0);
    for (int k = 0; k < size2_; ++k) Sum::add(sum, Sum::term(rows_[i][k], v[k]));
    result[i] = Sum::result(sum);
  }
  return result;
}

template <class T>
void Matrix<T>::operator*=(const Matrix<T>& b) {
  // Checked before the product is formed, and the product is complete before this matrix changes,
  // so a failed product leaves it as it was.
  if (size2_ != b.size1_)
    throwError<SizeError>("void Matrix<T>::operator*=(const Matrix&)", kNotCompatible);
  Matrix<T> product = *this * b;
  // Through the virtual setSize, so that a square matrix refuses a product
  // that is not square before it changes.
  setSize(product.size1_, product.size2_);
  // The product's rows replace whatever rows setSize left; the old ones leave with product and are
  // freed.
  std::swap(rows_, product.rows_);
}

// --- Row statistics and histograms ---

namespace {

template <class T>
Vector<T> perRow(const Matrix<T>& m, T (Vector<T>::*statistic)() const) {
  // Each entry is the vector statistic of one row, so empty rows and refused types are handled by
  // Vector and raise from there.
  Vector<T> result(static_cast<unsigned int>(m.getSize1()));
  for (int i = 0; i < m.getSize1(); ++i) result[i] = (m[i].*statistic)();
  return result;
}

}  // namespace

template <class T>
Vector<T> Matrix<T>::min() const {
  return perRow(*this, &Vector<T>::min);
}

template <class T>
Vector<T> Matrix<T>::max() const {
  return perRow(*this, &Vector<T>::max);
}

template <class T>
Vector<T> Matrix<T>::sum() const {
  return perRow(*this, &Vector<T>::sum);
}

template <class T>
Vector<T> Matrix<T>::prod() const {
  return perRow(*this, &Vector<T>::prod);
}

template <class T>
Vector<T> Matrix<T>::mean() const {
  return perRow(*this, &Vector<T>::mean);
}

template <class T>
Vector<T> Matrix<T>::var() const {
  return perRow(*this, &Vector<T>::var);
}

template <class T>
Vector<T> Matrix<T>::std() const {
  return perRow(*this, &Vector<T>::std);
}

template <class T>
Vector<T> Matrix<T>::range() const {
  // An empty matrix is refused up front; an empty row raises with the vector's where text, as a
  // vector range would.
  if (size1_ == 0 || size2_ == 0) {
    throwError<SizeError>("Vector<T> Matrix<T>::range() const", "This matrix is empty.");
  }
  // The minimum and maximum of a row are the two ends of its range, NaN
  // rules included, and need no allocation.
  T low = T(0);
  T high = T(0);
  for (int i = 0; i < size1_; ++i) {
    if (rows_[i].getSize() == 0) {
      throwError<SizeError>("Vector<T> Vector<T>::range() const", "This vector is empty.");
    }
    const T rowLow = rows_[i].min();
    const T rowHigh = rows_[i].max();
    // The first row seeds both ends, so no starting value has to be a true bound.
    if (i == 0) {
      low = rowLow;
      high = rowHigh;
      continue;
    }
    // Example: rows [3 1] and [0 5] give low 1 and high 3 from the first row, then high 5 and low
    // 0, so the result is [0 5].
    if (rowHigh > high) high = rowHigh;
    if (rowLow < low) low = rowLow;
  }
  return Vector<T>{low, high};
}

template <class T>
T Matrix<T>::snorm() const {
  T s = T(0);
  // A row's scalar product with itself is its sum of squares, so s ends as the sum of squares of
  // every element.
  for (int i = 0; i < size1_; ++i) s = Arithmetic<T>::add(s, rows_[i].scalarProduct(rows_[i]));
  return s;
}

template <class T>
T Matrix<T>::mean2() const {
  // Integer types other than char and unsigned char are refused.
  if constexpr (!Arithmetic<T>::isFloating && !isEightBit<T>) {
    refuseMember<T>("@ Matrix<@>::mean2() const");
  } else {
    // An empty matrix has mean 0 instead of raising.
    if (size1_ < 1 || size2_ < 1) return T(0);
    const long long count = static_cast<long long>(size1_) * size2_;
    if constexpr (isEightBit<T>) {
      // Eight-bit sums run in long long over each row's stored length and divide with truncation
      // toward zero. Example: elements 1 and 2 sum to 3, and 3 / 2 gives 1.
      long long s = 0;
      for (int i = 0; i < size1_; ++i) {
        for (int j = 0; j < rows_[i].getSize(); ++j) s += rows_[i][j];
      }
      return static_cast<T>(s / count);
    } else {
      // Floating types add the row sums and divide by the element count converted to T.
      return sum().sum() / static_cast<T>(count);
    }
  }
}

template <class T>
T Matrix<T>::var2() const {
  if constexpr (!Arithmetic<T>::isFloating && !isEightBit<T>) {
    refuseMember<T>("@ Matrix<@>::var2() const");
  } else {
    const char* const where = "T Matrix<T>::var2() const";
    if (size1_ < 1 || size2_ < 1) return T(0);
    if constexpr (isEightBit<T>) {
      // Example: unsigned char elements 0 and 255 give mean 127, squares 16129 and 16384, and
      // 32513 / 2 = 16256, above 255, so RangeError is raised.
      const long long variance = wideVariance(*this, where);
      if (variance > std::numeric_limits<T>::max()) {
        throwError<RangeError>(
            where, std::string("Variance out of range for type '") + elementTypeName<T>() + "'");
      }
      return static_cast<T>(variance);
    } else {
      requireFull(*this, where);
      // The mean is rounded to T, but deviations and their squares add in long double; the sum is
      // rounded to T before dividing by the element count, a population variance.
      const T m = mean2();
      long double s = 0.0L;
      for (int i = 0; i < size1_; ++i) {
        for (int j = 0; j < size2_; ++j) {
          const long double d = static_cast<long double>(rows_[i][j]) - m;
          s += d * d;
        }
      }
      const long long count = static_cast<long long>(size1_) * size2_;
      return static_cast<T>(s) / static_cast<T>(count);
    }
  }
}

template <class T>
T Matrix<T>::std2() const {
  if constexpr (!Arithmetic<T>::isFloating && !isEightBit<T>) {
    refuseMember<T>("@ Matrix<@>::std2() const");
  } else if constexpr (isEightBit<T>) {
    if (size1_ < 1 || size2_ < 1) return T(0);
    const long long variance = wideVariance(*this, "T Matrix<T>::std2() const");
    // The root is taken in double and floored. Example: a variance of 10 gives 3.
    return static_cast<T>(std::floor(std::sqrt(static_cast<double>(variance))));
  } else {
    // Floating types take the root of var2, so an empty matrix gives the root of 0.
    return std::sqrt(var2());
  }
}

template <class T>
Vector<unsigned int> Matrix<T>::histogram(T origin, T width, unsigned int bins) const {
  const char* const where = "Vector<unsigned int> Matrix<T>::histogram(T, T, unsigned int) const";
  // More than INT_MAX bins is refused because the bin count is passed on as int.
  if (bins > INT_MAX) throwError<ValueError>(where, "Too many histogram bins");
  long long total = 0;
  // Elements are counted by each row's stored length.
  for (int i = 0; i < size1_; ++i) total += rows_[i].getSize();
  // Zero bins is accepted only when there is no element to count, and then an empty vector
  // returns.
  if (bins == 0 && total > 0) throwError<ValueError>(where, "Histogram needs at least one bin");
  Vector<unsigned int> counts(bins);
  counts.setZeros();
  if (total == 0) return counts;
  // Short rows are gathered into chunks of at least a few times the bin
  // count and counted by one vector histogram each, so that the cost of
  // making and adding the per-call counts stays a fraction of the counting.
  const int binCount = static_cast<int>(bins);
  // Example: 100 bins over 1000000 elements give room for 65536; over 1000 elements, room for
  // 1000. 4LL keeps 4 * bins from overflowing int.
  const int capacity =
      static_cast<int>(std::min<long long>(total, std::max<long long>(65536, 4LL * binCount)));
  const std::unique_ptr<T[]> pending(new T[capacity]);
  int used = 0;
  // Counts the gathered elements in one call and empties the buffer; an empty buffer adds nothing.
  const auto flush = [&]() {
    if (used == 0) return;
    counts += BorrowedVector<T>(pending.get(), used).histogram(origin, width, binCount);
    used = 0;
  };
  for (int i = 0; i < size1_; ++i) {
    const Vector<T>& row = rows_[i];
    // A row at least as long as the buffer is counted on its own, without copying.
    if (row.getSize() >= capacity) {
      counts += row.histogram(origin, width, binCount);
      continue;
    }
    // A row that does not fit triggers a flush first; being shorter than the buffer, it then
    // always fits.
    if (used + row.getSize() > capacity) flush();
    std::copy(row.data(), row.data() + row.getSize(), pending.get() + used);
    used += row.getSize();
  }
  // The last partial chunk is counted before returning.
  flush();
  return counts;
}

// --- Householder and Givens transforms ---

namespace {

const char* const kLeftHouseholderWhere = "Matrix<T> Matrix<T>::leftHouseholderTransform(...)";
const char* const kRightHouseholderWhere = "Matrix<T> Matrix<T>::rightHouseholderTransform(...)";

// The bounds of a non-empty block, and the rows it reads.
template <class T>
void requireBlock(const Matrix<T>& m, int i1, int i2, int j1, int j2, const char* where) {
  // The range ends are not compared with each other; callers reach this only after ruling out an
  // empty row or column range.
  if (i1 < 0 || i2 >= m.getSize1() || j1 < 0 || j2 >= m.getSize2()) {
    throwError<RangeError>(where, kIndexOutOfRange);
  }
  requireRowsHold(m, i1, i2, j2 + 1LL, where);
}

}  // namespace

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size1_) throwError<SizeError>(kLeftHouseholderWhere, SizeError().getWhat());
  // u = beta * A^T v; subtracting the outer product v u^T gives (I - beta v v^T) A on the whole
  // matrix. transpose requires full rows.
  Vector<T> u = transpose() * v;
  u *= beta;
  *this -= v.outerProduct(u);
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta) {
  if (v.getSize() != size2_) throwError<SizeError>(kRightHouseholderWhere, SizeError().getWhat());
  // w = (beta A) v, and subtracting w v^T gives A (I - beta v v^T); the scaling forms a full copy
  // of A before the product.
  const Vector<T> w = (*this * beta) * v;
  *this -= w.outerProduct(v);
}

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1,
                                         int j2) {
  // v must be as long as the row range, computed in long long: rows 2 to 4 need 3 elements. An
  // empty column range or empty v returns before the bounds are checked.
  if (static_cast<long long>(i2) - i1 + 1 != v.getSize())
    throwError<SizeError>(kLeftHouseholderWhere, SizeError().getWhat());
  if (j1 > j2 || v.getSize() == 0) return;
  requireBlock(*this, i1, i2, j1, j2, kLeftHouseholderWhere);
  householderLeftKernel(*this, v.data(), beta, i1, i2, j1, j2);
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, T beta, int i1, int i2, int j1,
                                          int j2) {
  // v must be as long as the column range; an empty row range or empty v returns before the bounds
  // are checked.
  if (static_cast<long long>(j2) - j1 + 1 != v.getSize()) {
    throwError<SizeError>(kRightHouseholderWhere,
                          "Incompatible block and Householder vector dimensions");
  }
  if (i1 > i2 || v.getSize() == 0) return;
  requireBlock(*this, i1, i2, j1, j2, kRightHouseholderWhere);
  householderRightKernel(*this, v.data(), beta, i1, i2, j1, j2);
}

template <class T>
void Matrix<T>::givens(T& c, T& s, T a, T b) {
  // Integer types other than char and unsigned char are refused; the rest go to givensKernel,
  // which sets c and s from a and b.
  if constexpr (!Arithmetic<T>::isFloating && !isEightBit<T>) {
    refuseMember<T>("void Matrix<@>::givens(...)");
  } else {
    givensKernel(c, s, a, b);
  }
}

template <class T>
void Matrix<T>::leftGivensRotate(const T& c, const T& s, int i, int k) {
  const char* const where = "void Matrix<T>::leftGivensRotate(...)";
  requireIndex(i, size1_, where);
  requireIndex(k, size1_, where);
  // Both rows must hold getSize2() elements before the kernel combines them.
  requireRowsHold(*this, i, i, size2_, where);
  requireRowsHold(*this, k, k, size2_, where);
  givensRowKernel(*this, c, s, i, k);
}

template <class T>
void Matrix<T>::rightGivensRotate(const T& c, const T& s, int i, int k) {
  const char* const where = "void Matrix<T>::rightGivensRotate(...)";
  requireIndex(i, size2_, where);
  requireIndex(k, size2_, where);
  // A column rotation touches every row, so every row must be full.
  requireFull(*this, where);
  givensColumnKernel(*this, c, s, i, k);
}

// --- Bidiagonalisation, singular values, pseudo-inverse, least squares ---

template <class T>
void Matrix<T>::householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V) {
  if constexpr (!Arithmetic<T>::isFloating) {
    refuseMember<T>("Matrix<@> Matrix<@>::householderBidiag(...) const");
  } else {
    const char* const where = "Matrix<T> Matrix<T>::householderBidiag(...) const";
    // Needs at least as many rows as columns, distinct factors and full rows, all checked before
    // bidiagonalise receives the matrix.
    if (size2_ > size1_) {
      throwError<SizeError>(where, "Cannot perform bidiagonalization of (n,p) matrix with p > n");
    }
    requireDistinctFactors(this, U, V, where);
    requireFull(*this, where);
    bidiagonalise(*this, U, V);
  }
}

template <class T>
Vector<T> Matrix<T>::svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const {
  if constexpr (!Arithmetic<T>::isFloating) {
    refuseMember<T>("Matrix<@> Matrix<@>::svd(...) const");
  } else {
    if (size2_ > size1_) {
      throwError<SizeError>(kSvdWhere, "Cannot perform svd of (n,p) matrix with p > n");
    }
    // Null factors pass the distinctness check.
    requireDistinctFactors(this, U, V, kSvdWhere);
    requireFull(*this, kSvdWhere);
    // Only the first getSize2() elements of each row are tested; any NaN or infinity raises
    // MathError before the decomposition starts.
    for (int i = 0; i < size1_; ++i) {
      const T* const row = rows_[i].data();
      if (!std::all_of(row, row + size2_, [](T x) { return std::isfinite(x); })) {
        throwError<MathError>(kSvdWhere, "Matrix holds a non-finite value");
      }
    }
    return GolubKahanSvd<T>::compute(*this, U, V);
  }
}

template <class T>
Vector<T> Matrix<T>::relayedSvd(SquareMatrix<T>* U, SquareMatrix<T>* V, const char* caller) const {
  // Any Exception from svd goes to relayError with the caller's where text, so errors in pinverse
  // and solve name those methods.
  try {
    return svd(U, V);
  } catch (Exception& e) {
    relayError(e, caller);
  }
}

template <class T>
Matrix<T> Matrix<T>::pinverse() const {
  if constexpr (!Arithmetic<T>::isFloating && !isEightBit<T>) {
    refuseMember<T>("Matrix<@> Matrix<@>::pinverse() const");
  } else {
    SquareMatrix<T> U;
    SquareMatrix<T> V;
    const Vector<T> s = relayedSvd(&U, &V, "Matrix<T> Matrix<T>::pinverse() const");
    // w is p x n; p = 0 returns that empty result before a tolerance would need the largest
    // singular value.
    const int p = size2_;
    Matrix<T> w(static_cast<unsigned int>(p), static_cast<unsigned int>(size1_));
    if (p == 0) return w;
    const T tolerance = droppingTolerance(s, size1_);
    for (int i = 0; i < p; ++i) {
      // The test s[i] == 0 also drops zero values when the tolerance is 0, as when every singular
      // value is 0, so no division by zero occurs. Row i of w is row i of U divided by s[i], or
      // zeros.
      const bool dropped = s[i] < tolerance || s[i] == T(0);
      for (int j = 0; j < size1_; ++j) w(i, j) = dropped ? T(0) : Arithmetic<T>::div(U(i, j), s[i]);
    }
    // The pseudo-inverse is V times w, a p x n matrix.
    return V * w;
  }
}

template <class T>
Vector<T> Matrix<T>::solve(const Vector<T>& b) const {
  // There is no type test here; svd refuses the non-floating types.
  SquareMatrix<T> U;
  SquareMatrix<T> V;
  const Vector<T> s = relayedSvd(&U, &V, "Vector<T> Matrix<T>::solve(...) const");
  const int p = size2_;
  Vector<T> w(static_cast<unsigned int>(p));
  if (p == 0) return w;
  const T tolerance = droppingTolerance(s, size1_);
  for (int i = 0; i < p; ++i) {
    const bool dropped = s[i] < tolerance || s[i] == T(0);
    // Each kept component is row i of U dotted with b, divided by s[i]; V times w gives the
    // solution of length p, with dropped directions adding 0.
    w[i] = dropped ? T(0) : Arithmetic<T>::div(U[i].scalarProduct(b), s[i]);
  }
  return V * w;
}

// --- Row sorting ---

template <class T>
void Matrix<T>::sortRows(int c) {
  // Fewer than two rows return before c is checked.
  if (size1_ < 2) return;
  sortRows(0, size1_ - 1, c);
}

template <class T>
void Matrix<T>::sortRows(int a, int b, int c) {
  const char* const where = "void Matrix<T>::sortRows(...)";
  requireIndex(a, size1_, where);
  requireIndex(b, size1_, where);
  requireIndex(c, size2_, where);
  // a and b may come in either order. std::sort is not stable, so rows with equal keys, NaNs among
  // them, may end in any order.
  const int first = std::min(a, b);
  const int last = std::max(a, b);
  const int count = last - first + 1;
  if (count < 2) return;
  // Every row of the range must hold column c.
  requireRowsHold(*this, first, last, c + 1LL, where);
  std::vector<__SortRowData<T>> records(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    records[k].index = static_cast<unsigned int>(k);
    records[k].value = &rows_[first + k][c];
  }
  std::sort(records.begin(), records.end());
  // place[r]: where the row that started at r now stands; occupant[k]: the
  // starting place of the row now at k.
  std::vector<unsigned int> place(static_cast<std::size_t>(count));
  std::vector<unsigned int> occupant(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) place[k] = occupant[k] = static_cast<unsigned int>(k);
  // Each step brings the row that belongs at k into place by one swap, and the last place then
  // needs none. Example: keys 5, 1, 3 sort to start places 1, 2, 0; step 0 swaps places 0 and 1,
  // step 1 swaps places 1 and 2, leaving 1, 3, 5.
  for (int k = 0; k + 1 < count; ++k) {
    const unsigned int r = records[k].index;
    const unsigned int q = place[r];
    const unsigned int s = occupant[k];
    rows_[first + k].swap(rows_[first + static_cast<int>(q)]);
    // Row r now stands at k, and the row s that stood at k has moved to q, where r was.
    place[r] = static_cast<unsigned int>(k);
    occupant[k] = r;
    place[s] = q;
    occupant[q] = s;
  }
}

// --- Printing ---

template <class T>
void Matrix<T>::print(const std::string& name, std::ostream& os) const {
  // A name, if given, takes its own line above the rows.
  if (!name.empty()) os << name << std::endl;
  // Each row then prints on one line whatever the global setting, which is restored on return or
  // on an exception.
  const TransposeSetting oneRowPerLine(false);
  for (int i = 0; i < size1_; ++i) rows_[i].print("", os);
}

// The member definitions live in this file, so Matrix exists only for the listed element types,
// and toType only for the listed conversion pairs.
#define VELDRA_INSTANTIATE(T) template class Matrix<T>;
VELDRA_VECTOR_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE

#define VELDRA_INSTANTIATE_TO_TYPE(T, U) template Matrix<U> Matrix<T>::toType<U>() const;
VELDRA_CONVERSION_PAIRS(VELDRA_INSTANTIATE_TO_TYPE)
#undef VELDRA_INSTANTIATE_TO_TYPE
