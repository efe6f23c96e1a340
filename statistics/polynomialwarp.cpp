// PolynomialWarp<T>: the least-squares fit of the displacement polynomials,
// their application and the Jacobian test, spread over threads for whole
// shapes.
#include "statistics/polynomialwarp.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"
#include "statistics/memorybudget.h"

namespace {

// Points handed to one thread at a time: enough to pay for copying the
// polynomials.
const int kPolynomialPointGrain = 4096;

// C(degree + d, d), saturated at the largest value.
unsigned long long termCount(int degree, int d) {
  // This builds C(degree + i, i) for i = 1 to d. Each step multiplies by degree + i and divides by
  // i exactly, since the product is i times the next binomial. Degree 2, d = 3: 3, 6, 10.
  unsigned long long count = 1;
  for (int i = 1; i <= d; ++i) {
    unsigned long long product = 0;
    // Only the multiplication can overflow. Saturating at the largest value makes the square in
    // MemoryBudget::require overflow, so the fit is refused.
    if (__builtin_mul_overflow(count, static_cast<unsigned long long>(degree) + i, &product))
      return ~0ULL;
    count = product / static_cast<unsigned long long>(i);
  }
  return count;
}

// Entry i d + j: the derivative of polynomial i along x_j.
template <class T>
std::vector<Polynomial<T>> derivatives(const std::vector<Polynomial<T>>& polynomials) {
  const int d = static_cast<int>(polynomials.size());
  std::vector<Polynomial<T>> jacobian;
  // d polynomials give d times d derivatives, ordered by polynomial and then by axis.
  jacobian.reserve(static_cast<std::size_t>(d) * d);
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) jacobian.push_back(polynomials[i].derivative(j));
  return jacobian;
}

// x += the displacement of the polynomials at the unmoved x.
template <class T>
void displace(Vector<T>& x, const std::vector<Polynomial<T>>& polynomials) {
  // The copy makes every polynomial evaluate at the unmoved point. Otherwise polynomial i would
  // see coordinates that earlier polynomials had already moved.
  const Vector<T> y(x);
  // Only the first polynomials.size() coordinates move; any coordinates beyond them stay.
  for (std::size_t i = 0; i < polynomials.size(); ++i) x[i] += polynomials[i].eval(y);
}

// det(I + J(x)) > 0, the matrix filled in double.
template <class T>
bool positiveJacobian(const Vector<T>& x, const std::vector<Polynomial<T>>& jacobian,
                      SquareMatrix<double>& matrix) {
  const int d = matrix.getSize();
  for (int i = 0; i < d; ++i) {
    for (int j = 0; j < d; ++j) {
      double element = static_cast<double>(jacobian[static_cast<std::size_t>(i) * d + j].eval(x));
      // Adding 1 on the diagonal gives the Jacobian of x -> x + p(x), not of the displacement
      // alone. A positive determinant means the warp keeps orientation at x, and zero or below
      // counts as invalid.
      if (i == j) element += 1.0;
      matrix(i, j) = element;
    }
  }
  return matrix.det() > 0.0;
}

}  // namespace

template <class T>
PolynomialWarp<T>::PolynomialWarp() : degree_(1), dimension_(0) {}

template <class T>
PolynomialWarp<T>::~PolynomialWarp() = default;

template <class T>
void PolynomialWarp<T>::fit(const Shape<T>& source, const Shape<T>& target) {
  const char* const where = "void PolynomialWarp<T>::fit(const Shape<T>&, const Shape<T>&)";
  const int n = source.getSize();
  const int d = source.getSpace();
  // Only the first n target vertices are read, paired with the source vertices by walk order;
  // extra target vertices are ignored.
  if (target.getSize() < n)
    throwError<SizeError>(where, "The target shape has fewer vertices than the source shape");
  // The guard weighs a square of the term count, two copies of T, against half the physical
  // memory. Degree 2 in 3D gives 10 terms, 1600 bytes in double. A negative degree skips the
  // guard.
  if (degree_ >= 0)
    detail::MemoryBudget::require(termCount(degree_, d), 2, sizeof(T), where,
                                  "Polynomial degree too high for the available memory");
  std::vector<Vector<T>> points;
  points.reserve(static_cast<std::size_t>(n));
  // Row k of this d by n matrix holds the displacement along axis k, and column i holds that of
  // vertex i.
  Matrix<T> displacements(static_cast<unsigned int>(d), static_cast<unsigned int>(n));
  ConstVertexIterator<T> s(source);
  ConstVertexIterator<T> t(target);
  for (int i = 0; i < n; ++i, s++, t++) {
    points.push_back(*s.current());
    displacements.setColumn(i, *t.current() - *s.current());
  }
  std::vector<Polynomial<T>> basis;
  Polynomial<T>::buildBasis(degree_, d, basis);
  std::vector<Polynomial<T>> orthogonal;
  // The basis is orthogonalised over the source points, then each axis's displacement is
  // approximated on that basis.
  Polynomial<T>::gramSchmidt(basis, points, orthogonal);
  std::vector<Polynomial<T>> polynomials;
  polynomials.reserve(static_cast<std::size_t>(d));
  for (int k = 0; k < d; ++k) {
    polynomials.emplace_back(degree_, d);
    polynomials.back().approximate(orthogonal, points, displacements[k]);
  }
  // Everything new is built in locals first. The swaps install it only after every step that can
  // throw, so a failed fit leaves the earlier warp whole.
  std::vector<Polynomial<T>> jacobian = derivatives(polynomials);
  SquareMatrix<double> matrix(static_cast<unsigned int>(d));
  polynomials_.swap(polynomials);
  jacobian_.swap(jacobian);
  jacobianMatrix_.swap(matrix);
  // dimension_ is set last, from the source's space, and turns the warp on for every other method.
  dimension_ = d;
}

template <class T>
void PolynomialWarp<T>::apply(Vector<T>& x) const {
  if (dimension_ == 0) return;
  requirePoint(x, "void PolynomialWarp<T>::apply(Vector<T>&) const");
  displace(x, polynomials_);
}

template <class T>
bool PolynomialWarp<T>::isValidAt(const Vector<T>& x) const {
  if (dimension_ == 0) return true;
  requirePoint(x, "bool PolynomialWarp<T>::isValidAt(const Vector<T>&) const");
  // This reuses the member scratch matrix, where countInvalid gives each chunk its own.
  return positiveJacobian(x, jacobian_, jacobianMatrix_);
}

template <class T>
void PolynomialWarp<T>::computeJacobianMatrix() {
  // The derivatives and the scratch matrix are rebuilt from the current polynomials, sized by
  // their count.
  std::vector<Polynomial<T>> jacobian = derivatives(polynomials_);
  SquareMatrix<double> matrix(static_cast<unsigned int>(polynomials_.size()));
  jacobian_.swap(jacobian);
  jacobianMatrix_.swap(matrix);
}

template <class T>
void PolynomialWarp<T>::applyToPoints(const std::vector<Vector<T>*>& points) const {
  if (dimension_ == 0) return;
  const char* const where = "void PolynomialWarp<T>::apply(Vector<T>&) const";
  detail::parallelFor(static_cast<int>(points.size()), kPolynomialPointGrain,
                      WorkerThreads::count(), [&](int first, int last, int) {
                        // Each chunk copies the polynomials once; the grain of 4096 points pays
                        // for that copy.
                        const std::vector<Polynomial<T>> polynomials(polynomials_);
                        for (int i = first; i < last; ++i) {
                          // A point that is too short throws from inside the worker; earlier
                          // points of its chunk have already moved.
                          requirePoint(*points[i], where);
                          displace(*points[i], polynomials);
                        }
                      });
}

template <class T>
int PolynomialWarp<T>::countInvalid(const std::vector<const Vector<T>*>& points) const {
  if (dimension_ == 0) return 0;
  const char* const where = "bool PolynomialWarp<T>::isValidAt(const Vector<T>&) const";
  const int n = static_cast<int>(points.size());
  // There is one counter per chunk start at a multiple of the grain. For example, n = 10000 gives
  // 10000 / 4096 + 1 = 3 slots.
  std::vector<int> invalid(static_cast<std::size_t>(n / kPolynomialPointGrain + 1), 0);
  detail::parallelFor(n, kPolynomialPointGrain, WorkerThreads::count(),
                      [&](int first, int last, int) {
                        const std::vector<Polynomial<T>> jacobian(jacobian_);
                        // Each chunk has its own copy of the Jacobian and its own scratch matrix,
                        // so no member is written from the workers.
                        SquareMatrix<double> matrix(static_cast<unsigned int>(dimension_));
                        int count = 0;
                        for (int i = first; i < last; ++i) {
                          requirePoint(*points[i], where);
                          if (!positiveJacobian(*points[i], jacobian, matrix)) ++count;
                        }
                        // Each chunk writes only its own slot, and the slots are summed after
                        // parallelFor returns.
                        invalid[static_cast<std::size_t>(first / kPolynomialPointGrain)] = count;
                      });
  int total = 0;
  for (int count : invalid) total += count;
  return total;
}

template <class T>
void PolynomialWarp<T>::requirePoint(const Vector<T>& x, const char* where) const {
  // Points may be longer than the fitted dimension; only shorter ones are refused.
  if (x.getSize() < dimension_) throwError<SizeError>(where, "Incompatible vector dimensions");
}

#define VELDRA_INSTANTIATE(T) template class PolynomialWarp<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
