// The neighbourhood sum: running sums along the axes, or offset lists for
// discs and balls.
#include "processing/sumfilter.h"

#include "foundation/elementtypes.h"
#include "numex/elementarithmetic.h"
#include "processing/filtersupport.h"
#include "processing/rowsweep.h"

namespace {

// The line rule on one contiguous line x of n elements into y.
template <class T>
void sumLine(const T* x, T* y, int n, int h) {
  using A = ElementArithmetic<T>;
  // w scales each border element so that a constant line gives the same value at its ends as
  // inside.
  const T w = detail::windowWidth<T>(h);
  if (!detail::longerThanTwice(n, h)) {
    for (int i = 0; i < n; ++i) y[i] = A::mul(x[i], w);
    return;
  }
  for (int i = 0; i < h; ++i) y[i] = A::mul(x[i], w);
  // s starts as x[0] + ... + x[2h - 1]. Each pass adds x[k + 2h], which completes the window
  // centred on k + h, then drops x[k]. Example, with h 1 and x = 1 2 3 4 5: s starts at 3, then
  // y[1] = 6, y[2] = 9, y[3] = 12, and the borders are y[0] = 3 and y[4] = 15.
  T s = x[0];
  for (int i = 1; i < 2 * h; ++i) s = A::add(s, x[i]);
  for (int k = 0; k + 2 * h < n; ++k) {
    s = A::add(s, x[k + 2 * h]);
    // y must be a buffer apart from x, because x[k + h], which this store would overwrite, is
    // subtracted again h passes later.
    y[k + h] = s;
    s = A::sub(s, x[k]);
  }
  for (int i = n - h; i < n; ++i) y[i] = A::mul(x[i], w);
}

// The line rule on every line across a sequence of rows at once (each line
// an element position of the rows): the same additions and subtractions
// per line, in the same order, as sumLine, with one running sum per line.
template <class T>
class RowsSum {
 public:
  RowsSum(const std::vector<Vector<T>*>& rows, int length, int h)
      : rows_(rows),
        n_(static_cast<int>(rows.size())),
        length_(length),
        h_(h),
        w_(detail::windowWidth<T>(h)),
        long_(detail::longerThanTwice(n_, h)) {}

  void operator()(int t, T* out) {
    using A = ElementArithmetic<T>;
    const int length = length_;
    // Rows below h or from n - h on, and every row of a short sequence, are only scaled. The
    // running sums start at t 0, so they are right only when t comes in ascending order from 0.
    if (!long_ || t < h_ || t >= n_ - h_) {
      const T* x = row(t);
      const T w = w_;
      for (int j = 0; j < length; ++j) out[j] = A::mul(x[j], w);
      if (long_ && t == 0) start();
      return;
    }
    // Before this pass, s holds rows t - h to t + h - 1. Adding row t + h completes the window,
    // and subtracting row t - h leaves the state ready for t + 1.
    const T* entering = row(t + h_);
    const T* leaving = row(t - h_);
    T* s = sums_.data();
    for (int j = 0; j < length; ++j) {
      s[j] = A::add(s[j], entering[j]);
      out[j] = s[j];
      s[j] = A::sub(s[j], leaving[j]);
    }
  }

 private:
  const T* row(int t) const { return rows_[static_cast<std::size_t>(t)]->data(); }

  // The running sums of the first 2h positions, read before any output
  // replaces them.
  void start() {
    using A = ElementArithmetic<T>;
    const int length = length_;
    sums_.setSize(length);
    T* s = sums_.data();
    const T* first = row(0);
    for (int j = 0; j < length; ++j) s[j] = first[j];
    for (int t = 1; t < 2 * h_; ++t) {
      const T* x = row(t);
      for (int j = 0; j < length; ++j) s[j] = A::add(s[j], x[j]);
    }
  }

  // This refers to the caller's vector of rows. sumAcrossRows builds and uses the functor within
  // one call, so the vector outlives it.
  const std::vector<Vector<T>*>& rows_;
  int n_;
  int length_;
  int h_;
  T w_;
  bool long_;
  // One running sum per element position, sized by start.
  Vector<T> sums_;
};

template <class T>
void sumAcrossRows(const std::vector<Vector<T>*>& rows, int length, int h) {
  detail::sweepRows<T>(rows, length, h, RowsSum<T>(rows, length, h));
}

}  // namespace

template <class T>
SumFilter<T>::SumFilter() {
  // This lets the neighbourhood settings switch the filter to disc and ball mode.
  setAcceptBallMode(true);
}

template <class T>
SumFilter<T>::~SumFilter() = default;

template <class T>
void SumFilter<T>::apply(PixelMatrix<T>& m) {
  if (ballMode()) {
    applyCircularCase(m);
  } else {
    applySquareCase(m);
  }
}

template <class T>
void SumFilter<T>::apply(VoxelMatrix<T>& v) {
  if (ballMode()) {
    applySphericalCase(v);
  } else {
    applyCubicCase(v);
  }
}

template <class T>
void SumFilter<T>::applySquareCase(PixelMatrix<T>& m) {
  const int h = getHalfSize();
  if (h < 1) return;
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  const unsigned int area = static_cast<unsigned int>(rows) * static_cast<unsigned int>(columns);
  const unsigned int total = 2u * area;
  this->notifyStarted("");
  // The row pass writes into a separate buffer, which sumLine needs, and then swaps it in. The old
  // row becomes the buffer for the next row, so no row needs a new allocation.
  Vector<T> work(static_cast<unsigned int>(columns));
  for (int r = 0; r < rows; ++r) {
    sumLine(m[r].data(), work.data(), columns, h);
    m[r].swap(work);
    this->notifyProgressed(static_cast<unsigned int>(r + 1) * static_cast<unsigned int>(columns),
                           total);
  }
  // The column pass runs as one sweep over all rows. Its per-column progress notices are sent only
  // after the sweep has finished.
  sumAcrossRows(detail::rowsOf(m), columns, h);
  for (int c = 0; c < columns; ++c)
    this->notifyProgressed(
        area + static_cast<unsigned int>(c + 1) * static_cast<unsigned int>(rows), total);
  this->notifyFinished("");
}

template <class T>
void SumFilter<T>::applyCubicCase(VoxelMatrix<T>& v) {
  const int h = getHalfSize();
  if (h < 1) return;
  // A second filter, with ball mode off by default, runs the square case on each plane at the same
  // half size. It reports progress through its own subject, not this one's.
  SumFilter<T> planeFilter;
  planeFilter.setHalfSize(h);
  const int planes = detail::planesOf(v);
  const unsigned int total =
      static_cast<unsigned int>(v.getSize1()) + 2u * static_cast<unsigned int>(planes);
  unsigned int step = 0;
  this->notifyStarted("");
  for (int k = 0; k < planes; ++k) {
    planeFilter.apply(v[k]);
    // Two steps per plane, one for each pass the plane filter made.
    step += 2;
    this->notifyProgressed(step, total);
  }
  for (int i = 0; i < v.getSize1(); ++i) {
    // For each row index i, the lines run across the planes. A volume without planes skips the
    // sweep but still advances the progress.
    if (planes > 0) sumAcrossRows(detail::rowsAcrossPlanes(v, i), v.getSize2(), h);
    this->notifyProgressed(++step, total);
  }
  this->notifyFinished("");
}

template <class T>
void SumFilter<T>::applyCircularCase(PixelMatrix<T>& m) {
  const int h = getHalfSize();
  if (h < 1) return;
  using A = ElementArithmetic<T>;
  Vector<int> di;
  Vector<int> dj;
  initCircularNeighborhood(h, di, dj);
  // The sums read m while the results go to a separate raster, so every sum uses original values;
  // summing in place would mix in neighbours that were already summed.
  PixelMatrix<T> result(m.getSize1(), m.getSize2());
  for (int r = 0; r < m.getSize1(); ++r) {
    for (int c = 0; c < m.getSize2(); ++c) {
      T s = T(0);
      for (int n = 0; n < di.getSize(); ++n) {
        // Offsets that fall outside the raster are skipped, so near a border the sum covers only
        // part of the disc, unlike the scaled borders of the square case.
        if (m.contains(r + di[n], c + dj[n])) s = A::add(s, m(r + di[n], c + dj[n]));
      }
      result(r, c) = s;
    }
  }
  m.swap(result);
}

template <class T>
void SumFilter<T>::applySphericalCase(VoxelMatrix<T>& v) {
  const int h = getHalfSize();
  if (h < 1) return;
  using A = ElementArithmetic<T>;
  Vector<int> di;
  Vector<int> dj;
  Vector<int> dk;
  initSphericalNeighborhood(h, di, dj, dk);
  VoxelMatrix<T> result(v.getSize1(), v.getSize2(), v.getSize3());
  const int planes = detail::planesOf(v);
  for (int i = 0; i < v.getSize1(); ++i) {
    for (int j = 0; j < v.getSize2(); ++j) {
      for (int k = 0; k < planes; ++k) {
        T s = T(0);
        for (int n = 0; n < di.getSize(); ++n) {
          const int a = i + di[n];
          const int b = j + dj[n];
          const int c = k + dk[n];
          if (v.contains(a, b, c)) s = A::add(s, v(a, b, c));
        }
        result(i, j, k) = s;
      }
    }
  }
  // result is a new volume, so the calibration is copied onto it before the swap to keep it on v.
  result.setVoxelCalibration(v.getVoxelCalibration());
  v.swap(result);
}

// This gives one explicit instantiation per element type that the macro lists.
#define INSTANTIATE(T) template class SumFilter<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
