// WMConverter: conversion of pixel coordinates, registrations and lengths
// between a world window and a model window (a section image's own pixel
// grid and the scaled image a view draws).
#pragma once

#include "stack/registration.h"

// Two axis-aligned windows of whole pixels, given by origin and size. The
// centre of the first pixel of one window maps onto the centre of the first
// pixel of the other, and the centre of the last onto the last, linearly in
// between: along x, model = floor((x - Wx)(Mw - 1) / (Ww - 1) + 0.5) + Mx
// (the quotient in double precision), and world = floor((x - Mx)(Ww - 1) /
// (Mw - 1) + 0.5) + Wx (the quotient rounded to single precision first);
// along y likewise with the heights. Halves round up, also for negative
// coordinates, and differences and products are signed 64-bit, so
// coordinates left of or above an origin convert like the others; results
// beyond the int range saturate to INT_MIN or INT_MAX. A window
// must be at least 2 pixels wide (high) for conversions along that axis.
class WMConverter {
 public:
  // Both windows at 0.
  WMConverter();
  virtual ~WMConverter();

  void setWorld(unsigned int x, unsigned int y, unsigned int width, unsigned int height);
  void setModel(unsigned int x, unsigned int y, unsigned int width, unsigned int height);
  unsigned int getWorldWidth() const { return worldWidth_; }
  unsigned int getWorldHeight() const { return worldHeight_; }
  unsigned int getModelX() const { return modelX_; }
  unsigned int getModelY() const { return modelY_; }
  unsigned int getModelWidth() const { return modelWidth_; }
  unsigned int getModelHeight() const { return modelHeight_; }

  int xToModel(int x) const;
  int yToModel(int y) const;
  int xToWorld(int x) const;
  int yToWorld(int y) const;
  // The registration with its shifts converted as coordinates (window
  // origins included) and its angle kept.
  Registration toModel(const Registration& r) const;
  Registration toWorld(const Registration& r) const;
  // A world length along x (l >= 0) in model units: l Mw / Ww truncated,
  // scaling with the window widths themselves; the world width must not be
  // 0.
  int lengthToModel(int l) const;
  // The reverse: a model length along x (l >= 0) in world units, l Ww / Mw
  // truncated; the model width must not be 0.
  int lengthToWorld(int l) const;

 private:
  unsigned int worldX_;
  unsigned int worldY_;
  unsigned int worldHeight_;
  unsigned int worldWidth_;
  unsigned int modelX_;
  unsigned int modelY_;
  unsigned int modelHeight_;
  unsigned int modelWidth_;
};
