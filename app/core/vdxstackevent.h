// The events about one application stack: opened, closed, renamed, given a
// new file name, modified, registered, respaced or recalibrated.
#pragma once

#include "app/core/vdxevent.h"

class VDXStack;

// The stack is not owned; a close event is delivered while the stack still
// exists, and it is destroyed right after.
class VDXStackEvent : public VDXEvent {
 public:
  explicit VDXStackEvent(VDXStack& stack) : stack_(&stack) {}

  VDXStack& getStack() { return *stack_; }
  void setStack(VDXStack& stack) { stack_ = &stack; }

 private:
  VDXStack* stack_;
};

// Posted by the stack server once the stack has joined the open stacks.
class VDXStackOpenEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 0; }
};

// Posted by the stack server before the stack leaves and is destroyed.
class VDXStackCloseEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 1; }
};

class VDXStackNameEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 2; }
};

// Posted by the stack when its file name actually changes.
class VDXStackFileNameEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 3; }
};

// Posted by the stack at every setModified, whether the flag changed or not.
class VDXStackModifyEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 4; }
};

class VDXStackRegistrationEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 5; }
};

class VDXStackSliceSpacingEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 6; }
};

class VDXStackImageCalibrationEvent : public VDXStackEvent {
 public:
  using VDXStackEvent::VDXStackEvent;
  unsigned int type() const override { return 7; }
};
