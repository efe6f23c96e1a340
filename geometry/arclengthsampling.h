// The two equal arc-length samplers behind Curve<T>::resample and
// CurveResampling<T>: into a target already holding its output vertices.
// Internal to geometry/.
#pragma once

#include <type_traits>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/curve.h"

namespace detail {

// A count below 0, and a source without vertex asked for vertices, are
// refused from `where` before anything changes.
template <class T>
void requireResampling(const Curve<T>& source, int n, const char* where) {
  if (n < 0) throwError<UsageError>(where, "Negative vertex count");
  if (n > 0 && source.getNumVertices() == 0)
    throwError<SizeError>(where, "This shape contains no vertex");
}

// The length of the edge from a to b over all coordinates. int has no
// lengths: its refusal is that of the vector norm.
template <class T>
T edgeLength(const Vector<T>& a, const Vector<T>& b) {
  if constexpr (std::is_integral_v<T>) {
    return (b - a).norm();
  } else {
    return a.distance(b);
  }
}

// Target vertex k takes v's values and size: a target of another space
// keeps its vertex count, and its vertices take the source's size.
template <class T>
void setTargetVertex(Curve<T>& target, int k, const Vector<T>& v) {
  target.getServer()->setVertex(target.getIndex(k), v);
}

// Target vertex k := a + t (b - a), formed component by component as: b,
// minus a, times t, plus a; it takes the size of the source vertices.
template <class T>
void placeBetween(Curve<T>& target, int k, const Vector<T>& a, const Vector<T>& b, T t) {
  setTargetVertex(target, k, b);
  Vector<T>& out = target[k];
  // Vertices of different sizes: the vector's own SizeError.
  if (a.getSize() != b.getSize()) out -= a;
  for (int k = 0; k < out.getSize(); ++k) out[k] = (out[k] - a[k]) * t + a[k];
}

// A source that shares the target's server would be overwritten while it
// is read: the samplers then read a private copy of it.
template <class T>
Curve<T> readableSource(const Curve<T>& source, const Curve<T>& target) {
  Curve<T> copy(source);
  if (source.getServer() == target.getServer()) copy.detach();
  return copy;
}

// The closed source at arc lengths k P / n (k = 0 .. n - 1, P the
// perimeter, closing edge included) into target vertices 0 .. n - 1. The
// source holds a vertex and the target n vertices. A position on a source
// vertex is reached as the end of the edge leading to it; the search stops
// at the closing edge, so rounding never reads past the table; a perimeter
// of 0 gives copies of vertex 0.
template <class T>
void samplePolygon(const Curve<T>& curve, Curve<T>& target, int n) {
  if (n <= 0) return;
  const Curve<T> source = readableSource(curve, target);
  const int count = source.getNumVertices();
  setTargetVertex(target, 0, source[0]);
  // c[k]: arc length from vertex 0 to vertex k; c[count] the perimeter.
  std::vector<T> c(static_cast<std::size_t>(count) + 1);
  c[0] = T(0);
  for (int k = 1; k < count; ++k) c[k] = c[k - 1] + edgeLength(source[k - 1], source[k]);
  c[count] = c[count - 1] + edgeLength(source[count - 1], source[0]);
  const T perimeter = c[count];
  if (perimeter == T(0)) {
    for (int k = 1; k < n; ++k) setTargetVertex(target, k, source[0]);
    return;
  }
  const T step = perimeter / static_cast<T>(n);
  int segment = 0;
  for (int k = 1; k < n; ++k) {
    // Computed afresh for every k, not accumulated.
    const T s = static_cast<T>(k) * step;
    int j = segment + 1;
    while (j < count && s > c[j]) ++j;
    segment = j - 1;
    T t = (s - c[segment]) / (c[j] - c[segment]);
    if (t > T(1)) t = T(1);
    placeBetween(target, k, source[segment], source[j == count ? 0 : j], t);
  }
}

// The open source with its two ends kept and interior vertices at arc
// lengths k L / (m - 1) (a running sum of steps) into target vertices
// 0 .. m - 1; the source holds a vertex and the target m vertices. The ends
// are written first, the last source vertex last. A position on a source
// vertex is reached as the start of the edge leaving it; a running sum that
// rounds to the end or beyond gives the last vertex; a length of 0 gives
// copies of vertex 0.
template <class T>
void samplePolyline(const Curve<T>& curve, Curve<T>& target, int m) {
  if (m <= 0) return;
  const Curve<T> source = readableSource(curve, target);
  const int count = source.getNumVertices();
  setTargetVertex(target, 0, source[0]);
  setTargetVertex(target, m - 1, source[count - 1]);
  std::vector<T> c(static_cast<std::size_t>(count));
  c[0] = T(0);
  for (int k = 1; k < count; ++k) c[k] = c[k - 1] + edgeLength(source[k - 1], source[k]);
  if (m <= 2) return;
  const T length = c[count - 1];
  if (length == T(0)) {
    for (int k = 1; k < m - 1; ++k) setTargetVertex(target, k, source[0]);
    return;
  }
  const T step = length / static_cast<T>(m - 1);
  T s = T(0);
  int segment = 0;
  for (int k = 1; k < m - 1; ++k) {
    s += step;
    int j = segment + 1;
    while (j < count - 1 && s >= c[j]) ++j;
    segment = j - 1;
    const T t = s >= c[j] ? T(1) : (s - c[segment]) / (c[j] - c[segment]);
    placeBetween(target, k, source[segment], source[j], t);
  }
}

}  // namespace detail
