// The optional drawing attributes of shape painters.
#include "app/render/shapepainterattributesgl.h"

#include <string>

#include "foundation/programerror.h"

namespace {

template <class V>
const V& required(const std::optional<V>& value, const char* where, const char* attribute) {
  if (!value) throwError<ProgramError>(where, std::string(attribute) + ": undefined attribute");
  return *value;
}

// The value where both sets hold an equal one, else unset.
template <class V>
std::optional<V> common(const std::optional<V>& a, const std::optional<V>& b) {
  return a && b && *a == *b ? a : std::nullopt;
}

// Colours of one length with equal components (Vector<int>::operator==
// would refuse vectors of different lengths).
std::optional<Vector<int>> commonColor(const std::optional<Vector<int>>& a,
                                       const std::optional<Vector<int>>& b) {
  if (!a || !b || a->getSize() != b->getSize()) return std::nullopt;
  for (int k = 0; k < a->getSize(); ++k)
    if ((*a)[k] != (*b)[k]) return std::nullopt;
  return a;
}

template <class V>
void take(std::optional<V>& target, const std::optional<V>& source) {
  if (source) target = source;
}

}  // namespace

ShapePainterAttributesGL::ShapePainterAttributesGL() {
  setDisplayMode(DisplayModeGL::None);
  setTransparency(255.0f);
  setLineWidth(1.0f);
  setVertexSymbol(VertexSymbolGL::Dot);
  setSymbolSize(10.0f);
  setShininess(32.0f);
  setVisibility(true);
}

ShapePainterAttributesGL::ShapePainterAttributesGL(const ShapePainterAttributesGL& other) {
  update(other);
}

ShapePainterAttributesGL& ShapePainterAttributesGL::operator=(
    const ShapePainterAttributesGL& other) {
  if (this == &other) return *this;
  clear();
  update(other);
  return *this;
}

ShapePainterAttributesGL::~ShapePainterAttributesGL() = default;

void ShapePainterAttributesGL::clear() {
  color_.reset();
  displayMode_.reset();
  lineWidth_.reset();
  transparency_.reset();
  shininess_.reset();
  smoothing_.reset();
  symbolSize_.reset();
  vertexSymbol_.reset();
  visibility_.reset();
  beginCapFlag_.reset();
  endCapFlag_.reset();
}

void ShapePainterAttributesGL::update(const ShapePainterAttributesGL& other) {
  take(color_, other.color_);
  take(displayMode_, other.displayMode_);
  take(lineWidth_, other.lineWidth_);
  take(transparency_, other.transparency_);
  take(shininess_, other.shininess_);
  take(smoothing_, other.smoothing_);
  take(symbolSize_, other.symbolSize_);
  take(vertexSymbol_, other.vertexSymbol_);
  take(visibility_, other.visibility_);
  take(beginCapFlag_, other.beginCapFlag_);
  take(endCapFlag_, other.endCapFlag_);
}

ShapePainterAttributesGL ShapePainterAttributesGL::intersection(
    const ShapePainterAttributesGL& other) const {
  ShapePainterAttributesGL result;
  result.clear();
  result.color_ = commonColor(color_, other.color_);
  result.displayMode_ = common(displayMode_, other.displayMode_);
  result.lineWidth_ = common(lineWidth_, other.lineWidth_);
  result.transparency_ = common(transparency_, other.transparency_);
  result.shininess_ = common(shininess_, other.shininess_);
  result.smoothing_ = common(smoothing_, other.smoothing_);
  result.symbolSize_ = common(symbolSize_, other.symbolSize_);
  result.vertexSymbol_ = common(vertexSymbol_, other.vertexSymbol_);
  result.visibility_ = common(visibility_, other.visibility_);
  result.beginCapFlag_ = common(beginCapFlag_, other.beginCapFlag_);
  result.endCapFlag_ = common(endCapFlag_, other.endCapFlag_);
  return result;
}

const Vector<int>& ShapePainterAttributesGL::getColor() const {
  return required(color_, "const Vector<int>& ShapePainterAttributesGL::getColor() const",
                  "Color");
}

DisplayModeGL ShapePainterAttributesGL::getDisplayMode() const {
  return required(displayMode_, "DisplayModeGL ShapePainterAttributesGL::getDisplayMode() const",
                  "Display mode");
}

float ShapePainterAttributesGL::getLineWidth() const {
  return required(lineWidth_, "float ShapePainterAttributesGL::getLineWidth() const",
                  "Line width");
}

float ShapePainterAttributesGL::getTransparency() const {
  return required(transparency_, "float ShapePainterAttributesGL::getTransparency() const",
                  "Transparency");
}

float ShapePainterAttributesGL::getShininess() const {
  return required(shininess_, "float ShapePainterAttributesGL::getShininess() const",
                  "Shininess");
}

int ShapePainterAttributesGL::getSmoothing() const {
  return required(smoothing_, "int ShapePainterAttributesGL::getSmoothing() const", "Smoothing");
}

float ShapePainterAttributesGL::getSymbolSize() const {
  return required(symbolSize_, "float ShapePainterAttributesGL::getSymbolSize() const",
                  "Symbol size");
}

VertexSymbolGL ShapePainterAttributesGL::getVertexSymbol() const {
  return required(vertexSymbol_,
                  "VertexSymbolGL ShapePainterAttributesGL::getVertexSymbol() const",
                  "Vertex symbol");
}

bool ShapePainterAttributesGL::getVisibility() const {
  return required(visibility_, "bool ShapePainterAttributesGL::getVisibility() const",
                  "Visibility");
}

bool ShapePainterAttributesGL::getBeginCapFlag() const {
  return required(beginCapFlag_, "bool ShapePainterAttributesGL::getBeginCapFlag() const",
                  "Begin cap flag");
}

bool ShapePainterAttributesGL::getEndCapFlag() const {
  return required(endCapFlag_, "bool ShapePainterAttributesGL::getEndCapFlag() const",
                  "End cap flag");
}
