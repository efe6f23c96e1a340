// Calibrated measures of one model item.
#include "stack/modelitemgeometry.h"

#include <limits>

#include "foundation/usageerror.h"
#include "geometry/curve.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// The initialisers give length_ and area_ values before clear(), which also resets the shape and
// the isobarycenter, so a new analysis starts in the cleared state.
ModelItemGeometry::ModelItemGeometry() : length_(0.0), area_(0.0) { clear(); }

ModelItemGeometry::~ModelItemGeometry() = default;

void ModelItemGeometry::clear() {
  shape_.reset();
  isobarycenter_ = Vector<double>{0.0, 0.0};
  length_ = 0.0;
  area_ = 0.0;
}

// Before any run(), or after clear(), there is no shape, and the count is 0.
int ModelItemGeometry::getNumVertices() const { return shape_ ? shape_->getNumVertices() : 0; }

void ModelItemGeometry::run() {
  const ModelItem* item = getModelItem();
  if (item == nullptr)
    throwError<UsageError>("void ModelItemGeometry::run()", "No model item to analyse");
  const StackSlice& slice = *item->getSlice();
  const MPrimitive geometry = item->getModel()->getProperties().getGeometry();
  const double pw = slice.getPixelCalibration().getPixelWidth();
  const double ph = slice.getPixelCalibration().getPixelHeight();
  const Vertices<int>& pixels = item->getVertices();
  const int n = pixels.getNumVertices();

  std::unique_ptr<Vertices<double>> scaled;
  // A Polypoint item gets plain vertices, so the Curve cast below fails and its length and area
  // stay 0.
  if (geometry == MPrimitive::Polypoint) {
    scaled = std::make_unique<Vertices<double>>(2, n, 0, 0);
  } else {
    scaled = std::make_unique<Curve<double>>(2, n, 0, 0, geometry == MPrimitive::Polyline);
  }
  // Each coordinate is scaled on its own: pixel (10, 4) with pw 0.5 and ph 2 becomes (5, 8).
  for (int k = 0; k < n; ++k) {
    (*scaled)[k][0] = pixels[k][0] * pw;
    (*scaled)[k][1] = pixels[k][1] * ph;
  }

  const double z = slice.getAbsolutePosition();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // cog() is never called on an empty shape.
  const Vector<double> centre = n > 0 ? scaled->cog() : Vector<double>{nan, nan};
  isobarycenter_ = Vector<double>{centre[0], centre[1], z};
  length_ = 0.0;
  area_ = 0.0;
  if (const auto* curve = dynamic_cast<const Curve<double>*>(scaled.get())) {
    length_ = curve->length();
    if (geometry == MPrimitive::Polygon) area_ = 0.5 * curve->twiceArea(0, 1);
  }
  // The new shape replaces the old one only after every measure is computed.
  shape_ = std::move(scaled);
}
