// TriangleStars: the lists of the triangles around each vertex of a mesh,
// kept in two flat arrays.
#pragma once

// Internal to geometry/.

#include <cstddef>
#include <vector>

// List i holds triangle numbers in registration order. All lists share one
// array of entries, list i between offsets i and i + 1, so that a mesh of a
// million triangles keeps its stars in two allocations instead of one or
// more per vertex. Changes rebuild the arrays in one pass: O(entries).
class TriangleStars {
 public:
  // No list at all (a mesh whose stars were never sized).
  TriangleStars() = default;

  std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  // The entries of list i (i below size()).
  const unsigned int* begin(std::size_t i) const { return entries_.data() + offsets_[i]; }
  const unsigned int* end(std::size_t i) const { return entries_.data() + offsets_[i + 1]; }
  bool empty(std::size_t i) const { return offsets_[i] == offsets_[i + 1]; }

  // n lists: new lists are empty, lists at n and above are dropped.
  void resize(std::size_t n);
  // Appends triangle t to the lists of its three corners, for t = first,
  // first + 1, ... over `corners` (three vertex numbers per triangle, each
  // below size()); lists keep their present entries first.
  void registerTriangles(const std::vector<unsigned int>& corners, unsigned int first);
  // Removes every entry equal to t and lowers the entries above t by one.
  void removeTriangle(unsigned int t);
  // Removes list i; the later lists move down one place.
  void erase(std::size_t i);

 private:
  // offsets_[i] .. offsets_[i + 1] - 1: the entries of list i; empty when
  // there is no list.
  std::vector<std::size_t> offsets_;
  std::vector<unsigned int> entries_;
};
