// The optional drawing attributes of shape painters.
#include "app/render/shapepainterattributesgl.h"

#include <string>

#include "foundation/programerror.h"

namespace {

template <class V>
const V& requiredAttribute(const std::optional<V>& value, const char* where, const char* attribute) {
  // Throws ProgramError with a message such as "Color: undefined attribute"; callers must know the
  // attribute is set before reading it.
  if (!value) throwError<ProgramError>(where, std::string(attribute) + ": undefined attribute");
  return *value;
}

// The value where both sets hold an equal one, else unset.
template <class V>
std::optional<V> commonValue(const std::optional<V>& a, const std::optional<V>& b) {
  // Returns a only when both values are set and equal; if either is unset the result is unset.
  return a && b && *a == *b ? a : std::nullopt;
}

// Colours of one length with equal components (Vector<int>::operator==
// would refuse vectors of different lengths).
std::optional<Vector<int>> commonColor(const std::optional<Vector<int>>& a,
                                       const std::optional<Vector<int>>& b) {
  // Colours of different lengths count as different, and give an unset result instead of a refused
  // comparison.
  if (!a || !b || a->getSize() != b->getSize()) return std::nullopt;
  for (int k = 0; k < a->getSize(); ++k)
    if ((*a)[k] != (*b)[k]) return std::nullopt;
  return a;
}

template <class V>
void takeWhenSet(std::optional<V>& target, const std::optional<V>& source) {
  // An unset source never clears the target, so update overlays only the attributes that the other
  // set defines.
  if (source) target = source;
}

}  // namespace

// Colour, smoothing and both cap flags are left unset here, so their getters throw until something
// sets them.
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
  // The copy is built only from the attributes that other has set, through update, rather than
  // from the default set.
  update(other);
}

ShapePainterAttributesGL& ShapePainterAttributesGL::operator=(
    const ShapePainterAttributesGL& other) {
  // Without this guard, clear would also empty other, and the update would then copy nothing.
  if (this == &other) return *this;
  // Clearing first makes attributes unset in other unset here too; update alone would keep this
  // object's old values.
  clear();
  update(other);
  return *this;
}

ShapePainterAttributesGL::~ShapePainterAttributesGL() = default;

// Resets all eleven attributes; a new attribute must be added here, in update and in intersection.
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

// Example: if this holds line width 1 and other holds line width 3 but no colour, the result has
// line width 3 and keeps this object's colour.
void ShapePainterAttributesGL::update(const ShapePainterAttributesGL& other) {
  takeWhenSet(color_, other.color_);
  takeWhenSet(displayMode_, other.displayMode_);
  takeWhenSet(lineWidth_, other.lineWidth_);
  takeWhenSet(transparency_, other.transparency_);
  takeWhenSet(shininess_, other.shininess_);
  takeWhenSet(smoothing_, other.smoothing_);
  takeWhenSet(symbolSize_, other.symbolSize_);
  takeWhenSet(vertexSymbol_, other.vertexSymbol_);
  takeWhenSet(visibility_, other.visibility_);
  takeWhenSet(beginCapFlag_, other.beginCapFlag_);
  takeWhenSet(endCapFlag_, other.endCapFlag_);
}

ShapePainterAttributesGL ShapePainterAttributesGL::intersection(
    const ShapePainterAttributesGL& other) const {
  ShapePainterAttributesGL result;
  // Cleared after construction so attributes that differ become unset instead of taking the
  // constructor's defaults; line widths 1 and 2, for example, give no line width.
  result.clear();
  // The colour goes through commonColor, because Vector<int>'s equality refuses operands of
  // different lengths.
  result.color_ = commonColor(color_, other.color_);
  result.displayMode_ = commonValue(displayMode_, other.displayMode_);
  result.lineWidth_ = commonValue(lineWidth_, other.lineWidth_);
  result.transparency_ = commonValue(transparency_, other.transparency_);
  result.shininess_ = commonValue(shininess_, other.shininess_);
  result.smoothing_ = commonValue(smoothing_, other.smoothing_);
  result.symbolSize_ = commonValue(symbolSize_, other.symbolSize_);
  result.vertexSymbol_ = commonValue(vertexSymbol_, other.vertexSymbol_);
  result.visibility_ = commonValue(visibility_, other.visibility_);
  result.beginCapFlag_ = commonValue(beginCapFlag_, other.beginCapFlag_);
  result.endCapFlag_ = commonValue(endCapFlag_, other.endCapFlag_);
  return result;
}

// Each getter below throws ProgramError if its attribute is unset, and returns the stored value
// otherwise.
const Vector<int>& ShapePainterAttributesGL::getColor() const {
  return requiredAttribute(color_, "const Vector<int>& ShapePainterAttributesGL::getColor() const",
                  "Color");
}

DisplayModeGL ShapePainterAttributesGL::getDisplayMode() const {
  return requiredAttribute(displayMode_, "DisplayModeGL ShapePainterAttributesGL::getDisplayMode() const",
                  "Display mode");
}

float ShapePainterAttributesGL::getLineWidth() const {
  return requiredAttribute(lineWidth_, "float ShapePainterAttributesGL::getLineWidth() const",
                  "Line width");
}

float ShapePainterAttributesGL::getTransparency() const {
  return requiredAttribute(transparency_, "float ShapePainterAttributesGL::getTransparency() const",
                  "Transparency");
}

float ShapePainterAttributesGL::getShininess() const {
  return requiredAttribute(shininess_, "float ShapePainterAttributesGL::getShininess() const",
                  "Shininess");
}

int ShapePainterAttributesGL::getSmoothing() const {
  // Smoothing is not set by the default constructor, so this throws until something sets it.
  return requiredAttribute(smoothing_, "int ShapePainterAttributesGL::getSmoothing() const", "Smoothing");
}

float ShapePainterAttributesGL::getSymbolSize() const {
  return requiredAttribute(symbolSize_, "float ShapePainterAttributesGL::getSymbolSize() const",
                  "Symbol size");
}

VertexSymbolGL ShapePainterAttributesGL::getVertexSymbol() const {
  return requiredAttribute(vertexSymbol_,
                  "VertexSymbolGL ShapePainterAttributesGL::getVertexSymbol() const",
                  "Vertex symbol");
}

bool ShapePainterAttributesGL::getVisibility() const {
  return requiredAttribute(visibility_, "bool ShapePainterAttributesGL::getVisibility() const",
                  "Visibility");
}

// The cap flags are not set by the default constructor; QuadMeshPainterGL checks hasBeginCapFlag
// and hasEndCapFlag before calling these getters.
bool ShapePainterAttributesGL::getBeginCapFlag() const {
  return requiredAttribute(beginCapFlag_, "bool ShapePainterAttributesGL::getBeginCapFlag() const",
                  "Begin cap flag");
}

bool ShapePainterAttributesGL::getEndCapFlag() const {
  return requiredAttribute(endCapFlag_, "bool ShapePainterAttributesGL::getEndCapFlag() const",
                  "End cap flag");
}
