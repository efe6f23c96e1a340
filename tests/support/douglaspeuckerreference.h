// The Douglas-Peucker decimation in its plain quadratic form, as the
// reference of the decimation tests and the baseline of its benchmarks (no
// test framework needed).
#pragma once

#include <utility>
#include <vector>

#include "geometry/douglaspeuckercurvedecimation.h"
#include "numex/numexvector.h"

// The keep flags of a run: every span clears the whole distance vector,
// fills its own entries with DouglasPeuckerCurveDecimation<T>::
// findVertexDistance against a 2-D work edge holding copies of its ends, and
// takes the first largest entry (Vector<float>::max and maxPos); then a
// closed curve re-tests its anchors. Spans are taken from a stack: they are
// disjoint, so the order does not change the flags. O(N) per span.
template <class T>
std::vector<bool> quadraticDouglasPeucker(const Curve<T>& curve, int tolerance) {
  using Decimation = DouglasPeuckerCurveDecimation<T>;
  const int n = curve.getSize();
  std::vector<bool> keep(static_cast<std::size_t>(n), false);
  if (n == 0) return keep;
  keep[0] = true;
  keep[n - 1] = true;
  Vector<float> distances(static_cast<unsigned int>(n));
  Edge<T> chord(2);
  const auto exceeds = [tolerance](float d) { return d > static_cast<float>(tolerance); };
  std::vector<std::pair<int, int>> spans;
  if (n >= 3) spans.emplace_back(0, n - 1);
  while (!spans.empty()) {
    const auto [i, j] = spans.back();
    spans.pop_back();
    chord[0] = curve[i];
    chord[1] = curve[j];
    distances.setZeros();
    for (int k = i + 1; k < j; ++k) distances[k] = Decimation::findVertexDistance(curve[k], chord);
    const float farthest = distances.max();
    const int at = distances.maxPos();
    if (!exceeds(farthest)) continue;
    keep[at] = true;
    spans.emplace_back(at, j);
    spans.emplace_back(i, at);
  }
  if (curve.isClosed() && n >= 2) {
    chord[0] = curve[0];
    chord[1] = curve[n - 2];
    keep[n - 1] = exceeds(Decimation::findVertexDistance(curve[n - 1], chord));
    if (keep[n - 1]) {
      chord[0] = curve[1];
      chord[1] = curve[n - 1];
      keep[0] = exceeds(Decimation::findVertexDistance(curve[0], chord));
    }
  }
  return keep;
}
