// Thresholding<T>: binarisation, level-set masks, the outline filter and the
// boundary follower.
#include "processing/thresholding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "processing/contourwalk.h"

namespace {

using detail::PixelStep;

// The four headings of the walk, in the order in which a failed probe turns
// it: +row, +column, -row, -column.
constexpr PixelStep kHeadings[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

PixelStep operator+(const PixelStep& a, const PixelStep& b) {
  return {a.row + b.row, a.column + b.column};
}

PixelStep operator-(const PixelStep& a, const PixelStep& b) {
  return {a.row - b.row, a.column - b.column};
}

}  // namespace

template <class T>
Thresholding<T>::Thresholding() : threshold_(0), foreground_(255), background_(0) {}

template <class T>
Thresholding<T>::~Thresholding() = default;

template <class T>
void Thresholding<T>::binarise(T* row, int n) const {
  // Locals, so that the loop neither rereads the fields nor assumes they
  // alias the row.
  const T above = foregroundIsAbove_ ? foreground_ : background_;
  const T below = foregroundIsAbove_ ? background_ : foreground_;
  const T threshold = threshold_;
  for (int j = 0; j < n; ++j) row[j] = row[j] < threshold ? below : above;
}

template <class T>
void Thresholding<T>::apply(PixelMatrix<T>& m) {
  const int rows = m.getSize1();
  this->notifyStarted("");
  for (int i = 0; i < rows; ++i) {
    binarise(m[i].data(), m.getSize2());
    this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(rows));
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::apply(VoxelMatrix<T>& v) {
  const int rows = v.getSize1();
  const int columns = v.getSize2();
  const int planes = static_cast<int>(v.heldPlanes());
  this->notifyStarted("");
  // Each element is decided on its own, so the rows are taken plane by
  // plane within a band of row indexes (contiguous rows stream well); the
  // progress is still one step per row index, in order, once its rows are
  // done in every plane.
  constexpr int kBand = 8;
  for (int first = 0; first < rows; first += kBand) {
    const int last = std::min(rows, first + kBand);
    for (int k = 0; k < planes; ++k)
      for (int i = first; i < last; ++i) binarise(v[k][i].data(), columns);
    for (int i = first; i < last; ++i)
      this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(rows));
  }
  this->notifyFinished("");
}

template <class T>
void Thresholding<T>::levelSetMask(PixelMatrix<T>& m, T level) const {
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  for (int i = 0; i < rows; ++i) {
    T* row = m[i].data();
    for (int j = 0; j < columns; ++j) row[j] = row[j] == level ? foreground_ : background_;
  }
}

template <class T>
void Thresholding<T>::levelSetMask(VoxelMatrix<T>& v, T level) const {
  const int planes = static_cast<int>(v.heldPlanes());
  for (int k = 0; k < planes; ++k) levelSetMask(v[k], level);
}

template <class T>
void Thresholding<T>::contours(PixelMatrix<T>& m) const {
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  if (rows < 3 || columns < 3) return;
  // The rows above and at the current one as they were before the filter;
  // the row below is still untouched in m.
  Vector<T> previous(m[0]);
  Vector<T> current(m[1]);
  for (int i = 1; i < rows - 1; ++i) {
    const T* next = m[i + 1].data();
    // Whether the column of three pixels at j - 1, j and j + 1 is all
    // foreground: a window of three such results slides along the row.
    const auto solid = [&](int j) {
      return previous[j] == foreground_ && current[j] == foreground_ && next[j] == foreground_;
    };
    bool left = solid(0);
    bool middle = solid(1);
    T* row = m[i].data();
    for (int j = 1; j < columns - 1; ++j) {
      const bool right = solid(j + 1);
      if (left && middle && right) row[j] = background_;
      left = middle;
      middle = right;
    }
    previous.swap(current);
    if (i + 1 < rows - 1) current = m[i + 1];
  }
}

template <class T>
bool Thresholding<T>::extractCurve(Curve<int>& curve, int row, int column, const PixelMatrix<T>& m,
                                   int tolerance) const {
  if (!m.contains(row, column)) {
    throwError<RangeError>(
        "bool Thresholding<T>::extractCurve(Curve<int>&, int, int, const PixelMatrix<T>&, int) "
        "const",
        "Start pixel outside the matrix");
  }
  const auto isForeground = [&](const PixelStep& p) {
    return m.contains(p.row, p.column) && m[p.row][p.column] == foreground_;
  };

  const PixelStep start{row, column};
  std::vector<PixelStep> outline{start};
  PixelStep pixel = start;
  int heading = 0;
  // The previous step; none before the first, which then matches no step.
  PixelStep previous{0, 0};
  bool hasPrevious = false;
  // Each move depends on (pixel, heading) alone, so a walk that repeats a
  // state without having met the start pixel cycles for ever. Brent's
  // detection: one saved state, compared after every step and saved anew
  // after runs of 1, 2, 4, ... steps, meets the walk again within twice the
  // steps to its first repeat plus the cycle's length.
  PixelStep savedPixel = start;
  int savedHeading = heading;
  std::int64_t sinceSaved = 0;
  std::int64_t savePeriod = 1;
  for (;;) {
    // Move: up to three headings, each probing front-left, front and
    // front-right; taking the front-left pixel turns the heading left.
    PixelStep target = pixel;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const PixelStep front = pixel + kHeadings[heading];
      const PixelStep probes[3] = {front + kHeadings[(heading + 3) % 4], front,
                                   front + kHeadings[(heading + 1) % 4]};
      int found = 0;
      while (found < 3 && !isForeground(probes[found])) ++found;
      if (found < 3) {
        target = probes[found];
        if (found == 0) heading = (heading + 3) % 4;
        break;
      }
      heading = (heading + 1) % 4;
    }

    // Record: runs in one direction move the last vertex; with a tolerance,
    // a step sharing a component with the previous one may too.
    const PixelStep step = target - pixel;
    pixel = target;
    bool merged = false;
    if (hasPrevious && step == previous) {
      merged = true;
    } else if (hasPrevious && tolerance > 0 &&
               (step.row == previous.row || step.column == previous.column)) {
      const std::int64_t a2 = detail::twiceArea(outline[outline.size() - 2], outline.back(), pixel);
      merged = (a2 < 0 ? -a2 : a2) <= tolerance;
    }
    if (merged) {
      outline.back() = pixel;
      previous = step;
    } else if (pixel != start) {
      outline.push_back(pixel);
      previous = step;
      hasPrevious = true;
    }
    if (pixel == start) break;

    if (pixel == savedPixel && heading == savedHeading) return false;
    if (++sinceSaved == savePeriod) {
      savedPixel = pixel;
      savedHeading = heading;
      sinceSaved = 0;
      savePeriod *= 2;
    }
  }

  Vertices<int> vertices(2, static_cast<int>(outline.size()), 0, 0);
  for (std::size_t n = 0; n < outline.size(); ++n) {
    Vector<int>& v = vertices[static_cast<int>(n)];
    v[0] = outline[n].row;
    v[1] = outline[n].column;
  }
  curve.append(vertices);
  return true;
}

#define VELDRA_INSTANTIATE(T) template class Thresholding<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
