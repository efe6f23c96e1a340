// The open stacks.
#include "app/core/vdxstackserver.h"

#include <algorithm>

#include "app/core/vdxstack.h"

int VDXStackServer::__sessionNumStacks = 0;

VDXStackServer VDXStackServer::stackServer;

VDXStackServer::VDXStackServer() = default;

VDXStackServer::~VDXStackServer() {
  // release() gives up each pointer without running the stack's destructor, so a stack still open
  // when the static server goes is never destroyed by it.
  for (auto& stack : stacks_) static_cast<void>(stack.release());
}

VDXStack& VDXStackServer::addStack(std::unique_ptr<VDXStack> s) {
  // The reference is taken before the move, since s is empty afterwards.
  VDXStack& stack = *s;
  stacks_.push_back(std::move(s));
  ++__sessionNumStacks;
  // Posted only after the push, so handlers already find the stack through find() and getStack().
  VDXStackOpenEvent event(stack);
  notifyEvent(event);
  return stack;
}

void VDXStackServer::removeStack(VDXStack& s) {
  // Checked first, so no close event is ever posted for a stack that is not open.
  if (find(s) < 0) return;
  VDXStackCloseEvent event(s);
  notifyEvent(event);
  // Found again: a handler may have opened or closed stacks meanwhile.
  const int index = find(s);
  if (index < 0) return;
  // Moved into a local first: the stack is destroyed when this scope ends, after its slot has left
  // the list.
  const std::unique_ptr<VDXStack> closed = std::move(stacks_[index]);
  stacks_.erase(stacks_.begin() + index);
}

int VDXStackServer::find(const VDXStack& s) const {
  const auto found =
      std::find_if(stacks_.begin(), stacks_.end(),
                   [&s](const std::unique_ptr<VDXStack>& p) { return p.get() == &s; });
  return found == stacks_.end() ? -1 : static_cast<int>(found - stacks_.begin());
}

int VDXStackServer::previousIndex(const VDXStack& s) const {
  const int i = find(s);
  // With 3 open stacks, position 0 gives 2 and position 2 gives 1.
  return i == 0 ? getNumStacks() - 1 : i - 1;
}

int VDXStackServer::nextIndex(const VDXStack& s) const {
  const int i = find(s);
  // With 3 open stacks, position 2 wraps to 0 and position 0 gives 1.
  return i == getNumStacks() - 1 ? 0 : i + 1;
}

VDXStack* VDXStackServer::getPreviousStack(const VDXStack& s) { return getStack(previousIndex(s)); }

const VDXStack* VDXStackServer::getPreviousStack(const VDXStack& s) const {
  return getStack(previousIndex(s));
}

VDXStack* VDXStackServer::getNextStack(const VDXStack& s) { return getStack(nextIndex(s)); }

const VDXStack* VDXStackServer::getNextStack(const VDXStack& s) const {
  return getStack(nextIndex(s));
}
