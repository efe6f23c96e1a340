// The isotropy index of voxel neighbourhoods by running moment sums.
#include "processing/isotropyfilter.h"

#include <cmath>
#include <vector>

#include "foundation/elementtypes.h"
#include "numex/numexvector.h"
#include "processing/filtersupport.h"
#include "processing/parallelfor.h"
#include "processing/workerthreads.h"

namespace {

// Lines one worker computes at a time: enough to outweigh the hand-over,
// few enough that progress reaches the monitors often.
const int kLineGrain = 8;

// The weighted covariance of a neighbourhood and its three invariants.
template <class T>
struct Covariance {
  Covariance(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp, T scp) {
    const T m1 = sr / s;
    const T m2 = sc / s;
    const T m3 = sp / s;
    c11 = srr / s - m1 * m1;
    c22 = scc / s - m2 * m2;
    c33 = spp / s - m3 * m3;
    c12 = src / s - m1 * m2;
    c13 = srp / s - m1 * m3;
    c23 = scp / s - m2 * m3;
  }

  T trace() const { return c11 + c22 + c33; }
  T minors() const { return c11 * c22 + c11 * c33 + c22 * c33 - c12 * c12 - c13 * c13 - c23 * c23; }
  T determinant() const {
    return c11 * c22 * c33 + T(2) * c12 * c13 * c23 -
           (c11 * c23 * c23 + c22 * c13 * c13 + c33 * c12 * c12);
  }

  T c11, c22, c33, c12, c13, c23;
};

// The six slab sums of one window row and their running totals.
template <class T>
struct Slab {
  T a, b, c, d, e, f;

  void operator+=(const Slab& s) {
    a += s.a;
    b += s.b;
    c += s.c;
    d += s.d;
    e += s.e;
    f += s.f;
  }
  void operator-=(const Slab& s) {
    a -= s.a;
    b -= s.b;
    c -= s.c;
    d -= s.d;
    e -= s.e;
    f -= s.f;
  }
};

// The slab of row r for the line at column j, plane k: the window's planes
// outer, its columns inner, each value weighted by its column offset dc and
// plane offset dp.
template <class T>
Slab<T> slabOf(const VoxelMatrix<T>& v, int r, int j, int k, int h, int planes) {
  Slab<T> s{T(0), T(0), T(0), T(0), T(0), T(0)};
  const int jFirst = std::max(0, j - h);
  const int jLast = std::min(v.getSize2() - 1, j + h);
  for (int kk = std::max(0, k - h); kk <= std::min(planes - 1, k + h); ++kk) {
    const int dp = kk - k;
    const T* row = v[kk][r].data();
    for (int jj = jFirst; jj <= jLast; ++jj) {
      const int dc = jj - j;
      const T x = row[jj];
      s.a += x;
      s.b += static_cast<T>(dc) * x;
      s.c += static_cast<T>(dp) * x;
      s.d += static_cast<T>(dc * dc) * x;
      s.e += static_cast<T>(dp * dp) * x;
      s.f += static_cast<T>(dc * dp) * x;
    }
  }
  return s;
}

}  // namespace

template <class T>
IsotropyFilter<T>::IsotropyFilter() {
  setHalfSize(1u);
}

template <class T>
IsotropyFilter<T>::~IsotropyFilter() = default;

template <class T>
void IsotropyFilter<T>::setHalfSize(unsigned int h) {
  NeighbourhoodFilter::setHalfSize(static_cast<int>(h));
  const long double side = 2.0L * h + 1.0L;
  threshold_ = static_cast<T>(static_cast<long double>(Vector<T>::epsilon()) * side * side * side);
}

template <class T>
void IsotropyFilter<T>::apply(VoxelMatrix<T>& v) {
  fastApply(v);
}

template <class T>
T IsotropyFilter<T>::isotropyIndex(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp,
                                   T scp) const {
  switch (analysis_) {
    case IsotropyEigenvalueRatio:
      return isotropyIndexType1(s, sr, sc, sp, srr, scc, spp, src, srp, scp);
    case IsotropyNormalisedDeterminant:
      return isotropyIndexType2(s, sr, sc, sp, srr, scc, spp, src, srp, scp);
    default:
      return T(0);
  }
}

template <class T>
T IsotropyFilter<T>::isotropyIndexType2(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp,
                                        T scp) const {
  const T t = threshold_;
  if (t > s * s) return T(0);
  const Covariance<T> c(s, sr, sc, sp, srr, scc, spp, src, srp, scp);
  const T det = c.determinant();
  if (t > det) return T(0);
  // Negative weights can leave no trace beside a determinant above t; a
  // non-negative volume never gets here with such a trace.
  const T trace = c.trace();
  if (trace <= t) return T(0);
  const T third = T(3) / trace;
  const T r = det * (third * third * third);
  return t > r ? T(0) : r;
}

template <class T>
T IsotropyFilter<T>::isotropyIndexType1(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp,
                                        T scp) const {
  const T t = threshold_;
  if (t > s * s) return T(0);
  const Covariance<T> cov(s, sr, sc, sp, srr, scc, spp, src, srp, scp);
  const T trace = cov.trace();
  // x^3 + b x^2 + c x + d; its roots, less trace / 3, are those of
  // y^3 + p y + q, with the discriminant D = q^2 + 4 (p / 3)^3.
  const T b = -trace;
  const T c = cov.minors();
  const T d = -cov.determinant();
  const T p = c - b * b / T(3);
  const T q = (T(2) * b * b * b - T(9) * b * c + T(27) * d) / T(27);
  const T D =
      (c * c * (T(4) * c - b * b) + (T(27) * d - T(2) * b * (T(9) * c - T(2) * b * b)) * d) / T(27);
  const T shift = trace / T(3);
  if (D < -t) {
    using std::atan2;
    using std::cos;
    using std::sqrt;
    const T theta = atan2(-sqrt(-D), -q);
    const T root = sqrt(-p / T(3));
    const T largest = T(2) * root * cos(theta / T(3)) + shift;
    const T smallest =
        T(2) * root * cos((theta + static_cast<T>(12.566370614359172)) / T(3)) + shift;
    return smallest <= t ? T(0) : smallest / largest;
  }
  if (D >= t) return T(0);
  if (p < -t) {
    using std::sqrt;
    const T root = sqrt(-p / T(3));
    // The single eigenvalue is the smallest when q > 0, the largest else.
    const T smallest = q > T(0) ? shift - T(2) * root : shift - root;
    const T largest = q > T(0) ? shift + root : shift + T(2) * root;
    return smallest < T(0) ? T(0) : smallest / largest;
  }
  if (p >= t) return T(0);
  return T(1);
}

template <class T>
void IsotropyFilter<T>::fastApply(VoxelMatrix<T>& v) {
  const int h = getHalfSize();
  if (h < 1) return;
  const int rows = v.getSize1();
  const int columns = std::max(0, v.getSize2());
  const int planes = detail::planesOf(v);
  const int width = 2 * h + 1;
  this->notifyStarted("");
  VoxelMatrix<T> result(v.getSize1(), v.getSize2(), v.getSize3());
  result.setZeros();
  const unsigned int lines = static_cast<unsigned int>(columns) * static_cast<unsigned int>(planes);
  const Slab<T> none{T(0), T(0), T(0), T(0), T(0), T(0)};
  // Every line (a column j of plane k) starts its running sums afresh, so
  // lines are computed on their own, in blocks on the worker threads.
  const int threads = WorkerThreads::count();
  std::vector<std::vector<Slab<T>>> scratch(static_cast<std::size_t>(std::max(1, threads)));
  const auto computeLines = [&](int first, int last, int worker) {
    std::vector<Slab<T>>& slabs = scratch[static_cast<std::size_t>(worker)];
    slabs.resize(static_cast<std::size_t>(width));
    for (int line = first; line < last; ++line) {
      const int k = line / columns;
      const int j = line % columns;
      // Row i's window rows i - h .. i + h sit at positions 0 .. 2h.
      Slab<T> totals = none;
      for (int pos = 0; pos < width; ++pos) {
        const int r = pos - h;
        slabs[static_cast<std::size_t>(pos)] =
            r >= 0 && r < rows ? slabOf(v, r, j, k, h, planes) : none;
        totals += slabs[static_cast<std::size_t>(pos)];
      }
      for (int i = 0; i < rows; ++i) {
        if (i > 0) {
          totals -= slabs[0];
          for (int pos = 0; pos + 1 < width; ++pos)
            slabs[static_cast<std::size_t>(pos)] = slabs[static_cast<std::size_t>(pos + 1)];
          const int r = i + h;
          slabs[static_cast<std::size_t>(width - 1)] =
              r < rows ? slabOf(v, r, j, k, h, planes) : none;
          totals += slabs[static_cast<std::size_t>(width - 1)];
        }
        if (v(i, j, k) == T(0)) continue;
        T sr = T(0);
        T srr = T(0);
        T src = T(0);
        T srp = T(0);
        for (int pos = 0; pos < width; ++pos) {
          const Slab<T>& s = slabs[static_cast<std::size_t>(pos)];
          const T dr = static_cast<T>(pos - h);
          sr += dr * s.a;
          srr += dr * dr * s.a;
          src += dr * s.b;
          srp += dr * s.c;
        }
        result(i, j, k) = isotropyIndex(totals.a, sr, totals.b, totals.c, srr, totals.d, totals.e,
                                        src, srp, totals.f);
      }
    }
  };
  bool canceled = false;
  detail::parallelFor(static_cast<int>(lines), kLineGrain, threads, computeLines, [&](int line) {
    this->notifyProgressed(static_cast<unsigned int>(line) + 1u, lines);
    canceled = this->isCanceled();
    return !canceled;
  });
  if (canceled) return;
  result.setVoxelCalibration(v.getVoxelCalibration());
  v.swap(result);
  this->notifyFinished("");
}

#define INSTANTIATE(T) template class IsotropyFilter<T>;
VELDRA_FLOATING_TYPES(INSTANTIATE)
#undef INSTANTIATE
