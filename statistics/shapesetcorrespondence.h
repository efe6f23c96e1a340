// ShapeSetCorrespondence<T>: the record of one pairing of two shape sets of
// a fusion, by their indexes, with room for a vertex mapping and weights.
#pragma once

#include <vector>

#include "numex/numexvector.h"

// A plain value: copies are deep. The fusion engine writes only the two
// indexes; the mapping (per shape, one locator per vertex) and the weights
// (per shape, one per vertex) are kept for callers that fill them. Exists
// for float, double and long double.
template <class T>
class ShapeSetCorrespondence {
 public:
  using Mapping = std::vector<std::vector<Vector<unsigned int>>>;

  // Sets 0 and 0, empty mapping and weights.
  ShapeSetCorrespondence();

  void setFirstShapeSet(unsigned int index) { first_ = index; }
  unsigned int getFirstShapeSet() const { return first_; }
  void setSecondShapeSet(unsigned int index) { second_ = index; }
  unsigned int getSecondShapeSet() const { return second_; }
  void setMapping(const Mapping& mapping) { mapping_ = mapping; }
  const Mapping& getMapping() const { return mapping_; }
  void setWeights(const std::vector<Vector<T>>& weights) { weights_ = weights; }
  const std::vector<Vector<T>>& getWeights() const { return weights_; }

 private:
  unsigned int first_;
  unsigned int second_;
  Mapping mapping_;
  std::vector<Vector<T>> weights_;
};
