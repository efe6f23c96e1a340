// VDXModelPainterGL: a whole model drawn as one shape: the surface
// resampled through its contours, or, when they do not form a simple
// stack, the contours themselves.
#pragma once

#include <memory>

#include "app/render/shapepaintergl.h"
#include "geometry/curvestack.h"

class Model;

// Built from the model's reconstruction in its stack (a VDXStack; another
// kind of stack is a program error, std::bad_cast). Empty contours are
// left out. The contours are simple when no two consecutive ones lie at
// the same depth (the z of their first vertex): they become a quad mesh of
// the model's mesh width, of its mesh height when at least two contours
// are left (else one level), with both caps, drawn as a wire mesh for a
// Wireframe model and as a surface otherwise. Otherwise they are drawn as
// curves. The attributes come from the model's properties and its default
// item properties. Owns the shape it draws; draws nothing (and is opaque)
// when the model has no non-empty contour.
class VDXModelPainterGL {
 public:
  VDXModelPainterGL();
  ~VDXModelPainterGL();
  VDXModelPainterGL(const VDXModelPainterGL&) = delete;
  VDXModelPainterGL& operator=(const VDXModelPainterGL&) = delete;

  void setModel(const Model& model);
  const Model* getModel() const { return model_; }
  bool hasPainter() const { return painter_ != nullptr; }
  // The shape drawn; requires hasPainter().
  const Shape<float>& getShape() const { return painter_->getShape(); }
  const ShapePainterGL<float>* getPainter() const { return painter_.get(); }

  void glDraw() const;
  bool isOpaque() const;

  // Fewer than two curves, or no two consecutive ones at the same depth
  // (the z of their first vertex, compared exactly).
  bool simpleCurveStack(const CurveStack<float>& contours) const;

 private:
  const Model* model_;
  // Declared before the painter, which refers to it, so it goes after it.
  std::unique_ptr<Shape<float>> shape_;
  std::unique_ptr<ShapePainterGL<float>> painter_;
};
