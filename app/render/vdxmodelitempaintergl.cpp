// One model item drawn by itself.
#include "app/render/vdxmodelitempaintergl.h"

#include "app/core/vdxstack.h"
#include "app/render/convertproperties.h"
#include "app/render/curvepaintergl.h"
#include "stack/model.h"
#include "stack/modelitem.h"

VDXModelItemPainterGL::VDXModelItemPainterGL() : item_(nullptr) {}

VDXModelItemPainterGL::~VDXModelItemPainterGL() = default;

// Can be called again to rebuild from another item; the item is referred to, not owned.
void VDXModelItemPainterGL::setItem(const ModelItem& item) {
  item_ = &item;
  // The old painter goes before the shape it refers to.
  painter_.reset();
  shape_.reset();
  const Model& model = *item.getModel();
  const auto& stack = dynamic_cast<const VDXStack&>(*item.getSlice()->getStack());
  ShapePainterAttributesGL attributes =
      convertProperties(item.getProperties(), model.getItemProperties());
  const ModelProperties& properties = model.getProperties();
  std::unique_ptr<ShapePainterGL<float>> painter;
  if (properties.getGeometry() == MPrimitive::Polypoint) {
    painter = std::make_unique<VerticesPainterGL<float>>();
    // Point models are always drawn as symbols, whatever their rendering mode.
    attributes.setDisplayMode(DisplayModeGL::Symbol);
  } else {
    painter = std::make_unique<CurvePainterGL<float>>();
    attributes.setDisplayMode(properties.getRenderingMode() == RenderingMode::Dot
                                  ? DisplayModeGL::Symbol
                                  : DisplayModeGL::Curve);
  }
  // Example: a symbol size of 3 with a pixel width of 0.5 becomes 1.5; an unset size stays unset.
  if (attributes.useSymbolSize())
    attributes.setSymbolSize(attributes.getSymbolSize() *
                             stack.getDefaultPixelCalibration().getPixelWidth());
  painter->setAttributes(attributes);
  shape_ = stack.getReconstruction().apply(item);
  painter->setShape(*shape_);
  // The painter is kept only after setShape returns, so if building throws, painter_ stays empty
  // and glDraw does nothing.
  painter_ = std::move(painter);
}

void VDXModelItemPainterGL::glDraw() const {
  if (painter_ != nullptr) painter_->glDraw();
}
