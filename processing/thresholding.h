// Thresholding<T>: binarisation of 2-D and 3-D rasters by a threshold, the
// level-set mask, the outline filter and the boundary follower that turns a
// binarised region into an integer polygon.
#pragma once

#include "geometry/curve.h"
#include "image/pixelmatrixprocessing.h"
#include "image/voxelmatrixprocessing.h"

// Every element takes one of two configured values according to its side of
// the threshold: elements at or above it (NaN included) take the above value,
// the others the below value; the above value is the foreground when the
// foreground-is-above flag is set (the default), the background otherwise.
// Comparisons are made in T, exactly for the floating types. Defaults:
// threshold 0, foreground 255, background 0, flag set.
//
// The shape operations read only the foreground value: contours keeps the
// foreground pixels that touch a non-foreground pixel, and extractCurve walks
// around the foreground region holding a start pixel. Their polygons are
// Curve<int> of (row, column) vertices.
//
// One object serves both dimensions; ProgressSubject is shared by the two
// bases. apply reports one step per row index and has no cancellation point
// (a canceled flag does not stop it). Exists for int, float, double and long
// double.
template <class T>
class Thresholding : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  Thresholding();
  ~Thresholding() override;

  void setThreshold(const T& threshold) { threshold_ = threshold; }
  const T& getThreshold() const { return threshold_; }
  void setForeground(const T& foreground) { foreground_ = foreground; }
  const T& getForeground() const { return foreground_; }
  void setBackground(const T& background) { background_ = background; }
  const T& getBackground() const { return background_; }
  void setForegroundIsAbove(bool above) { foregroundIsAbove_ = above; }
  bool foregroundIsAbove() const { return foregroundIsAbove_; }

  // Binarises in place. Notices: started (empty text), then step i + 1 of
  // size1 once row index i is done (in every plane for a volume), then
  // finished (empty text).
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

  // Elements equal to `level` become the foreground, all others the
  // background; a volume plane by plane. No progress.
  void levelSetMask(PixelMatrix<T>& m, T level) const;
  void levelSetMask(VoxelMatrix<T>& v, T level) const;

  // The outline filter, in place: an interior pixel (not on the outermost
  // rows and columns) whose 3 x 3 neighbourhood is all foreground becomes
  // background, judged on the values before the filter. A matrix of fewer
  // than 3 rows or columns is unchanged. Keeps two saved rows besides m.
  void contours(PixelMatrix<T>& m) const;

  // Follows the boundary of the foreground region of m holding the start
  // pixel (row, column) and appends the outline to `curve` as (row, column)
  // vertices, the start pixel first. The walk probes front-left, front and
  // front-right, starts downwards (growing row) and keeps the region on its
  // right: counter-clockwise on screen, a positive twiceArea(0, 1). The curve must be a 2-D
  // curve with a vertex server (an empty closed one, as a rule); only the
  // first two coordinates of its vertices are written.
  //
  // Straight runs are merged into one edge; a tolerance t > 0 also merges a
  // step that turns by at most one quarter when the triangle (second-to-last
  // vertex, last vertex, new pixel) has a twice-area of at most t square
  // pixels. The walk ends on its return to the start pixel, without repeating
  // it unless the last run continues straight into it; a start pixel on a
  // part one pixel wide may end the walk before the whole outline is traced.
  // A start pixel without foreground neighbours gives the start pixel alone.
  //
  // Returns true when the walk came back to the start pixel. Some start
  // pixels (those whose left neighbour, column - 1, is foreground) can lead
  // into a cycle that never meets the start pixel again. Each move depends
  // on the pixel and the heading alone, so the walk is abandoned as soon as
  // it meets a state (pixel, heading) again, found by Brent's cycle
  // detection within 2 (mu + lambda) + lambda steps, mu + lambda being the
  // steps to the first repeat and lambda the cycle's length. As there are
  // 4 states per pixel, that is at most 12 steps per pixel the walk
  // visits, whatever the matrix's size. The curve is then left as it was
  // and the result is false.
  // RangeError "Start pixel outside the matrix" (an empty matrix included),
  // curve untouched. Time and memory O(steps): the outline's length, not
  // the matrix's area.
  bool extractCurve(Curve<int>& curve, int row, int column, const PixelMatrix<T>& m,
                    int tolerance) const;

 private:
  // The n elements of a row, each to the above or the below value.
  void binarise(T* row, int n) const;

  T threshold_;
  T foreground_;
  T background_;
  bool foregroundIsAbove_ = true;
};
