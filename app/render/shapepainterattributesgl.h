// ShapePainterAttributesGL: the optional drawing attributes of a shape
// painter (colour, display mode, line width, opacity, shininess, normal
// smoothing, symbol size and kind, visibility, cap flags), with their merge
// and intersection.
#pragma once

#include <optional>

#include "numex/numexvector.h"

// How a painter lays its shape out; each painter says which values it
// honours.
enum class DisplayModeGL : int { None = 0, Symbol = 1, Curve = 2, SymbolCurve = 3, Mesh = 4, Surface = 5 };

// What is drawn at each vertex: nothing, an OpenGL point of the current
// point size, or one of four solids of equal volume.
enum class VertexSymbolGL : int { None = 0, Dot = 1, Sphere = 2, Cube = 3, Tetrahedron = 4, Diamond = 5 };

// Each attribute is unset or set. An unset attribute imposes nothing: the
// painter sets no OpenGL state for it. In declaration order (the order of
// every merge, intersection and copy):
//   colour           Vector<int> red, green, blue, 0 to 255 each
//   display mode     DisplayModeGL
//   line width       float, pixels
//   transparency     float, the colour's alpha on 0 (clear) to 255 (opaque):
//                    an opacity, whatever its name
//   shininess        float, the OpenGL specular exponent, 0 to 128
//   smoothing        int, normal-smoothing passes of triangle meshes
//   symbol size      float: the point size in pixels, and the radius of the
//                    solid symbols in model units
//   vertex symbol    VertexSymbolGL
//   visibility       bool; an invisible painter draws nothing
//   begin/end cap    bool, whether a quad mesh's caps are drawn
// A new set holds display mode None, transparency 255, line width 1,
// vertex symbol Dot, symbol size 10, shininess 32 and visibility true; the
// colour, the smoothing and the cap flags are unset. Every getter requires
// its attribute: an unset one throws ProgramError "<Attribute>: undefined
// attribute" (callers test first).
class ShapePainterAttributesGL {
 public:
  ShapePainterAttributesGL();
  // An exact copy: the other's set attributes with their values.
  ShapePainterAttributesGL(const ShapePainterAttributesGL& other);
  // clear() then update(other), through the virtual slots; nothing on
  // self-assignment.
  ShapePainterAttributesGL& operator=(const ShapePainterAttributesGL& other);
  virtual ~ShapePainterAttributesGL();

  // Unsets every attribute.
  virtual void clear();
  // Sets here every attribute that `other` sets, to its value; the others
  // keep theirs (the merge that applies an edit).
  virtual void update(const ShapePainterAttributesGL& other);
  // The attributes set in both sets with equal values (colours of one
  // length and equal components; floats compared exactly); the others
  // unset.
  ShapePainterAttributesGL intersection(const ShapePainterAttributesGL& other) const;

  const Vector<int>& getColor() const;
  void setColor(const Vector<int>& color) { color_ = color; }
  bool useColor() const { return color_.has_value(); }

  DisplayModeGL getDisplayMode() const;
  void setDisplayMode(DisplayModeGL mode) { displayMode_ = mode; }
  bool useDisplayMode() const { return displayMode_.has_value(); }

  float getLineWidth() const;
  void setLineWidth(float width) { lineWidth_ = width; }
  bool useLineWidth() const { return lineWidth_.has_value(); }

  float getTransparency() const;
  void setTransparency(float transparency) { transparency_ = transparency; }
  bool useTransparency() const { return transparency_.has_value(); }

  float getShininess() const;
  void setShininess(float shininess) { shininess_ = shininess; }
  bool useShininess() const { return shininess_.has_value(); }

  int getSmoothing() const;
  void setSmoothing(int passes) { smoothing_ = passes; }
  bool useSmoothing() const { return smoothing_.has_value(); }

  float getSymbolSize() const;
  void setSymbolSize(float size) { symbolSize_ = size; }
  bool useSymbolSize() const { return symbolSize_.has_value(); }

  VertexSymbolGL getVertexSymbol() const;
  void setVertexSymbol(VertexSymbolGL symbol) { vertexSymbol_ = symbol; }
  bool useVertexSymbol() const { return vertexSymbol_.has_value(); }

  bool getVisibility() const;
  void setVisibility(bool visible) { visibility_ = visible; }
  bool useVisibility() const { return visibility_.has_value(); }

  bool getBeginCapFlag() const;
  void setBeginCapFlag(bool cap) { beginCapFlag_ = cap; }
  bool hasBeginCapFlag() const { return beginCapFlag_.has_value(); }

  bool getEndCapFlag() const;
  void setEndCapFlag(bool cap) { endCapFlag_ = cap; }
  bool hasEndCapFlag() const { return endCapFlag_.has_value(); }

 private:
  std::optional<Vector<int>> color_;
  std::optional<DisplayModeGL> displayMode_;
  std::optional<float> lineWidth_;
  std::optional<float> transparency_;
  std::optional<float> shininess_;
  std::optional<int> smoothing_;
  std::optional<float> symbolSize_;
  std::optional<VertexSymbolGL> vertexSymbol_;
  std::optional<bool> visibility_;
  std::optional<bool> beginCapFlag_;
  std::optional<bool> endCapFlag_;
};
