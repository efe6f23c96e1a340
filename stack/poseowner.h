// PoseOwner: the ordered, owned list of a stack's recorded poses.
#pragma once

#include <memory>
#include <vector>

#include "stack/pose.h"

// The base of Stack. Poses stay in the order they were added; indexes are
// 0-based and not range-tested.
class PoseOwner {
 public:
  PoseOwner();
  PoseOwner(const PoseOwner&) = delete;
  PoseOwner& operator=(const PoseOwner&) = delete;
  // Destroys the poses still in the list, in order.
  virtual ~PoseOwner();

  int getNumPoses() const { return static_cast<int>(poses_.size()); }
  Pose* getPose(int i) { return poses_[i].get(); }
  const Pose* getPose(int i) const { return poses_[i].get(); }
  // Appends p and owns it (a pose already listed is not looked for).
  void addPose(std::unique_ptr<Pose> p);
  // The index of the pose object p, or -1.
  int findPose(const Pose& p) const;
  // Takes p (found by identity) out of the list, keeping the order of the
  // others, and hands it back; a pose not in the list changes nothing and
  // gives null.
  std::unique_ptr<Pose> removePose(Pose& p);
  // Takes entry i out of the list and hands it back.
  std::unique_ptr<Pose> removePose(int i);

 private:
  std::vector<std::unique_ptr<Pose>> poses_;
};
