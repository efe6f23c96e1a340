// IsotropyFilter<T>: how evenly the intensity around each voxel spreads in
// the three directions, from the weighted covariance of its neighbourhood.
#pragma once

#include "image/neighbourhoodfilter.h"
#include "image/voxelmatrixprocessing.h"

// Which scalar the covariance becomes. Stored as a plain int; any other
// value makes every index 0.
enum IsotropyAnalysis : int {
  IsotropyEigenvalueRatio = 0,       // smallest over largest eigenvalue
  IsotropyNormalisedDeterminant = 1  // det / (trace / 3)^3
};

// Replaces every voxel by an isotropy index of its (2h + 1)^3 cube, clipped
// to the volume (so not centred at the borders): the voxel values weigh
// the voxel positions (offsets in voxels, whatever the calibration), and
// the 3 x 3 weighted covariance of the positions becomes 1 when the spread
// is the same along every direction, towards 0 when the weight lies along
// a line or in a plane. A voxel whose value is exactly 0 gets 0 (it still
// weighs in its neighbours' cubes). Degenerate neighbourhoods (total
// weight, determinant, trace or result at or below the threshold t) get 0.
//
// Running computation: the planes, then the columns, then along each line
// of rows, the ten moment sums S, Sr, Sc, Sp, Srr, Scc, Spp, Src, Srp, Scp
// are kept from one row to the next through 2h + 1 slabs (one per window
// row: the sums of v, dc v, dp v, dc^2 v, dp^2 v and dc dp v over the
// window's columns and planes, planes outer, columns inner); the six plain
// sums run (the leaving slab subtracted, the entering one added), the four
// weighted by the row offset are formed afresh from the slabs at each row.
// O(N (2h + 1)^2). Every line starts its sums afresh, so lines are computed
// in blocks on WorkerThreads::count() threads with results that never
// depend on the count. The result is computed aside and swapped in at the
// end; the volume keeps its voxel calibration. h < 1 leaves the volume
// untouched and notifies nothing.
//
// Progress, on the calling thread in line order: started, then after each
// line (a plane and a column) the line count of size2 size3, then the flag
// is polled; a cancel stops the run (the threads take no new block), the
// volume as it was, with no further notice (neither finished nor canceled:
// the caller tests isCanceled() after apply, and the flag stays set until
// reset()). When every line is done: finished.
//
// The threshold t is Vector<T>::epsilon() (2h + 1)^3, formed in long double,
// set by the unsigned setHalfSize; the inherited virtual setHalfSize(int)
// changes h only. Exists for float, double and long double.
#if defined(__GNUC__)
#pragma GCC diagnostic push
// setHalfSize(unsigned int) hides the inherited setHalfSize(int) on purpose:
// through this class a half size always brings its threshold along.
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
template <class T>
class IsotropyFilter : public NeighbourhoodFilter, public VoxelMatrixProcessing<T> {
 public:
  // Half size 1 (threshold 27 epsilon), normalised determinant.
  IsotropyFilter();
  ~IsotropyFilter() override;

  // The half size and the threshold that goes with it.
  void setHalfSize(unsigned int h);
  T getThreshold() const { return threshold_; }
  void setAnalysis(IsotropyAnalysis analysis) { analysis_ = analysis; }
  IsotropyAnalysis getAnalysis() const { return analysis_; }

  // fastApply.
  void apply(VoxelMatrix<T>& v) override;
  // The running computation told above.
  void fastApply(VoxelMatrix<T>& v);

  // The index of one neighbourhood from its moment sums (offsets r, c, p
  // from the voxel along rows, columns and planes, weighted by the values):
  // isotropyIndexType1 for the eigenvalue ratio, isotropyIndexType2 for the
  // normalised determinant, 0 for another analysis.
  T isotropyIndex(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp, T scp) const;
  // The ratio of the smallest to the largest eigenvalue of the covariance,
  // from the characteristic cubic in closed form; 0 when S^2 or the
  // smallest eigenvalue is at or below t, when the eigenvalues are not real
  // beyond t, or when a repeated eigenvalue leaves a negative one; 1 when
  // all three are equal within t.
  T isotropyIndexType1(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp, T scp) const;
  // det (3 / trace)^3, in [0, 1] for a covariance of non-negative weights,
  // 1 exactly for three equal eigenvalues; 0 when S^2, det, the trace or the
  // result is at or below t.
  T isotropyIndexType2(T s, T sr, T sc, T sp, T srr, T scc, T spp, T src, T srp, T scp) const;

 private:
  T threshold_ = T(0);
  IsotropyAnalysis analysis_ = IsotropyNormalisedDeterminant;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
