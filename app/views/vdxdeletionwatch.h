// VDXDeletionWatch: what a running editor tool holds of a stack (models,
// items, sections), watched on the event bus so that the tool ends before
// any of it is freed.
#pragma once

#include <functional>
#include <vector>

#include "app/core/vdxeventclient.h"

class Model;
class ModelItem;
class StackSlice;

// Another window may delete what a tool works on while it runs (the model
// dialog, the transfer, the filter, the root window's sections). The watch
// calls `abandon` once, at once and behind the GUI guard, when the bus
// announces the deletion of something held: a held model, or the model of
// a held item, about to be deleted; a held item deleted; a held section,
// or the section of a held item, taken out of its stack (or put back by
// an undone insertion); the stack of anything held closing. The model is
// still whole when `abandon` runs, so the tool can drop what refers to it;
// the watch then holds nothing. Held objects are compared by address only
// and never read but for the item's model and section and the section's
// stack. GUI thread only.
class VDXDeletionWatch : public VDXEventClient {
 public:
  explicit VDXDeletionWatch(std::function<void()> abandon);
  ~VDXDeletionWatch() override;

  void hold(const Model& model);
  void hold(const ModelItem& item);
  void hold(const StackSlice& slice);
  // Holds nothing from here on.
  void release();
  bool holdsAnything() const;

  void stackCloseEvent(VDXStackCloseEvent& event) override;
  void modelDeleteEvent(VDXModelDeleteEvent& event) override;
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& event) override;
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction& action) override;

 private:
  bool holdsModel(const Model* model) const;
  bool holdsSlice(const StackSlice* slice) const;
  void fire();

  std::function<void()> abandon_;
  std::vector<const Model*> models_;
  std::vector<const ModelItem*> items_;
  std::vector<const StackSlice*> slices_;
};
