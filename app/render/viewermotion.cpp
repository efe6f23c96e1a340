// The timer of the self-turning views.
#include "app/render/viewermotion.h"

#include "app/core/vdxguiguard.h"
#include "stack/pose.h"

// The motion turns by 1 degree every 50 ms from rotation zero until told otherwise. The timer,
// owned with this as parent, drives step through the guard.
ViewerMotion::ViewerMotion() : timer_(this), angle_(1), timeout_(50), rotation_{0, 0, 0} {
  VDXGuiGuard::connect(&timer_, &QTimer::timeout, this, &ViewerMotion::step,
                       VDXGuiGuard::Report::Deferred);
}

ViewerMotion::~ViewerMotion() = default;

void ViewerMotion::setActive(bool active) {
  // A running timer is not started again, so its phase is kept.
  if (!active)
    timer_.stop();
  else if (!timer_.isActive())
    timer_.start(timeout_);
}

void ViewerMotion::setTimeout(int milliseconds) {
  if (milliseconds == timeout_) return;
  timeout_ = milliseconds;
  // A stopped timer takes the new interval at its next start.
  if (timer_.isActive()) timer_.setInterval(timeout_);
}

void ViewerMotion::setRotation(const Pose& pose) { rotation_ = pose.getRotation(); }
