// The summary of the vertex selections on one section.
#include "stack/stacksliceselectioninfo.h"

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

StackSliceSelectionInfo::StackSliceSelectionInfo()
    : slice_(nullptr), selected_(0), partial_(0), geometry_(MPrimitive::Unknown) {}

void StackSliceSelectionInfo::setSlice(const StackSlice& s) {
  // Setting the same section again returns without recounting.
  if (&s == slice_) return;
  slice_ = &s;
  update();
}

void StackSliceSelectionInfo::update() {
  selected_ = 0;
  partial_ = 0;
  geometry_ = MPrimitive::Unknown;
  if (slice_ == nullptr) return;
  for (int i = 0; i < slice_->getNumItems(); ++i) {
    const ModelItem& item = *slice_->getItem(i);
    // Items with nothing selected change neither count nor geometry.
    if (item.getSelection().isEmpty()) continue;
    const MPrimitive geometry = item.getModel()->getProperties().getGeometry();
    if (!item.getSelection().isComplete()) ++partial_;
    // The first selected item sets the geometry; any later mismatch sets Unknown, which then
    // stays.
    if (++selected_ == 1) {
      geometry_ = geometry;
    } else if (geometry != geometry_) {
      geometry_ = MPrimitive::Unknown;
    }
  }
}
