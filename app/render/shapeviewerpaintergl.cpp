// A viewer's entry for one shape painter.
#include "app/render/shapeviewerpaintergl.h"

#include "app/render/shapepaintergl.h"

ShapeViewerPainterGL::ShapeViewerPainterGL() : selected_(false), nameCounter_(1), proxy_(nullptr) {}

ShapeViewerPainterGL::~ShapeViewerPainterGL() = default;

// Each query goes to the proxy at call time, so changes to the proxy's shape or attributes take
// effect without setting the proxy again.
BoundingBox<float> ShapeViewerPainterGL::boundingBox() const {
  return proxy_->getShape().boundingBox();
}

bool ShapeViewerPainterGL::isOpaque() const { return proxy_->isOpaque(); }

void ShapeViewerPainterGL::glDraw() const { proxy_->glDraw(); }
