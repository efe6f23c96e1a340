// IteratedFilter: how many times a filter runs in a row.
#pragma once

// A parameter holder that a repeatable filter derives from beside its
// raster bases. The count is read at the start of each apply: the filter
// runs its pass that many times in a row, each pass on the previous pass's
// result, so a count of 0 or less leaves the raster unchanged. Stored
// without check.
class IteratedFilter {
 public:
  // One iteration.
  IteratedFilter();
  virtual ~IteratedFilter();

  void setNumIterations(int n) { iterations_ = n; }
  int getNumIterations() const { return iterations_; }

 private:
  int iterations_ = 0;
};
