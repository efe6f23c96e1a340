// Where the slice-editor tools record their steps and find their models.
#pragma once

#include <QString>

class Model;
class Stack;
class StackSlice;
class VDXActionHistory;

namespace detail {

// The undo history of the stack that holds the section: the stack is the
// application's VDXStack (std::bad_cast for another kind, ProgramError
// "Slice without stack" for a section outside any stack).
VDXActionHistory& historyOf(StackSlice& slice);

// The first model of the stack with the name, null when none has it (a
// name that does not come back the same through UTF-8 finds none).
Model* findModel(Stack& stack, const QString& name);

// The model is still one of the stack's models (not deleted meanwhile).
bool holdsModel(const Stack& stack, const Model& model);

}  // namespace detail
