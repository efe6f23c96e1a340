// Helpers of the matrix tests: matrices from element lists, seeded random
// matrices, and measures of products and orthogonality computed in long
// double, independently of the code under test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "numex/numexsquarematrix.h"
#include "support/randommatrix.h"
#include "vectortesting.h"

// A matrix from its rows; the column count is that of the first row (0
// when there is none).
template <class T, class M = Matrix<T>>
M matrixOf(std::initializer_list<std::initializer_list<T>> rows) {
  const unsigned int p = rows.size() == 0 ? 0u : static_cast<unsigned int>(rows.begin()->size());
  Matrix<T> m(static_cast<unsigned int>(rows.size()), p);
  int i = 0;
  for (const auto& row : rows) m[i++] = Vector<T>(row);
  return M(m);
}

template <class T>
SquareMatrix<T> squareOf(std::initializer_list<std::initializer_list<T>> rows) {
  return matrixOf<T, SquareMatrix<T>>(rows);
}

// The elements of m row by row, for comparisons that print readably.
template <class T>
std::vector<std::vector<T>> entries(const Matrix<T>& m) {
  std::vector<std::vector<T>> result;
  for (int i = 0; i < m.getSize1(); ++i) result.push_back(elements(m[i]));
  return result;
}


// The product a b with every sum formed in long double.
template <class T>
std::vector<std::vector<long double>> exactProduct(const Matrix<T>& a, const Matrix<T>& b) {
  std::vector<std::vector<long double>> c(static_cast<std::size_t>(a.getSize1()),
                                          std::vector<long double>(b.getSize2(), 0.0L));
  for (int i = 0; i < a.getSize1(); ++i) {
    for (int j = 0; j < b.getSize2(); ++j) {
      for (int k = 0; k < a.getSize2(); ++k) {
        c[i][j] += static_cast<long double>(a(i, k)) * static_cast<long double>(b(k, j));
      }
    }
  }
  return c;
}

// The largest |(a b)(i, j) - expected(i, j)|, expected given as a function.
template <class T, class Expected>
long double productError(const Matrix<T>& a, const Matrix<T>& b, Expected expected) {
  const auto c = exactProduct(a, b);
  long double worst = 0.0L;
  for (std::size_t i = 0; i < c.size(); ++i) {
    for (std::size_t j = 0; j < c[i].size(); ++j) {
      worst =
          std::max(worst, std::fabs(c[i][j] - expected(static_cast<int>(i), static_cast<int>(j))));
    }
  }
  return worst;
}

// The largest |(q^T q)(i, j) - delta(i, j)|: 0 for an orthogonal q.
template <class T>
long double orthogonalityError(const Matrix<T>& q) {
  const Matrix<T> qt = q.transpose();
  return productError(qt, q, [](int i, int j) { return i == j ? 1.0L : 0.0L; });
}

// The largest element magnitude, in long double.
template <class T>
long double largestMagnitude(const Matrix<T>& m) {
  long double worst = 0.0L;
  for (int i = 0; i < m.getSize1(); ++i) {
    for (int j = 0; j < m.getSize2(); ++j)
      worst = std::max(worst, std::fabs(static_cast<long double>(m(i, j))));
  }
  return worst;
}

// A loose multiple of the unit roundoff of T for the accumulated error of
// an O(n^3) decomposition of order n with elements of order 1.
template <class T>
long double roundoff(int n) {
  return 64.0L * std::max(n, 1) * static_cast<long double>(std::numeric_limits<T>::epsilon());
}

// The determinant by cofactor expansion along the first row, in long
// double: exponential, for small orders only.
template <class T>
long double cofactorDeterminant(const Matrix<T>& m) {
  const int n = m.getSize1();
  if (n == 0) return 1.0L;
  long double sum = 0.0L;
  for (int c = 0; c < n; ++c) {
    Matrix<T> minor(static_cast<unsigned int>(n - 1), static_cast<unsigned int>(n - 1));
    for (int i = 1; i < n; ++i) {
      for (int j = 0, k = 0; j < n; ++j) {
        if (j != c) minor(i - 1, k++) = m(i, j);
      }
    }
    const long double term = static_cast<long double>(m(0, c)) * cofactorDeterminant(minor);
    sum += c % 2 == 0 ? term : -term;
  }
  return sum;
}

// The call stack of the Exception that f throws (empty when it throws
// none), for checking what a relaying member added to it.
template <class F>
std::string callStackOf(F f) {
  try {
    f();
  } catch (Exception& e) {
    return e.callStack();
  }
  return "";
}
