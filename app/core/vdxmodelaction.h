// VDXModelAction: the base of the undoable edits of one model of a stack.
#pragma once

#include "app/core/vdxaction.h"

class Model;
class Stack;

// Neither the model nor the stack is owned (except where a subclass says
// so).
class VDXModelAction : public VDXAction {
 public:
  VDXModelAction(Stack& stack, Model& model) : model_(&model), stack_(&stack) {}

  Model& getModel() const { return *model_; }
  Stack& getStack() const { return *stack_; }

 private:
  Model* model_;
  Stack* stack_;
};
