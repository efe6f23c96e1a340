// Quad meshes for the shape statistics tests: tubes and spheres of rings,
// moved copies, and sets of them.
#pragma once

#include <cmath>
#include <random>

#include "geometry/quadmesh.h"
#include "geometry/vertexiterator.h"
#include "statisticstesting.h"

// A closed mesh of `levels` rings of `width` vertices: ring l at height
// l * pitch with radius radius(l), vertex c at angle 2 pi (c + shift) / width
// (so `shift` turns the start vertex), plus `wobble` times a bump that makes
// the vertices of a ring distinguishable.
template <class T, class Radius>
QuadMesh<T> ringMesh(int levels, int width, double pitch, Radius radius, int shift = 0,
                     double wobble = 0.3) {
  QuadMesh<T> mesh(3, levels, width, 0, 0, false);
  const double pi = 3.141592653589793;
  for (int l = 0; l < levels; ++l) {
    for (int c = 0; c < width; ++c) {
      const double a = 2 * pi * (c + shift) / width;
      const double r = radius(l) * (1 + wobble * std::cos(a) * std::cos(a) * std::sin(a));
      mesh[l][c] = Vector<T>{static_cast<T>(r * std::cos(a)), static_cast<T>(r * std::sin(a)),
                             static_cast<T>(l * pitch)};
    }
  }
  return mesh;
}

template <class T>
QuadMesh<T> tube(int levels, int width, double radius, int shift = 0) {
  return ringMesh<T>(
      levels, width, 1.0, [radius](int) { return radius; }, shift);
}

// Rings of latitude of the sphere of radius r about the origin, the poles
// left out (the caps of the surface close them).
template <class T>
QuadMesh<T> sphere(int levels, int width, double r) {
  const double pi = 3.141592653589793;
  QuadMesh<T> mesh(3, levels, width, 0, 0, false);
  for (int l = 0; l < levels; ++l) {
    const double theta = pi * (l + 1) / (levels + 1);
    for (int c = 0; c < width; ++c) {
      const double a = 2 * pi * c / width;
      mesh[l][c] = Vector<T>{static_cast<T>(r * std::sin(theta) * std::cos(a)),
                             static_cast<T>(r * std::sin(theta) * std::sin(a)),
                             static_cast<T>(r * std::cos(theta))};
    }
  }
  return mesh;
}

// Moves every vertex of the shape (extension shapes included) by x -> r x +
// t, in double.
template <class T>
void moveRigidly(Shape<T>& shape, const SquareMatrix<T>& r, const std::vector<double>& t) {
  for (VertexIterator<T> it(shape); it.current() != nullptr; it++) {
    const Rows p = moved(
        Rows{{static_cast<double>((*it.current())[0]), static_cast<double>((*it.current())[1]),
              static_cast<double>((*it.current())[2])}},
        r, t);
    for (int k = 0; k < 3; ++k)
      (*it.current())[k] = static_cast<T>(p[0][static_cast<std::size_t>(k)]);
  }
  if (shape.hasExtensions())
    for (int i = 0; i < shape.getExtensions()->getSize(); ++i)
      moveRigidly(*(*shape.getExtensions())[i], r, t);
}

// Every coordinate of the shape moved by up to `amount`, from a seed.
template <class T>
void jitter(Shape<T>& shape, double amount, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> offset(-amount, amount);
  for (VertexIterator<T> it(shape); it.current() != nullptr; it++)
    for (int k = 0; k < it.current()->getSize(); ++k)
      (*it.current())[k] += static_cast<T>(offset(engine));
}

// Two closed reference meshes and carried marks, moved by x -> r x + t;
// with `noise`, the meshes' vertices first move by up to that much.
template <class T>
struct Specimen {
  Specimen(const SquareMatrix<T>& r, const std::vector<double>& t, int shift = 0, double noise = 0,
           unsigned seed = 0)
      : body(tube<T>(5, 12, 3, shift)),
        head(ringMesh<T>(
            4, 10, 1.5, [](int l) { return 1 + 0.5 * l; }, shift)),
        marks(pointList<T>({{1, 2, 3}, {-4, 0, 9}})) {
    head.translate(Vector<T>{0, 0, 8});
    if (noise > 0) {
      jitter(body, noise, seed);
      jitter(head, noise, seed + 1);
    }
    for (Shape<T>* s : std::vector<Shape<T>*>{&body, &head, &marks}) moveRigidly(*s, r, t);
    set.addShape(&body, true);
    set.addShape(&marks, false);
    set.addShape(&head, true);
  }
  // The set holds the members' addresses.
  Specimen(const Specimen&) = delete;
  Specimen& operator=(const Specimen&) = delete;
  QuadMesh<T> body;
  QuadMesh<T> head;
  Vertices<T> marks;
  ShapeSet<T> set;
};

template <class T>
SquareMatrix<T> identity3() {
  SquareMatrix<T> i;
  i.setIdentity(3);
  return i;
}
