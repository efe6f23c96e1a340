// BackgroundGL: the background of a 3-D view: one colour, drawn uniform or
// as a vertical gradient.
#pragma once

#include "numex/numexvector.h"

// A plain value: red, green, blue and alpha, 0 to 255 each (85, 170, 255,
// 255 at first), and the gradient flag (on at first). The gradient runs
// from a third of the colour at the bottom edge of the view (integer
// division of each component) to the colour at the top.
class BackgroundGL {
 public:
  BackgroundGL();

  const Vector<int>& getColor() const { return color_; }
  // Copies the components into the first places: three keep the alpha;
  // more than four throw the SizeError of Vector<int>::paste and change
  // nothing.
  void setColor(const Vector<int>& color);
  void setGradientEnabled(bool enabled) { gradientEnabled_ = enabled; }
  bool isGradientEnabled() const { return gradientEnabled_; }

  // Clears the view to the background. Uniform: colour and depth buffers
  // cleared to the colour. Gradient: the depth buffer cleared, then one
  // smooth-shaded quad over the whole viewport, unlit and without depth
  // writes, on a projection of its own (pushed and popped); the matrix mode
  // is left on the projection.
  void glDraw() const;

 private:
  Vector<int> color_;
  bool gradientEnabled_;
};
