// StandardSample: one named region of a standard image with the value it
// stands for, a sample of a calibration curve.
#pragma once

#include <string>

#include "geometry/boundingbox.h"

// A plain record: the stack description reader fills it field by field.
struct StandardSample {
  // "<?>" in a new sample.
  std::string name = "<?>";
  // The sampled region in pixel coordinates of the standard image, the
  // corners as the file gives them; empty in a new sample.
  BoundingBox<int> box;
  // Not measured by any operation; 0.
  double greyLevel = 0.0;
  // The value the sample stands for; 0.
  double value = 0.0;
};
