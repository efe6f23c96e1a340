// A viewer canvas set up for pixel tests: a uniform black background and
// no outline, so that every lit pixel belongs to the painters.
#pragma once

#include "app/render/backgroundgl.h"
#include "app/render/viewercanvasgl.h"

inline void blackenWithoutOutline(ViewerCanvasGL& canvas) {
  BackgroundGL black;
  black.setColor(Vector<int>{0, 0, 0});
  black.setGradientEnabled(false);
  canvas.setBackground(black);
  canvas.toggleBoundingBox(false);
}
