// The display modes shared by the section views: what a section canvas
// draws, and how the registration view combines two section images.
#pragma once

#include <QMetaType>

// What a section canvas shows.
enum class CanvasMode : int {
  Background = 0,  // the image only
  Foreground = 1,  // the model items only
  Allground = 2    // the image and, over it, the items
};

// How the registration view combines the background and foreground
// section images. Travels in signals and item data as the meta-type
// "ImageTransparencyMode".
enum class ImageTransparencyMode : int {
  Addition = 0,
  Subtraction = 1,
  Multiplication = 2,
  Minimum = 3,
  Maximum = 4
};

Q_DECLARE_METATYPE(CanvasMode)
Q_DECLARE_METATYPE(ImageTransparencyMode)
