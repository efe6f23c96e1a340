// The window parameters of the local filters and the offsets of discs and
// balls.
#include "image/neighbourhoodfilter.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/programerror.h"
#include "foundation/sizeerror.h"

namespace {

// floor(sqrt(n)) for 0 <= n < 2^62, exactly: the floating root is only a
// first guess.
std::int64_t integerRoot(std::int64_t n) {
  std::int64_t s = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
  while (s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

// Calls line(i, m) for i = -r .. r: the points of the disc of radius r in
// row i are the columns -m .. m. Nothing for r < 0.
template <class Line>
void forEachDiscRow(std::int64_t r, Line line) {
  for (std::int64_t i = -r; i <= r; ++i) line(i, integerRoot(r * r - i * i));
}

// Calls line(i, j, m) for every point (i, j) of the disc of radius r, in
// order: the points of the ball of radius r above it are the planes -m .. m.
template <class Line>
void forEachBallLine(std::int64_t r, Line line) {
  forEachDiscRow(r, [&](std::int64_t i, std::int64_t columns) {
    for (std::int64_t j = -columns; j <= columns; ++j)
      line(i, j, integerRoot(r * r - i * i - j * j));
  });
}

// Adds the 2m + 1 points of a line to `count`; refuses a count beyond what a
// vector holds.
void addLine(std::int64_t& count, std::int64_t m, const char* where) {
  count += 2 * m + 1;
  if (count > INT_MAX) throwError<SizeError>(where, "Neighbourhood too large");
}

}  // namespace

NeighbourhoodFilter::NeighbourhoodFilter() = default;

NeighbourhoodFilter::~NeighbourhoodFilter() = default;

void NeighbourhoodFilter::setHalfSize(int h) { halfSize_ = h; }

void NeighbourhoodFilter::setBallMode(bool on) {
  if (on && !acceptBallMode_)
    throwError<ProgramError>("void NeighbourhoodFilter::setBallMode(const bool)",
                             "This filter does not accept ball mode");
  ballMode_ = on;
}

void NeighbourhoodFilter::initCircularNeighborhood(int r, Vector<int>& di, Vector<int>& dj) {
  const char* const where = "void NeighbourhoodFilter::initCircularNeighborhood(...)";
  std::int64_t count = 0;
  forEachDiscRow(r, [&](std::int64_t, std::int64_t m) { addLine(count, m, where); });
  di.setSize(static_cast<int>(count));
  dj.setSize(static_cast<int>(count));
  int n = 0;
  forEachDiscRow(r, [&](std::int64_t i, std::int64_t m) {
    for (std::int64_t j = -m; j <= m; ++j, ++n) {
      di[n] = static_cast<int>(i);
      dj[n] = static_cast<int>(j);
    }
  });
}

void NeighbourhoodFilter::initSphericalNeighborhood(int r, Vector<int>& di, Vector<int>& dj,
                                                    Vector<int>& dk) {
  const char* const where = "void NeighbourhoodFilter::initSphericalNeighborhood(...)";
  std::int64_t count = 0;
  forEachBallLine(r, [&](std::int64_t, std::int64_t, std::int64_t m) { addLine(count, m, where); });
  di.setSize(static_cast<int>(count));
  dj.setSize(static_cast<int>(count));
  dk.setSize(static_cast<int>(count));
  int n = 0;
  forEachBallLine(r, [&](std::int64_t i, std::int64_t j, std::int64_t m) {
    for (std::int64_t k = -m; k <= m; ++k, ++n) {
      di[n] = static_cast<int>(i);
      dj[n] = static_cast<int>(j);
      dk[n] = static_cast<int>(k);
    }
  });
}
