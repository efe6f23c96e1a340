// ModelMorphometry: the 3-D measures of one model in the stack's calibrated
// units: its numbers of vertices and contours, the area of the surface
// through its contours, the volume they enclose and the centre of its
// vertices.
#pragma once

#include "numex/numexvector.h"

class Model;

// run() reconstructs the model in the world frame of the stack of its first
// item's section (StackReconstruction<double>); only that stack's sections
// are visited, so items on another stack count in the numbers but in
// nothing else.
//   vertices, contours  every item's vertices, and the number of items,
//                       whatever the geometry;
//   isobarycenter       the mean of the reconstructed vertices (x, y, z);
//   area                for contours and lines: the area of the triangle
//                       mesh tiling consecutive levels by normalised arc
//                       length (CurveStackTriangulation, method 2), caps
//                       excluded; 0 for one level or for points;
//   volume              for contours: a stack of slabs, each contoured
//                       section's contour area (the signed areas of its
//                       contours summed, taken absolute) times the
//                       distance to the next contoured section, and the
//                       last one's area times its own spacing; 0 for lines
//                       and points.
// Levels without vertices are left out of the surface. A model with two
// contours on one section (or two contoured sections at one depth) has no
// single surface: area and volume are -1, "not available". A model without
// vertices, or whose reconstructed levels are all empty, measures 0. Area
// is in square and volume in cubic length units of the stack.
class ModelMorphometry {
 public:
  // No model; the values of clear().
  ModelMorphometry();

  // Makes m current and clears the results; the current model again keeps
  // them.
  void setModel(const Model& m);
  // Counts 0, isobarycenter (0, 0, 0), area and volume 0; the model stays.
  void clear();
  // Measures the current model. UsageError "No model to measure" without
  // one, and "The model's first item lies on no section of a stack" when
  // there is no stack to measure in; a section without image source throws
  // the reconstruction's ProgramError. The counts are kept on failure, the
  // other results are those of clear().
  void run();

  int getNumVertices() const { return numVertices_; }
  int getNumContours() const { return numContours_; }
  double getArea() const { return area_; }
  double getVolume() const { return volume_; }
  const Vector<double>& getIsobarycenter() const { return isobarycenter_; }

 private:
  const Model* model_;
  int numVertices_;
  int numContours_;
  Vector<double> isobarycenter_;
  double area_;
  double volume_;
};
