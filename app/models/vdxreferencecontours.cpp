// The reference contours of one section.
#include "app/models/vdxreferencecontours.h"

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// Items of other models are skipped, so the contours keep the reference items' relative order in
// the section.
VDXReferenceContours::VDXReferenceContours(const StackSlice& slice, const Model& reference) {
  for (int k = 0; k < slice.getNumItems(); ++k) {
    const ModelItem& item = *slice.getItem(k);
    if (item.getModel() != &reference) continue;
    // The bounding box is computed once here, so that enclose can reject a point by the box before
    // the costly curve test.
    contours_.push_back({item.getVertices().boundingBox(), Curve<int>(item.getVertices(), false)});
  }
}

bool VDXReferenceContours::enclose(const Vector<int>& p) const {
  for (const Contour& c : contours_)
    if (c.box.contains(p) && c.curve.contains(p, 0, 1)) return true;
  return false;
}
