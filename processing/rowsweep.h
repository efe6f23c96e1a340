// sweepInPlace and sweepRows: filter a sequence of rows (or planes) along
// the sequence, in place, one output row at a time; sweepRows processes the
// lines across the rows (the columns of a matrix, the voxel lines across
// the planes of a volume) together, element by element of contiguous rows.
// Internal to processing/.
#pragma once

#include <algorithm>
#include <vector>

#include "image/voxelmatrix.h"

namespace detail {

// Fetches a row's elements ahead of their use: rows across the planes of a
// volume lie far apart, out of the hardware prefetcher's sight. Planes are
// left alone.
template <class T>
void prefetchElements(const Vector<T>& row) {
  const char* bytes = reinterpret_cast<const char*>(row.data());
  const std::size_t size = static_cast<std::size_t>(row.getSize()) * sizeof(T);
  for (std::size_t b = 0; b < size; b += 64) __builtin_prefetch(bytes + b);
}

template <class T>
void prefetchElements(const PixelMatrix<T>&) {}

// rows[0 .. n - 1] are the positions 0 .. n - 1 of the sequence.
// compute(t, out) writes the output of position t into out (a Row made by
// make(), swappable with the rows in O(1)), and may read every row from
// position t - reach on with its input values: a finished output is held
// back until no later output reads the input it replaces, and is then
// swapped in (no copy). Rows before t - reach may already hold outputs.
// Positions are computed in increasing order; compute keeps any running
// state it needs between calls. Allocates min(reach + 1, n) rows.
template <class Row, class Make, class Compute>
void sweepInPlace(const std::vector<Row*>& rows, Make make, int reach, Compute compute) {
  const int n = static_cast<int>(rows.size());
  const int slots = reach + 1;
  std::vector<Row> pending;
  for (int s = 0; s < std::min(slots, n); ++s) pending.push_back(make());
  const auto row = [&](int t) -> Row& { return *rows[static_cast<std::size_t>(t)]; };
  for (int t = 0; t < n; ++t) {
    // A row's vector (which holds its address) is fetched farther ahead
    // than its elements.
    if (t + reach + 16 < n) __builtin_prefetch(rows[static_cast<std::size_t>(t + reach + 16)]);
    if (t + reach + 8 < n) prefetchElements(row(t + reach + 8));
    Row& slot = pending[static_cast<std::size_t>(t % slots)];
    if (t >= slots) row(t - slots).swap(slot);
    compute(t, slot);
  }
  for (int t = std::max(0, n - slots); t < n; ++t)
    row(t).swap(pending[static_cast<std::size_t>(t % slots)]);
}

// sweepInPlace over rows that are owning vectors of `length` elements
// each; element j of every row belongs to line j, and compute(t, out)
// writes position t of every line into the row out points at.
template <class T, class Compute>
void sweepRows(const std::vector<Vector<T>*>& rows, int length, int reach, Compute compute) {
  sweepInPlace(
      rows, [length] { return Vector<T>(static_cast<unsigned int>(length)); }, reach,
      [&compute](int t, Vector<T>& out) { compute(t, out.data()); });
}

// The rows of a matrix, in order: its columns as lines. A const matrix
// gives const rows.
template <class Matrix>
auto rowsOf(Matrix& m) {
  std::vector<decltype(&m[0])> rows(static_cast<std::size_t>(m.getSize1()));
  for (int i = 0; i < m.getSize1(); ++i) rows[static_cast<std::size_t>(i)] = &m[i];
  return rows;
}

// Row i of every plane held, in plane order: the voxel lines (i, j, *)
// across the planes as lines, j being the element of the row. A const
// volume gives const rows.
template <class Volume>
auto rowsAcrossPlanes(Volume& v, int i) {
  std::vector<decltype(&v[0][i])> rows(v.heldPlanes());
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = &v[static_cast<int>(k)][i];
  return rows;
}

// The planes of a volume that hold voxels, in order.
template <class T>
std::vector<PixelMatrix<T>*> planeList(VoxelMatrix<T>& v) {
  std::vector<PixelMatrix<T>*> planes(v.heldPlanes());
  for (std::size_t k = 0; k < planes.size(); ++k) planes[k] = &v[static_cast<int>(k)];
  return planes;
}

}  // namespace detail
