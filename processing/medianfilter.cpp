// The median over squares and cubes: a table sorted by insertion, a
// histogram for the byte types, sorted column triples for 3 x 3.
#include "processing/medianfilter.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "processing/filtersupport.h"
#include "processing/rowsweep.h"

namespace {

template <class T>
constexpr bool kByteType = sizeof(T) == 1;

template <class T>
T lowSentinel() {
  if constexpr (std::is_floating_point_v<T>) {
    return -std::numeric_limits<T>::infinity();
  } else {
    return std::numeric_limits<T>::lowest();
  }
}

template <class T>
T highSentinel() {
  if constexpr (std::is_floating_point_v<T>) {
    return std::numeric_limits<T>::infinity();
  } else {
    return std::numeric_limits<T>::max();
  }
}

// The window's value count N = (2h + 1)^dimensions, refused with SizeError
// "Half size too large" when N + 2 records pass 2^31.
int windowSizeOf(int h, int dimensions, const char* where) {
  const std::int64_t side = 2 * static_cast<std::int64_t>(h) + 1;
  const std::int64_t limit = (std::int64_t{1} << 31) - 2;
  std::int64_t size = 1;
  for (int d = 0; d < dimensions; ++d) {
    if (size > limit / side) throwError<SizeError>(where, "Half size too large");
    size *= side;
  }
  return static_cast<int>(size);
}

// A histogram of the byte values of a window with its running median: the
// smallest value whose count from the bottom reaches the median rank.
template <class T>
class ByteHistogram {
 public:
  explicit ByteHistogram(int windowSize) : rank_((windowSize + 1) / 2) {}

  void clear() {
    std::fill(counts_, counts_ + 256, 0);
    median_ = 0;
    below_ = 0;
  }
  void add(T x) {
    const int bin = binOf(x);
    ++counts_[bin];
    below_ += bin < median_;
  }
  void remove(T x) {
    const int bin = binOf(x);
    --counts_[bin];
    below_ -= bin < median_;
  }
  T median() {
    while (below_ + counts_[median_] < rank_) below_ += counts_[median_++];
    while (below_ >= rank_) below_ -= counts_[--median_];
    return valueOf(median_);
  }

 private:
  // Bins in the order of T: a signed byte is offset by 128.
  static int binOf(T x) {
    if constexpr (std::is_signed_v<T>) {
      return static_cast<int>(static_cast<unsigned char>(x) ^ 0x80u);
    } else {
      return static_cast<int>(x);
    }
  }
  static T valueOf(int bin) {
    if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(static_cast<unsigned char>(bin ^ 0x80));
    } else {
      return static_cast<T>(bin);
    }
  }

  int counts_[256] = {};
  int rank_;
  int median_ = 0;
  int below_ = 0;
};

// The 3 x 3 medians of output row r of a plane: each column's triple of
// rows r - 1 .. r + 1 sorted into low, middle and high; the median of nine
// is then the median of the largest of three neighbouring lows, the median
// of their middles and the smallest of their highs.
template <class T>
class SortedTriples {
 public:
  explicit SortedTriples(int columns)
      : low_(static_cast<std::size_t>(columns)),
        middle_(static_cast<std::size_t>(columns)),
        high_(static_cast<std::size_t>(columns)) {}

  // The rows do not overlap each other nor the output (restrict lets the
  // byte loops vectorise, where any store might otherwise alias a row).
  VELDRA_WIDE_VECTORS void row(const T* __restrict above, const T* __restrict here,
                               const T* __restrict below, T* __restrict out, int columns) {
    T* __restrict lo = low_.data();
    T* __restrict mid = middle_.data();
    T* __restrict hi = high_.data();
    for (int c = 0; c < columns; ++c) {
      const T a = lesser(above[c], here[c]);
      const T b = greater(above[c], here[c]);
      const T d = below[c];
      lo[c] = lesser(a, d);
      const T e = greater(a, d);
      mid[c] = lesser(b, e);
      hi[c] = greater(b, e);
    }
    for (int c = 1; c + 1 < columns; ++c) {
      const T x = greater(greater(lo[c - 1], lo[c]), lo[c + 1]);
      const T y = median3(mid[c - 1], mid[c], mid[c + 1]);
      const T z = lesser(lesser(hi[c - 1], hi[c]), hi[c + 1]);
      out[c] = median3(x, y, z);
    }
  }

 private:
  // By value, so that the byte forms become single min and max
  // instructions.
  static T lesser(T a, T b) { return b < a ? b : a; }
  static T greater(T a, T b) { return a < b ? b : a; }
  static T median3(T p, T q, T r) { return greater(lesser(p, q), lesser(greater(p, q), r)); }

  std::vector<T> low_;
  std::vector<T> middle_;
  std::vector<T> high_;
};

// The medians of output row r (columns h .. size2 - h - 1) by a sliding
// histogram, in 2-D and in plane p of a volume.
template <class T>
void histogramRow(const PixelMatrix<T>& m, int r, int h, ByteHistogram<T>& window, T* out) {
  window.clear();
  for (int q = r - h; q <= r + h; ++q)
    for (int c = 0; c <= 2 * h; ++c) window.add(m(q, c));
  out[h] = window.median();
  for (int c = h + 1; c < m.getSize2() - h; ++c) {
    for (int q = r - h; q <= r + h; ++q) {
      window.remove(m(q, c - h - 1));
      window.add(m(q, c + h));
    }
    out[c] = window.median();
  }
}

template <class T>
void histogramRow(const VoxelMatrix<T>& v, int p, int r, int h, ByteHistogram<T>& window, T* out) {
  window.clear();
  for (int k = p - h; k <= p + h; ++k)
    for (int q = r - h; q <= r + h; ++q)
      for (int c = 0; c <= 2 * h; ++c) window.add(v(q, c, k));
  out[h] = window.median();
  for (int c = h + 1; c < v.getSize2() - h; ++c) {
    for (int k = p - h; k <= p + h; ++k)
      for (int q = r - h; q <= r + h; ++q) {
        window.remove(v(q, c - h - 1, k));
        window.add(v(q, c + h, k));
      }
    out[c] = window.median();
  }
}

const char* const kWhere2D = "void MedianFilter<T>::standardApply(PixelMatrix<T>&)";
const char* const kWhere3D = "void MedianFilter<T>::standardApply(VoxelMatrix<T>&)";

}  // namespace

template <class T>
MedianFilter<T>::MedianFilter() {
  setHalfSize(1);
}

template <class T>
MedianFilter<T>::~MedianFilter() = default;

template <class T>
void MedianFilter<T>::apply(PixelMatrix<T>& m) {
  if (getNumIterations() == 1) {
    standardApply(m);
  } else {
    iteratedApply(m);
  }
}

template <class T>
void MedianFilter<T>::apply(VoxelMatrix<T>& v) {
  if (getNumIterations() == 1) {
    standardApply(v);
  } else {
    iteratedApply(v);
  }
}

template <class T>
void MedianFilter<T>::iteratedApply(PixelMatrix<T>& m) {
  MedianFilter<T> pass;
  pass.setHalfSize(getHalfSize());
  for (int i = 0; i < getNumIterations(); ++i) pass.standardApply(m);
}

template <class T>
void MedianFilter<T>::iteratedApply(VoxelMatrix<T>& v) {
  MedianFilter<T> pass;
  pass.setHalfSize(getHalfSize());
  for (int i = 0; i < getNumIterations(); ++i) pass.standardApply(v);
}

template <class T>
int MedianFilter<T>::passHalfSize() const {
  return std::max(0, getHalfSize());
}

template <class T>
void MedianFilter<T>::setupTables(int windowSize) {
  table_.reset();
  table_ = std::make_unique<Record[]>(static_cast<std::size_t>(windowSize) + 2);
  if (index_.getSize() != windowSize + 2) index_.setSize(windowSize + 2);
  windowSize_ = windowSize;
}

template <class T>
void MedianFilter<T>::setup2DCase() {
  setupTables(windowSizeOf(passHalfSize(), 2, kWhere2D));
}

template <class T>
void MedianFilter<T>::setup3DCase() {
  setupTables(windowSizeOf(passHalfSize(), 3, kWhere3D));
}

template <class T>
void MedianFilter<T>::resetTable() const {
  table_[0] = {lowSentinel<T>(), 0};
  index_[0] = 0;
  for (int k = 1; k <= windowSize_ + 1; ++k) {
    table_[static_cast<std::size_t>(k)] = {highSentinel<T>(), 0};
    index_[k] = static_cast<unsigned int>(k);
  }
}

template <class T>
void MedianFilter<T>::replaceItem(unsigned int item, T value) const {
  Record* table = table_.get();
  unsigned int p = index_[static_cast<int>(item)];
  const unsigned int start = p;
  while (value > table[p + 1].value) {
    table[p] = table[p + 1];
    --index_[static_cast<int>(table[p].item)];
    ++p;
  }
  if (p == start) {
    while (table[p - 1].value > value) {
      table[p] = table[p - 1];
      ++index_[static_cast<int>(table[p].item)];
      --p;
    }
  }
  table[p] = {value, item};
  index_[static_cast<int>(item)] = p;
}

template <class T>
T MedianFilter<T>::median() const {
  return table_[static_cast<std::size_t>((windowSize_ + 1) / 2)].value;
}

template <class T>
void MedianFilter<T>::tableRow2D(const PixelMatrix<T>& in, int r, int h, T* out) {
  const unsigned int n = static_cast<unsigned int>(windowSize_);
  resetTable();
  unsigned int item = 0;
  for (int c = 0; c <= 2 * h; ++c)
    for (int q = r - h; q <= r + h; ++q) replaceItem(++item, in(q, c));
  out[h] = median();
  for (int c = h + 1; c < in.getSize2() - h; ++c) {
    if (item == n) item = 0;
    for (int q = r - h; q <= r + h; ++q) replaceItem(++item, in(q, c + h));
    out[c] = median();
  }
}

template <class T>
void MedianFilter<T>::tableRow3D(const VoxelMatrix<T>& in, int p, int r, int h, T* out) {
  const unsigned int n = static_cast<unsigned int>(windowSize_);
  resetTable();
  unsigned int item = 0;
  for (int c = 0; c <= 2 * h; ++c)
    for (int k = p - h; k <= p + h; ++k)
      for (int q = r - h; q <= r + h; ++q) replaceItem(++item, in(q, c, k));
  out[h] = median();
  for (int c = h + 1; c < in.getSize2() - h; ++c) {
    if (item == n) item = 0;
    for (int k = p - h; k <= p + h; ++k)
      for (int q = r - h; q <= r + h; ++q) replaceItem(++item, in(q, c + h, k));
    out[c] = median();
  }
}

template <class T>
void MedianFilter<T>::standardApply(PixelMatrix<T>& m) {
  const int h = passHalfSize();
  const int windowSize = windowSizeOf(h, 2, kWhere2D);
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  const unsigned int total = static_cast<unsigned int>(std::max(0, rows - 2 * h));
  unsigned int step = 0;
  const bool triples = h == 1;
  if (!triples && !kByteType<T>) setup2DCase();
  SortedTriples<T> sortedTriples(triples ? columns : 0);
  ByteHistogram<T> histogram(windowSize);
  this->notifyStarted("");
  // Each output row is made from input rows r - h .. r + h, and replaces row
  // r once no later output reads it.
  detail::sweepRows(detail::rowsOf(m), columns, h, [&](int r, T* out) {
    const T* in = m[r].data();
    if (r < h || r >= rows - h || columns <= 2 * h) {
      std::copy(in, in + columns, out);
    } else {
      std::copy(in, in + h, out);
      std::copy(in + columns - h, in + columns, out + columns - h);
    }
    if (r < h || r >= rows - h) return;
    if (columns > 2 * h) {
      if (triples) {
        sortedTriples.row(m[r - 1].data(), m[r].data(), m[r + 1].data(), out, columns);
      } else if constexpr (kByteType<T>) {
        histogramRow(m, r, h, histogram, out);
      } else {
        tableRow2D(m, r, h, out);
      }
    }
    this->notifyProgressed(++step, total);
  });
  this->notifyFinished("");
}

template <class T>
void MedianFilter<T>::standardApply(VoxelMatrix<T>& v) {
  const int h = passHalfSize();
  const int windowSize = windowSizeOf(h, 3, kWhere3D);
  const int rows = v.getSize1();
  const int columns = v.getSize2();
  const int planes = detail::planesOf(v);
  const unsigned int total = static_cast<unsigned int>(rows) * static_cast<unsigned int>(planes);
  unsigned int step = 0;
  if (!kByteType<T>) setup3DCase();
  ByteHistogram<T> histogram(windowSize);
  this->notifyStarted("");
  // Each output plane is made from input planes p - h .. p + h, and
  // replaces plane p once no later output reads it.
  detail::sweepInPlace(
      detail::planeList(v), [&] { return PixelMatrix<T>(rows, columns); }, h,
      [&](int p, PixelMatrix<T>& out) {
        out = v[p];
        if (p < h || p >= planes - h) return;
        for (int r = h; r < rows - h; ++r) {
          if (columns > 2 * h) {
            if constexpr (kByteType<T>) {
              histogramRow(v, p, r, h, histogram, out[r].data());
            } else {
              tableRow3D(v, p, r, h, out[r].data());
            }
          }
          this->notifyProgressed(++step, total);
        }
      });
  this->notifyFinished("");
}

#define INSTANTIATE(T) template class MedianFilter<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
