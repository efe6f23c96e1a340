// VDXStackServer: the open stacks of the program, in the order they were
// opened.
#pragma once

#include <memory>
#include <vector>

#include "app/core/vdxeventclient.h"

class VDXStack;

// The one server is VDXStackServer::stackServer. It owns every open stack:
// addStack takes a stack over and announces it, removeStack announces its
// closing while it still exists and then destroys it. The server is a bus
// client only to post with itself as sender. Stacks are closed before the
// program ends; the server destroys none that is left when it goes (that
// would run after the application object is gone). GUI thread only.
class VDXStackServer : public VDXEventClient {
 public:
  // No stack; attached to the bus.
  VDXStackServer();
  ~VDXStackServer() override;

  // Appends s, counts it in getSessionNumStacks(), then posts a
  // VDXStackOpenEvent. Returns the stack.
  VDXStack& addStack(std::unique_ptr<VDXStack> s);
  // Posts a VDXStackCloseEvent while s is still open, then takes it out of
  // the list (the later ones move up) and destroys it. Nothing for a stack
  // that is not open.
  void removeStack(VDXStack& s);

  // The position of s in opening order, or -1.
  int find(const VDXStack& s) const;
  int getNumStacks() const { return static_cast<int>(stacks_.size()); }
  // Position i (0 the oldest); i must be in range.
  VDXStack* getStack(int i) { return stacks_[i].get(); }
  const VDXStack* getStack(int i) const { return stacks_[i].get(); }
  // The stack opened before (after) s, wrapping from the oldest to the
  // newest (the newest to the oldest); s must be open.
  VDXStack* getPreviousStack(const VDXStack& s);
  const VDXStack* getPreviousStack(const VDXStack& s) const;
  VDXStack* getNextStack(const VDXStack& s);
  const VDXStack* getNextStack(const VDXStack& s) const;

  // The number of stacks added since the program started; it never
  // decreases (the new-stack dialog names "stack%d" after it).
  static int getSessionNumStacks() { return __sessionNumStacks; }

  static VDXStackServer stackServer;

 private:
  int previousIndex(const VDXStack& s) const;
  int nextIndex(const VDXStack& s) const;

  std::vector<std::unique_ptr<VDXStack>> stacks_;
  static int __sessionNumStacks;
};
