// ModelProperties: the model-wide attributes of a model (geometry, 3-D
// rendering, mesh resolution, caps), each optional, with the set operations
// the model dialogs edit them with.
#pragma once

#include <optional>
#include <string>
#include <tuple>

// How the vertices of a model's items are joined. Unknown names no
// geometry: the text of no value, and the geometry of a selection whose
// items disagree.
enum class MPrimitive : int { Polygon = 0, Polyline = 1, Polypoint = 2, Unknown = 3 };

// How a model is drawn in 3-D. Unknown is the value of no text.
enum class RenderingMode : int { Dot = 0, Curve = 1, Wireframe = 2, Surface = 3, Unknown = 4 };

// Nine optional attributes, each defined with a value or undefined:
//   geometry             MPrimitive
//   rendering mode       RenderingMode
//   surface opacity      float, 0 (clear) to 255 (opaque)
//   surface shininess    float, the specular exponent
//   quad mesh width      points per contour of the resampled mesh
//   quad mesh height     contour levels of that mesh
//   economic rendering   bool
//   begin cap flag       bool: close the surface's first end
//   end cap flag         bool: close its last end
// A setter defines its attribute; no value is range-tested. A getter of an
// undefined attribute throws ProgramError "<Attribute>: undefined
// attribute" ("Begin cap flag: undefined attribute"), with the getter's
// signature as where. Floating values compare exactly (a NaN equals
// nothing). A plain value: copies and assignments copy definedness too.
class ModelProperties {
 public:
  // Everything undefined.
  ModelProperties();

  void setGeometry(MPrimitive geometry) { geometry_ = geometry; }
  MPrimitive getGeometry() const;
  bool definesGeometry() const { return geometry_.has_value(); }
  void setRenderingMode(RenderingMode mode) { renderingMode_ = mode; }
  RenderingMode getRenderingMode() const;
  bool definesRenderingMode() const { return renderingMode_.has_value(); }
  void setSurfaceOpacity(float opacity) { surfaceOpacity_ = opacity; }
  float getSurfaceOpacity() const;
  bool definesSurfaceOpacity() const { return surfaceOpacity_.has_value(); }
  void setSurfaceShininess(float shininess) { surfaceShininess_ = shininess; }
  float getSurfaceShininess() const;
  bool definesSurfaceShininess() const { return surfaceShininess_.has_value(); }
  void setQuadMeshWidth(unsigned int width) { quadMeshWidth_ = width; }
  unsigned int getQuadMeshWidth() const;
  bool definesQuadMeshWidth() const { return quadMeshWidth_.has_value(); }
  void setQuadMeshHeight(unsigned int height) { quadMeshHeight_ = height; }
  unsigned int getQuadMeshHeight() const;
  bool definesQuadMeshHeight() const { return quadMeshHeight_.has_value(); }
  void setEconomicRendering(bool economic) { economicRendering_ = economic; }
  bool getEconomicRendering() const;
  bool definesEconomicRendering() const { return economicRendering_.has_value(); }
  void setBeginCapFlag(bool cap) { beginCapFlag_ = cap; }
  bool getBeginCapFlag() const;
  bool hasBeginCapFlag() const { return beginCapFlag_.has_value(); }
  void setEndCapFlag(bool cap) { endCapFlag_ = cap; }
  bool getEndCapFlag() const;
  bool hasEndCapFlag() const { return endCapFlag_.has_value(); }

  // Every attribute undefined.
  void clear();
  // Defines all nine: Polygon, Surface, opacity 255, shininess 32, mesh
  // 100 x 100, economic rendering off, both caps off.
  void setDefaults();
  // Takes every attribute that p defines; the others stay.
  void update(const ModelProperties& p);
  // The attributes both define with equal values.
  ModelProperties intersection(const ModelProperties& p) const;

  // The texts "Polygon", "Polyline", "Polypoint" and "Dot", "Curve",
  // "Wireframe", "Surface"; "Unknown" for any other value. The parsers
  // match exactly (case counts) and return Unknown for any other text.
  static std::string toString(MPrimitive geometry);
  static MPrimitive toPrimitive(const std::string& text);
  static std::string toString(RenderingMode mode);
  static RenderingMode toRenderingMode(const std::string& text);

 private:
  static constexpr auto attributes() {
    return std::make_tuple(&ModelProperties::geometry_, &ModelProperties::renderingMode_,
                           &ModelProperties::surfaceOpacity_, &ModelProperties::surfaceShininess_,
                           &ModelProperties::quadMeshWidth_, &ModelProperties::quadMeshHeight_,
                           &ModelProperties::economicRendering_, &ModelProperties::beginCapFlag_,
                           &ModelProperties::endCapFlag_);
  }

  std::optional<MPrimitive> geometry_;
  std::optional<RenderingMode> renderingMode_;
  std::optional<float> surfaceOpacity_;
  std::optional<float> surfaceShininess_;
  std::optional<unsigned int> quadMeshWidth_;
  std::optional<unsigned int> quadMeshHeight_;
  std::optional<bool> economicRendering_;
  std::optional<bool> beginCapFlag_;
  std::optional<bool> endCapFlag_;
};
