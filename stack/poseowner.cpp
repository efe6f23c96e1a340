// The owned list of recorded poses.
#include "stack/poseowner.h"

PoseOwner::PoseOwner() = default;

PoseOwner::~PoseOwner() {
  // In list order, as the poses were recorded.
  for (auto& pose : poses_) pose.reset();
}

void PoseOwner::addPose(std::unique_ptr<Pose> p) { poses_.push_back(std::move(p)); }

int PoseOwner::findPose(const Pose& p) const {
  for (int i = 0; i < getNumPoses(); ++i)
    if (poses_[i].get() == &p) return i;
  return -1;
}

std::unique_ptr<Pose> PoseOwner::removePose(Pose& p) {
  const int i = findPose(p);
  return i < 0 ? nullptr : removePose(i);
}

std::unique_ptr<Pose> PoseOwner::removePose(int i) {
  std::unique_ptr<Pose> removed = std::move(poses_[i]);
  poses_.erase(poses_.begin() + i);
  return removed;
}
