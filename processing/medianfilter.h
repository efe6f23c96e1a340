// MedianFilter<T>: the median over a square or cube, interior elements
// only, repeated as often as the iteration count says.
#pragma once

#include <cstdint>
#include <memory>

#include "image/iteratedfilter.h"
#include "image/neighbourhoodfilter.h"
#include "image/pixelmatrixprocessing.h"
#include "image/voxelmatrixprocessing.h"

// Replaces every element whose whole (2h + 1)-wide square (cube) lies in
// the raster by the median of that window: the value at position
// (N + 1) / 2 of the window's N = (2h + 1)^2 (or ^3) values sorted in
// non-decreasing order, always one of them. Elements closer than h to a
// border keep their values, so a raster with at most 2h rows, columns or
// planes is unchanged. Every window is read from the input: an output row
// (plane) replaces its input once no later window reads it, so a pass needs
// h + 1 rows (planes) of working storage, not a copy of the raster. h comes
// from NeighbourhoodFilter (1 by default, ball mode refused); h < 0 runs as
// 0, which changes nothing. The number of passes comes from IteratedFilter
// (1 by default): with another count, that many passes run one after the
// other through a second filter without monitors, none for a count below 1.
//
// The median is kept in a table of the window's values sorted by insertion,
// between a low and a high sentinel (the lowest and largest values of an
// integer T, -inf and +inf for a floating T, so every finite or infinite
// value stays between them); sliding the window one column replaces the
// leaving column's values by the entering column's. The byte types count
// the window in a histogram instead, and the 3 x 3 square takes the median
// of the three sorted column triples; both give the same value. A window
// holding a NaN has an unspecified median (but nothing is read or written
// outside the raster and the table); of +0 and -0 either may come out.
//
// Progress of one pass: started, then one step per output row: in 2-D
// steps 1 .. R - 2h of R - 2h; in 3-D steps counting the output rows of all
// output planes, of R P; then finished. Iterated passes notify nothing.
// The cancel flag is not polled. SizeError "Half size too large" when the
// table would hold more than 2^31 records, before anything changes.
//
// Exists for the nine volume element types.
template <class T>
class MedianFilter : public PixelMatrixProcessing<T>,
                     public VoxelMatrixProcessing<T>,
                     public NeighbourhoodFilter,
                     public IteratedFilter {
 public:
  // Half size 1, one iteration, no table yet.
  MedianFilter();
  ~MedianFilter() override;

  // standardApply with one iteration, iteratedApply with any other count.
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;
  // One pass.
  void standardApply(PixelMatrix<T>& m);
  void standardApply(VoxelMatrix<T>& v);
  // getNumIterations() passes of a second filter with this half size.
  void iteratedApply(PixelMatrix<T>& m);
  void iteratedApply(VoxelMatrix<T>& v);

  // A sort table of (2h + 1)^2 + 2 (or ^3 + 2) records for the current half
  // size, and an index table of the same length.
  void setup2DCase();
  void setup3DCase();
  // Gives `item` the value and moves its record to keep the table sorted:
  // up past strictly smaller values, else down past strictly greater ones,
  // so equal values keep their order. The sentinels end both walks.
  void replaceItem(unsigned int item, T value) const;

 private:
  struct Record {
    T value;
    std::uint32_t item;
  };

  // The half size of a pass: h, or 0 for a negative h.
  int passHalfSize() const;
  // Allocates the tables for N window values.
  void setupTables(int windowSize);
  // Every item at the high sentinel, in the position of its number.
  void resetTable() const;
  T median() const;
  // The medians of output row r (columns h .. size2 - h - 1) by the sorted
  // table, in 2-D and in plane p of a volume, into out.
  void tableRow2D(const PixelMatrix<T>& in, int r, int h, T* out);
  void tableRow3D(const VoxelMatrix<T>& in, int p, int r, int h, T* out);

  // The sort table (position 0 the low sentinel, 1 .. N the window's values
  // in order, N + 1 the high sentinel) and, by item number, the position of
  // each item's record; working storage of a pass, changed by replaceItem.
  mutable std::unique_ptr<Record[]> table_;
  mutable Vector<unsigned int> index_;
  int windowSize_ = 0;
};
