// Bus clients for the tests: each records what reaches it in a shared log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/vdxeventclient.h"

// One line per delivery: "<name>:<kind code>", "<name>:action" or
// "<name>:end". A hook may run inside the handler (post, attach, detach).
class RecordingClient : public VDXEventClient {
 public:
  // The log is held by reference, so it must outlive the client. Clients that share one log show
  // the order of deliveries across all of them.
  RecordingClient(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}

  // Runs after this delivery's line is appended, so anything it triggers is logged after it.
  std::function<void(VDXEvent&)> onEvent;
  // Set from each event that passes through record; the slice action and batch end leave it
  // unchanged.
  VDXEventClient* lastSender = nullptr;

  // Every event kind goes through record. The slice action and batch end only append their line
  // and never call onEvent.
  void stackModifyEvent(VDXStackModifyEvent& e) override { record(e); }
  void stackRegistrationEvent(VDXStackRegistrationEvent& e) override { record(e); }
  void stackFileNameEvent(VDXStackFileNameEvent& e) override { record(e); }
  void stackOpenEvent(VDXStackOpenEvent& e) override { record(e); }
  void stackCloseEvent(VDXStackCloseEvent& e) override { record(e); }
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) override { record(e); }
  void sliceSpacingEvent(VDXSliceSpacingEvent& e) override { record(e); }
  void sliceLockEvent(VDXSliceLockEvent& e) override { record(e); }
  void modelCreateEvent(VDXModelCreateEvent& e) override { record(e); }
  void modelDeleteEvent(VDXModelDeleteEvent& e) override { record(e); }
  void modelItemCreateEvent(VDXModelItemCreateEvent& e) override { record(e); }
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& e) override { record(e); }
  void modelItemVertexEvent(VDXModelItemVertexEvent& e) override { record(e); }
  void modelItemAttributeEvent(VDXModelItemAttributeEvent& e) override { record(e); }
  void modelItemSelectEvent(VDXModelItemSelectEvent& e) override { record(e); }
  void modelItemConvertEvent(VDXModelItemConvertEvent& e) override { record(e); }
  void preferencesEvent(VDXPreferencesEvent& e) override { record(e); }
  void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction&) override {
    log_.push_back(name_ + ":action");
  }
  void atEventBatchEnd() override { log_.push_back(name_ + ":end"); }

  using VDXEventClient::notifyEvent;

 private:
  void record(VDXEvent& e) {
    lastSender = e.getSender();
    // A client named "a" receiving an event of type code 3 appends "a:3".
    log_.push_back(name_ + ":" + std::to_string(e.type()));
    if (onEvent) onEvent(e);
  }

  std::string name_;
  std::vector<std::string>& log_;
};
