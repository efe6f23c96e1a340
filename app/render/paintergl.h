// PainterGL<T>: the base of everything a 3-D view draws.
#pragma once

#include "geometry/boundingbox.h"

// A painter reports the axis-aligned box of what it draws (in the units of
// its shape), whether it is opaque, and draws with the fixed-function
// OpenGL calls of GLCalls::current() when the viewer canvas asks it to,
// inside the canvas's paint handler with its context current. The canvas
// refers to painters without owning them; their owners remove them from
// the canvas before destroying them. The base draws nothing, is opaque and
// has an empty box. Exists for float, double and long double; every
// instantiation hands coordinates to OpenGL in single precision.
template <class T>
class PainterGL {
 public:
  PainterGL() = default;
  PainterGL(const PainterGL&) = delete;
  PainterGL& operator=(const PainterGL&) = delete;
  virtual ~PainterGL();

  virtual BoundingBox<T> boundingBox() const;
  // Opaque painters are drawn in the canvas's first pass, the others with
  // blending after them.
  virtual bool isOpaque() const;
  virtual void glDraw() const;
};
