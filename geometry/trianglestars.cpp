// TriangleStars: sizing, registering and removing triangles around vertices.
#include "geometry/trianglestars.h"

#include <algorithm>

// Shrinking to n cuts offsets_ to n + 1 values and entries_ at offsets_[n]; growing repeats the
// last offset, so new lists start empty (from no list, n = 2 gives offsets {0, 0, 0}).
void TriangleStars::resize(std::size_t n) {
  if (n == size()) return;
  if (n < size()) {
    offsets_.resize(n + 1);
    entries_.resize(offsets_[n]);
    return;
  }
  const std::size_t last = offsets_.empty() ? 0 : offsets_.back();
  offsets_.resize(n + 1, last);
}

void TriangleStars::registerTriangles(const std::vector<unsigned int>& corners,
                                      unsigned int first) {
  const std::size_t n = size();
  // Room per list, then each list's old entries followed by its new ones.
  std::vector<std::size_t> offsets(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) offsets[i + 1] = offsets_[i + 1] - offsets_[i];
  for (const unsigned int v : corners) ++offsets[v + 1];
  for (std::size_t i = 0; i < n; ++i) offsets[i + 1] += offsets[i];
  std::vector<unsigned int> entries(offsets[n]);
  std::vector<std::size_t> next(offsets.begin(), offsets.end() - (n > 0 ? 1 : 0));
  for (std::size_t i = 0; i < n; ++i)
    next[i] = std::copy(begin(i), end(i), entries.begin() + static_cast<std::ptrdiff_t>(next[i])) -
              entries.begin();
  // Corner c belongs to triangle first + c / 3: with first = 5, corners {0, 1, 2, 2, 1, 3} append
  // 5 and then 6 to list 2.
  for (std::size_t c = 0; c < corners.size(); ++c)
    entries[next[corners[c]]++] = first + static_cast<unsigned int>(c / 3);
  // Both arrays are built aside and swapped in, so a failed allocation leaves the stars unchanged.
  offsets_.swap(offsets);
  entries_.swap(entries);
}

void TriangleStars::removeTriangle(unsigned int t) {
  std::size_t kept = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    const std::size_t to = offsets_[i + 1];
    for (; from < to; ++from) {
      const unsigned int entry = entries_[from];
      // kept never passes from, so the in-place compaction only overwrites entries already read;
      // list {2, 5, 7} with t = 5 becomes {2, 6}.
      if (entry != t) entries_[kept++] = entry > t ? entry - 1 : entry;
    }
    offsets_[i + 1] = kept;
  }
  entries_.resize(kept);
}

void TriangleStars::erase(std::size_t i) {
  const std::size_t count = offsets_[i + 1] - offsets_[i];
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(offsets_[i]),
                 entries_.begin() + static_cast<std::ptrdiff_t>(offsets_[i + 1]));
  // Dropping offset i + 1 and lowering the later offsets by count makes list i span what list i +
  // 1 held.
  offsets_.erase(offsets_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  for (std::size_t k = i + 1; k < offsets_.size(); ++k) offsets_[k] -= count;
}
