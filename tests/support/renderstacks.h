// Application stacks for the 3-D view's tests and benchmarks: sections that
// only know their size, stacked a fixed distance apart, and contour and
// point models traced on them.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "app/core/vdxstack.h"
#include "support/stackfixtures.h"

// A new application stack named `name` with `sections` sections of
// width x height pixels of 1 unit, `spacing` units apart, its maps made.
inline std::unique_ptr<VDXStack> makeRenderStack(const std::string& name, int sections,
                                                 float spacing = 10.0f, int width = 200,
                                                 int height = 200) {
  auto stack = std::make_unique<VDXStack>();
  stack->setName(name);
  stack->setDefaultSliceSpacing(spacing);
  const SizedImageSource source(width, height);
  for (int s = 0; s < sections; ++s) appendSlice(*stack, &source);
  stack->updateReconstruction();
  return stack;
}

// A polygon model (defaults: Surface, mesh 100 x 100, no caps) with one
// circle of `vertices` vertices on each of the first `sections` sections,
// about the image centre, of the radius (pixels).
inline Model& appendCircleModel(Stack& stack, const std::string& name, int sections,
                                double radius = 40, int vertices = 24) {
  Model& model = appendModel(stack, MPrimitive::Polygon, name);
  const double cx = stack.getSlice(0)->getImageSource().getSize2() / 2.0;
  const double cy = stack.getSlice(0)->getImageSource().getSize1() / 2.0;
  for (int s = 0; s < sections; ++s)
    addItem(model, *stack.getSlice(s), circlePixels(vertices, radius, cx, cy));
  return model;
}
