// VDXItemAppendPointsAction: appends points at the end of an item (points
// added to an existing point set, or gathered from another item).
#pragma once

#include "app/core/vdxitemaction.h"
#include "geometry/vertices.h"

// With m >= 1 points stored, apply appends them and revert removes the last
// m vertices of the item; each posts a VDXModelItemVertexEvent. An empty
// list does nothing either way and posts nothing.
class VDXItemAppendPointsAction : public VDXItemAction {
 public:
  // No points.
  explicit VDXItemAppendPointsAction(ModelItem& item);

  // The points to append: a detached copy of v.
  void setVertices(const Vertices<int>& v);

  void apply() override;
  void revert() override;
  // "Append points to item".
  QString description(bool) const override;

 private:
  Vertices<int> vertices_;
};
