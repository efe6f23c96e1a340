// Seeded random point lists for the shape tests and benchmarks (no test
// framework needed).
#pragma once

#include <random>
#include <type_traits>

#include "geometry/vertices.h"
#include "numex/numexvector.h"

// Whole coordinates make equal distances and ties frequent; real ones
// avoid them. An int element type always gets whole coordinates.
enum class Coordinates { Whole, Real };

// One coordinate uniform in [low, high]: a whole number drawn as int, or a
// real drawn as double and converted to T.
template <class T>
T randomCoordinate(std::mt19937& engine, double low, double high, Coordinates kind) {
  if (std::is_integral_v<T> || kind == Coordinates::Whole)
    return static_cast<T>(
        std::uniform_int_distribution<int>(static_cast<int>(low), static_cast<int>(high))(engine));
  return static_cast<T>(std::uniform_real_distribution<double>(low, high)(engine));
}

// A point of `space` such coordinates.
template <class T>
Vector<T> randomVector(std::mt19937& engine, int space, double low, double high, Coordinates kind) {
  Vector<T> p(static_cast<unsigned int>(space));
  for (int k = 0; k < space; ++k) p[k] = randomCoordinate<T>(engine, low, high, kind);
  return p;
}

// n such points on a server of their own, listed 0 .. n - 1, drawn point by
// point.
template <class T>
Vertices<T> randomPointList(std::mt19937& engine, int n, int space, double low, double high,
                            Coordinates kind) {
  Vertices<T> list(space, n, 0, 0);
  for (int i = 0; i < n; ++i) list[i] = randomVector<T>(engine, space, low, high, kind);
  return list;
}
