// The stack services of the slice-editor tools.
#include "app/tools/vdxtoolsupport.h"

#include "app/core/vdxstack.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"
#include "stack/stackslice.h"

namespace detail {

// Stack lookups for the tools.
VDXActionHistory& historyOf(StackSlice& slice) {
  Stack* const stack = slice.getStack();
  // A section outside any stack has no history to record on, so this is a ProgramError rather than
  // a null result.
  if (stack == nullptr)
    throwError<ProgramError>("VDXActionHistory& detail::historyOf(StackSlice&)",
                             "Slice without stack");
  // A dynamic_cast to a reference throws std::bad_cast when the stack is another kind of Stack.
  return *dynamic_cast<VDXStack&>(*stack).history();
}

Model* findModel(Stack& stack, const QString& name) {
  // The name goes to the stack as UTF-8 through toStdString; a negative index means no model has
  // it.
  const int index = stack.findModel(name.toStdString());
  return index < 0 ? nullptr : stack.getModel(index);
}

// A negative index from Stack::findModel means the model is no longer among the stack's models.
bool holdsModel(const Stack& stack, const Model& model) { return stack.findModel(model) >= 0; }

}  // namespace detail
