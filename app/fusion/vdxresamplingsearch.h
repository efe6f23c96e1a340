// VDXResamplingSearch: the resampling values of a surface structure over
// its instances (the contour stacks of one model in several stacks): the
// error of given values, and the smallest width that meets a target error.
#pragma once

#include <memory>
#include <vector>

#include "geometry/curvestack.h"

// The instances are the search's own, each a contour stack without empty
// levels (VDXFusionStackSnapshot::reconstruct). Widths and heights stay
// within the structure table's range, 3 to 1000 and 2 to 1000 (the height
// at least 2). Errors are distances in stack units. The instances are
// evaluated on the worker threads, each on its own; results do not depend
// on the thread count.
class VDXResamplingSearch {
 public:
  static constexpr int kMinWidth = 3;
  static constexpr int kMaxWidth = 1000;
  static constexpr int kMinHeight = 2;
  static constexpr int kMaxHeight = 1000;

  // The error and height of one width.
  struct Evaluation {
    int height;
    float error;
  };
  // A search's outcome; `reached` is false when even the largest width
  // misses the target (the values are then those of the largest width).
  struct Result {
    int height;
    int width;
    float error;
    bool reached;
  };

  explicit VDXResamplingSearch(std::vector<std::unique_ptr<CurveStack<float>>> instances);
  ~VDXResamplingSearch();

  int numInstances() const { return static_cast<int>(instances_.size()); }

  // The largest resampling error (CurveStack::resamplingError) over the
  // instances resampled to height levels of width vertices; 0 without
  // instance.
  float errorOf(int height, int width) const;

  // E(n): each instance gets the height that spaces its levels about as far
  // apart as the first two vertices of its first contour resampled to n
  // (floor(z / d + 0.5), z its extent along the stacking axis, computed in
  // double and kept within 2 to 1000; 2 when d is not positive or the
  // quotient not finite), and is resampled to that height and width n. The
  // error is the largest over the instances (0 without one), the height
  // that of the first instance to reach it (2 without one).
  Evaluation evaluate(int width) const;

  // The smallest width whose error does not exceed the target: from the
  // widest contour of the instances (3 to 1000), doubling while the error
  // is above the target (at most to 1000), then bisecting; of the last two
  // widths the one of smaller error (the smaller width on a tie). A width
  // whose error equals the target ends the search at once.
  Result search(float target) const;

 private:
  std::vector<std::unique_ptr<CurveStack<float>>> instances_;
};
