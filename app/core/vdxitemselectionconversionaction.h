// VDXItemSelectionConversionAction: moves the selected part of an item to
// another model (the selection tool's conversion).
#pragma once

#include <memory>

#include "app/core/vdxitemaction.h"

class Model;
class VDXItemAppendPointsAction;
class VDXItemConversionAction;
class VDXItemCreationAction;

// Without a destination the action does nothing. A contour or line moves as
// a whole. For a point set, a target is looked for: the first item of its
// section, in the section's order, of the destination model whose own
// attributes equal the destination's default item attributes. With a
// target, the points go there (all of them, the item then deleted, or the
// selected ones, removed from the item); without one, the selected points
// become a new item of the destination (the item keeping the others), or,
// when every point is selected, the item itself moves. The sub-actions are
// built at the first apply and replayed afterwards, so a redo restores the
// same target or new item.
class VDXItemSelectionConversionAction : public VDXItemAction {
 public:
  // No destination.
  explicit VDXItemSelectionConversionAction(ModelItem& item);
  ~VDXItemSelectionConversionAction() override;

  void setModel(Model& m) { destination_ = &m; }

  void apply() override;
  void revert() override;
  // "Conversion to: " and the destination's name, or "<Invalid item
  // selection conversion action>" without one.
  QString description(bool) const override;

 private:
  // Builds the sub-actions for a point set.
  void buildForPoints();
  ModelItem* findTarget() const;

  Model* destination_;
  ModelItem* target_;
  std::unique_ptr<VDXItemAppendPointsAction> appendAction_;
  std::unique_ptr<VDXItemConversionAction> conversionAction_;
  std::unique_ptr<VDXItemCreationAction> creationAction_;
  // The deletion of the item or the removal of its selected points.
  std::unique_ptr<VDXAction> removalAction_;
  bool firstApplication_;
};
