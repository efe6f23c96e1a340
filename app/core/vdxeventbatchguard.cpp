// An event batch bound to a scope.
#include "app/core/vdxeventbatchguard.h"

#include "app/core/vdxeventclient.h"

VDXEventBatchGuard::VDXEventBatchGuard() : open_(false) {
  VDXEventClient::enableEventBatch(true);
  open_ = true;
}

VDXEventBatchGuard::~VDXEventBatchGuard() {
  if (!open_) return;
  try {
    VDXEventClient::enableEventBatch(false);
  } catch (...) {
    // The flag is off before the clients refresh; see the class comment.
  }
}

void VDXEventBatchGuard::close() {
  open_ = false;
  VDXEventClient::enableEventBatch(false);
}
