// VDXModelDeletionAction: takes a model out of its stack (the model
// filter).
#pragma once

#include <memory>
#include <vector>

#include "app/core/vdxmodelaction.h"

// Apply posts a VDXModelDeleteEvent while the model is still in the stack
// (so the stack recognises it as its own), then takes the model out: its
// items leave their sections' lists and stay in the model. Revert puts the
// model back at the place it held among the stack's models and its items
// at the places they held in their sections, then posts a
// VDXModelCreateEvent: an undone deletion leaves the stack, and the file
// it writes, as before. While applied the action owns the model and
// deletes it, with its items, when destroyed.
class VDXModelDeletionAction : public VDXModelAction {
 public:
  VDXModelDeletionAction(Stack& stack, Model& model);
  ~VDXModelDeletionAction() override;

  void apply() override;
  void revert() override;

 private:
  std::unique_ptr<Model> removed_;
  // The model's place among the stack's models when it left.
  int place_ = -1;
  // The place of each item in its section's list when it left, in the
  // model's item order.
  std::vector<int> slicePlaces_;
};
