// The display attributes of model items and their set operations.
#include "stack/modelitemproperties.h"

#include "stack/optionalattributes.h"

namespace {

// toString and toVertexSymbol read this one table, so each of the five texts maps to its symbol
// and back; its order follows the enumerator values 0 to 4.
const char* const kVertexSymbolTexts[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};

}  // namespace

ModelItemProperties::ModelItemProperties() = default;

// Every getter hands definedValue its own signature and the attribute's label, which appear in the
// error for an undefined attribute.
const Vector<int>& ModelItemProperties::getColor() const {
  return detail::definedValue(color_, "const Vector<int>& ModelItemProperties::getColor() const",
                              "Color");
}

float ModelItemProperties::getLineWidth() const {
  return detail::definedValue(lineWidth_, "float ModelItemProperties::getLineWidth() const",
                              "Line width");
}

float ModelItemProperties::getPointSize() const {
  return detail::definedValue(pointSize_, "float ModelItemProperties::getPointSize() const",
                              "Point size");
}

VertexSymbol ModelItemProperties::getVertexSymbol() const {
  return detail::definedValue(
      vertexSymbol_, "VertexSymbol ModelItemProperties::getVertexSymbol() const", "Vertex symbol");
}

bool ModelItemProperties::getVertexSymbolFilling() const {
  return detail::definedValue(vertexSymbolFilling_,
                              "bool ModelItemProperties::getVertexSymbolFilling() const",
                              "Vertex symbol filling");
}

bool ModelItemProperties::getRenderingVisibility() const {
  return detail::definedValue(renderingVisibility_,
                              "bool ModelItemProperties::getRenderingVisibility() const",
                              "Rendering visibility");
}

// Assigning a fresh default-constructed set empties all six optionals in one step.
void ModelItemProperties::clear() { *this = ModelItemProperties(); }

void ModelItemProperties::setDefaults() {
  color_ = Vector<int>{255, 0, 0};
  lineWidth_ = 1.0f;
  pointSize_ = 1.0f;
  vertexSymbol_ = VertexSymbol::Sphere;
  vertexSymbolFilling_ = true;
  renderingVisibility_ = true;
}

// attributes() lists the six members; update, ==, intersection, - and + each apply one helper over
// that tuple, so an attribute must be in the tuple to take part in them.
void ModelItemProperties::update(const ModelItemProperties& p) {
  detail::updateAttributes(*this, p, attributes());
}

bool ModelItemProperties::operator==(const ModelItemProperties& p) const {
  return detail::equalAttributes(*this, p, attributes());
}

// Defined through == so the two operators cannot disagree.
bool ModelItemProperties::operator!=(const ModelItemProperties& p) const { return !(*this == p); }

ModelItemProperties ModelItemProperties::intersection(const ModelItemProperties& p) const {
  return detail::commonAttributes(*this, p, attributes());
}

ModelItemProperties ModelItemProperties::operator-(const ModelItemProperties& p) const {
  return detail::changedAttributes(*this, p, attributes());
}

// For example, an item set defining only colour (0, 255, 0), plus a model set after setDefaults(),
// gives that green with line width 1, point size 1, Sphere, filled and visible.
ModelItemProperties ModelItemProperties::operator+(const ModelItemProperties& p) const {
  return detail::completedAttributes(*this, p, attributes());
}

std::string ModelItemProperties::toString(VertexSymbol symbol) {
  return detail::textOf(symbol, kVertexSymbolTexts);
}

VertexSymbol ModelItemProperties::toVertexSymbol(const std::string& text) {
  return detail::enumerationOf(text, kVertexSymbolTexts, VertexSymbol::Unknown);
}
