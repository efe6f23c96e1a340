// The selection commands both section editors carry out on a section:
// click and box selection, whole-item selection, conversion and deletion
// of the selection.
//
// Internal to app/.
#pragma once

#include "geometry/boundingbox.h"

class Model;
class StackSlice;

namespace detail {

// Selections are applied through unrecorded selection actions (they cannot
// be undone). Each function returns whether it changed something.

// Click selection within the tolerance (image pixels): each contour or line
// hit has its whole selection inverted, a point hit is toggled (its item's
// other points cleared unless additive), and every item not hit is cleared
// unless additive.
bool selectNearPosition(StackSlice& slice, const Vector<int>& position, int tolerance,
                        bool additive);
// Toggles every vertex inside the box (bounds included).
bool selectWithinBox(StackSlice& slice, const BoundingBox<int>& box);
// Every item of the section wholly selected.
bool selectAllItems(StackSlice& slice);
// Every item of the model wholly selected; the others keep theirs.
bool selectModelItems(StackSlice& slice, const Model& model);
// Every selection of the section cleared.
void clearSelection(StackSlice& slice);
// The selected parts of the items of other models move to `destination`
// (a model of the section's stack), one undo step on the stack's history.
bool convertSelection(StackSlice& slice, Model& destination);
// Wholly selected items are deleted, the selected vertices of the others
// removed, unless fewer than their geometry's minimum would remain (a
// warning box names the item's model and that item is left as it is); one
// undo step.
bool removeSelection(StackSlice& slice);

}  // namespace detail
