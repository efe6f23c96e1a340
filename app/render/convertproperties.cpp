// Model and item properties as painter attributes.
#include "app/render/convertproperties.h"

#include <optional>
#include <type_traits>

#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"

namespace {

// The value where the item or else the defaults define it; false where
// neither does.
template <class V>
bool pick(const ModelItemProperties& item, const ModelItemProperties& defaults,
          bool (ModelItemProperties::*defines)() const, V (ModelItemProperties::*get)() const,
          std::remove_cv_t<std::remove_reference_t<V>>& value) {
  // The item takes precedence even when the defaults also define the property: if both define a
  // colour, the item's colour is returned.
  const ModelItemProperties* const source =
      (item.*defines)() ? &item : (defaults.*defines)() ? &defaults : nullptr;
  // The value is left untouched here, and the caller then skips the setter, so the attribute keeps
  // whatever the default-constructed set holds.
  if (source == nullptr) return false;
  value = (source->*get)();
  return true;
}

// Every enumerator has a case; std::nullopt is returned only for a value outside the enumeration,
// and the caller then leaves the default Dot symbol in place.
std::optional<VertexSymbolGL> symbolGL(VertexSymbol symbol) {
  switch (symbol) {
    case VertexSymbol::Cube:
      return VertexSymbolGL::Cube;
    case VertexSymbol::Dot:
      return VertexSymbolGL::Dot;
    case VertexSymbol::Diamond:
      return VertexSymbolGL::Diamond;
    case VertexSymbol::Sphere:
      return VertexSymbolGL::Sphere;
    case VertexSymbol::Tetrahedron:
      return VertexSymbolGL::Tetrahedron;
    // Unknown is mapped to None explicitly, so an unknown symbol replaces the default Dot rather
    // than keeping it.
    case VertexSymbol::Unknown:
      return VertexSymbolGL::None;
  }
  return std::nullopt;
}

}  // namespace

ShapePainterAttributesGL convertProperties(const ModelItemProperties& item,
                                           const ModelItemProperties& defaults) {
  using P = ModelItemProperties;
  // Starts from the constructor's set: display mode None, transparency 255, line width 1, symbol
  // Dot, symbol size 10, shininess 32 and visible; colour, smoothing and the cap flags stay unset.
  ShapePainterAttributesGL attributes;
  Vector<int> color;
  if (pick(item, defaults, &P::definesColor, &P::getColor, color)) attributes.setColor(color);
  // The initial values of these locals are never read, because each setter runs only when pick
  // returns true.
  bool visible = true;
  if (pick(item, defaults, &P::definesRenderingVisibility, &P::getRenderingVisibility, visible))
    attributes.setVisibility(visible);
  VertexSymbol symbol = VertexSymbol::Dot;
  if (pick(item, defaults, &P::definesVertexSymbol, &P::getVertexSymbol, symbol))
    if (const std::optional<VertexSymbolGL> gl = symbolGL(symbol)) attributes.setVertexSymbol(*gl);
  float size = 0;
  if (pick(item, defaults, &P::definesPointSize, &P::getPointSize, size))
    attributes.setSymbolSize(size);
  float width = 0;
  if (pick(item, defaults, &P::definesLineWidth, &P::getLineWidth, width))
    attributes.setLineWidth(width);
  return attributes;
}

ShapePainterAttributesGL convertProperties(const ModelProperties& model,
                                           const ModelItemProperties& item,
                                           const ModelItemProperties& defaults) {
  // Model-level attributes are applied after the item's, so they add to the per-item set; the
  // model's surface opacity becomes the transparency.
  ShapePainterAttributesGL attributes = convertProperties(item, defaults);
  if (model.definesSurfaceOpacity()) attributes.setTransparency(model.getSurfaceOpacity());
  if (model.definesSurfaceShininess()) attributes.setShininess(model.getSurfaceShininess());
  // Cap flags are copied only where the model has them, so they can remain unset, and painters
  // must test hasBeginCapFlag and hasEndCapFlag before reading them.
  if (model.hasBeginCapFlag()) attributes.setBeginCapFlag(model.getBeginCapFlag());
  if (model.hasEndCapFlag()) attributes.setEndCapFlag(model.getEndCapFlag());
  return attributes;
}
