// The model-wide attributes and their set operations.
#include "stack/modelproperties.h"

#include "stack/optionalattributes.h"

namespace {

// Each enumeration's printer and parser read the same table, so each listed text parses back to
// the value that prints it.
const char* const kPrimitiveTexts[] = {"Polygon", "Polyline", "Polypoint"};
const char* const kRenderingModeTexts[] = {"Dot", "Curve", "Wireframe", "Surface"};

}  // namespace

ModelProperties::ModelProperties() = default;

// Like every getter here, it returns the stored value or, when undefined, has definedValue report
// the attribute by the label and signature passed.
MPrimitive ModelProperties::getGeometry() const {
  return detail::definedValue(geometry_, "MPrimitive ModelProperties::getGeometry() const",
                              "Geometry");
}

RenderingMode ModelProperties::getRenderingMode() const {
  return detail::definedValue(
      renderingMode_, "RenderingMode ModelProperties::getRenderingMode() const", "Rendering mode");
}

float ModelProperties::getSurfaceOpacity() const {
  return detail::definedValue(surfaceOpacity_, "float ModelProperties::getSurfaceOpacity() const",
                              "Surface opacity");
}

float ModelProperties::getSurfaceShininess() const {
  return detail::definedValue(
      surfaceShininess_, "float ModelProperties::getSurfaceShininess() const", "Surface shininess");
}

unsigned int ModelProperties::getQuadMeshWidth() const {
  return detail::definedValue(
      quadMeshWidth_, "unsigned int ModelProperties::getQuadMeshWidth() const", "Quad mesh width");
}

unsigned int ModelProperties::getQuadMeshHeight() const {
  return detail::definedValue(quadMeshHeight_,
                              "unsigned int ModelProperties::getQuadMeshHeight() const",
                              "Quad mesh height");
}

bool ModelProperties::getEconomicRendering() const {
  return detail::definedValue(economicRendering_,
                              "bool ModelProperties::getEconomicRendering() const",
                              "Economic rendering");
}

bool ModelProperties::getBeginCapFlag() const {
  return detail::definedValue(beginCapFlag_, "bool ModelProperties::getBeginCapFlag() const",
                              "Begin cap flag");
}

bool ModelProperties::getEndCapFlag() const {
  return detail::definedValue(endCapFlag_, "bool ModelProperties::getEndCapFlag() const",
                              "End cap flag");
}

// Assigning a default-constructed set leaves every attribute undefined at once.
void ModelProperties::clear() { *this = ModelProperties(); }

// Gives a value to each of the nine attributes that have getters, so every one of those getters
// succeeds afterwards.
void ModelProperties::setDefaults() {
  geometry_ = MPrimitive::Polygon;
  renderingMode_ = RenderingMode::Surface;
  surfaceOpacity_ = 255.0f;
  surfaceShininess_ = 32.0f;
  quadMeshWidth_ = 100;
  quadMeshHeight_ = 100;
  economicRendering_ = false;
  beginCapFlag_ = false;
  endCapFlag_ = false;
}

// Copies each attribute that p defines and leaves the others as they are.
void ModelProperties::update(const ModelProperties& p) {
  detail::updateAttributes(*this, p, attributes());
}

// The result keeps only the attributes both sets define with equal values; for example, two
// default sets that differ only in opacity give a set without opacity.
ModelProperties ModelProperties::intersection(const ModelProperties& p) const {
  return detail::commonAttributes(*this, p, attributes());
}

std::string ModelProperties::toString(MPrimitive geometry) {
  return detail::textOf(geometry, kPrimitiveTexts);
}

// An exact match in the table gives its enumerator; any other text, case variants included, gives
// MPrimitive::Unknown.
MPrimitive ModelProperties::toPrimitive(const std::string& text) {
  return detail::enumerationOf(text, kPrimitiveTexts, MPrimitive::Unknown);
}

std::string ModelProperties::toString(RenderingMode mode) {
  return detail::textOf(mode, kRenderingModeTexts);
}

// The same holds for rendering modes: "surface" in lower case is not a match and gives
// RenderingMode::Unknown.
RenderingMode ModelProperties::toRenderingMode(const std::string& text) {
  return detail::enumerationOf(text, kRenderingModeTexts, RenderingMode::Unknown);
}
