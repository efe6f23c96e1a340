// ComponentLabelling<T>: the connected components of the non-zero
// elements of a 2-D or 3-D raster, numbered in place.
#pragma once

#include <vector>

#include "image/pixelmatrixprocessing.h"
#include "image/voxelmatrixprocessing.h"

// Writes into every element the number of its component, 1 to n in the
// order in which the scan first meets them, 0 for the background (the
// elements equal to 0; NaN is foreground, -0 background and becomes +0).
// Elements are connected when they share a side: 4 neighbours in 2-D, 6 in
// 3-D. getNumLabels() then gives n.
//
// Two passes: the first, in scan order, gives each foreground element the
// label of its already visited neighbours (left, up, previous plane) or a
// new provisional one, and records in an equivalence table which labels
// meet (the smaller root wins; roots are found with path halving, which
// keeps the roots and so the numbering); a sweep of the table turns the
// roots into consecutive numbers; the second pass writes the final numbers.
// The first pass takes each row by its runs of foreground, so background
// costs nothing there, and gives every element of a run the same
// jump-free treatment; the provisional labels are those of the element by
// element scan.
// The scan is row-major in 2-D; in 3-D plane 0 as in 2-D, then row 0 of
// every later plane, then the other rows plane by plane.
//
// The labels live in the raster itself while the element type holds every
// provisional label exactly (up to the foreground count: 127 for char, 255
// for unsigned char, 32,767 for short, 65,535 for unsigned short, 2^24 for
// float, 2^31 - 1 otherwise); beyond, the passes run on a 32-bit label
// raster and the numbers are written back when they fit, else RangeError
// "Too many components for the element type" with the raster unchanged.
// The numbering is the same either way. An empty raster is left unchanged
// with 0 components.
//
// Progress: 2-D started and finished. 3-D started, then step p + 1 of
// size3 after each plane's share of the scan, the flag polled after each;
// a cancel ends the run at once with canceled (the raster then holds
// provisional labels in the elements visited, the others untouched, or is
// untouched when a label raster was used, and getNumLabels() counts the
// provisional labels); otherwise finished after the second pass.
// O(elements) passes, near-linear table work.
//
// Exists for the nine volume element types.
template <class T>
class ComponentLabelling : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  // No labels.
  ComponentLabelling();
  ~ComponentLabelling() override;

  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

  // The components of the last completed apply (0 before any); after a
  // canceled one, the provisional labels handed out.
  int getNumLabels() const { return numLabels_; }

  // The next provisional label, a root of its own.
  int newLabel();
  // Joins the roots a, b and c and returns the root of the group: the
  // smallest of them, to which all three then point.
  int equivLabel(int a, int b, int c);

 private:
  // The table reset for a raster whose sizes sum to `sizes` over `axes`.
  void startTable(int sizes, int axes);
  int root(int label);
  // root, with the common short walks unrolled.
  int rootOf(int label);
  // Room in the table for `extra` more labels and one spare entry.
  void makeRoom(int extra);
  // The roots become 1 .. n in order, every other label its root's number.
  void resolve();
  // The run over the given planes (one for a matrix) of height x width
  // elements, with the labels in elements of type L (T: the raster's own);
  // afterPlane(p) reports plane p's share of the first pass and says
  // whether to go on. False when it stopped.
  template <class L, class AfterPlane>
  bool label(const std::vector<PixelMatrix<T>*>& planes, int height, int width, const char* where,
             AfterPlane afterPlane);
  // Labels one row (in: the raster's row; out: where its labels go; up and
  // before: the labels above and one plane before, zeros outside).
  template <class L>
  void labelRow(const T* in, L* out, const L* up, const L* before, int n);
  // The run with the labels in the raster while T holds every provisional
  // label, else in a 32-bit label raster.
  template <class AfterPlane>
  bool labelPlanes(const std::vector<PixelMatrix<T>*>& planes, int height, int width,
                   const char* where, AfterPlane afterPlane);

  // Entry k: a label of at most k that k has been joined to (k itself for
  // a root); after resolve, k's final number. Entry 0 is the background.
  std::vector<int> labelTable_;
  int numLabels_ = 0;
  // The table's initial size and least growth: the mean of the sizes.
  int tableIncrement_ = 0;
};
