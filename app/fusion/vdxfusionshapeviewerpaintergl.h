// VDXFusionShapeViewerPainterGL: the viewer entry of one result shape of a
// normalisation: the shape painter it forwards to and the name of the
// stack (shape set) the shape came from.
#pragma once

#include <QMetaType>
#include <string>

#include "app/render/shapeviewerpaintergl.h"

// Owns nothing: whoever makes the pair destroys both (the fusion window's
// mediator).
class VDXFusionShapeViewerPainterGL : public ShapeViewerPainterGL {
 public:
  // No proxy, name counter 1, no stack name.
  VDXFusionShapeViewerPainterGL();
  ~VDXFusionShapeViewerPainterGL() override;

  void setStackName(const std::string& name) { stackName_ = name; }
  const std::string& getStackName() const { return stackName_; }

 private:
  std::string stackName_;
};

Q_DECLARE_METATYPE(VDXFusionShapeViewerPainterGL*)
