// The sliding minimum and maximum of lines: one set of routines for both
// orders, on single lines and on the lines across a sequence of rows.
// Internal to processing/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "numex/numexvector.h"
#include "processing/filtersupport.h"
#include "processing/rowsweep.h"

namespace detail {

// The order of a filter: better(x, m) is true when x replaces the running
// value m; padding() is a value that no element beats and that equals only
// itself, bit for bit (the largest value, or an infinity).
template <class T>
struct Smallest {
  static bool better(T x, T m) { return x < m; }
  static T padding() {
    if constexpr (std::is_floating_point_v<T>) {
      return std::numeric_limits<T>::infinity();
    } else {
      return std::numeric_limits<T>::max();
    }
  }
};

template <class T>
struct Largest {
  static bool better(T x, T m) { return x > m; }
  static T padding() {
    if constexpr (std::is_floating_point_v<T>) {
      return -std::numeric_limits<T>::infinity();
    } else {
      return std::numeric_limits<T>::lowest();
    }
  }
};

// Of two candidates the right one only when it is strictly better: folded
// left to right this keeps the first of equal values (of +0 and -0 the one
// met first), which is what the running extremum holds.
template <class T, class Order>
T keepLeft(T left, T right) {
  return Order::better(right, left) ? right : left;
}

template <class T>
bool holdsNaN(const T* x, int n) {
  if constexpr (std::is_floating_point_v<T>) {
    bool found = false;
    for (int i = 0; i < n; ++i) found |= x[i] != x[i];
    return found;
  } else {
    (void)x;
    (void)n;
    return false;
  }
}

// The running extremum of a line x of n elements into y, window
// [max(0, p - h), min(n - 1, p + h)], h >= 1: fold the head, then slide,
// rescanning the window only when the running value leaves it, then the
// shrinking tail. O(n) typically, O(n h) on monotone lines. Lines that hold
// a NaN take this path, since a NaN sticks to the running value in its own
// way.
template <class T, class Order>
void runningExtremum(const T* x, T* y, int n, int h) {
  if (n <= 0) return;
  const auto scan = [&](int first, int last) {
    T m = x[first];
    for (int i = first + 1; i <= last; ++i)
      if (Order::better(x[i], m)) m = x[i];
    return m;
  };
  T m = scan(0, std::min(h, n) - 1);
  for (int k = 0; k <= std::min(h, n - 1); ++k) {
    if (static_cast<long long>(k) + h < n && Order::better(x[k + h], m)) m = x[k + h];
    y[k] = m;
  }
  for (long long t = 2 * static_cast<long long>(h) + 1; t < n; ++t) {
    const int entering = static_cast<int>(t);
    if (Order::better(x[entering], m)) {
      m = x[entering];
    } else if (x[entering - 2 * h - 1] == m) {
      m = scan(entering - 2 * h, entering);
    }
    y[entering - h] = m;
  }
  for (long long p = std::max(static_cast<long long>(h) + 1, static_cast<long long>(n) - h); p < n;
       ++p) {
    const int q = static_cast<int>(p);
    if (x[q - h - 1] == m) m = scan(q - h, n - 1);
    y[q] = m;
  }
}

// The masked extremum of one line, directly: an element whose mask is 0
// keeps its value and takes part in no window; any other element takes the
// extremum of itself and the window's elements whose mask is not 0 (NaN
// masks count as not 0). Any h; below 1 every element keeps its value.
template <class T, class Order>
void maskedExtremum(const T* x, const T* mask, T* y, int n, int h) {
  for (int p = 0; p < n; ++p) {
    T m = x[p];
    if (mask[p] != T(0) && h > 0) {
      const int first = static_cast<int>(std::max<long long>(0, static_cast<long long>(p) - h));
      const int last = static_cast<int>(std::min<long long>(n - 1, static_cast<long long>(p) + h));
      for (int q = first; q <= last; ++q)
        if (mask[q] != T(0) && Order::better(x[q], m)) m = x[q];
    }
    y[p] = m;
  }
}

// The sliding extremum of a line without NaN, bit for bit that of
// runningExtremum, at most 3 comparisons per element whatever h is:
// - h <= 3: a table of window extremes, pairs, then quadruples, then the
//   two (overlapping) parts of each window, every level keeping the left
//   value on ties; the loops run over contiguous data and vectorise. The h
//   clipped windows at each end are folded directly;
// - larger h: van Herk / Gil-Werman, blocks of 2h + 1 with prefix extremes
//   from each block's start and suffix extremes from its end, a window
//   being the suffix of its first block joined to the prefix of its last.
template <class T, class Order>
class LineExtremum {
 public:
  void run(const T* x, T* y, int n, int h) {
    if (n <= 0) return;
    if (h <= 3) {
      levels(x, y, n, h);
    } else {
      blocks(x, y, n, h);
    }
  }

 private:
  static T fold(const T* x, int first, int last) {
    T m = x[first];
    for (int i = first + 1; i <= last; ++i) m = keepLeft<T, Order>(m, x[i]);
    return m;
  }

  VELDRA_WIDE_VECTORS void levels(const T* x, T* y, int n, int h) {
    const int width = 2 * h + 1;
    const int edge = std::min(h, n);
    for (int j = 0; j < edge; ++j) y[j] = fold(x, 0, std::min(n - 1, j + h));
    for (int j = std::max(edge, n - h); j < n; ++j) y[j] = fold(x, std::max(0, j - h), n - 1);
    if (n < width) return;
    pairs_.resize(static_cast<std::size_t>(n));
    T* pairs = pairs_.data();
    for (int i = 0; i + 1 < n; ++i) pairs[i] = keepLeft<T, Order>(x[i], x[i + 1]);
    T* out = y + h;
    const int count = n - 2 * h;
    if (width == 3) {
      for (int j = 0; j < count; ++j) out[j] = keepLeft<T, Order>(pairs[j], pairs[j + 1]);
      return;
    }
    quads_.resize(static_cast<std::size_t>(n));
    T* quads = quads_.data();
    for (int i = 0; i + 3 < n; ++i) quads[i] = keepLeft<T, Order>(pairs[i], pairs[i + 2]);
    const int offset = width - 4;
    for (int j = 0; j < count; ++j) out[j] = keepLeft<T, Order>(quads[j], quads[j + offset]);
  }

  void blocks(const T* x, T* y, int n, int h) {
    const long long width = 2 * static_cast<long long>(h) + 1;
    prefix_.resize(static_cast<std::size_t>(n));
    suffix_.resize(static_cast<std::size_t>(n));
    for (long long start = 0; start < n; start += width) {
      const int b0 = static_cast<int>(start);
      const int b1 = static_cast<int>(std::min<long long>(start + width, n));
      prefix_[static_cast<std::size_t>(b0)] = x[b0];
      for (int i = b0 + 1; i < b1; ++i)
        prefix_[static_cast<std::size_t>(i)] =
            keepLeft<T, Order>(prefix_[static_cast<std::size_t>(i - 1)], x[i]);
      suffix_[static_cast<std::size_t>(b1 - 1)] = x[b1 - 1];
      for (int i = b1 - 2; i >= b0; --i)
        suffix_[static_cast<std::size_t>(i)] =
            keepLeft<T, Order>(x[i], suffix_[static_cast<std::size_t>(i + 1)]);
    }
    for (int p = 0; p < n; ++p) {
      const long long a = std::max<long long>(0, static_cast<long long>(p) - h);
      const long long b = std::min<long long>(n - 1, static_cast<long long>(p) + h);
      const T& fromRight = prefix_[static_cast<std::size_t>(b)];
      const T& fromLeft = suffix_[static_cast<std::size_t>(a)];
      if (a / width != b / width) {
        y[p] = keepLeft<T, Order>(fromLeft, fromRight);
      } else {
        y[p] = a % width == 0 ? fromRight : fromLeft;
      }
    }
  }

  std::vector<T> pairs_;
  std::vector<T> quads_;
  std::vector<T> prefix_;
  std::vector<T> suffix_;
};

// The sliding extremum of a line by the fast form, or by runningExtremum
// when the line holds a NaN.
template <class T, class Order>
void lineExtremum(const T* x, T* y, int n, int h, LineExtremum<T, Order>& fast) {
  if (holdsNaN(x, n)) {
    runningExtremum<T, Order>(x, y, n, h);
  } else {
    fast.run(x, y, n, h);
  }
}

// Van Herk / Gil-Werman across a sequence of rows: the lines are the
// element positions of the rows, and each block of 2h + 1 rows gets its
// prefix and suffix rows, computed for every line at once (contiguous, so
// the loops vectorise), when the first window that needs them comes. The
// output of position t then joins the suffix row of its first position and
// the prefix row of its last, as LineExtremum does line by line. Reads
// rows from t - h on only, as sweepRows requires.
template <class T, class Order>
class RowsExtremum {
 public:
  RowsExtremum(const std::vector<Vector<T>*>& rows, int length, int h)
      : rows_(rows),
        n_(static_cast<int>(rows.size())),
        length_(length),
        h_(h),
        width_(2 * static_cast<long long>(h) + 1) {}

  void operator()(int t, T* out) {
    const long long a = std::max<long long>(0, static_cast<long long>(t) - h_);
    const long long b = std::min<long long>(n_ - 1, static_cast<long long>(t) + h_);
    if (b / width_ != prefixBlock_) fillPrefix(b / width_);
    if (a / width_ != suffixBlock_) fillSuffix(a / width_);
    const T* right = prefixRow(b);
    const T* left = suffixRow(a);
    const int length = length_;
    if (a / width_ != b / width_) {
      for (int j = 0; j < length; ++j) out[j] = keepLeft<T, Order>(left[j], right[j]);
    } else {
      const T* whole = a % width_ == 0 ? right : left;
      std::copy(whole, whole + length, out);
    }
  }

 private:
  const T* row(long long t) const { return rows_[static_cast<std::size_t>(t)]->data(); }
  long long blockEnd(long long block) const {
    return std::min<long long>((block + 1) * width_, n_);
  }
  T* prefixRow(long long t) { return prefix_.data() + (t % width_) * length_; }
  T* suffixRow(long long t) { return suffix_.data() + (t % width_) * length_; }

  void fillPrefix(long long block) {
    prefix_.resize(static_cast<std::size_t>(std::min<long long>(width_, n_) * length_));
    const long long first = block * width_;
    const int length = length_;
    std::copy(row(first), row(first) + length, prefixRow(first));
    for (long long t = first + 1; t < blockEnd(block); ++t) {
      const T* before = prefixRow(t - 1);
      const T* x = row(t);
      T* here = prefixRow(t);
      for (int j = 0; j < length; ++j) here[j] = keepLeft<T, Order>(before[j], x[j]);
    }
    prefixBlock_ = block;
  }

  void fillSuffix(long long block) {
    suffix_.resize(static_cast<std::size_t>(std::min<long long>(width_, n_) * length_));
    const long long first = block * width_;
    const long long last = blockEnd(block) - 1;
    const int length = length_;
    std::copy(row(last), row(last) + length, suffixRow(last));
    for (long long t = last - 1; t >= first; --t) {
      const T* after = suffixRow(t + 1);
      const T* x = row(t);
      T* here = suffixRow(t);
      for (int j = 0; j < length; ++j) here[j] = keepLeft<T, Order>(x[j], after[j]);
    }
    suffixBlock_ = block;
  }

  const std::vector<Vector<T>*>& rows_;
  int n_;
  int length_;
  int h_;
  long long width_;
  long long prefixBlock_ = -1;
  long long suffixBlock_ = -1;
  std::vector<T> prefix_;
  std::vector<T> suffix_;
};

// The table of pairs and quadruples of LineExtremum across a sequence of
// rows, for h <= 3, with rows of Order::padding() standing for the h
// positions beyond each end: position r of the padded sequence is row
// r - h. Each output position adds one row of pairs, one of quadruples
// (from 2h + 1 = 5 on) and joins two of them: 3 comparisons per element,
// rolling rows of partial extremes instead of whole tables. Reads rows up
// to t + h only, and from t - h on, as sweepRows requires.
template <class T, class Order>
class RowsLevels {
 public:
  RowsLevels(const std::vector<Vector<T>*>& rows, int length, int h)
      : rows_(rows),
        n_(static_cast<int>(rows.size())),
        length_(length),
        h_(h),
        width_(2 * h + 1),
        pad_(static_cast<std::size_t>(length), Order::padding()),
        pairs_(3 * static_cast<std::size_t>(length)),
        quads_(4 * static_cast<std::size_t>(length)) {
    // The rows that output 0 needs besides the ones each step adds; a
    // quadruple is made as soon as its second pair is, before the ring of
    // three pairs drops its first.
    for (int r = 0; r < width_ - 2; ++r) {
      addPair(r);
      if (r >= 2 && r - 2 < width_ - 4) addQuad(r - 2);
    }
  }

  void operator()(int t, T* out) {
    const int length = length_;
    addPair(t + width_ - 2);
    if (width_ == 3) {
      join(pair(t), pair(t + 1), out, length);
      return;
    }
    addQuad(t + width_ - 4);
    join(quad(t), quad(t + width_ - 4), out, length);
  }

 private:
  VELDRA_WIDE_VECTORS static void join(const T* __restrict left, const T* __restrict right,
                                       T* __restrict out, int length) {
    for (int j = 0; j < length; ++j) out[j] = keepLeft<T, Order>(left[j], right[j]);
  }

  const T* padded(int r) const {
    const int t = r - h_;
    return t >= 0 && t < n_ ? rows_[static_cast<std::size_t>(t)]->data() : pad_.data();
  }
  T* pair(int r) { return pairs_.data() + static_cast<std::size_t>(r % 3) * length_; }
  T* quad(int r) { return quads_.data() + static_cast<std::size_t>(r % 4) * length_; }
  void addPair(int r) { join(padded(r), padded(r + 1), pair(r), length_); }
  void addQuad(int r) { join(pair(r), pair(r + 2), quad(r), length_); }

  const std::vector<Vector<T>*>& rows_;
  int n_;
  int length_;
  int h_;
  int width_;
  std::vector<T> pad_;
  std::vector<T> pairs_;
  std::vector<T> quads_;
};

// The sliding extremum of every line across the rows, in place (h >= 1).
// Lines that hold a NaN are set aside first and redone by runningExtremum.
template <class T, class Order>
void extremumAcrossRows(const std::vector<Vector<T>*>& rows, int length, int h) {
  const int n = static_cast<int>(rows.size());
  if (n == 0 || length <= 0) return;
  std::vector<int> nanLines;
  if constexpr (std::is_floating_point_v<T>) {
    std::vector<char> flagged(static_cast<std::size_t>(length), 0);
    for (const Vector<T>* r : rows)
      for (int j = 0; j < length; ++j) flagged[static_cast<std::size_t>(j)] |= (*r)[j] != (*r)[j];
    for (int j = 0; j < length; ++j)
      if (flagged[static_cast<std::size_t>(j)]) nanLines.push_back(j);
  }
  std::vector<T> saved(nanLines.size() * static_cast<std::size_t>(n));
  for (std::size_t l = 0; l < nanLines.size(); ++l)
    for (int t = 0; t < n; ++t)
      saved[l * n + t] = (*rows[static_cast<std::size_t>(t)])[nanLines[l]];
  if (h <= 3) {
    sweepRows<T>(rows, length, h, RowsLevels<T, Order>(rows, length, h));
  } else {
    sweepRows<T>(rows, length, h, RowsExtremum<T, Order>(rows, length, h));
  }
  std::vector<T> line(static_cast<std::size_t>(n));
  for (std::size_t l = 0; l < nanLines.size(); ++l) {
    runningExtremum<T, Order>(saved.data() + l * n, line.data(), n, h);
    for (int t = 0; t < n; ++t) (*rows[static_cast<std::size_t>(t)])[nanLines[l]] = line[t];
  }
}

}  // namespace detail
