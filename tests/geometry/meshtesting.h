// Helpers of the curve-stack and mesh tests: stacks of contours built from
// coordinate tables or analytic shapes, and the triangle lists of meshes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "shapetesting.h"
#include "support/asciistl.h"

constexpr double kPi = 3.141592653589793;

// A stack whose level l is a curve of the points levels[l], each level on a
// server of its own.
template <class T>
CurveStack<T> makeCurveStack(const std::vector<Points<T>>& levels, bool open) {
  CurveStack<T> stack;
  stack.setOpen(open);
  for (const Points<T>& level : levels) stack.append(makeCurve(level, open));
  return stack;
}

// The closed, counter-clockwise contour of n vertices on the circle of the
// given radius about (cx, cy) at height z, starting at angle `phase`.
template <class T>
Points<T> circlePoints(int n, double radius, double z, double cx = 0, double cy = 0,
                       double phase = 0) {
  Points<T> points;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * kPi * k / n;
    points.push_back({static_cast<T>(cx + radius * std::cos(a)),
                      static_cast<T>(cy + radius * std::sin(a)), static_cast<T>(z)});
  }
  return points;
}

// Sections of a sphere of radius r about the origin at `levels` heights
// strictly between the poles (polar angles k pi / (levels + 1)).
template <class T>
CurveStack<T> sphereStack(double r, int levels, int n) {
  std::vector<Points<T>> sections;
  for (int k = 1; k <= levels; ++k) {
    const double polar = kPi * (levels + 1 - k) / (levels + 1);
    sections.push_back(circlePoints<T>(n, r * std::sin(polar), r * std::cos(polar)));
  }
  return makeCurveStack(sections, false);
}

// Sections of a cylinder of radius r from z = 0 to z = height.
template <class T>
CurveStack<T> cylinderStack(double r, double height, int levels, int n) {
  std::vector<Points<T>> sections;
  for (int k = 0; k < levels; ++k)
    sections.push_back(circlePoints<T>(n, r, height * k / (levels - 1)));
  return makeCurveStack(sections, false);
}

// A closed quad mesh whose levels are the tube circles (radius r) of a
// torus of ring radius R about the z axis, taken at `levels` + 1 ring
// angles from 0 to 2 pi (the last repeats the first), each turning so that
// the grid's triangles face out.
template <class T>
QuadMesh<T> torusMesh(double R, double r, int levels, int n) {
  QuadMesh<T> mesh(3, levels + 1, n, 0, 0, false);
  for (int i = 0; i <= levels; ++i) {
    const double ring = 2 * kPi * i / levels;
    for (int j = 0; j < n; ++j) {
      const double tube = -2 * kPi * j / n;
      const double d = R + r * std::cos(tube);
      Vector<T>& v = mesh[i][j];
      v[0] = static_cast<T>(d * std::cos(ring));
      v[1] = static_cast<T>(d * std::sin(ring));
      v[2] = static_cast<T>(r * std::sin(tube));
    }
  }
  // The seam closes exactly.
  for (int j = 0; j < n; ++j) mesh[levels][j] = mesh[0][j];
  return mesh;
}

// The triangles of a mesh as index triples.
template <class T>
std::vector<std::array<int, 3>> triangleList(const TriMesh<T>& mesh) {
  std::vector<std::array<int, 3>> result;
  for (unsigned int t = 0; t < mesh.getNumTriangles(); ++t) {
    const Vector<unsigned int>& c = mesh.getTriangleIndexes(t);
    result.push_back({static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])});
  }
  return result;
}

// Triangle t as its three vertex numbers.
template <class T>
std::vector<unsigned int> corners(const TriMesh<T>& mesh, unsigned int t) {
  return elements(mesh.getTriangleIndexes(t));
}

// The unit cube [0, 1]^3 (scaled by `side`) as 12 triangles facing out.
template <class T>
TriMesh<T> cube(T side = T(1)) {
  TriMesh<T> mesh(3, 8, 0, 0);
  for (int v = 0; v < 8; ++v)
    for (int k = 0; k < 3; ++k) mesh[v][k] = ((v >> k) & 1) != 0 ? side : T(0);
  // Vertex v has x = bit 0, y = bit 1, z = bit 2.
  const unsigned int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                     {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                     {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : faces) mesh.addTriangle(f[0], f[1], f[2]);
  return mesh;
}

// Point by point near equality (exact for int).
template <class T>
void expectNear(const Points<T>& actual, const Points<T>& expected, double tolerance = 1e-5) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    SCOPED_TRACE("point " + std::to_string(k));
    expectNear(actual[k], expected[k], tolerance);
  }
}

namespace meshtesting_detail {

using P3 = std::array<double, 3>;

inline P3 minus(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

template <class T>
P3 point(const Vector<T>& v) {
  return {static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
}

}  // namespace meshtesting_detail

// The winding number of a mesh's surface by brute force in double, from a
// copy of its triangles: +1 inside a surface facing out, from the sum of
// the triangles' solid angles.
class SurfaceOracle {
 public:
  template <class T>
  explicit SurfaceOracle(const TriMesh<T>& mesh) {
    using meshtesting_detail::point;
    for (const auto& t : triangleList(mesh))
      faces_.push_back({point(mesh[t[0]]), point(mesh[t[1]]), point(mesh[t[2]])});
  }

  template <class T>
  double winding(const Vector<T>& v) const {
    using namespace meshtesting_detail;
    const P3 p = point(v);
    double sum = 0;
    for (const auto& f : faces_) {
      const P3 a = minus(f[0], p);
      const P3 b = minus(f[1], p);
      const P3 c = minus(f[2], p);
      const double la = std::sqrt(dot(a, a));
      const double lb = std::sqrt(dot(b, b));
      const double lc = std::sqrt(dot(c, c));
      const P3 bc = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2],
                     b[0] * c[1] - b[1] * c[0]};
      sum += 2 * std::atan2(dot(a, bc),
                            la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la);
    }
    return sum / (4 * kPi);
  }

 private:
  std::vector<std::array<meshtesting_detail::P3, 3>> faces_;
};
