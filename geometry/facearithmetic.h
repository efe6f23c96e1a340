// The vector arithmetic of triangle faces on three coordinates, formed as
// Vector<T>'s members form it, without their temporary vectors.
#pragma once

// Internal to geometry/.

#include <cmath>
#include <type_traits>

#include "numex/borrowedvector.h"
#include "numex/elementarithmetic.h"
#include "numex/numexvector.h"

namespace detail {

// Whether every vector holds exactly 3 coordinates: the case the forms
// below serve (others take the vector members and their size errors).
template <class T, class... Rest>
bool allOfSize3(const Vector<T>& v, const Rest&... rest) {
  return v.getSize() == 3 && ((rest.getSize() == 3) && ...);
}

// out := x - y, as Vector<T>::operator- forms it.
template <class T>
void difference(const T* x, const T* y, T* out) {
  for (int k = 0; k < 3; ++k) out[k] = ElementArithmetic<T>::sub(x[k], y[k]);
}

// out := x times y, as Vector<T>::vectorProduct forms it.
template <class T>
void vectorProduct(const T* x, const T* y, T* out) {
  using A = ElementArithmetic<T>;
  out[0] = A::sub(A::mul(x[1], y[2]), A::mul(x[2], y[1]));
  out[1] = A::sub(A::mul(x[2], y[0]), A::mul(x[0], y[2]));
  out[2] = A::sub(A::mul(x[0], y[1]), A::mul(x[1], y[0]));
}

// n := (b - a) x (c - b), the face normal of a, b, c.
template <class T>
void faceNormal(const T* a, const T* b, const T* c, T* n) {
  T x[3];
  T y[3];
  difference(b, a, x);
  difference(c, b, y);
  vectorProduct(x, y, n);
}

// v := v / |v| over `size` coordinates (left as it is when |v| is 0), as
// Vector<T>::normalize forms it, inline for the floating types: meshes
// normalise a vector per face and per vertex.
template <class T>
void normalize(T* v, int size) {
  if constexpr (std::is_floating_point_v<T>) {
    using A = ElementArithmetic<T>;
    T s = T(0);
    for (int k = 0; k < size; ++k) s = A::add(s, A::mul(v[k], v[k]));
    const T m = std::sqrt(s);
    if (m > T(0))
      for (int k = 0; k < size; ++k) v[k] = A::div(v[k], m);
  } else {
    BorrowedVector<T>(v, size).normalize();
  }
}

}  // namespace detail
