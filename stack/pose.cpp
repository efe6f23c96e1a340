// Recorded 3-D views.
#include "stack/pose.h"

#include "foundation/usageerror.h"
#include "stack/stack.h"
#include "stack/truncation.h"

// A default pose belongs to no stack, so attach refuses it until setStack is called.
Pose::Pose()
    : stack_(nullptr),
      rotation_{0.0f, 0.0f, 0.0f},
      translation_{0, 0},
      zoom_(100),
      ambientLight_(0),
      diffuseLight_(0),
      specularLight_(0) {}

Pose& Pose::attach(std::unique_ptr<Pose> pose) {
  // On this throw the unique_ptr still owns the pose and destroys it while unwinding.
  if (pose->stack_ == nullptr)
    throwError<UsageError>("static Pose& Pose::attach(std::unique_ptr<Pose>)",
                           "The pose belongs to no stack");
  // The reference is taken before the move, because pose is null afterwards while the object
  // itself lives on in the stack's list.
  Pose& attached = *pose;
  pose->stack_->addPose(std::move(pose));
  return attached;
}

std::unique_ptr<Pose> Pose::detach() {
  // removePose gives null for a pose its list does not hold, as for no stack.
  return stack_ == nullptr ? nullptr : stack_->removePose(*this);
}

int Pose::getXRotation() const { return detail::truncatedToInt(rotation_[0]); }

int Pose::getYRotation() const { return detail::truncatedToInt(rotation_[1]); }

int Pose::getZRotation() const { return detail::truncatedToInt(rotation_[2]); }

// A default pose whose rotation is replaced by the three given angles.
Pose Pose::rotated(float x, float y, float z) {
  Pose pose;
  pose.setRotation(Vector<float>{x, y, z});
  return pose;
}

Pose Pose::canonicalPose1() { return rotated(0.0f, 180.0f, 0.0f); }

Pose Pose::canonicalPose2() { return rotated(0.0f, 90.0f, 0.0f); }

Pose Pose::canonicalPose3() { return rotated(90.0f, 0.0f, 0.0f); }

Pose Pose::reverseCanonicalPose1() { return rotated(0.0f, 0.0f, 0.0f); }

Pose Pose::reverseCanonicalPose2() { return rotated(0.0f, -90.0f, 0.0f); }

Pose Pose::reverseCanonicalPose3() { return rotated(-90.0f, 0.0f, 0.0f); }
