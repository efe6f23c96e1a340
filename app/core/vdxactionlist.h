// VDXActionList: one step of an undo history: the actions that one Undo or
// Redo takes back or does again, in the order they were recorded.
#pragma once

#include <memory>
#include <vector>

#include "app/core/vdxaction.h"

// The list owns its actions.
class VDXActionList {
 public:
  // Empty.
  VDXActionList();
  VDXActionList(const VDXActionList&) = delete;
  VDXActionList& operator=(const VDXActionList&) = delete;
  // destroy().
  ~VDXActionList();

  // Deletes every action, first to last (each destructor deletes what the
  // action holds out of the data model), and empties the list.
  void destroy();
  // Applies the actions first to last.
  void apply();
  // Reverts the actions last to first, so that each finds the state its
  // own apply left (later actions may rest on earlier ones).
  void revert();

  // Appends a; the history records through it.
  void append(std::unique_ptr<VDXAction> a) { actions_.push_back(std::move(a)); }
  bool isEmpty() const { return actions_.empty(); }
  int getNumActions() const { return static_cast<int>(actions_.size()); }
  // Action i in recording order; i must be in range.
  VDXAction& getAction(int i) const { return *actions_[i]; }

 private:
  std::vector<std::unique_ptr<VDXAction>> actions_;
};
