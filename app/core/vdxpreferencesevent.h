// VDXPreferencesEvent: the preferences were changed in the preferences
// dialog.
#pragma once

#include "app/core/vdxevent.h"

// No payload: clients read the new values from VDXPreferences.
class VDXPreferencesEvent : public VDXEvent {
 public:
  unsigned int type() const override { return 25; }
};
