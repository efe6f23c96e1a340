// RadialBasisFunctionWarp<T>: the landmark system, its inverse by an LU
// decomposition in place and unit solves in parallel, the coefficients and
// the evaluation.
#include "statistics/radialbasisfunctionwarp.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/matherror.h"
#include "foundation/sizeerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "numex/numexsquarematrix.h"
#include "numex/widevectors.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"
#include "statistics/memorybudget.h"

namespace {

// The pivot tolerance of SquareMatrix<T>::inverse(), so that the
// decomposition here fails and succeeds as the inverse does.
const long double kInverseTolerance = 2.384185791015625e-06L;

// Unit vectors solved side by side: a row of the panel stays in registers
// while the rows above it stream past (8 registers of 16 bytes, or of 32 in
// the AVX2 form; long double, in x87 registers, as double).
template <class T, int Bytes>
constexpr int kPanelWidth = sizeof(T) == 4 ? 2 * Bytes : Bytes;

// Rows of the system whose kernels one thread fills at a time, and
// landmarks whose kernels one evaluation forms at a time.
const int kKernelRowGrain = 16;
const int kKernelBlock = 256;
// Points one thread warps at a time.
const int kKernelPointGrain = 512;

// x[c] -= factors[j] x[j][c] for j = first .. last - 1 ascending, each
// product rounded and subtracted on its own: the running subtraction of the
// substitutions behind SquareMatrix<T>::inverse(), column by column.
template <class T, int W>
void subtractRows(T* row, const T* factors, const T* x, int first, int last) {
  T sums[W];
  for (int c = 0; c < W; ++c) sums[c] = row[c];
  for (int j = first; j < last; ++j) {
    const T factor = factors[j];
    const T* const source = x + static_cast<std::size_t>(j) * W;
    for (int c = 0; c < W; ++c) sums[c] -= factor * source[c];
  }
  for (int c = 0; c < W; ++c) row[c] = sums[c];
}

// The unit vectors e_r, r = first .. first + W - 1 (those below N), of the
// exchanged identity solved with the decomposed matrix: the forward
// substitution starts at row `start` (first when the rows above are known to
// stay zero), the back substitution runs over every row. x holds N rows of
// W columns.
template <class T, int W>
void solveUnitPanel(const SquareMatrix<T>& lu, int first, int start, T* x) {
  const int n = lu.getSize();
  std::fill(x, x + static_cast<std::size_t>(n) * W, T(0));
  for (int k = 0; k < W && first + k < n; ++k)
    x[static_cast<std::size_t>(first + k) * W + k] = T(1);
  for (int i = start; i < n; ++i)
    subtractRows<T, W>(x + static_cast<std::size_t>(i) * W, lu[i].data(), x, start, i);
  for (int i = n - 1; i >= 0; --i) {
    T* const row = x + static_cast<std::size_t>(i) * W;
    subtractRows<T, W>(row, lu[i].data(), x, i + 1, n);
    const T pivot = lu(i, i);
    for (int c = 0; c < W; ++c) row[c] /= pivot;
  }
}

// The AVX2 form of solveUnitPanel, for float and double: the same
// operations in the same order on wider registers.
template <class T, int W>
VELDRA_AVX2_FORM void solveUnitPanelWide(const SquareMatrix<T>& lu, int first, int start, T* x) {
  solveUnitPanel<T, W>(lu, first, start, x);
}

// Whether every element is finite: a zero times a finite factor is a zero,
// so the forward substitution of a unit vector may skip the rows above its
// one only then.
template <class T>
bool allFinite(const SquareMatrix<T>& m) {
  const int n = m.getSize();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (!std::isfinite(m(i, j))) return false;
  return true;
}

// The original row of the identity that lands on row r once the exchanges
// of the decomposition are made, in order, on its rows: solving e_r there
// gives column origin[r] of the inverse.
std::vector<int> exchangedRows(const Vector<int>& pivots) {
  std::vector<int> origin(static_cast<std::size_t>(pivots.getSize()));
  for (int r = 0; r < pivots.getSize(); ++r) origin[r] = r;
  for (int r = 0; r < pivots.getSize(); ++r) std::swap(origin[r], origin[pivots[r]]);
  return origin;
}

// The coefficients from the decomposed system: column c < n of W is
// sum_j inverse(j, c) D_j over the landmarks j in increasing order, and the
// affine columns sum inverse(n + m, c) D_c over c in increasing order, as
// the loops over the plain inverse form them.
template <class T, int W, bool Wide>
Matrix<T> coefficientsOf(const SquareMatrix<T>& lu, const Vector<int>& pivots, int n, int d,
                         const std::vector<T>& displacements) {
  const int size = lu.getSize();
  const std::vector<int> origin = exchangedRows(pivots);
  const bool skipZeros = allFinite(lu);
  Matrix<T> w(static_cast<unsigned int>(d), static_cast<unsigned int>(size));
  w.setZeros();
  // Rows n .. n + d of the inverse, landmark columns only.
  std::vector<T> tail(static_cast<std::size_t>(d + 1) * n);
  const int panels = (size - 1) / W + 1;
  const int threads = WorkerThreads::count();
  std::vector<std::vector<T>> scratch(static_cast<std::size_t>(std::min(threads, panels)));
  detail::parallelFor(panels, 1, threads, [&](int firstPanel, int lastPanel, int worker) {
    std::vector<T>& x = scratch[static_cast<std::size_t>(worker)];
    x.resize(static_cast<std::size_t>(size) * W);
    for (int panel = firstPanel; panel < lastPanel; ++panel) {
      const int first = panel * W;
      if constexpr (Wide) {
        solveUnitPanelWide<T, W>(lu, first, skipZeros ? first : 0, x.data());
      } else {
        solveUnitPanel<T, W>(lu, first, skipZeros ? first : 0, x.data());
      }
      for (int k = 0; k < W && first + k < size; ++k) {
        const int c = origin[first + k];
        if (c >= n) continue;
        for (int coordinate = 0; coordinate < d; ++coordinate) {
          T sum = T(0);
          for (int j = 0; j < n; ++j)
            sum += x[static_cast<std::size_t>(j) * W + k] *
                   displacements[static_cast<std::size_t>(j) * d + coordinate];
          w(coordinate, c) = sum;
        }
        for (int m = 0; m <= d; ++m)
          tail[static_cast<std::size_t>(m) * n + c] = x[static_cast<std::size_t>(n + m) * W + k];
      }
    }
  });
  for (int c = 0; c < n; ++c)
    for (int coordinate = 0; coordinate < d; ++coordinate)
      for (int m = 0; m <= d; ++m)
        w(coordinate, n + m) += tail[static_cast<std::size_t>(m) * n + c] *
                                displacements[static_cast<std::size_t>(c) * d + coordinate];
  return w;
}

// The coefficients with the unit solves in their AVX2 form where it exists
// and runs, else in the baseline one; both give the same bits.
template <class T>
Matrix<T> coefficientsOf(const SquareMatrix<T>& lu, const Vector<int>& pivots, int n, int d,
                         const std::vector<T>& displacements) {
  if constexpr (VELDRA_HAS_AVX2_FORM && !std::is_same_v<T, long double>) {
    if (WideVectors::enabled())
      return coefficientsOf<T, kPanelWidth<T, 32>, true>(lu, pivots, n, d, displacements);
  }
  return coefficientsOf<T, kPanelWidth<T, 16>, false>(lu, pivots, n, d, displacements);
}

}  // namespace

template <class T>
RadialBasisFunctionWarp<T>::RadialBasisFunctionWarp() : dimension_(0), count_(0) {}

template <class T>
RadialBasisFunctionWarp<T>::~RadialBasisFunctionWarp() = default;

template <class T>
void RadialBasisFunctionWarp<T>::fit(const Shape<T>& source, const Shape<T>& target) {
  const char* const where =
      "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&, const Shape<T>&)";
  const int n = source.getSize();
  const int d = source.getSpace();
  if (target.getSize() < n)
    throwError<SizeError>(where, "The target shape has fewer vertices than the source shape");
  const int size = n + d + 1;
  detail::MemoryBudget::require(static_cast<unsigned long long>(size), 2, sizeof(T), where,
                                "Too many landmarks for the available memory");
  std::vector<T> coordinates(static_cast<std::size_t>(n) * d);
  std::vector<T> displacements(static_cast<std::size_t>(n) * d);
  ConstVertexIterator<T> s(source);
  ConstVertexIterator<T> t(target);
  for (int i = 0; i < n; ++i, s++, t++) {
    const Vector<T> displacement = *t.current() - *s.current();
    if (displacement.getSize() != d)
      throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                            "The two vectors have different sizes");
    std::copy(s.current()->data(), s.current()->data() + d,
              coordinates.data() + static_cast<std::size_t>(i) * d);
    std::copy(displacement.data(), displacement.data() + d,
              displacements.data() + static_cast<std::size_t>(i) * d);
  }

  SquareMatrix<T> system(static_cast<unsigned int>(size));
  system.setZeros();
  detail::parallelFor(n, kKernelRowGrain, WorkerThreads::count(), [&](int first, int last, int) {
    for (int i = first; i < last; ++i) {
      const int count = n - 1 - i;
      if (count == 0) continue;
      kernelRow(coordinates.data() + static_cast<std::size_t>(i) * d,
                coordinates.data() + static_cast<std::size_t>(i + 1) * d, count, d,
                &system(i, i + 1));
      for (int j = i + 1; j < n; ++j) system(j, i) = system(i, j);
    }
  });
  for (int i = 0; i < n; ++i) {
    for (int m = 0; m < d; ++m) system(n + m, i) = system(i, n + m) = coordinates[i * d + m];
    system(n + d, i) = system(i, n + d) = T(1);
  }

  Vector<int> pivots;
  try {
    system.luDecomp(pivots, static_cast<T>(kInverseTolerance));
  } catch (MathError& e) {
    e.addCall(where);
    throw;
  }
  Matrix<T> coefficients = coefficientsOf(system, pivots, n, d, displacements);
  std::unique_ptr<Shape<T>> landmarks = source.clone();
  landmarks->detach();

  landmarks_.swap(landmarks);
  coefficients_.swap(coefficients);
  landmarkCoordinates_.swap(coordinates);
  dimension_ = d;
  count_ = n;
}

template <class T>
Vector<T> RadialBasisFunctionWarp<T>::eval(const Vector<T>& x) const {
  if (landmarks_ == nullptr) {
    Vector<T> zeros(static_cast<unsigned int>(x.getSize()));
    zeros.setZeros();
    return zeros;
  }
  requirePoint(x);
  Vector<T> r(static_cast<unsigned int>(dimension_));
  std::vector<T> kernels(static_cast<std::size_t>(kKernelBlock));
  displacement(x.data(), r.data(), kernels.data());
  return r;
}

template <class T>
void RadialBasisFunctionWarp<T>::apply(Vector<T>& x) const {
  if (landmarks_ == nullptr) return;
  x += eval(x);
}

template <class T>
void RadialBasisFunctionWarp<T>::kernelRow(const T* x, const T* points, int count, int d,
                                           T* out) const {
  Vector<T> a(static_cast<unsigned int>(d));
  Vector<T> b(static_cast<unsigned int>(d));
  std::copy(x, x + d, a.data());
  for (int i = 0; i < count; ++i) {
    std::copy(points + static_cast<std::size_t>(i) * d,
              points + static_cast<std::size_t>(i + 1) * d, b.data());
    out[i] = rbf(a, b);
  }
}

template <class T>
void RadialBasisFunctionWarp<T>::applyToPoints(const std::vector<Vector<T>*>& points) const {
  if (landmarks_ == nullptr) return;
  detail::parallelFor(static_cast<int>(points.size()), kKernelPointGrain, WorkerThreads::count(),
                      [&](int first, int last, int) {
                        std::vector<T> kernels(static_cast<std::size_t>(kKernelBlock));
                        std::vector<T> r(static_cast<std::size_t>(dimension_));
                        for (int i = first; i < last; ++i) {
                          Vector<T>& x = *points[i];
                          requirePoint(x);
                          displacement(x.data(), r.data(), kernels.data());
                          for (int j = 0; j < dimension_; ++j) x[j] += r[j];
                        }
                      });
}

template <class T>
void RadialBasisFunctionWarp<T>::displacement(const T* x, T* r, T* kernels) const {
  const int n = count_;
  const int d = dimension_;
  std::fill(r, r + d, T(0));
  for (int first = 0; first < n; first += kKernelBlock) {
    const int count = std::min(kKernelBlock, n - first);
    kernelRow(x, landmarkCoordinates_.data() + static_cast<std::size_t>(first) * d, count, d,
              kernels);
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < d; ++j) r[j] += coefficients_(j, first + i) * kernels[i];
  }
  for (int m = 0; m < d; ++m)
    for (int j = 0; j < d; ++j) r[j] += coefficients_(j, n + m) * x[m];
  for (int j = 0; j < d; ++j) r[j] += coefficients_(j, n + d);
}

template <class T>
void RadialBasisFunctionWarp<T>::requirePoint(const Vector<T>& x) const {
  if (x.getSize() != dimension_)
    throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                          "The two vectors have different sizes");
}

#define VELDRA_INSTANTIATE(T) template class RadialBasisFunctionWarp<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
