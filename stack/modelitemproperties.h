// ModelItemProperties: the display attributes of model items (colour, line
// width, vertex symbol, its size and filling, 3-D visibility), each
// optional, with the set operations that combine an item's own attributes
// with its model's defaults.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "numex/numexvector.h"

// The mark drawn at each vertex. Unknown is the value of no text.
enum class VertexSymbol : int {
  Cube = 0,
  Dot = 1,
  Diamond = 2,
  Sphere = 3,
  Tetrahedron = 4,
  Unknown = 5
};

// Six optional attributes, each defined with a value or undefined:
//   colour                 Vector<int> (red, green, blue), 0 to 255 each
//   line width             float, pixels of the section image
//   point size             float, pixels of the section image
//   vertex symbol          VertexSymbol
//   vertex symbol filling  bool
//   rendering visibility   bool: shown in 3-D views
// A model holds one full set (its items' defaults) and every item a set of
// its own, normally empty: an item's effective attributes are
// `item + model` (operator+). Setters define their attribute, unchecked; a
// getter of an undefined attribute throws ProgramError "<Attribute>:
// undefined attribute" with the getter's signature as where. Colours are
// equal with the same number of equal components; floats compare exactly (a
// NaN equals nothing). A plain value: copies carry definedness.
class ModelItemProperties {
 public:
  // Everything undefined.
  ModelItemProperties();

  // The stored colour takes c's length and components.
  void setColor(const Vector<int>& c) { color_ = c; }
  const Vector<int>& getColor() const;
  bool definesColor() const { return color_.has_value(); }
  void setLineWidth(float width) { lineWidth_ = width; }
  float getLineWidth() const;
  bool definesLineWidth() const { return lineWidth_.has_value(); }
  void setPointSize(float size) { pointSize_ = size; }
  float getPointSize() const;
  bool definesPointSize() const { return pointSize_.has_value(); }
  void setVertexSymbol(VertexSymbol symbol) { vertexSymbol_ = symbol; }
  VertexSymbol getVertexSymbol() const;
  bool definesVertexSymbol() const { return vertexSymbol_.has_value(); }
  void setVertexSymbolFilling(bool filled) { vertexSymbolFilling_ = filled; }
  bool getVertexSymbolFilling() const;
  bool definesVertexSymbolFilling() const { return vertexSymbolFilling_.has_value(); }
  void setRenderingVisibility(bool visible) { renderingVisibility_ = visible; }
  bool getRenderingVisibility() const;
  bool definesRenderingVisibility() const { return renderingVisibility_.has_value(); }

  // Every attribute undefined.
  void clear();
  // Defines all six: (255, 0, 0), line width 1, point size 1, Sphere,
  // filled, visible.
  void setDefaults();
  // Takes every attribute that p defines; the others stay.
  void update(const ModelItemProperties& p);
  // Each attribute defined in both or in neither, with equal values.
  bool operator==(const ModelItemProperties& p) const;
  bool operator!=(const ModelItemProperties& p) const;
  // The attributes both define with equal values.
  ModelItemProperties intersection(const ModelItemProperties& p) const;
  // What this set changes relative to p: the attributes this set defines
  // and p leaves undefined or defines with another value.
  ModelItemProperties operator-(const ModelItemProperties& p) const;
  // This set completed by p: p's values where this set has none.
  ModelItemProperties operator+(const ModelItemProperties& p) const;

  // "Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"; "Unknown" for any
  // other value. The parser matches exactly and returns Unknown otherwise.
  static std::string toString(VertexSymbol symbol);
  static VertexSymbol toVertexSymbol(const std::string& text);

 private:
  static constexpr auto attributes() {
    return std::make_tuple(&ModelItemProperties::color_, &ModelItemProperties::lineWidth_,
                           &ModelItemProperties::pointSize_, &ModelItemProperties::vertexSymbol_,
                           &ModelItemProperties::vertexSymbolFilling_,
                           &ModelItemProperties::renderingVisibility_);
  }

  std::optional<Vector<int>> color_;
  std::optional<float> lineWidth_;
  std::optional<float> pointSize_;
  std::optional<VertexSymbol> vertexSymbol_;
  std::optional<bool> vertexSymbolFilling_;
  std::optional<bool> renderingVisibility_;
};
