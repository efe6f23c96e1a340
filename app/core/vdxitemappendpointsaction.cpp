// Undoable appending of points.
#include "app/core/vdxitemappendpointsaction.h"

#include "app/core/vdxactionsupport.h"
#include "app/core/vdxmodelitemevent.h"
#include "stack/modelitem.h"

// Both the construction and setVertices leave the action holding its own list, so apply and revert
// work on that stored list alone.
VDXItemAppendPointsAction::VDXItemAppendPointsAction(ModelItem& item) : VDXItemAction(item) {}

void VDXItemAppendPointsAction::setVertices(const Vertices<int>& v) {
  vertices_ = detail::detachedCopy(v);
}

void VDXItemAppendPointsAction::apply() {
  VDXAction::apply();
  // An empty list appends and posts nothing, and revert checks the same count so that it removes
  // nothing either.
  if (vertices_.getNumVertices() < 1) return;
  getItem().appendVertices(vertices_);
  detail::post<VDXModelItemVertexEvent>(getItem());
}

void VDXItemAppendPointsAction::revert() {
  VDXAction::revert();
  const int m = vertices_.getNumVertices();
  if (m < 1) return;
  // The appended points are the item's last m vertices, removed as an inclusive range. For
  // example, n = 10 after appending m = 3 removes indices 7 to 9. This holds only if nothing was
  // appended to the item after apply.
  const int n = getItem().getSize();
  getItem().removeVertices(n - m, n - 1);
  detail::post<VDXModelItemVertexEvent>(getItem());
}

QString VDXItemAppendPointsAction::description(bool) const {
  return QStringLiteral("Append points to item");
}
