// VDXReferenceContours: the closed contours of a reference model on one
// section, asked which points they enclose.
#pragma once

#include <vector>

#include "geometry/boundingbox.h"
#include "geometry/curve.h"

class Model;
class StackSlice;

// Built once per section and asked for every point of the items filtered
// there. Points are pixel positions (column, row) of the section image.
// The contours share the vertex storage of the reference items, which must
// not change while this object lives.
class VDXReferenceContours {
 public:
  // The items of `reference` on the section, in the section's item order,
  // each as a closed contour.
  VDXReferenceContours(const StackSlice& slice, const Model& reference);

  bool empty() const { return contours_.empty(); }
  // Whether some contour contains p (Curve<int>::contains on the plane
  // (0, 1), edges by its half-open rule). A point outside a contour's
  // bounding box is never inside it, so the box is tried first: the answer
  // is that of the plain test, at O(1) per contour whose box misses p and
  // O(vertices) per contour whose box holds it.
  bool enclose(const Vector<int>& p) const;

 private:
  struct Contour {
    BoundingBox<int> box;
    Curve<int> curve;
  };
  std::vector<Contour> contours_;
};
