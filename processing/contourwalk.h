// The integer geometry of the boundary follower: pixel steps and the
// twice-area test that merges them into polygon edges.
//
// Internal to processing/.
#pragma once

#include <cstdint>

namespace detail {

// A pixel position or step, (row, column).
struct PixelStep {
  int row;
  int column;

  bool operator==(const PixelStep& other) const {
    return row == other.row && column == other.column;
  }
  bool operator!=(const PixelStep& other) const { return !(*this == other); }
};

// Twice the signed area of the triangle (a, b, p):
// (b.row - a.row)(p.column - a.column) - (b.column - a.column)(p.row - a.row).
// Formed in 64 bits, where int products would overflow once the coordinate
// differences pass 46 340.
inline std::int64_t twiceArea(const PixelStep& a, const PixelStep& b, const PixelStep& p) {
  return (static_cast<std::int64_t>(b.row) - a.row) *
             (static_cast<std::int64_t>(p.column) - a.column) -
         (static_cast<std::int64_t>(b.column) - a.column) *
             (static_cast<std::int64_t>(p.row) - a.row);
}

}  // namespace detail
