// ShapeViewerPainterGL: a viewer's entry for one shape, which forwards the
// drawing to a shape painter and carries the viewer's selection flag and
// name counter.
#pragma once

#include "app/render/paintergl.h"

template <class T>
class ShapePainterGL;

// The proxy is referred to, not owned; one with a shape must be set before
// the viewer asks anything. The animation shows and hides shapes through
// the proxy's visibility attribute; the selection flag chooses the shapes
// it steps through. The name counter (1 at first) tells shapes of one name
// apart in the windows that list them.
class ShapeViewerPainterGL : public PainterGL<float> {
 public:
  // Not selected, name counter 1, no proxy.
  ShapeViewerPainterGL();
  ~ShapeViewerPainterGL() override;

  void setSelected(bool selected) { selected_ = selected; }
  bool isSelected() const { return selected_; }
  void setNameCounter(int counter) { nameCounter_ = counter; }
  int getNameCounter() const { return nameCounter_; }
  void setProxy(ShapePainterGL<float>* proxy) { proxy_ = proxy; }
  ShapePainterGL<float>* getProxy() const { return proxy_; }

  // The box of the proxy's shape, taken from the shape.
  BoundingBox<float> boundingBox() const override;
  bool isOpaque() const override;
  void glDraw() const override;

 private:
  bool selected_;
  int nameCounter_;
  ShapePainterGL<float>* proxy_;
};
