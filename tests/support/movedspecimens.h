// Specimens for the normalisation's tests and benchmarks: application
// stacks that trace the same egg-shaped structures, each specimen moved by
// its own rigid motion (a turn about the stacking axis, a shift in the
// section plane, a first section further down) and drawn at its own pixel
// size, so that after normalisation the specimens coincide up to the
// rounding of the contours to whole pixels.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "app/core/vdxstack.h"
#include "support/stackfixtures.h"

// Where a specimen's structures lie: turned by angleDegrees about the
// stacking axis and shifted by (shiftX, shiftY) stack units in the section
// plane, starting at section firstSection; pixelSize units per pixel.
struct SpecimenMotion {
  double angleDegrees = 0.0;
  double shiftX = 0.0;
  double shiftY = 0.0;
  int firstSection = 0;
  double pixelSize = 0.1;
};

// The sections of a specimen: spacing 4 units, square images of this many
// pixels a side (enough for every structure at the finest pixel size).
constexpr float kSpecimenSpacing = 4.0f;
constexpr int kSpecimenImagePixels = 2400;

// Structure m of a specimen: an egg whose contour on level t (0 .. 1 from
// its first to its last section) is the ellipse of semi-axes 12 w(t) and
// 6 w(t) units, w(t) = sin(pi (0.1 + 0.8 t)) (1 + 0.3 t), centred at
// (10 m, 4 m) before the specimen's motion; vertex k of a contour lies at
// the parametric angle -2 pi k / n, so the pixels run counter-clockwise in
// (column, row) as stored contours do, and vertex 0 of every specimen is
// the same point of the structure.
inline Vertices<int> specimenContour(int structure, double t, int vertices,
                                     const SpecimenMotion& motion) {
  const double pi = 3.141592653589793;
  const double w = std::sin(pi * (0.1 + 0.8 * t)) * (1.0 + 0.3 * t);
  const double angle = motion.angleDegrees * pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const double half = kSpecimenImagePixels / 2.0;
  Vertices<int> pixels(2, vertices, 0, 0);
  for (int k = 0; k < vertices; ++k) {
    const double phi = -2.0 * pi * k / vertices;
    const double x = 10.0 * structure + 12.0 * w * std::cos(phi);
    const double y = 4.0 * structure + 6.0 * w * std::sin(phi);
    const double worldX = c * x - s * y + motion.shiftX;
    const double worldY = s * x + c * y + motion.shiftY;
    // The reconstruction's map: world (p (col - W/2), -p (row - H/2)).
    pixels[k] = Vector<int>{static_cast<int>(std::lround(worldX / motion.pixelSize + half)),
                            static_cast<int>(std::lround(-worldY / motion.pixelSize + half))};
  }
  return pixels;
}

// A specimen stack named `name` with `structures` contour models "s0",
// "s1", ... of `contours` contours of `vertices` vertices each, its maps
// made.
inline std::unique_ptr<VDXStack> makeSpecimenStack(const std::string& name,
                                                   const SpecimenMotion& motion,
                                                   int structures = 1, int contours = 12,
                                                   int vertices = 48) {
  auto stack = std::make_unique<VDXStack>();
  stack->setName(name);
  stack->setDefaultSliceSpacing(kSpecimenSpacing);
  const SizedImageSource source(kSpecimenImagePixels, kSpecimenImagePixels);
  const auto size = static_cast<float>(motion.pixelSize);
  for (int s = 0; s < motion.firstSection + contours; ++s) appendSlice(*stack, &source, size, size);
  for (int m = 0; m < structures; ++m) {
    Model& model = appendModel(*stack, MPrimitive::Polygon, "s" + std::to_string(m));
    for (int level = 0; level < contours; ++level)
      addItem(model, *stack->getSlice(motion.firstSection + level),
              specimenContour(m, contours > 1 ? level / double(contours - 1) : 0.0, vertices,
                              motion));
  }
  stack->updateReconstruction();
  return stack;
}

// A specimen of one structure "s0" (6 contours of 24 vertices) and a point
// model "p" of a few points near the middle of three sections; neither
// model defines an item colour, and "p" has point size 5.
inline std::unique_ptr<VDXStack> makePointedSpecimenStack(const std::string& name,
                                                          const SpecimenMotion& motion) {
  std::unique_ptr<VDXStack> stack = makeSpecimenStack(name, motion, 1, 6, 24);
  stack->getModel(0)->getItemProperties().clear();
  Model& points = appendModel(*stack, MPrimitive::Polypoint, "p");
  points.getItemProperties().clear();
  points.getItemProperties().setPointSize(5);
  const int middle = kSpecimenImagePixels / 2;
  for (int s = 0; s < 3; ++s)
    addItem(points, *stack->getSlice(motion.firstSection + 1 + s),
            Pixels{{middle - 10 + 5 * s, middle}, {middle + 5, middle - 5 + 3 * s},
                   {middle, middle + 10 - s}});
  stack->updateReconstruction();
  return stack;
}

// Every section of the stack drawn at `factor` times its pixel size, as a
// calibration typed with the wrong unit makes it; its maps made again.
inline void scaleSpecimenPixelSize(VDXStack& stack, float factor) {
  for (int s = 0; s < stack.getSize(); ++s) {
    PixelCalibration calibration = stack.getSlice(s)->getPixelCalibration();
    calibration.setPixelWidth(calibration.getPixelWidth() * factor);
    calibration.setPixelHeight(calibration.getPixelHeight() * factor);
    stack.getSlice(s)->setPixelCalibration(calibration);
  }
  stack.updateReconstruction();
}
