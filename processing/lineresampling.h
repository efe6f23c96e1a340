// Resampling along one axis in place: the sample positions of an axis and
// the nearest and linear rules, on contiguous lines and across rows.
// Internal to processing/.
#pragma once

#include <cmath>
#include <vector>

#include "image/interpolationmode.h"

namespace detail {

// For every target index j of an axis of s source and d target samples:
// the source index k = floor(x) and the weight t = x - k of x = j f, with f
// and x in single precision. f = (s - 1) / (d - 1) (0 for d = 1) when the
// ends are aligned, s / d otherwise (target 0 on source 0, not centred).
struct AxisSamples {
  AxisSamples(int s, int d, bool alignEnds) : source(s), target(d) {
    float f = 0.0f;
    if (alignEnds) {
      if (d > 1) f = static_cast<float>(s - 1) / static_cast<float>(d - 1);
    } else {
      f = static_cast<float>(s) / static_cast<float>(d);
    }
    index.resize(static_cast<std::size_t>(d));
    weight.resize(static_cast<std::size_t>(d));
    for (int j = 0; j < d; ++j) {
      const float x = static_cast<float>(j) * f;
      const float k = std::floor(x);
      index[static_cast<std::size_t>(j)] = static_cast<int>(k);
      weight[static_cast<std::size_t>(j)] = x - k;
    }
  }

  int k(int j) const { return index[static_cast<std::size_t>(j)]; }
  // The linear rule's second source sample, never past the last one.
  int next(int j) const { return std::min(k(j) + 1, source - 1); }
  float t(int j) const { return weight[static_cast<std::size_t>(j)]; }

  int source;
  int target;
  std::vector<int> index;
  std::vector<float> weight;
};

// (1 - t) a + t b, the weights formed in single precision.
template <class T>
T blend(T a, T b, float t) {
  return static_cast<T>(1.0f - t) * a + static_cast<T>(t) * b;
}

// The order in which target samples are written over the source samples
// of the same line: from the last down for an enlargement (a sample is read
// before its place is written), from the first up for a reduction.
enum class Sweep { Descending, Ascending };

// Target sample j of every line across a sequence of rows (rows[p] the
// row at line position p, `length` lines), for j in sweep order; linear
// enlargements first copy the last source sample to the last target.
template <class T, class Row>
void resampleAcross(Row row, int length, const AxisSamples& axis, InterpolationMode mode,
                    Sweep sweep) {
  const auto sample = [&](int j) {
    T* out = row(j);
    const T* a = row(axis.k(j));
    if (mode == InterpolationNearest) {
      if (out != a)
        for (int x = 0; x < length; ++x) out[x] = a[x];
      return;
    }
    const T* b = row(axis.next(j));
    const float t = axis.t(j);
    for (int x = 0; x < length; ++x) out[x] = blend(a[x], b[x], t);
  };
  if (sweep == Sweep::Ascending) {
    for (int j = 0; j < axis.target; ++j) sample(j);
    return;
  }
  int j = axis.target - 1;
  if (mode != InterpolationNearest && j >= 0) {
    T* out = row(j);
    const T* last = row(axis.source - 1);
    for (int x = 0; x < length; ++x) out[x] = last[x];
    --j;
  }
  for (; j >= 0; --j) sample(j);
}

// The same along one contiguous line.
template <class T>
void resampleLine(T* line, const AxisSamples& axis, InterpolationMode mode, Sweep sweep) {
  resampleAcross<T>([line](int p) { return line + p; }, 1, axis, mode, sweep);
}

}  // namespace detail
