// The painter of one model in the rendering window.
#include "app/render/vdxrenderingpaintergl.h"

#include <algorithm>

#include "app/render/vdxmodelitempaintergl.h"
#include "app/render/vdxmodelpaintergl.h"
#include "foundation/valueerror.h"
#include "stack/model.h"
#include "stack/modelitem.h"

// A new painter has no model: setModel must come first, since every other call reads the model.
VDXRenderingPainterGL::VDXRenderingPainterGL() : model_(nullptr) {}

VDXRenderingPainterGL::~VDXRenderingPainterGL() = default;

// Unknown, and any value outside the four cases, falls out of the switch to the error, so
// itemMode, modelMode, glDraw, boundingBox and the item handlers can throw as well.
DisplayModeGL VDXRenderingPainterGL::displayMode() const {
  switch (model_->getProperties().getRenderingMode()) {
    case RenderingMode::Dot:
      return DisplayModeGL::Symbol;
    case RenderingMode::Curve:
      return DisplayModeGL::Curve;
    case RenderingMode::Wireframe:
      return DisplayModeGL::Mesh;
    case RenderingMode::Surface:
      return DisplayModeGL::Surface;
    case RenderingMode::Unknown:
      break;
  }
  throwError<ValueError>("DisplayModeGL VDXRenderingPainterGL::displayMode() const",
                         "Unexpected model rendering mode");
}

// Point geometry wins over the rendering mode: a Polypoint model set to Surface is still drawn
// item by item, so itemMode and modelMode can both be true at once.
bool VDXRenderingPainterGL::itemMode() const {
  const DisplayModeGL mode = displayMode();
  return model_->getProperties().getGeometry() == MPrimitive::Polypoint ||
         mode == DisplayModeGL::Symbol || mode == DisplayModeGL::Curve;
}

bool VDXRenderingPainterGL::modelMode() const {
  const DisplayModeGL mode = displayMode();
  return mode == DisplayModeGL::Mesh || mode == DisplayModeGL::Surface;
}

bool VDXRenderingPainterGL::hasItems() const { return model_->getNumItems() > 0; }

// Dropping the old painters first leaves none that refer to a previous model; in model mode a
// model without items gets no painter at all.
void VDXRenderingPainterGL::setModel(const Model& model) {
  clear();
  model_ = &model;
  if (itemMode()) {
    for (int i = 0; i < model.getNumItems(); ++i) initItemPainter(*model.getItem(i));
  } else if (hasItems()) {
    initModelPainter();
  }
}

void VDXRenderingPainterGL::addItem(const ModelItem& item) {
  if (itemMode()) {
    initItemPainter(item);
    return;
  }
  clear();
  initModelPainter();
}

// Painters are matched by address, so every painter built for this item goes; in model mode the
// shape is rebuilt from the items left, or dropped when none is left.
void VDXRenderingPainterGL::removeItem(const ModelItem& item) {
  if (itemMode()) {
    removeItemPainters(item);
    return;
  }
  clear();
  if (hasItems()) initModelPainter();
}

// In item mode the item's painter is rebuilt and appended, so it moves to the end of the list and
// is drawn after the others.
void VDXRenderingPainterGL::processItemVertexChange(const ModelItem& item) {
  if (itemMode()) {
    removeItemPainters(item);
    initItemPainter(item);
    return;
  }
  clear();
  initModelPainter();
}

void VDXRenderingPainterGL::processItemAttributeChange(const ModelItem& item) {
  if (itemMode()) processItemVertexChange(item);
}

// A full rebuild, because a new rendering mode or geometry can move the model between item mode
// and model mode.
void VDXRenderingPainterGL::processModelAttributeChange() { setModel(*model_); }

void VDXRenderingPainterGL::glDraw() const {
  if (itemMode()) {
    for (const auto& painter : itemPainters_) painter->glDraw();
  } else if (modelPainter_ != nullptr) {
    modelPainter_->glDraw();
  }
}

bool VDXRenderingPainterGL::isOpaque() const {
  return modelPainter_ == nullptr || modelPainter_->isOpaque();
}

// For a Polypoint model in Surface mode modelMode holds but no model painter is ever built, so the
// item boxes are used.
BoundingBox<float> VDXRenderingPainterGL::boundingBox() const {
  if (modelMode() && modelPainter_ != nullptr) return modelPainter_->getShape().boundingBox();
  BoundingBox<float> box;
  // An item without vertices has the box of the origin: it would pull the
  // frame there.
  for (const auto& painter : itemPainters_)
    if (painter->getShape().getNumVertices() > 0)
      box = box.merge(painter->getShape().boundingBox());
  return box;
}

// When the new painter has nothing to draw, modelPainter_ keeps its value; every caller clears
// first, so it stays null.
void VDXRenderingPainterGL::initModelPainter() {
  auto painter = std::make_unique<VDXModelPainterGL>();
  painter->setModel(*model_);
  // A model whose items are all empty has nothing to draw.
  if (painter->hasPainter()) modelPainter_ = std::move(painter);
}

void VDXRenderingPainterGL::initItemPainter(const ModelItem& item) {
  auto painter = std::make_unique<VDXModelItemPainterGL>();
  painter->setItem(item);
  itemPainters_.push_back(std::move(painter));
}

// Erase-remove keeps the other item painters in their order.
void VDXRenderingPainterGL::removeItemPainters(const ModelItem& item) {
  itemPainters_.erase(std::remove_if(itemPainters_.begin(), itemPainters_.end(),
                                     [&item](const auto& p) { return p->getItem() == &item; }),
                      itemPainters_.end());
}

void VDXRenderingPainterGL::clear() {
  modelPainter_.reset();
  itemPainters_.clear();
}
