// The events about one section: annotated, locked for a tool's run,
// renamed, respaced, recalibrated, or its items' selection changed.
#pragma once

#include "app/core/vdxevent.h"
#include "stack/stacksliceselectioninfo.h"

class StackSlice;

// The section is not owned.
class VDXSliceEvent : public VDXEvent {
 public:
  explicit VDXSliceEvent(StackSlice& slice) : slice_(&slice) {}

  StackSlice& getSlice() { return *slice_; }
  void setSlice(StackSlice& slice) { slice_ = &slice; }

 private:
  StackSlice* slice_;
};

class VDXSliceAnnotationEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 8; }
};

// Lock on: the posting window runs a tool during which no window may change
// section, until an event with the lock off. Off after construction.
class VDXSliceLockEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 9; }

  void setLockOn(bool on) { lockOn_ = on; }
  bool isLockOn() const { return lockOn_; }

 private:
  bool lockOn_ = false;
};

class VDXSliceNameEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 10; }
};

class VDXSliceSpacingEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 11; }
};

class VDXSliceImageCalibrationEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 12; }
};

// Carries a summary of the section's selections (a copy, empty after
// construction).
class VDXSliceItemSelectionEvent : public VDXSliceEvent {
 public:
  using VDXSliceEvent::VDXSliceEvent;
  unsigned int type() const override { return 13; }

  void setSelectionInfo(const StackSliceSelectionInfo& info) { info_ = info; }
  const StackSliceSelectionInfo& getSelectionInfo() const { return info_; }

 private:
  StackSliceSelectionInfo info_;
};
