// What the undoable actions share: detached snapshots of vertex lists, the
// events they post, and taking an item out of a list so that it can be put
// back at the same place.
//
// Internal to app/.
#pragma once

#include "app/core/vdxeventserver.h"
#include "geometry/vertices.h"

class ModelItem;
class ModelItemOwner;

namespace detail {

// A copy of v on a store of its own: an undo snapshot must not change when
// the list it was taken from is edited in place.
Vertices<int> detachedCopy(const Vertices<int>& v);

// Posts an event of kind E about `subject` directly on the bus (no sender).
template <class E, class S>
void post(S& subject) {
  E event(subject);
  VDXEventServer::notifyEvent(event);
}

// The selection after a vertex was put at index i: a contour or line is
// wholly selected, so the contour being edited shows whole; a point set
// selects the new point and keeps its other flags.
void selectInserted(ModelItem& item, int i);

// Takes the item out of the list and returns the place it held, or -1 when
// the list did not hold it.
int takeItem(ModelItemOwner& list, ModelItem& item);
// Puts the item back into the list at `place` (the items from there on
// move down one place); -1 or a place past the end appends. Undoing the
// takes of a list in the reverse order restores its order exactly. Costs
// O(n) per item moved down.
void putItem(ModelItemOwner& list, ModelItem& item, int place);

}  // namespace detail
