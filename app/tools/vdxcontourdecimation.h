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

// The item's vertices without those lying exactly on the line through their
// two neighbours, pass after pass until none goes. A closed contour is
// decimated as a closed curve (vertex 0 stays, the last vertex's next
// neighbour is vertex 0); an open one as an open curve, so both its ends
// stay. The result is given only when it is shorter than the item and
// still holds the geometry's minimum: a contour whose vertices all lie on
// one line is left as it is. Points are never decimated (none). O(n) per
// pass; the list shares the item's vertex store until the caller detaches
// it.
std::optional<Vertices<int>> decimatedVertices(const ModelItem& item);

}  // namespace detail
