// VDXSpotModelsAction: the models one spot extraction added to a stack,
// taken out and put back as one undoable edit.
#pragma once

#include <memory>
#include <vector>

#include "app/core/vdxaction.h"

class Model;
class Stack;
class VDXModelDeletionAction;

// The extraction adds each model to the stack itself, records it here at
// once (so that an error later in the run takes back what was added), and
// pushes the action unapplied. Revert takes the models out, the last added
// first, each as a model deletion would (its items leave their sections; a
// VDXModelDeleteEvent is posted while it is still in the stack); apply
// puts them back, the first first, at the places they held, with a
// VDXModelCreateEvent each. While reverted the action owns the models and
// deletes them, with their items, when destroyed. Both run inside one
// event batch unless a batch is already open, so that a view rebuilds once
// for all the models, however many spots there are.
class VDXSpotModelsAction : public VDXAction {
 public:
  explicit VDXSpotModelsAction(Stack& stack);
  ~VDXSpotModelsAction() override;

  // Records a model that was just added to the stack.
  void addModel(Model& model);
  int getNumModels() const { return static_cast<int>(models_.size()); }

  // No model recorded.
  bool isNull() const override;
  void apply() override;
  void revert() override;
  // "Find spots".
  QString description(bool) const override;

 private:
  Stack& stack_;
  // One deletion per model in the order of addition; applied means the
  // model is out of the stack, which is this action's reverted state.
  std::vector<std::unique_ptr<VDXModelDeletionAction>> models_;
};
