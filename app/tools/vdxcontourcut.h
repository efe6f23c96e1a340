// The cut of a closed contour along a straight segment, as the slice
// editor's split tool makes it: pieces made of the contour's own vertices.
//
// Internal to app/.
#pragma once

#include <vector>

#include "geometry/curve.h"

namespace detail {

struct ContourCut {
  // How many times the segment crosses the contour's outline.
  int crossings = 0;
  // The pieces, closed curves; empty when the contour is not cut.
  std::vector<Curve<int>> pieces;
};

// Cuts the closed contour (2-D integer vertices, image pixels) along the
// segment `line` (an open curve of two vertices), on (x, y).
//
// Crossings: an edge whose ends lie strictly on either side of the
// segment's line crosses where the segment meets it, ends of the segment
// included. A vertex on the segment, or a run of consecutive vertices on
// its line (an edge along it), is one place, judged by the nearest
// vertices before and after it off the line. On opposite sides, the
// outline crosses there, through the vertex of the run past which the
// segment goes on inside the contour; it counts when that vertex lies on
// the segment. On the same side, the outline only touches the line: no
// crossing.
//
// Pieces: taken along the segment, the crossings pair up where the segment
// enters the contour and leaves it next (an end of the segment inside the
// contour leaves its crossing unpaired); the stretch of the segment between
// them lies inside the contour but where the outline touches it from one
// side, and there the cut passes through the touching vertices, which
// split the stretch. Each stretch cuts along a chord between contour
// vertices, no crossing point being inserted: at an edge crossing, the
// chord ends at the edge's end on the chosen side of the line; at a
// crossing or touch through a vertex, at that vertex, which both pieces
// keep. A chord is sound when it meets the contour only at its ends and
// leaves on either side a contour of three vertices or more turning as the
// contour does. The sides are chosen for all stretches together: each
// prefers the side whose chord ends lie nearer the line (ties go to one
// side of the line whichever way it was dragged), and takes the other
// wherever that is needed for every chord to be sound, for no two
// stretches to share a chord and for no two chords to cross. So the pieces
// are closed, lie inside the contour, turn as it does and their areas add
// up to its area; they are the same whichever way the segment was dragged,
// whatever vertex the contour starts at and whichever way it turns. The
// piece holding vertex 0 comes first.
//
// No piece when the segment crosses the outline fewer than twice, nor
// (with `crossings` 2 or more) when the contour is flat, when the outline
// does not alternate between entering and leaving along the segment (it
// crosses itself), when no stretch of the segment inside the contour lies
// between two crossings (both ends of the segment inside it), or when no
// choice of sides makes every chord sound. O(n m + m^2) for n vertices and
// m stretches.
ContourCut cutContour(const Curve<int>& contour, const Curve<int>& line);

}  // namespace detail
