// The events about one recorded 3-D pose: created or deleted.
#pragma once

#include "app/core/vdxevent.h"

class Pose;

// The pose is not owned.
class VDXPoseEvent : public VDXEvent {
 public:
  explicit VDXPoseEvent(Pose& pose) : pose_(&pose) {}

  Pose& getPose() { return *pose_; }
  void setPose(Pose& pose) { pose_ = &pose; }

 private:
  Pose* pose_;
};

class VDXPoseCreateEvent : public VDXPoseEvent {
 public:
  using VDXPoseEvent::VDXPoseEvent;
  unsigned int type() const override { return 23; }
};

class VDXPoseDeleteEvent : public VDXPoseEvent {
 public:
  using VDXPoseEvent::VDXPoseEvent;
  unsigned int type() const override { return 24; }
};
