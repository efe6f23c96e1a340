// Models: attributes, active-contour settings and containment of another
// model.
#include "stack/model.h"

#include "stack/modelitem.h"
#include "stack/stackslice.h"

Model::Model() : name_("<model>") {
  // Only these attributes get values. Any attribute not set here, such as the caps, stays
  // undefined.
  properties_.setGeometry(MPrimitive::Polygon);
  properties_.setRenderingMode(RenderingMode::Surface);
  properties_.setSurfaceOpacity(255.0f);
  properties_.setSurfaceShininess(32.0f);
  properties_.setQuadMeshWidth(100);
  properties_.setQuadMeshHeight(100);
  properties_.setEconomicRendering(false);
  // setDefaults runs first, so the point size of 3 set after it overrides the default.
  itemProperties_.setDefaults();
  itemProperties_.setPointSize(3.0f);
}

Model::~Model() = default;

void Model::setSnakeConfig(const SnakeConfig& c) {
  // Copying through the base keeps exactly the seven fields.
  if (snakeConfig_) {
    *snakeConfig_ = c;
  } else {
    // The first call copy-constructs a plain SnakeConfig from c. Later calls assign into it, so
    // the part of a derived class is dropped either way.
    snakeConfig_ = std::make_unique<SnakeConfig>(c);
  }
}

bool Model::partiallyContains(const Model& other) const {
  // Only a Polygon model has closed contours that could contain anything.
  if (properties_.getGeometry() != MPrimitive::Polygon) return false;
  for (int j = 0; j < other.getNumItems(); ++j) {
    const ModelItem& item = *other.getItem(j);
    const StackSlice* slice = item.getSlice();
    // An item without a section cannot share one with this model's contours.
    if (slice == nullptr) continue;
    // Each contour of this model on the item's section is tested, and the first one that contains
    // a vertex ends the search.
    for (const ModelItem* contour : slice->intersection(*this))
      if (contour->partiallyContains(item)) return true;
  }
  return false;
}
