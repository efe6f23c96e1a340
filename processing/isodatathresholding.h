// IsodataThresholding<T>: thresholding with a threshold chosen by the
// isodata iteration on the raster's histogram.
#pragma once

#include "processing/thresholding.h"

// A Thresholding<T> whose apply first sets the threshold itself: the
// histogram of the raster (start, bin width and bin count; by default 256
// bins of width 1 from 0 for int and from -0.5 for the floating types, so
// that a bin is centred on each integer 0 .. 255) is split where the split
// bin lies halfway between the mean bins of the two classes it separates,
// and the threshold is the lower edge of that bin. Elements below the start
// count in bin 0, elements beyond the last edge in the last bin. Then the
// raster is binarised as Thresholding<T> does, with its progress notices;
// the threshold stays in the object.
//
// Exists for int, float, double and long double; they differ only in the
// default start and in the threshold's arithmetic (int for int, long double
// rounded to T otherwise).
template <class T>
class IsodataThresholding : public Thresholding<T> {
 public:
  IsodataThresholding();
  ~IsodataThresholding() override;

  // Histogram start, bin width and bin count, in that order.
  void setBins(const T& start, const T& width, unsigned int count);

  // The isodata bin of a histogram h: with a and b its first and last
  // occupied bins, the split t starts at (a + b) / 2 and moves to the
  // truncated mean of the class means (bins a .. t - 1 and t .. b, means
  // formed in long double) until it stays; t is kept at a + 1 or above, so
  // that the lower class is never empty (two adjacent occupied bins a, a + 1
  // give a + 1) and the loop ends within b - a rounds. One occupied bin
  // gives that bin. SizeError "The histogram is empty." when no bin is
  // occupied.
  unsigned int computeThreshold(const Vector<unsigned int>& h) const;
  // start + t width, t the isodata bin of the raster's histogram. SizeError
  // "The histogram is empty." for an empty raster or a bin count of 0.
  T computeThreshold(const PixelMatrix<T>& m) const;
  T computeThreshold(const VoxelMatrix<T>& v) const;

  // Sets the threshold, then binarises; on an error nothing changes.
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

 private:
  // start + t width in the arithmetic of the class comment.
  T thresholdOfBin(unsigned int t) const;
  // The threshold of a raster's histogram; `where` names the caller.
  template <class Raster>
  T thresholdOf(const Raster& raster, const char* where) const;

  T start_;
  T width_;
  unsigned int count_ = 256;
};
