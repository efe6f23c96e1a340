// Grid<T>: cell counts, resolutions and cell centres over a box.
#include "statistics/grid.h"

#include <limits>

#include "foundation/elementtypes.h"

template <class T>
Grid<T>::Grid() = default;

template <class T>
Grid<T>::~Grid() = default;

template <class T>
void Grid<T>::adjustToResolution(T r) {
  // BoundingBox<T>::adjustToResolution grows the box and returns the new counts; setSize takes
  // them as they are.
  setSize(box_.adjustToResolution(r));
}

template <class T>
bool Grid<T>::isValid() const {
  // The counts must have exactly as many entries as the box has dimensions.
  return box_.isValid() && size_.getSize() == box_.getVertex1().getSize();
}

template <class T>
Vector<T> Grid<T>::resolutions() const {
  const int d = box_.getVertex1().getSize();
  Vector<T> r(static_cast<unsigned int>(d));
  // A flat axis (width 0, no cell) has an infinite cell edge, not 0 / 0.
  for (int a = 0; a < d; ++a)
    r[a] = size_[a] == 0 ? std::numeric_limits<T>::infinity()
                         : box_.width(a) / static_cast<T>(size_[a]);
  return r;
}

template <class T>
void Grid<T>::centers(std::vector<Vector<T>>& out) const {
  const int d = box_.getVertex1().getSize();
  // Resizing keeps any entries already present, so callers holding references to them stay valid.
  out.resize(static_cast<std::size_t>(d));
  for (int a = 0; a < d; ++a) {
    const int n = size_[a];
    const T width = box_.width(a);
    const T lower = box_.getVertex1()[a];
    Vector<T>& axis = out[static_cast<std::size_t>(a)];
    // A count of 0 leaves the axis empty and the loop never divides by zero.
    axis.setSize(n);
    for (int j = 0; j < n; ++j)
      axis[j] = (static_cast<T>(j) + T(0.5)) * width / static_cast<T>(n) + lower;
  }
}

#define VELDRA_INSTANTIATE(T) template class Grid<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
