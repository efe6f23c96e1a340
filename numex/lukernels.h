// The register-tiled kernels under SquareMatrix<T>'s LU decomposition and
// its solves. A tile of elements stays in registers while its products are
// subtracted one at a time, in the same order as the plain elimination and
// substitution, so tiling changes the speed and never a rounding.
// Internal to numex/.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace detail {

// A register of `Bytes` bytes holding T: 16 for the SSE vectors of
// baseline x86-64 (4 floats or 2 doubles), 32 for AVX2; long double (x87)
// goes one at a time. Lane-wise products and differences round exactly as
// scalar ones do.
template <class T, int Bytes = 16>
struct Lanes {
  using type = T;
};
template <int Bytes>
struct Lanes<float, Bytes> {
  typedef float type __attribute__((vector_size(Bytes)));
};
template <int Bytes>
struct Lanes<double, Bytes> {
  typedef double type __attribute__((vector_size(Bytes)));
};

// Vectors pass through references, never by value: a 32-byte vector
// passed by value would change the calling convention between the
// baseline and the AVX2 code.
template <class V, class T>
void loadLanes(V& v, const T* p) {
  std::memcpy(&v, p, sizeof v);
}

template <class V, class T>
void storeLanes(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// Every lane x, its sign included.
template <class V, class T>
void splatLanes(V& v, T x) {
  if constexpr (std::is_same_v<V, T>) {
    v = x;
  } else {
    for (std::size_t i = 0; i < sizeof(V) / sizeof(T); ++i) v[i] = x;
  }
}

// Tile shapes in lanes, sized to the 16 SSE or AVX registers (8 for x87):
// `rows` x `columns` accumulators for several rows at once, `rowColumns`
// for one row alone (the back substitution, whose rows wait on each other),
// and the panel of columns one elimination pass factorises before it
// updates the rest.
template <class T>
struct LuTile {
  static constexpr bool vectors = !std::is_same_v<typename Lanes<T>::type, T>;
  static constexpr int rows = vectors ? 4 : 2;
  static constexpr int columns = 2;
  static constexpr int rowColumns = vectors ? 8 : 4;
  static constexpr int panel = vectors ? 48 : 32;
};

// For r < R and the Q lane groups V of columns from `column` on:
//   c[r][j] -= a[r][aColumn + k] * b[k][j]   for k = 0 .. depth - 1,
// each product rounded and subtracted on its own, k ascending: the running
// subtraction of the plain loops, with the tile held in registers.
template <int R, int Q, class V, class T>
void subtractTile(T* const* c, int column, const T* const* a, int aColumn, const T* const* b,
                  int depth) {
  constexpr int W = sizeof(V) / sizeof(T);
  V tile[R][Q];
  const T* factors[R];
  for (int r = 0; r < R; ++r) {
    factors[r] = a[r] + aColumn;
    for (int q = 0; q < Q; ++q) loadLanes(tile[r][q], c[r] + column + q * W);
  }
  for (int k = 0; k < depth; ++k) {
    const T* const source = b[k] + column;
    V lanes[Q];
    for (int q = 0; q < Q; ++q) loadLanes(lanes[q], source + q * W);
    for (int r = 0; r < R; ++r) {
      V factor;
      splatLanes(factor, factors[r][k]);
      for (int q = 0; q < Q; ++q) tile[r][q] -= factor * lanes[q];
    }
  }
  for (int r = 0; r < R; ++r)
    for (int q = 0; q < Q; ++q) storeLanes(c[r] + column + q * W, tile[r][q]);
}

// subtractTile over rows 0 .. rowCount - 1 of c and a, columns first ..
// last - 1: tiles of the full shape, then narrower ones at the edges.
template <class T, int Bytes = 16>
void subtractProducts(T* const* c, int rowCount, int first, int last, const T* const* a,
                      int aColumn, const T* const* b, int depth) {
  using V = typename Lanes<T, Bytes>::type;
  constexpr int R = LuTile<T>::rows;
  constexpr int Q = LuTile<T>::columns;
  constexpr int width = Q * static_cast<int>(sizeof(V) / sizeof(T));
  int r = 0;
  for (; r + R <= rowCount; r += R) {
    int j = first;
    for (; j + width <= last; j += width) subtractTile<R, Q, V>(c + r, j, a + r, aColumn, b, depth);
    for (; j < last; ++j) subtractTile<R, 1, T>(c + r, j, a + r, aColumn, b, depth);
  }
  for (; r < rowCount; ++r) {
    int j = first;
    for (; j + width <= last; j += width) subtractTile<1, Q, V>(c + r, j, a + r, aColumn, b, depth);
    for (; j < last; ++j) subtractTile<1, 1, T>(c + r, j, a + r, aColumn, b, depth);
  }
}

// The one-row form: row[j] -= factors[k] * b[k][j], columns first .. last -
// 1, in wide tiles.
template <class T, int Bytes = 16>
void subtractRowProducts(T* row, int first, int last, const T* factors, const T* const* b,
                         int depth) {
  using V = typename Lanes<T, Bytes>::type;
  constexpr int Q = LuTile<T>::rowColumns;
  constexpr int width = Q * static_cast<int>(sizeof(V) / sizeof(T));
  int j = first;
  for (; j + width <= last; j += width) subtractTile<1, Q, V>(&row, j, &factors, 0, b, depth);
  for (; j < last; ++j) subtractTile<1, 1, T>(&row, j, &factors, 0, b, depth);
}

// Crout's elimination with partial pivoting on implicitly scaled rows, in
// panels. rows[i] points to the n elements of row i, scale[i] is 1 / the
// largest magnitude of row i; exchange(i, j) exchanges rows i and j of the
// owner, and rows[] follows. Fills pivots[j] with the row exchanged with
// row j at step j and returns the sign of the permutation, or 0 as soon as
// column j has no comparable pivot (all NaN) or one of magnitude <=
// tolerance (pivots[j] is written before that test).
//
// Every element receives a(i, j) -= a(i, k) a(k, j) for k ascending, and
// the multipliers a(i, j) /= a(j, j) at step j, as the unblocked form does:
// a panel of columns is eliminated row by row first, then the rows of U to
// its right, then the trailing matrix in register tiles.
// Bytes: the register width of the tiles (16, or 32 in an AVX2 form).
template <class T, int Bytes = 16, class Exchange>
int luFactorise(T** rows, int n, T* scale, int* pivots, T tolerance, Exchange exchange) {
  int sign = 1;
  for (int first = 0; first < n; first += LuTile<T>::panel) {
    const int end = std::min(n, first + LuTile<T>::panel);
    for (int j = first; j < end; ++j) {
      T big = T(0);
      int imax = -1;
      for (int i = j; i < n; ++i) {
        const T candidate = scale[i] * std::fabs(rows[i][j]);
        if (candidate >= big) {
          big = candidate;
          imax = i;
        }
      }
      if (imax < 0) return 0;
      if (imax != j) {
        exchange(j, imax);
        std::swap(rows[j], rows[imax]);
        sign = -sign;
        scale[imax] = scale[j];
      }
      pivots[j] = imax;
      const T pivot = rows[j][j];
      if (std::fabs(pivot) <= tolerance) return 0;
      const T* const pivotRow = rows[j];
      for (int i = j + 1; i < n; ++i) {
        T* const row = rows[i];
        row[j] /= pivot;
        const T multiplier = row[j];
        for (int k = j + 1; k < end; ++k) row[k] -= multiplier * pivotRow[k];
      }
    }
    // The panel's rows of U right of it, each after the rows above it.
    for (int r = first + 1; r < end; ++r)
      subtractRowProducts<T, Bytes>(rows[r], end, n, rows[r] + first, rows + first, r - first);
    subtractProducts<T, Bytes>(rows + end, n - end, end, n, rows + end, first, rows + first,
                               end - first);
  }
  return sign;
}

// Solves A X = B with the decomposed form of A (rows lu[i], the exchanges
// of luFactorise in pivots) for `width` right-hand sides side by side:
// x[i] points to the `width` elements of row i of B, which become those of
// X. Forward substitution subtracts a(i, k) times row k for k ascending;
// back substitution subtracts a(i, j) times row j for j ascending and
// divides by a(i, i). Every element is one running subtraction, the same
// for one column as for many. O(n^2 width).
template <class T, int Bytes = 16>
void luSubstitute(const T* const* lu, const int* pivots, int n, T* const* x, int width) {
  // An exchange touches only rows not yet substituted, so all of them may
  // come first.
  for (int i = 0; i < n; ++i)
    if (pivots[i] != i) std::swap_ranges(x[i], x[i] + width, x[pivots[i]]);
  constexpr int R = LuTile<T>::rows;
  for (int block = 0; block < n; block += R) {
    const int count = std::min(R, n - block);
    subtractProducts<T, Bytes>(x + block, count, 0, width, lu + block, 0, x, block);
    for (int r = 1; r < count; ++r)
      subtractRowProducts<T, Bytes>(x[block + r], 0, width, lu[block + r] + block, x + block, r);
  }
  for (int i = n - 1; i >= 0; --i) {
    subtractRowProducts<T, Bytes>(x[i], 0, width, lu[i] + i + 1, x + i + 1, n - 1 - i);
    const T pivot = lu[i][i];
    for (int c = 0; c < width; ++c) x[i][c] /= pivot;
  }
}

}  // namespace detail
