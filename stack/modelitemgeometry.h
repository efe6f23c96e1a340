// ModelItemGeometry: an item's number of vertices, isobarycenter, length
// and area in calibrated units.
#pragma once

#include <memory>

#include "geometry/shape.h"
#include "numex/numexvector.h"
#include "stack/modelitemanalysis.h"

// run() scales vertex (x, y) of the item to (x pw, y ph) with the pixel
// width pw and height ph of its section's calibration, in the stack's
// length unit, and measures the result:
//   isobarycenter  the mean of the scaled vertices, with the section's
//                  depth (absolute position) as third coordinate;
//   length         0 for points, the polyline's length for a Polyline item,
//                  the perimeter (closing edge included) for a Polygon;
//   area           0 unless Polygon: half the signed shoelace sum over
//                  (x, y), not negative for contours in the stored
//                  orientation.
// An item without vertices measures length 0 and area 0 with the
// isobarycenter (NaN, NaN, depth). The item must have a model and a
// section in a stack; run() without an item throws UsageError "No model
// item to analyse". After clear(): no shape, isobarycenter (0, 0), length
// and area 0.
class ModelItemGeometry : public ModelItemAnalysis {
 public:
  ModelItemGeometry();
  ~ModelItemGeometry() override;

  void clear() override;
  void run() override;

  // The number of scaled vertices (0 after clear()).
  int getNumVertices() const;
  // The scaled vertices: a Vertices<double> for a Polypoint item, a
  // Curve<double> (open for Polyline) otherwise; null after clear().
  const Shape<double>* getVertices() const { return shape_.get(); }
  const Vector<double>& getIsobarycenter() const { return isobarycenter_; }
  double getLength() const { return length_; }
  double getArea() const { return area_; }

 private:
  std::unique_ptr<Shape<double>> shape_;
  Vector<double> isobarycenter_;
  double length_;
  double area_;
};
