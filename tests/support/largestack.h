// The large stack of the stack file benchmarks: 1,000 sections, 20 models
// and 20,000 contours of 500 vertices (about 100 MB of description text).
#pragma once

#include <string>
#include <vector>

#include "support/stackfixtures.h"

inline constexpr int kLargeStackSections = 1000;
inline constexpr int kLargeStackModels = 20;
inline constexpr int kLargeStackVertices = 500;

// Fills an empty stack: every section shows the 16 x 16 image written to
// `imageFile` and carries one contour of each model, a circle of 500
// vertices about the centre of a 2048 x 2048 section, of a radius that
// varies by section and model.
inline void fillLargeStack(Stack& stack, const std::string& imageFile) {
  stack.setName("benchmark");
  const ImageSourceFile source = imageSource(imageFile, 16, 16);
  std::vector<Model*> models;
  for (int m = 0; m < kLargeStackModels; ++m)
    models.push_back(&appendModel(stack, MPrimitive::Polygon, "model " + std::to_string(m)));
  for (int i = 0; i < kLargeStackSections; ++i) {
    StackSlice& slice = appendSlice(stack, &source, 0.5f, 0.5f);
    slice.setName("section " + std::to_string(i));
    for (int m = 0; m < kLargeStackModels; ++m)
      addItem(*models[m], slice,
              circlePixels(kLargeStackVertices, 100 + 40 * m + i % 37, 1024, 1024));
  }
}
