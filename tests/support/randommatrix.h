// Random matrices for tests and benchmarks (no test framework needed).
#pragma once

#include <random>

#include "numex/numexmatrix.h"

// An n x p matrix of elements uniform in [-1, 1] from the given engine.
template <class T>
Matrix<T> randomMatrix(int n, int p, std::mt19937& engine) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Matrix<T> m(static_cast<unsigned int>(n), static_cast<unsigned int>(p));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j) m(i, j) = static_cast<T>(uniform(engine));
  }
  return m;
}
