// The inside test of a closed triangle mesh, shared by TriMesh<T>::contains
// (every triangle a candidate) and TriMeshQuery<T> (candidates from its
// box tree).
// Internal to geometry/.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/boundingbox.h"
#include "geometry/edge.h"
#include "geometry/facearithmetic.h"
#include "geometry/trimesh.h"
#include "numex/borrowedvector.h"

namespace detail {

// Directions tried before the winding number decides.
constexpr int kInsideAttempts = 64;

// S of the edge tolerance: max(1, the largest |coordinate| of the box).
template <class T>
T boxScale(const BoundingBox<T>& box) {
  T s = T(1);
  for (int k = 0; k < 3; ++k) {
    const T a = std::abs(box.getVertex1()[k]);
    const T b = std::abs(box.getVertex2()[k]);
    if (a > s) s = a;
    if (b > s) s = b;
  }
  return s;
}

// The generalised winding number of the surface about p, in double: the
// sum of the triangles' solid angles over 4 pi (Van Oosterom and
// Strackee's formula), +1 inside a surface whose face normals point out.
template <class T>
double windingNumber(const TriMesh<T>& mesh, const Vector<T>& p) {
  double sum = 0;
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<unsigned int>& corners = mesh.getTriangleIndexes(t);
    double r[3][3];
    double length[3];
    for (int c = 0; c < 3; ++c) {
      const Vector<T>& v = mesh[static_cast<int>(corners[c])];
      for (int k = 0; k < 3; ++k) r[c][k] = static_cast<double>(v[k]) - static_cast<double>(p[k]);
      length[c] = std::sqrt(r[c][0] * r[c][0] + r[c][1] * r[c][1] + r[c][2] * r[c][2]);
    }
    const auto dot = [](const double* a, const double* b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const double cross[3] = {r[1][1] * r[2][2] - r[1][2] * r[2][1],
                             r[1][2] * r[2][0] - r[1][0] * r[2][2],
                             r[1][0] * r[2][1] - r[1][1] * r[2][0]};
    const double numerator = dot(r[0], cross);
    const double denominator = length[0] * length[1] * length[2] + dot(r[0], r[1]) * length[2] +
                               dot(r[0], r[2]) * length[1] + dot(r[1], r[2]) * length[0];
    sum += 2 * std::atan2(numerator, denominator);
  }
  return sum / (4 * 3.141592653589793);
}

// Whether the crossing o lies within delta of the line of an edge of the
// face: |(o - a) x (o - b)|^2 < delta^2 |b - a|^2.
template <class T>
bool nearEdgeLine(const Triangle<T>& face, const Vector<T>& o, T delta) {
  for (int e = 0; e < 3; ++e) {
    const Vector<T>& a = face[e];
    const Vector<T>& b = face[(e + 1) % 3];
    T u[3];
    T w[3];
    T d[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = o[k] - a[k];
      w[k] = o[k] - b[k];
      d[k] = b[k] - a[k];
    }
    const T x = u[1] * w[2] - u[2] * w[1];
    const T y = u[2] * w[0] - u[0] * w[2];
    const T z = u[0] * w[1] - u[1] * w[0];
    if (x * x + y * y + z * z < delta * delta * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))
      return true;
  }
  return false;
}

// Whether the point o of the face's plane lies within delta of an edge of
// the face (the segments, ends included).
template <class T>
bool nearEdge(const Triangle<T>& face, const Vector<T>& o, T delta) {
  // Beyond delta of the face's box, beyond delta of its edges.
  for (int k = 0; k < 3; ++k) {
    const T a = face[0][k];
    const T b = face[1][k];
    const T c = face[2][k];
    if (o[k] < std::min({a, b, c}) - delta || o[k] > std::max({a, b, c}) + delta) return false;
  }
  for (int e = 0; e < 3; ++e) {
    const Vector<T>& a = face[e];
    const Vector<T>& b = face[(e + 1) % 3];
    T d[3];
    T w[3];
    T dd = T(0);
    T wd = T(0);
    for (int k = 0; k < 3; ++k) {
      d[k] = b[k] - a[k];
      w[k] = o[k] - a[k];
      dd += d[k] * d[k];
      wd += w[k] * d[k];
    }
    T t = dd > T(0) ? wd / dd : T(0);
    t = t < T(0) ? T(0) : (t > T(1) ? T(1) : t);
    T gap = T(0);
    for (int k = 0; k < 3; ++k) {
      const T g = w[k] - d[k] * t;
      gap += g * g;
    }
    if (gap < delta * delta) return true;
  }
  return false;
}

// The box of the face whose corners' coordinates are `corner` into
// smallest and largest, axis by axis until an axis shows that it misses the
// box [low, high]: false then. Inlined, as the brute-force test calls it
// for every triangle of every attempt.
template <class T>
[[gnu::always_inline]] inline bool faceBoxMeets(const T* const corner[3], const T* low,
                                                const T* high, T* smallest, T* largest) {
  for (int a = 0; a < 3; ++a) {
    smallest[a] = corner[0][a];
    largest[a] = smallest[a];
    for (int c = 1; c < 3; ++c) {
      const T v = corner[c][a];
      if (v < smallest[a]) smallest[a] = v;
      if (v > largest[a]) largest[a] = v;
    }
    if (smallest[a] > high[a] || low[a] > largest[a]) return false;
  }
  return true;
}

// The attempts of the inside test for a point p inside the mesh's box. A
// point within eps of a candidate face lies on the surface and is inside:
// eps, the face tolerance, as a distance in the mesh's units, to the face's
// nearest point, which stays sound for the slivers of area 1e-10 that
// iso-surfaces hold (a plane test through their tiny normal would accept
// points far off). An attempt is abandoned when the segment meets a face
// in a way that rounding could count twice or miss: in its plane, or
// beside an edge (within delta = eps S, inside or outside the face).
// forEach(segmentBoxLow, segmentBoxHigh, end, visit) calls visit(t) for
// every triangle that may give the segment from p to `end` anything but "no
// contact", in increasing t, until visit returns false; the exact box test
// is repeated here, so a candidate list may be generous.
template <class T, class ForEach>
bool insideBySegments(const TriMesh<T>& mesh, const Vector<T>& p, const BoundingBox<T>& box,
                      ForEach forEach) {
  const T eps = Vector<T>::epsilon();
  const T delta = eps * boxScale(box);
  Edge<T> segment(3);
  segment[0] = p;
  Vector<T> low(3u);
  Vector<T> high(3u);
  // The probes below reuse their vectors: no allocation per face.
  Vector<T> out(3u);
  Vector<T> nearest(3u);
  T normal[3];
  BorrowedVector<T> n(normal, 3);
  Triangle<T> face(mesh, 0, 0, 0);
  bool odd = false;
  for (int k = 1; k <= kInsideAttempts; ++k) {
    const T shift[3] = {T(k), T(2 * k - 1), T(3 * k - 2)};
    for (int a = 0; a < 3; ++a) {
      segment[1][a] = box.getVertex1()[a] - shift[a];
      low[a] = std::min(p[a], segment[1][a]);
      high[a] = std::max(p[a], segment[1][a]);
    }
    int count = 0;
    bool abandoned = false;
    bool onSurface = false;
    forEach(low, high, segment[1], [&](unsigned int t) {
      const Vector<unsigned int>& corners = mesh.getTriangleIndexes(t);
      const T* const corner[3] = {mesh.coordinates(static_cast<int>(corners[0])),
                                  mesh.coordinates(static_cast<int>(corners[1])),
                                  mesh.coordinates(static_cast<int>(corners[2]))};
      T smallest[3];
      T largest[3];
      if (!faceBoxMeets(corner, low.data(), high.data(), smallest, largest)) return true;
      for (int c = 0; c < 3; ++c) face.setIndex(c, mesh.getIndex(static_cast<int>(corners[c])));
      bool nearBox = true;
      for (int a = 0; a < 3; ++a)
        nearBox = nearBox && p[a] >= smallest[a] - eps && p[a] <= largest[a] + eps;
      if (nearBox && face.closestPoint(p, nearest) < eps) {
        onSurface = true;
        return false;
      }
      // Triangle<T>::normal(false), formed in place.
      detail::faceNormal(face[0].data(), face[1].data(), face[2].data(), normal);
      // A crossing of the plane beside the outline, rounded out of this
      // face, may be missing from its neighbour as well. A NaN point stays
      // when the segment misses the plane, and nearEdge never accepts it.
      out.fill(std::numeric_limits<T>::quiet_NaN());
      const int r = face.intersects(segment, out, n);
      if (r == 2 || (r == 1 && nearEdgeLine(face, out, delta)) ||
          (r == 0 && nearEdge(face, out, delta))) {
        abandoned = true;
        return false;
      }
      count += r;
      return true;
    });
    if (onSurface) return true;
    odd = count % 2 == 1;
    if (!abandoned) return odd;
  }
  return std::abs(windingNumber(mesh, p)) >= 0.5;
}

}  // namespace detail
