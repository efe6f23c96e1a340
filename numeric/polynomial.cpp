// Polynomial<T>: term tables, evaluation, derivatives, arithmetic, printing
// and the least-squares fit over an orthogonalised monomial basis.
#include "numeric/polynomial.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <type_traits>
#include <utility>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/stringtools.h"
#include "foundation/valueerror.h"
#include "numex/numexmatrix.h"

namespace {

const char* const kInvalidTuple = "Invalid exponent tuple";
const char* const kShortPoint = "Point has fewer coordinates than the dimension";
const char* const kEmptyBasis = "Empty basis";
const char* const kNoPoints = "No sample points";
const char* const kGramSchmidtWhere = "void Polynomial<T>::gramSchmidt(...)";

// The number of exponent prefixes on each level 0 .. n of a polynomial of
// degree d in n variables: C(d + k, k) on level k, computed exactly. Raises
// ValueError for a negative d or n and RangeError when the terms (level n)
// outnumber int.
std::vector<int> prefixCounts(int d, int n, const char* where) {
  if (d < 0 || n < 0) throwError<ValueError>(where, "Negative degree or dimension");
  std::vector<int> counts(static_cast<std::size_t>(n) + 1);
  long long count = 1;
  counts[0] = 1;
  for (int k = 1; k <= n; ++k) {
    // C(d + k, k) = C(d + k - 1, k - 1) (d + k) / k divides exactly; the
    // product stays below 2^63 while the previous count fits in int.
    count = count * (static_cast<long long>(d) + k) / k;
    if (count > INT_MAX) throwError<RangeError>(where, "Too many terms");
    counts[k] = static_cast<int>(count);
  }
  return counts;
}

// Σ a[j] b[j] over j = 0 .. m - 1, in order, in T.
template <class T>
T dot(const T* a, const T* b, int m) {
  T sum = 0;
  for (int j = 0; j < m; ++j) sum += a[j] * b[j];
  return sum;
}

// a[j] -= c b[j] for j = 0 .. m - 1.
template <class T>
void subtractMultiple(T* a, const T* b, T c, int m) {
  for (int j = 0; j < m; ++j) a[j] -= c * b[j];
}

}  // namespace

template <class T>
Polynomial<T>::Polynomial(int degree, int dimension) : degree_(0), dimension_(0) {
  reshape(degree, dimension, "Polynomial<T>::Polynomial(const int,const int)");
}

template <class T>
Polynomial<T>::Polynomial(const Polynomial<T>& p) : degree_(0), dimension_(0) {
  *this = p;
}

template <class T>
Polynomial<T>& Polynomial<T>::operator=(const Polynomial<T>& p) {
  if (&p != this) {
    reset(p.degree_, p.dimension_);
    coeffs_ = p.coeffs_;
  }
  return *this;
}

template <class T>
Polynomial<T>::~Polynomial() = default;

template <class T>
void Polynomial<T>::reset(int degree, int dimension) {
  reshape(degree, dimension, "void Polynomial<T>::reset(const int,const int)");
}

template <class T>
void Polynomial<T>::setDegree(int degree) {
  reset(degree, dimension_);
}

template <class T>
void Polynomial<T>::setDimension(int dimension) {
  reset(degree_, dimension);
}

template <class T>
void Polynomial<T>::reshape(int degree, int dimension, const char* where) {
  const std::vector<int> counts = prefixCounts(degree, dimension, where);
  if (degree == degree_ && dimension == dimension_) {
    coeffs_.setZeros();
    return;
  }
  create(degree, dimension, counts);
}

template <class T>
void Polynomial<T>::create(int degree, int dimension, const std::vector<int>& levelSize) {
  const int n = dimension;
  const int d = degree;
  const int terms = n == 0 ? 0 : levelSize[n];

  // A polynomial of dimension 0 keeps no coefficient and no table.
  std::vector<std::vector<int>> exponents(n == 0 ? 0 : static_cast<std::size_t>(n) + 1);
  std::vector<std::vector<int>> firstChildren(exponents.size());
  for (std::size_t k = 0; k < exponents.size(); ++k) {
    exponents[k].assign(levelSize[k], 0);
    firstChildren[k].assign(levelSize[k], 0);
  }
  // The exponent sum of each prefix of the level being expanded. The
  // extensions of prefix p are written at positions not below p, so the
  // next level's sums may overwrite this level's in place when the
  // prefixes are expanded from the last one down.
  std::vector<int> sums(terms, 0);
  for (int k = 0; k < n; ++k) {
    int fill = levelSize[k + 1];
    for (int p = levelSize[k] - 1; p >= 0; --p) {
      const int sum = sums[p];
      for (int e = 0; e <= d - sum; ++e) {
        --fill;
        exponents[k + 1][fill] = e;
        sums[fill] = sum + e;
      }
      firstChildren[k][p] = fill;
    }
  }
  for (int t = 0; t < terms; ++t) firstChildren[n][t] = t;
  Vector<T> coeffs;
  coeffs.setZeros(terms);
  std::vector<int> sizes = n == 0 ? std::vector<int>() : levelSize;

  // Nothing below throws: the object changes all at once or not at all.
  degree_ = degree;
  dimension_ = dimension;
  coeffs_.swap(coeffs);
  workspace_.setSize(0);
  levelSize_.swap(sizes);
  exponentTable_.swap(exponents);
  firstChildTable_.swap(firstChildren);
}

template <class T>
int Polynomial<T>::numTerms() const {
  return dimension_ == 0 ? 0 : levelSize_[dimension_];
}

template <class T>
int Polynomial<T>::walk(const int* exponents) const {
  int position = 0;
  for (int k = 1; k <= dimension_; ++k) {
    position = firstChildTable_[k - 1][position];
    while (exponentTable_[k][position] != exponents[k - 1]) ++position;
  }
  return position;
}

template <class T>
int Polynomial<T>::termIndex(const int* exponents, const char* where) const {
  long long sum = 0;
  for (int k = 0; k < dimension_; ++k) {
    if (exponents[k] < 0) throwError<ValueError>(where, kInvalidTuple);
    sum += exponents[k];
  }
  if (sum > degree_) throwError<ValueError>(where, kInvalidTuple);
  return walk(exponents);
}

template <class T>
std::vector<int> Polynomial<T>::parseExponents(const std::string& text, const char* where) const {
  const std::vector<std::string> pieces = StringTools::tokenize(text, ",");
  if (static_cast<long long>(pieces.size()) < dimension_)
    throwError<ValueError>(where, kInvalidTuple);
  std::vector<int> exponents(dimension_);
  for (int k = 0; k < dimension_; ++k) {
    // strtol's reading: blanks skipped, digits up to the first other
    // character, 0 without digits. Values beyond int keep their sign, so
    // the validation of termIndex still rejects them.
    const long value = std::strtol(pieces[k].c_str(), nullptr, 10);
    exponents[k] = static_cast<int>(std::clamp(value, -1L, static_cast<long>(INT_MAX)));
  }
  return exponents;
}

template <class T>
int Polynomial<T>::coeffIndex(const int* exponents, const char* where) const {
  if (dimension_ == 0) throwError<ValueError>(where, kInvalidTuple);
  return termIndex(exponents, where);
}

template <class T>
int Polynomial<T>::locate(const int* exponents) const {
  if (dimension_ == 0) return 0;
  return termIndex(exponents, "int Polynomial<T>::locate(const int*) const");
}

template <class T>
int Polynomial<T>::locate(const std::string& exponents) const {
  const char* const where = "int Polynomial<T>::locate(const string&) const";
  if (dimension_ == 0) return 0;
  return termIndex(parseExponents(exponents, where).data(), where);
}

template <class T>
void Polynomial<T>::setCoeff(const int* exponents, T value) {
  coeffs_[coeffIndex(exponents, "void Polynomial<T>::setCoeff(const int*,const T)")] = value;
}

template <class T>
void Polynomial<T>::setCoeff(const std::string& exponents, T value) {
  const char* const where = "void Polynomial<T>::setCoeff(const string&,const T)";
  coeffs_[coeffIndex(parseExponents(exponents, where).data(), where)] = value;
}

template <class T>
T Polynomial<T>::getCoeff(const int* exponents) const {
  return coeffs_[coeffIndex(exponents, "T Polynomial<T>::getCoeff(const int*) const")];
}

template <class T>
T Polynomial<T>::getCoeff(const std::string& exponents) const {
  const char* const where = "T Polynomial<T>::getCoeff(const string&) const";
  return coeffs_[coeffIndex(parseExponents(exponents, where).data(), where)];
}

template <class T>
T Polynomial<T>::eval(const Vector<T>& x) const {
  if (dimension_ == 0) return 0;
  if (x.getSize() < dimension_)
    throwError<SizeError>("T Polynomial<T>::eval(const Vector<T>&) const", kShortPoint);
  workspace_ = coeffs_;
  T* const w = workspace_.data();
  // Level k holds, group by group, the coefficients of polynomials in
  // x(k-1), highest power first; Horner's rule collapses each group into
  // the coefficient of its prefix on level k - 1, written in front.
  for (int k = dimension_; k >= 1; --k) {
    const T v = x[k - 1];
    const int* const exponents = exponentTable_[k].data();
    int read = 0;
    for (int j = 0; j < levelSize_[k - 1]; ++j) {
      T acc = w[read];
      while (exponents[read] != 0) {
        ++read;
        acc = acc * v + w[read];
      }
      w[j] = acc;
      ++read;
    }
  }
  return w[0];
}

template <class T>
Polynomial<T> Polynomial<T>::derivative(int i) const {
  if (i < 0 || i >= dimension_) {
    throwError<RangeError>("Polynomial<T> Polynomial<T>::derivative(const int) const",
                           "Index of derivation out of range");
  }
  if (degree_ == 0) return Polynomial<T>(0, dimension_);
  Polynomial<T> result(degree_ - 1, dimension_);
  // Lowering e(i) by one maps the terms with e(i) >= 1, in order, onto the
  // terms of degree d - 1; those terms below a prefix p of level i + 1 are
  // the run of term indices between the descendants of p and of p + 1.
  int next = 0;
  const std::vector<int>& exponents = exponentTable_[i + 1];
  for (int p = 0; p < levelSize_[i + 1]; ++p) {
    const int e = exponents[p];
    if (e == 0) continue;
    int first = p;
    int end = p + 1;
    for (int k = i + 1; k < dimension_; ++k) {
      first = firstChildTable_[k][first];
      end = firstChildTable_[k][end];
    }
    for (int t = first; t < end; ++t) result.coeffs_[next++] = static_cast<T>(e) * coeffs_[t];
  }
  return result;
}

template <class T>
T Polynomial<T>::innerProduct(const Polynomial<T>& p, const std::vector<Vector<T>>& points) const {
  T sum = 0;
  for (const Vector<T>& point : points) {
    const T value = eval(point);
    sum += &p == this ? value * value : value * p.eval(point);
  }
  return sum;
}

template <class T>
void Polynomial<T>::requireSameShape(const Polynomial<T>& p, const char* where) const {
  if (p.degree_ != degree_) throwError<SizeError>(where, "Degree mismatch");
  if (p.dimension_ != dimension_) throwError<SizeError>(where, "Dimension mismatch");
}

template <class T>
void Polynomial<T>::operator+=(const Polynomial<T>& p) {
  requireSameShape(p, "void Polynomial<T>::operator+=(const Polynomial&)");
  coeffs_ += p.coeffs_;
}

template <class T>
void Polynomial<T>::operator-=(const Polynomial<T>& p) {
  requireSameShape(p, "void Polynomial<T>::operator-=(const Polynomial&)");
  coeffs_ -= p.coeffs_;
}

template <class T>
void Polynomial<T>::operator*=(T s) {
  coeffs_ *= s;
}

template <class T>
void Polynomial<T>::operator/=(T s) {
  coeffs_ /= s;
}

template <class T>
Polynomial<T> Polynomial<T>::operator+(const Polynomial<T>& p) const {
  requireSameShape(p, "Polynomial<T> Polynomial<T>::operator+(const Polynomial&) const");
  Polynomial<T> sum(*this);
  sum.coeffs_ += p.coeffs_;
  return sum;
}

template <class T>
Polynomial<T> Polynomial<T>::operator-(const Polynomial<T>& p) const {
  requireSameShape(p, "Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const");
  Polynomial<T> difference(*this);
  difference.coeffs_ -= p.coeffs_;
  return difference;
}

template <class T>
Polynomial<T> Polynomial<T>::operator*(T s) const {
  Polynomial<T> product(*this);
  product *= s;
  return product;
}

template <class T>
Polynomial<T> Polynomial<T>::operator/(T s) const {
  Polynomial<T> quotient(*this);
  quotient /= s;
  return quotient;
}

template <class T>
void Polynomial<T>::print(const std::string& name, std::ostream& os) const {
  // float prints through double, as its other diagnostics do.
  using Printed = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
  os << (name.empty() ? std::string("Polynomial ") : name) << std::endl;
  os << "  Dimension " << dimension_ << std::endl;
  os << "  Degree    " << degree_ << std::endl;
  os << "  Terms     " << numTerms() << std::endl;
  os << "  Coeffs    ";
  for (int t = 0; t < coeffs_.getSize(); ++t) os << static_cast<Printed>(coeffs_[t]) << ' ';
  os << std::endl;
}

template <class T>
void Polynomial<T>::buildBasis(int degree, int dimension, std::vector<Polynomial<T>>& basis) {
  const Polynomial<T> model(degree, dimension);
  const int terms = model.numTerms();
  std::vector<Polynomial<T>> monomials(terms, model);
  for (int k = 0; k < terms; ++k) monomials[k].coeffs_[terms - 1 - k] = 1;
  basis.swap(monomials);
}

template <class T>
void Polynomial<T>::gramSchmidt(const std::vector<Polynomial<T>>& basis,
                                const std::vector<Vector<T>>& points,
                                std::vector<Polynomial<T>>& out) {
  if (basis.empty()) throwError<SizeError>(kGramSchmidtWhere, kEmptyBasis);
  if (points.empty()) throwError<SizeError>(kGramSchmidtWhere, kNoPoints);
  for (const Polynomial<T>& p : basis) basis.front().requireSameShape(p, kGramSchmidtWhere);
  for (const Vector<T>& point : points) {
    if (point.getSize() != points.front().getSize())
      throwError<SizeError>(kGramSchmidtWhere, "Size mismatch");
  }
  if (basis.front().dimension_ != points.front().getSize()) {
    throwError<SizeError>(kGramSchmidtWhere, "Dimension mismatch");
  }

  const int b = static_cast<int>(basis.size());
  const int m = static_cast<int>(points.size());
  const int terms = basis.front().numTerms();
  // Relative to each polynomial's squared norm before reduction, so that
  // the test does not depend on the scale of the coordinates.
  const T tolerance = Vector<T>::epsilon() * static_cast<T>(b);
  std::vector<Polynomial<T>> orthogonal;
  orthogonal.reserve(b);
  // Row k: the values of orthogonal[k] at the points, reduced alongside its
  // coefficients, so that no polynomial is evaluated again.
  Matrix<T> values(b, m);
  std::vector<T> squaredNorms(b, 0);
  std::vector<bool> kept(b, false);
  int discarded = 0;
  for (int k = 0; k < b; ++k) {
    T* const row = values[k].data();
    try {
      orthogonal.push_back(basis[k]);
      for (int j = 0; j < m; ++j) row[j] = orthogonal[k].eval(points[j]);
    } catch (Exception& e) {
      relayError(e, kGramSchmidtWhere);
    }
    const T initialNorm = dot(row, row, m);
    T* const coeffs = orthogonal[k].coeffs_.data();
    for (int l = 0; l < k; ++l) {
      if (!kept[l]) continue;
      const T c = dot(row, values[l].data(), m) / squaredNorms[l];
      subtractMultiple(coeffs, orthogonal[l].coeffs_.data(), c, terms);
      subtractMultiple(row, values[l].data(), c, m);
    }
    squaredNorms[k] = dot(row, row, m);
    kept[k] = squaredNorms[k] > tolerance * initialNorm;
    if (!kept[k]) {
      // Zero, so that a projection on it adds nothing.
      orthogonal[k].coeffs_.setZeros();
      ++discarded;
    }
  }
  if (discarded != 0) {
    std::cerr << "Polynomial<T>::gramSchmidt(...): warning: " << discarded
              << " polynomial(s) discarded." << std::endl;
    std::cerr << "epsilon = " << tolerance << std::endl;
  }
  out.swap(orthogonal);
}

template <class T>
void Polynomial<T>::approximate(const std::vector<Polynomial<T>>& basis,
                                const std::vector<Vector<T>>& points, const Vector<T>& values) {
  const char* const where =
      "void Polynomial<T>::approximate(const vector<Polynomial>&,const vector<Vector<T> >&,const "
      "Vector<T>&)";
  if (values.getSize() != static_cast<long long>(points.size())) {
    throwError<SizeError>(where, "Sizes of input vectors x and y differ.");
  }
  if (basis.empty()) throwError<SizeError>(where, kEmptyBasis);
  if (points.empty()) throwError<SizeError>(where, kNoPoints);
  int dimension = 0;
  for (const Polynomial<T>& p : basis) dimension = std::max(dimension, p.dimension_);
  for (const Vector<T>& point : points) {
    if (point.getSize() < dimension) throwError<SizeError>(where, kShortPoint);
  }

  reset(basis.front().degree_, basis.front().dimension_);
  for (auto q = basis.rbegin(); q != basis.rend(); ++q) {
    // A copy: evaluation writes scratch, and the basis may serve other fits.
    Polynomial<T> projection(*q);
    T numerator = 0;
    T denominator = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
      const T value = projection.eval(points[j]);
      numerator += values[static_cast<int>(j)] * value;
      denominator += value * value;
    }
    // Only a polynomial that vanishes at every point is left out: the
    // polynomials that vanish up to rounding were zeroed by gramSchmidt.
    if (denominator != 0) {
      projection *= numerator / denominator;
      *this += projection;
    }
  }
}

template <class T>
void Polynomial<T>::approximate(const std::vector<Vector<T>>& points, const Vector<T>& values,
                                int degree) {
  if (points.empty()) {
    throwError<SizeError>(
        "void Polynomial<T>::approximate(const vector<Vector<T> >&,const Vector<T>&,const int)",
        kNoPoints);
  }
  std::vector<Polynomial<T>> monomials;
  buildBasis(degree, points.front().getSize(), monomials);
  std::vector<Polynomial<T>> orthogonal;
  gramSchmidt(monomials, points, orthogonal);
  approximate(orthogonal, points, values);
}

#define VELDRA_INSTANTIATE(T) template class Polynomial<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
