// StackSliceSelectionInfo: a summary of the vertex selections of all items
// on one section, from which the section editor enables its commands.
#pragma once

#include "stack/modelproperties.h"

class StackSlice;

// Counts the items with at least one selected vertex and those of them
// only partly selected, and finds the geometry they share (Unknown when
// none is selected or their models' geometries differ). A plain value; the
// section is neither owned nor watched.
class StackSliceSelectionInfo {
 public:
  // No section, counts 0, geometry Unknown.
  StackSliceSelectionInfo();

  // Makes s current and counts its items; the current section again
  // changes nothing (build a new summary to count afresh).
  void setSlice(const StackSlice& s);
  // Counts the current section's items again.
  void update();

  bool emptySelection() const { return selected_ == 0; }
  bool multipleSelection() const { return selected_ >= 2; }
  bool homogeneousSelection() const { return geometry_ != MPrimitive::Unknown; }
  bool partialSelection() const { return partial_ >= 1; }
  MPrimitive selectionGeometry() const { return geometry_; }

 private:
  const StackSlice* slice_;
  int selected_;
  int partial_;
  MPrimitive geometry_;
};
