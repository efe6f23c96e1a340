// The random turning of a view.
#include "app/render/viewerrandommotion.h"

// Every direction starts at +1, so until a reversal each step adds the angle to all three angles.
ViewerRandomMotion::ViewerRandomMotion() : direction_{1, 1, 1} {}

void ViewerRandomMotion::step() {
  for (int k = 0; k < 3; ++k)
    if (random_.uniformLF() < 0.001) direction_[k] = -direction_[k];
  Vector<float>& r = rotation();
  for (int k = 0; k < 3; ++k) {
    // With angle 1 and x at 180, the step gives 181, which wraps to -179.
    r[k] += static_cast<float>(direction_[k] * getAngle());
    if (r[k] > 180.0f)
      r[k] -= 360.0f;
    else if (r[k] < -180.0f)
      r[k] += 360.0f;
  }
  emit rotationChanged(r);
}
