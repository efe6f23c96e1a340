// Minimum vertex counts and collinear-vertex removal for the editor's tools.
#include "app/tools/vdxcontourdecimation.h"

#include "geometry/curve.h"
#include "geometry/curvedecimation.h"
#include "stack/model.h"
#include "stack/modelitem.h"

namespace {

// c lies on the segment from a to b, ends included: (c - a) and (b - c) are
// parallel and do not point in opposite ways. Differences of int
// coordinates take 33 bits, so their products are formed in 128.
bool liesBetween(const int* a, const int* c, const int* b) {
  __extension__ typedef __int128 Wide;
  const Wide ax = Wide{c[0]} - a[0], ay = Wide{c[1]} - a[1];
  const Wide bx = Wide{b[0]} - c[0], by = Wide{b[1]} - c[1];
  return ax * by == ay * bx && ax * bx + ay * by >= 0;
}

// The line's index list without the vertices lying between their
// neighbours. The kept vertices form a stack: a new vertex first takes off
// every kept one that lies between its own predecessor and the new vertex,
// so each kept vertex has been tested against its final neighbours.
void removeInnerVertices(Curve<int>& line) {
  int kept = 0;
  for (int k = 0; k < line.getSize(); ++k) {
    while (kept >= 2 &&
           liesBetween(line.coordinates(kept - 2), line.coordinates(kept - 1), line.coordinates(k)))
      --kept;
    line.setIndex(kept++, line.getIndex(k));
  }
  line.setSize(kept, false);
}

}  // namespace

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
  if (curve.isClosed()) {
    CurveDecimation<int> decimation;
    decimation.setRecursive(true);
    decimation.apply(curve);
  } else {
    removeInnerVertices(curve);
  }
  const int minimum = minimumVertexCount(item.getModel()->getProperties().getGeometry());
  if (curve.getSize() >= item.getSize() || curve.getSize() < minimum) return std::nullopt;
  return Vertices<int>(curve);
}

}  // namespace detail
