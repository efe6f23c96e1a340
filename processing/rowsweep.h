// sweepRows: filters a sequence of equally long rows along the sequence, in
// place, one output row at a time, so that the lines across the rows (the
// columns of a matrix, the voxel lines across the planes of a volume) are
// processed together, element by element of contiguous rows.
// Internal to processing/.
#pragma once

#include <algorithm>
#include <vector>

#include "image/voxelmatrix.h"

namespace detail {

// rows[0 .. n - 1] are the line positions 0 .. n - 1; element j of every row
// belongs to line j. compute(t, out) writes the output of position t for
// every line into out (a row of the rows' length), and may read every row
// from position t - reach on with its input values: a finished output row
// is held back until no later output reads the input row it replaces, and
// is then swapped in (O(1), no copy). Rows before t - reach may already hold
// outputs. Positions are computed in increasing order; compute keeps any
// running state it needs between calls.
//
// Every row must be an owning vector of `length` elements. Allocates
// reach + 1 rows.
template <class T, class Compute>
void sweepRows(const std::vector<Vector<T>*>& rows, int length, int reach, Compute compute) {
  const int n = static_cast<int>(rows.size());
  const int slots = reach + 1;
  std::vector<Vector<T>> pending(static_cast<std::size_t>(std::min(slots, n)));
  for (Vector<T>& row : pending) row.setSize(length);
  // Rows across the planes of a volume lie far apart, so the row that
  // comes some steps later is fetched ahead of its use, and its vector
  // (which holds the row's address) farther ahead still.
  const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(T);
  const auto prefetch = [&](int t) {
    if (t + 16 < n) __builtin_prefetch(rows[static_cast<std::size_t>(t + 16)]);
    if (t + 8 >= n) return;
    const char* row = reinterpret_cast<const char*>(rows[static_cast<std::size_t>(t + 8)]->data());
    for (std::size_t b = 0; b < bytes; b += 64) __builtin_prefetch(row + b);
  };
  for (int t = 0; t < n; ++t) {
    prefetch(t + reach);
    Vector<T>& slot = pending[static_cast<std::size_t>(t % slots)];
    if (t >= slots) rows[static_cast<std::size_t>(t - slots)]->swap(slot);
    compute(t, slot.data());
  }
  for (int t = std::max(0, n - slots); t < n; ++t)
    rows[static_cast<std::size_t>(t)]->swap(pending[static_cast<std::size_t>(t % slots)]);
}

// The rows of a matrix, in order: its columns as lines.
template <class T>
std::vector<Vector<T>*> rowsOf(PixelMatrix<T>& m) {
  std::vector<Vector<T>*> rows(static_cast<std::size_t>(m.getSize1()));
  for (int i = 0; i < m.getSize1(); ++i) rows[static_cast<std::size_t>(i)] = &m[i];
  return rows;
}

// Row i of every plane held, in plane order: the voxel lines (i, j, *)
// across the planes as lines, j being the element of the row.
template <class T>
std::vector<Vector<T>*> rowsAcrossPlanes(VoxelMatrix<T>& v, int i) {
  std::vector<Vector<T>*> rows(v.heldPlanes());
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = &v[static_cast<int>(k)][i];
  return rows;
}

}  // namespace detail
