// The rules the slice editor's tools share about how few vertices an item
// may keep, and the removal of collinear vertices from a drawn or selected
// contour.
//
// Internal to app/.
#pragma once

#include <optional>

#include "geometry/vertices.h"
#include "stack/modelproperties.h"

class ModelItem;

namespace detail {

// The fewest vertices an item of the geometry may hold: 3 for a closed
// contour (Polygon), 2 for an open one (Polyline), 1 otherwise.
int minimumVertexCount(MPrimitive geometry);

// The item's vertices without those that add nothing to its shape.
// - A closed contour loses the vertices lying exactly on the line through
//   their two neighbours, pass after pass until none goes (vertex 0 stays,
//   the last vertex's next neighbour is vertex 0); O(n) per pass.
// - A line (open contour) loses a vertex only where it lies on the segment
//   between its two neighbours or coincides with one of them, until no
//   vertex does; both ends stay. A vertex where the line turns back (its
//   neighbours on the same side of it) marks how far the line reaches and
//   stays, so a line drawn out and back keeps its far end. One pass, O(n).
// Collinearity is exact for every int coordinate. The result is given only
// when it is shorter than the item and still holds the geometry's minimum:
// a closed contour whose vertices all lie on one line is left as it is.
// Points are never decimated (none). The list shares the item's vertex
// store until the caller detaches it.
std::optional<Vertices<int>> decimatedVertices(const ModelItem& item);

}  // namespace detail
