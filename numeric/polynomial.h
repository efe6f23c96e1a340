// Polynomial<T>: the dense multivariate polynomial of Veldra, with its
// evaluation by a nested Horner scheme, partial derivatives, coefficient
// arithmetic, and the least-squares fit over an orthogonalised monomial basis.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "numex/numexvector.h"

// Every monomial x0^e0 ... x(n-1)^e(n-1) in n = dimension variables with a
// total degree e0 + ... + e(n-1) of at most d = degree has one coefficient:
// C(d + n, n) terms, numbered in decreasing lexicographic order of their
// exponent tuples. For d = 2, n = 2 the terms are x0², x0·x1, x0, x1², x1, 1:
// term 0 is x0^d and the last term is the constant. A polynomial of
// dimension 0 has no term and serves as an empty placeholder.
//
// The terms are also kept as a tree of exponent prefixes (level k lists the
// prefixes (e0 .. e(k-1)) in the same order), so that evaluation collapses
// one variable per level in place: one multiply-add per term.
//
// Exists for float, double and long double. A value type: copies are deep.
//
// Threads: eval writes a scratch buffer inside the object although it is a
// const member, so one polynomial must not be evaluated (directly, or
// through innerProduct, gramSchmidt or approximate) from two threads at
// once. Distinct objects are independent; give each thread its own copy.
template <class T>
class Polynomial {
 public:
  // The zero polynomial of the given degree and dimension. A negative degree
  // or dimension raises ValueError, more terms than an int counts RangeError.
  Polynomial(int degree, int dimension);
  // Deep copies of the coefficients and fresh tables; the scratch buffer is
  // not shared.
  Polynomial(const Polynomial<T>& p);
  Polynomial<T>& operator=(const Polynomial<T>& p);
  ~Polynomial();

  // Make this the zero polynomial of the given shape (also when the shape
  // does not change); the tables are rebuilt only when it does. Errors as
  // for the constructor, raised before anything changes.
  void reset(int degree, int dimension);
  void setDegree(int degree);
  void setDimension(int dimension);

  int getDegree() const { return degree_; }
  int getDimension() const { return dimension_; }
  // C(degree + dimension, dimension); 0 for dimension 0.
  int numTerms() const;

  // The term index of an exponent tuple of `dimension` ints, or of a text of
  // base-10 integers separated by commas ("2,0,1" is x0²·x2 in three
  // variables; runs of commas count as one, blanks before a number are
  // skipped, pieces beyond the dimension are ignored). A negative exponent,
  // an exponent sum above the degree, or a text with fewer numbers than the
  // dimension raises ValueError "Invalid exponent tuple". Dimension 0 gives 0.
  int locate(const int* exponents) const;
  int locate(const std::string& exponents) const;
  // The coefficient of the term named as for locate; same errors, and a
  // polynomial of dimension 0 has no coefficient to name.
  void setCoeff(const int* exponents, T value);
  void setCoeff(const std::string& exponents, T value);
  T getCoeff(const int* exponents) const;
  T getCoeff(const std::string& exponents) const;

  // The value at x, x[i] being variable i; coordinates beyond the dimension
  // are ignored and a shorter x raises SizeError. Dimension 0 gives 0.
  // One multiply-add per term; allocates nothing once warm.
  T eval(const Vector<T>& x) const;
  // The partial derivative with respect to variable i, of degree d - 1 (the
  // zero polynomial of degree 0 when d is 0). i outside [0, dimension)
  // raises RangeError.
  Polynomial<T> derivative(int i) const;
  // The sum over the points, in order, of this polynomial's value times p's
  // value (each point evaluated once when p is this object); 0 for no
  // points. Each polynomial reads its own number of coordinates.
  T innerProduct(const Polynomial<T>& p, const std::vector<Vector<T>>& points) const;

  // Coefficient-wise arithmetic. Two polynomials must have the same degree
  // and then the same dimension, else SizeError "Degree mismatch" or
  // "Dimension mismatch" before anything changes. A scalar divisor of 0
  // gives the IEEE results.
  void operator+=(const Polynomial<T>& p);
  void operator-=(const Polynomial<T>& p);
  void operator*=(T s);
  void operator/=(T s);
  Polynomial<T> operator+(const Polynomial<T>& p) const;
  Polynomial<T> operator-(const Polynomial<T>& p) const;
  Polynomial<T> operator*(T s) const;
  Polynomial<T> operator/(T s) const;

  // Five flushed lines: the name (or "Polynomial " when empty), then
  // "  Dimension ", "  Degree    " and "  Terms     " with their numbers, and
  // "  Coeffs    " with every coefficient in term order, each followed by a
  // blank, in the stream's current format.
  void print(const std::string& name, std::ostream& os) const;

  // --- Least-squares fit ---
  // The inner product of the fit is the sum over the sample points; points
  // are vectors of one common length, values hold one entry per point.

  // Replaces `basis` by the monomials of the given degree and dimension as
  // polynomials, the constant first and x0^degree last (reverse term order).
  // Dimension 0 gives an empty list.
  static void buildBasis(int degree, int dimension, std::vector<Polynomial<T>>& basis);
  // Replaces `out` by the basis made orthogonal over the points (modified
  // Gram-Schmidt on the values at the points, mirrored on the coefficients),
  // not normalised, one entry per basis polynomial. A polynomial that
  // vanishes on the points once reduced (its squared norm falls to epsilon
  // times the basis size, relative to its squared norm before reduction) is
  // discarded: it stays in place with zero coefficients, and two warning
  // lines on std::cerr give the count and the tolerance. Raises SizeError for
  // an empty basis, no points, a basis of mixed degree or dimension, points
  // of mixed length or a dimension other than the points' length; `out` is
  // then unchanged. Cost O(b² (m + N)) for b polynomials, m points, N terms.
  static void gramSchmidt(const std::vector<Polynomial<T>>& basis,
                          const std::vector<Vector<T>>& points, std::vector<Polynomial<T>>& out);
  // Makes this polynomial the sum of the projections of the values on the
  // basis polynomials, each q contributing (Σ values·q / Σ q²) q; with a
  // basis from gramSchmidt that is the least-squares fit. A basis polynomial
  // that vanishes at every point contributes nothing. Only reads the basis,
  // so one basis may serve several fits, also on several threads. Raises
  // SizeError, with this polynomial unchanged, when the numbers of values
  // and points differ, the basis or the points are empty, or a point is
  // shorter than the basis dimension. A basis polynomial of another shape
  // than the first raises the SizeError of += when it contributes, after
  // the contributions of the later basis polynomials have been added.
  void approximate(const std::vector<Polynomial<T>>& basis, const std::vector<Vector<T>>& points,
                   const Vector<T>& values);
  // The whole fit of the given degree in the dimension of the first point:
  // buildBasis, gramSchmidt, then the basis form. To fit several value
  // vectors on one point set, orthogonalise once and call the basis form.
  void approximate(const std::vector<Vector<T>>& points, const Vector<T>& values, int degree);

 private:
  // Checks a shape, then makes this the zero polynomial of it; errors carry
  // the given where text and leave the object unchanged.
  void reshape(int degree, int dimension, const char* where);
  // Builds zero coefficients and the tables of the given shape, whose
  // number of prefixes per level is given, and takes them all at once.
  void create(int degree, int dimension, const std::vector<int>& levelSize);
  // Raises SizeError with the given where text unless p has this shape.
  void requireSameShape(const Polynomial<T>& p, const char* where) const;
  // The term index of a tuple, validated as locate promises.
  int termIndex(const int* exponents, const char* where) const;
  // The term index of a tuple that is a term, unchecked.
  int walk(const int* exponents) const;
  // The tuple of a text, as many entries as the dimension (see locate).
  std::vector<int> parseExponents(const std::string& text, const char* where) const;
  // The coefficient index of a tuple; dimension 0 has none.
  int coeffIndex(const int* exponents, const char* where) const;

  int degree_;
  int dimension_;
  Vector<T> coeffs_;
  // Scratch of eval, overwritten by every evaluation and never copied.
  mutable Vector<T> workspace_;
  // Per level k = 0 .. dimension: the number of prefixes, the last exponent
  // of each prefix, and where the extensions of each prefix begin on level
  // k + 1 (the identity over the terms on the last level).
  std::vector<int> levelSize_;
  std::vector<std::vector<int>> exponentTable_;
  std::vector<std::vector<int>> firstChildTable_;
};
