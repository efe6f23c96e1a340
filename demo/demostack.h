// DemoStack: a synthetic specimen with known shapes, written as a stack of
// section images with its stack description file, for trying the program
// and for tests that must know where the shapes lie in every image.
#pragma once

#include <string>
#include <vector>

#include "stack/registration.h"

// The specimen is an ellipsoid cut into twelve sections 4 micrometres
// apart: on each section a bright ellipse whose radii follow the depth,
// around a dark core (the same ellipse scaled by kCoreFraction), three
// small bright spots (one inside the core, two on the background) and a
// background that brightens gently to the right and downwards. Every pixel
// carries a little noise drawn from a fixed seed, so the files are the same
// bytes at every run.
//
// Sections are 1024 x 768 pixels of 0.5 micrometres, except for:
//   - kAspectSection, stored with 512 rows of pixels 0.75 micrometres high
//     (pixel aspect 1.5), so that it covers the same area;
//   - kVolumeSection, plane 1 of a two-plane float voxel-matrix file (plane
//     0 is black), read as an 8-bit image;
//   - kRegisteredSection, whose image shows the specimen turned and shifted;
//     its registration turns it back, so that in stack coordinates it lies
//     on the others. It is the last section because a registration carries
//     over to every section after it.
// Two 16-bit sections hold 257 times the grey levels of an 8-bit one.
//
// Two models trace the shapes: kOutlineModel ("Polygon") one contour per
// section on the ellipse's outline, and kSpotsModel ("Polypoint") the three
// spot centres per section, all rounded to whole pixels of the section's
// own image.
class DemoStack {
 public:
  // A position or a displacement in the pixels of one section's own image:
  // x the column, y the row (downwards), pixel centres at whole numbers.
  struct Point {
    double x;
    double y;
  };

  enum class Storage { Tiff8, Tiff16, VolumePlane };

  // Grey levels on the 8-bit scale, noise included, both ends included.
  struct GreyRange {
    int low;
    int high;
  };

  // One section as its own image shows the specimen.
  struct Section {
    std::string name;
    // The TIFF or voxel-matrix file, in the demo's folder.
    std::string fileName;
    Storage storage;
    // The plane shown of the voxel-matrix file; -1 for a TIFF.
    int plane;
    // Columns and rows of the stored image.
    int width;
    int height;
    // Micrometres.
    float pixelWidth;
    float pixelHeight;
    // Micrometres below the first section.
    float depth;
    Registration registration;
    // The ellipse's outline is centre + cos(t) axisU + sin(t) axisV: axisU
    // and axisV are its two radii as vectors in this image's pixels (along
    // the columns and the rows, but turned in the registered section and
    // the rows' radius shortened in the aspect section).
    Point centre;
    Point axisU;
    Point axisV;
    // The spot centres, in the order of the point items.
    std::vector<Point> spots;

    // centre + u axisU + v axisV: inside the core for u^2 + v^2 below
    // kCoreFraction^2, on the bright body between that and 1, on the
    // background beyond 1 (away from the spots).
    Point ellipsePoint(double u, double v) const;
  };

  static constexpr const char* kFileName = "demo.sdf";
  static constexpr const char* kOutlineModel = "Outline";
  static constexpr const char* kSpotsModel = "Spots";
  static constexpr int kAspectSection = 5;
  static constexpr int kVolumeSection = 6;
  static constexpr int kRegisteredSection = 11;
  static constexpr double kCoreFraction = 0.4;
  // The spots' radius in pixels of a 1024 x 768 section.
  static constexpr double kSpotRadius = 6.0;
  static constexpr GreyRange kBackground{36, 94};
  static constexpr GreyRange kBody{186, 194};
  static constexpr GreyRange kCore{11, 19};
  static constexpr GreyRange kSpot{246, 254};

  // Lays out the twelve sections; writes nothing.
  DemoStack();

  const std::vector<Section>& sections() const { return sections_; }

  // Writes the images and kFileName into `folder` (made when missing),
  // replacing files of the same names, and returns the absolute path of the
  // description file. The description names its images relative to it, so
  // the folder can be moved. The errors of the image, volume and stack
  // writers pass on; FileWriteError "Cannot create folder" naming the
  // folder when it cannot be made. About 17 MB.
  std::string write(const std::string& folder) const;

 private:
  std::vector<Section> sections_;
};
