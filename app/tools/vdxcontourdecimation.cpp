// Minimum vertex counts and collinear-vertex removal for the editor's tools.
#include "app/tools/vdxcontourdecimation.h"

#include "geometry/curve.h"
#include "geometry/curvedecimation.h"
#include "stack/model.h"
#include "stack/modelitem.h"

namespace detail {

int minimumVertexCount(MPrimitive geometry) {
  switch (geometry) {
    case MPrimitive::Polygon:
      return 3;
    case MPrimitive::Polyline:
      return 2;
    default:
      return 1;
  }
}

std::optional<Vertices<int>> decimatedVertices(const ModelItem& item) {
  if (!item.isConnected()) return std::nullopt;
  Curve<int> curve(item.getVertices(), !item.isClosed());
  CurveDecimation<int> decimation;
  decimation.setRecursive(true);
  decimation.apply(curve);
  const int minimum = minimumVertexCount(item.getModel()->getProperties().getGeometry());
  if (curve.getSize() >= item.getSize() || curve.getSize() < minimum) return std::nullopt;
  return Vertices<int>(curve);
}

}  // namespace detail
