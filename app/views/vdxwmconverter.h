// VDXWMConverter: the world-model converter of the item painter, with its
// model window as a Qt rectangle.
#pragma once

#include <QRect>

#include "stack/wmconverter.h"

// The world window is a section image's pixel grid, the model window the
// grid of the image as a view shows it (origin and size in device pixels).
// Both windows are 0 after construction; copied by value.
class VDXWMConverter : public WMConverter {
 public:
  VDXWMConverter() = default;

  // The model window: left the model x, top the model y, right x + width -
  // 1, bottom y + height - 1.
  QRect getModel() const;
};
