// Grid<T>: a regular, axis-aligned grid of cells over a bounding box: the
// geometry of a density map.
#pragma once

#include <vector>

#include "geometry/boundingbox.h"
#include "numex/numexvector.h"

// Along axis a, with the box's lower corner l_a (getVertex1()), its width
// w_a and the cell count n_a: the cell edge (resolution) is w_a / n_a, cell
// j spans l_a + j w_a / n_a to l_a + (j + 1) w_a / n_a, and its centre lies
// at l_a + (j + 0.5) w_a / n_a; the faces of the box are cell boundaries.
// Cell (i, j, k) of a three-axis grid is the voxel at row i, column j, plane
// k of a VoxelMatrix sized with the counts: x along the rows, y along the
// columns, z along the planes.
//
// A grid is valid when its box is and the counts have the box's dimension;
// a count of 0 (a flat axis) keeps it valid. A value type. Exists for
// float, double and long double.
template <class T>
class Grid {
 public:
  // Invalid: a box of dimension 0 and no counts.
  Grid();
  ~Grid();

  const BoundingBox<T>& getBoundingBox() const { return box_; }
  // The cell counts.
  const Vector<int>& getSize() const { return size_; }
  // Copy the box (the counts stay), the counts (the box stays; not checked).
  void setBoundingBox(const BoundingBox<T>& box) { box_ = box; }
  void setSize(const Vector<int>& size) { size_ = size; }
  // Grows the box about its centre to a whole number of cells of edge r on
  // every axis and takes those counts (BoundingBox<T>::adjustToResolution,
  // with its errors: a resolution <= 0 or NaN is refused).
  void adjustToResolution(T r);
  bool isValid() const;
  // The cell edge of every axis, w_a / n_a (infinite for a count of 0).
  Vector<T> resolutions() const;
  // One list of cell-centre coordinates per axis, increasing: out[a][j] =
  // (j + 0.5) w_a / n_a + l_a. `out` gets exactly one entry per axis (the
  // entries kept stay the same objects). Both need a valid grid.
  void centers(std::vector<Vector<T>>& out) const;

 private:
  BoundingBox<T> box_;
  Vector<int> size_;
};
