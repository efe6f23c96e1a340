// An application stack to edit in the editor and dialog tests: sections on
// one written grey image, a contour, a line and a point model, and the
// timeline of its undo steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxstack.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/undotimeline.h"

struct EditedStack {
  // `sections` sections named "s0", "s1", ... on one width x height 8-bit
  // image of grey 60, and the models "contours" (Polygon), "lines"
  // (Polyline) and "points" (Polypoint) without items.
  explicit EditedStack(int width = 200, int height = 200, int sections = 2)
      : source(imageSource(dir.path() + "/section.tif", width, height, {60})) {
    stack.setName("edited");
    for (int k = 0; k < sections; ++k) appendSlice(stack, &source).setName("s" + std::to_string(k));
    contours = &appendModel(stack, MPrimitive::Polygon, "contours");
    lines = &appendModel(stack, MPrimitive::Polyline, "lines");
    points = &appendModel(stack, MPrimitive::Polypoint, "points");
  }

  StackSlice& slice(int k = 0) { return *stack.getSlice(k); }
  // The items of section k other than `kept`, in order.
  std::vector<const ModelItem*> itemsBesides(int k, const ModelItem* kept) {
    std::vector<const ModelItem*> items;
    for (int i = 0; i < slice(k).getNumItems(); ++i)
      if (slice(k).getItem(i) != kept) items.push_back(slice(k).getItem(i));
    return items;
  }
  std::string path(const std::string& name) const { return dir.path() + "/" + name; }
  // Starts the undo timeline at the stack as it stands now.
  UndoTimeline& startTimeline() {
    timeline = std::make_unique<UndoTimeline>(stack, path("timeline.sdf"));
    return *timeline;
  }

  TempDir dir;
  ImageSourceFile source;
  VDXStack stack;
  Model* contours = nullptr;
  Model* lines = nullptr;
  Model* points = nullptr;
  std::unique_ptr<UndoTimeline> timeline;
};
