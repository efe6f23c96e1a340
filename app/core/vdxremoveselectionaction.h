// VDXRemoveSelectionAction: removes the selected (or the unselected)
// vertices of an item.
#pragma once

#include <optional>

#include "app/core/vdxitemaction.h"
#include "geometry/vertices.h"
#include "stack/modelitemselection.h"

// Apply removes the selected vertices (in reverse mode the unselected ones:
// an item wholly selected then stays as it is); revert gives back the
// vertices and the selection the item had when the action was built. Both
// post a VDXModelItemVertexEvent.
//
// A redo removes the vertices the first application removed: it selects
// them again first. The selection may have changed meanwhile without undo
// (the selection tool records nothing; undoing a vertex removal selects a
// whole contour), and removing by the selection of the moment would take
// other vertices than the ones the user removed.
class VDXRemoveSelectionAction : public VDXItemAction {
 public:
  // Copies the item's vertices (detached) and selection; normal mode.
  explicit VDXRemoveSelectionAction(ModelItem& item);

  // Removes the unselected vertices instead.
  void setReverseMode() { reverseMode_ = true; }

  void apply() override;
  void revert() override;
  // "Remove item selection".
  QString description(bool) const override;

 private:
  Vertices<int> oldVertices_;
  ModelItemSelection oldSelection_;
  bool reverseMode_;
  // The selection the first application removed by.
  std::optional<ModelItemSelection> appliedSelection_;
};
