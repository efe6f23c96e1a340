// Vector<T>: the one-dimensional numeric array of Veldra, with its storage
// rules, filling and ordering, sub-vectors, extremes and sums, statistics,
// histograms, correlation, arithmetic, Euclidean geometry and printing.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>

#include "numex/numbers.h"

template <class T>
class Matrix;

// A size and a heap array of elements of T, for the ten element types bool,
// char, unsigned char, short, unsigned short, int, unsigned int, float,
// double and long double (char is signed).
//
// Storage. A vector is a value: copying copies the elements. New arrays are
// not initialised. A shallow vector borrows its array from someone else: it
// never releases it and never changes its size; only subclasses that lay a
// vector over storage they own can make one, through the protected
// constructor.
//
// Arithmetic is that of T: the integer types wrap around modulo 2 to the
// power of their width and truncate quotients toward zero; bool adds by OR,
// subtracts by exclusive OR and multiplies by AND; the floating types follow
// IEEE 754.
//
// Errors. Members that reduce a vector to one value raise SizeError "This
// vector is empty." on an empty vector; members of two vectors compare the
// sizes before changing anything. Members that need real numbers (norm,
// mean, variance, ...) raise TypeError "Method not available for type
// '<type>'" for some integer element types, as each member says. Element
// access is unchecked, for inner loops.
template <class T>
class Vector {
 public:
  // --- Storage and element types ---

  // An empty vector: size 0, no array.
  Vector();
  // n uninitialised elements (no array for 0). n above INT_MAX raises
  // SizeError "Invalid vector size".
  explicit Vector(unsigned int n);
  // The given elements, in order.
  Vector(std::initializer_list<T> elements);
  // A deep copy that owns its array, also when v is shallow.
  Vector(const Vector<T>& v);
  // Takes v's array when v owns it (v is left empty), else copies.
  Vector(Vector<T>&& v);
  virtual ~Vector();

  // Takes v's size (as setSize does, same errors) and copies its elements;
  // equal sizes reuse the present array. A shallow vector keeps its flag.
  Vector<T>& operator=(const Vector<T>& v);
  // Takes v's array when both vectors own theirs (v is left empty, this
  // vector's old array is released); a borrowed vector on either side
  // copies as the copy assignment does.
  Vector<T>& operator=(Vector<T>&& v);

  // Gives the vector n elements. The same n keeps array and elements;
  // another n replaces the array by n uninitialised elements. A negative n
  // raises SizeError "Invalid vector size"; a shallow vector of another size
  // raises UsageError. Either leaves the vector unchanged.
  void setSize(int n);

  // Two owning vectors exchange sizes and arrays in O(1). When one is
  // shallow, vectors of equal size exchange their elements one by one;
  // unequal sizes raise UsageError and change nothing.
  void swap(Vector<T>& w);

  int getSize() const { return size_; }
  // The first element, or null when there is no array.
  T* data() { return data_; }
  const T* data() const { return data_; }
  // Element i, unchecked: the caller keeps 0 <= i < size.
  T& operator[](int i) { return data_[i]; }
  const T& operator[](int i) const { return data_[i]; }
  bool isShallow() const { return shallow_; }

  // The tolerance of the element type: true for bool, 1e-6 for float, 1e-15
  // for double, the double 1e-18 widened for long double. The integer types
  // raise TypeError.
  static T epsilon();

  // The elements converted to U (truncated toward zero for int, rounded to
  // the nearest otherwise). Exists between int, float, double and long
  // double. A value that int cannot hold, or NaN, raises RangeError "Value
  // out of range for type 'int'" before anything is built.
  template <class U>
  Vector<U> toType() const;

  // --- Filling, ordering and comparison ---

  void fill(T value);
  void setZeros();
  // Resizes as setSize does, then writes the value into every element.
  void setZeros(int n);
  void setOnes();
  void setOnes(int n);
  // Zeros with a 1 at index k; k outside [0, size) raises RangeError.
  void setCanonical(int k);
  // Element i becomes i * step (start + i * step), in the arithmetic of T;
  // floating values are computed afresh for each i. For bool, element i is
  // whether the int value start + i * step is not 0.
  void setSequence(T step);
  void setSequence(T start, T step);
  // Element i becomes f(element i), in index order.
  void apply(T (*f)(T));

  // Three-way comparison of the two elements addressed, for qsort: the
  // ascending order with NaN after every number, NaN equal to NaN.
  static int __compare(const void* x, const void* y);
  // Ascending in place, NaNs last; the order of equal elements (+0 and -0)
  // is unspecified. O(n log n).
  void sort();
  void reverse();

  // No element greater (smaller) than the next one; NaN comparisons never
  // count. An empty vector raises SizeError.
  bool isIncreasing() const;
  bool isDecreasing() const;
  // The elements read the same from both ends (true for sizes 0 and 1).
  bool isSymmetrical() const;
  // Each element equals the negation of its mirror element under promotion
  // to int (false for sizes 0 and 1; the middle element is not examined).
  bool isAntiSymmetrical() const;

  // Same size and equal elements (IEEE equality: NaN unequal, -0 == +0).
  bool operator==(const Vector<T>& w) const;
  bool operator!=(const Vector<T>& w) const;

  // --- Printing ---

  // Writes the name and the line ends to os, and the elements, converted to
  // double in the "%<width>.<precision>lf" format of the Numex settings, to
  // the C standard output when os is std::cout and to the C standard error
  // otherwise. One line, or one element per line when Numex transposes; a
  // value below the Numex zero threshold in magnitude (and NaN) prints as 0.
  void print(const std::string& name, std::ostream& os) const;

  // --- Sub-vectors and joining ---

  // Elements first .. last (inclusive) as a new vector; last = first - 1
  // gives an empty one. first < 0, last >= size or last < first - 1 raise
  // RangeError.
  Vector<T> copy(int first, int last) const;
  // Writes v over elements p .. p + v.size - 1. p < 0 or p + v.size > size
  // raise SizeError and write nothing. Works on shallow vectors.
  void paste(int p, const Vector<T>& v);
  // Joins v behind (in front of) the elements: one new array of exactly the
  // joined size, so k single-element joins cost O(k^2) copies. A shallow
  // vector raises UsageError. v may be this vector.
  void append(const Vector<T>& v);
  void prepend(const Vector<T>& v);

  // --- Extremes, sums, products and differences ---
  // All but csum and cprod raise SizeError on an empty vector.

  // The first element, replaced by every later one strictly smaller
  // (larger): ties keep the first, a NaN is passed over unless it is first.
  T min() const;
  T max() const;
  // (min, max) as a new two-element vector.
  Vector<T> range() const;
  // Index of the first element equal to x, -1 if none (NaN is never found).
  int find(const T& x) const;
  // Index of the first smallest (largest) element.
  int minPos() const;
  int maxPos() const;
  // Sum and product in index order. Integer types and bool compute in T
  // (wrapping); float and double accumulate in long double and round once.
  T sum() const;
  T prod() const;
  // Running sums and products, in T; empty for an empty vector.
  Vector<T> csum() const;
  Vector<T> cprod() const;
  // Element i is x(i + k) - x(i) for i < size - k, the last k are 0. A lag
  // k < 0 or k >= size raises SizeError.
  Vector<T> diff(const int k) const;

  // --- Descriptive statistics ---
  // Empty vectors raise SizeError. The integer types refuse the members
  // that need real numbers with TypeError, as each says.

  // sum() / size. Refused by every integer type; for bool true only for the
  // single element true.
  T mean() const;
  // The middle element in ascending order (NaNs last), or the half-sum of
  // the two middle ones (the truncated mean for bool and the integer types,
  // formed without overflow). O(n) by selection; the vector is unchanged.
  T median() const;
  // Sum of the squared deviations from the mean (long double accumulator
  // for the floating types); population variance; its square root. Refused
  // by the integer types but char, which reaches mean() and its TypeError.
  T sse() const;
  T var() const;
  T std() const;
  // Median of the absolute deviations from the median, without scale factor.
  // char and int compute it in 64 bits; the other integer types refuse it.
  T mad() const;
  // Standard error of the mean: sqrt(sse) / n, or with the flag the sample
  // form sqrt(sse) / (sqrt(n) sqrt(n - 1)), which a single value refuses
  // with SizeError. Refused like sse.
  T sem(const bool sample) const;
  // Count, minimum, maximum, median, sum and mean; the standard deviation is
  // left unset. The integer types end in the TypeError of mean().
  Numbers<T> numbers() const;

  // --- Histograms and percentiles ---

  // Counts the elements in `bins` bins whose edges are e(i) = origin + i *
  // width: bin 0 takes everything below e(1), bin i [e(i), e(i + 1)), the
  // last bin everything at or above e(bins - 1), NaN included. Edges are
  // computed in T for bool and the integer types (wrapping) and in long
  // double for the floating types; every element goes where the bisection
  // over the bin numbers puts it, also when the edges do not increase.
  // bins < 0, or 0 bins with an element to count, raise ValueError. O(n)
  // for increasing edges, O(n log bins) otherwise.
  Vector<unsigned int> histogram(T origin, T width, int bins) const;
  // The same over the elements whose mask element is not zero (NaN counts
  // as not zero). A mask of another size raises SizeError.
  Vector<unsigned int> histogram(T origin, T width, int bins, const Vector<T>& mask) const;
  // The element at index floor((size - 1) * p / 100 + 0.5) of a vector
  // sorted in non-decreasing order, without interpolation. An empty vector
  // raises SizeError, an unsorted one UsageError, p outside [0, 100] or NaN
  // ValueError.
  T percentile(const float p) const;

  // --- Correlation and convolution ---
  // The kernel has an odd number m = 2h + 1 of elements, its centre at h;
  // an empty or even kernel raises ValueError. Weights are used unchanged.

  // r(i) = sum over t of x(i + t) k(h + t); samples beyond the ends are left
  // out. Computed in T; O(n m).
  Vector<T> corr(const Vector<T>& kernel) const;
  // Only the elements the mask selects are filtered (the others pass
  // unchanged), and a needed sample that is outside or not selected is
  // replaced by its mirror about i when that one is selected, else left
  // out. A mask of another size raises SizeError.
  Vector<T> corr(const Vector<T>& kernel, const Vector<T>& mask) const;
  // The correlations with the reversed kernel.
  Vector<T> conv(const Vector<T>& kernel) const;
  Vector<T> conv(const Vector<T>& kernel, const Vector<T>& mask) const;

  // --- Element-wise and scalar arithmetic ---
  // Operations of two vectors raise SizeError when the sizes differ, before
  // anything changes. For bool and the integer types a zero divisor raises
  // ValueError "Division by zero" before anything changes; the floating
  // types store the IEEE results.

  Vector<T> operator-() const;
  Vector<T> operator+(const Vector<T>& w) const;
  Vector<T> operator-(const Vector<T>& w) const;
  Vector<T> operator/(const Vector<T>& w) const;
  Vector<T> pointwiseProduct(const Vector<T>& w) const;
  void operator+=(const Vector<T>& w);
  void operator-=(const Vector<T>& w);
  void operator/=(const Vector<T>& w);
  Vector<T> operator+(T s) const;
  Vector<T> operator-(T s) const;
  Vector<T> operator*(T s) const;
  Vector<T> operator/(T s) const;
  void operator+=(T s);
  void operator-=(T s);
  void operator*=(T s);
  void operator/=(T s);

  // --- Products, norms, distances, angles and Householder vectors ---
  // Sums start from 0 of T and are formed in T, in index order.

  // Sum of x(i) y(i); unequal sizes raise SizeError.
  T scalarProduct(const Vector<T>& y) const;
  // Squared Euclidean norm, and its square root (refused by the integer types).
  T snorm() const;
  T norm() const;
  // Divides every element by norm() when that is greater than 0; a zero
  // vector stays as it is. Refused by the integer types.
  void normalize();
  // Squared Euclidean distance, and its square root (refused by the integer
  // types but char, which truncates the root to char).
  T sdistance(const Vector<T>& y) const;
  T distance(const Vector<T>& y) const;
  // The angle between the two vectors in radians, in [0, pi]; NaN when one
  // of them is a zero vector. Refused by the integer types through norm().
  T angle(const Vector<T>& y) const;
  // Index of the first element of largest magnitude; 0 for fewer than two
  // elements. NaN is never chosen.
  int closestAxis() const;
  // The cross product of two 3-element vectors; other sizes raise SizeError.
  Vector<T> vectorProduct(const Vector<T>& y) const;
  // The size-by-y.size matrix of x(i) y(j).
  Matrix<T> outerProduct(const Vector<T>& y) const;
  // Replaces the vector x by the Householder vector v (v(0) = 1) and sets
  // beta so that (I - beta v v^T) x = |x| e0. An empty vector raises
  // SizeError; the integer types but char refuse it.
  void householderVector(T& beta);
  // Assigns this vector to w (unless w is this vector), then runs
  // householderVector(beta) on w.
  void householderVector(Vector<T>& w, T& beta) const;

 protected:
  // A shallow vector over n elements of someone else's array, for
  // subclasses that lay vectors over storage they own.
  Vector(T* borrowed, int n);

 private:
  // The pointer first: a vector is then 24 bytes instead of 32 (vertex
  // servers keep one per vertex asked for).
  T* data_;
  int size_;
  bool shallow_;
};

// Matrix<T>, which outerProduct returns, holds vectors and so is defined
// after them: its header comes last, so that this one serves every member.
#include "numex/numexmatrix.h"
