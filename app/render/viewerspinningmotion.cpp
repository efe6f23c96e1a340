// The spinning of a view.
#include "app/render/viewerspinningmotion.h"

#include "numeric/maths.h"
#include "numex/numexmatrix.h"

void ViewerSpinningMotion::step() {
  Vector<float>& r = rotation();
  // The step's turn is the leftmost factor, so it comes after the present x, y, z rotation: about
  // the screen's axis, not the object's.
  const Matrix<float> m =
      Maths::yRotationMatrix3D(Maths::toRadians(static_cast<float>(getAngle()))) *
      Maths::xRotationMatrix3D(Maths::toRadians(r[0])) *
      Maths::yRotationMatrix3D(Maths::toRadians(r[1])) *
      Maths::zRotationMatrix3D(Maths::toRadians(r[2]));
  float ax = 0, ay = 0, az = 0;
  // The angles come back in radians; converting them keeps r in degrees for the next step.
  Maths::decomposeRotationMatrix3D(m, ax, ay, az);
  r = Vector<float>{Maths::toDegrees(ax), Maths::toDegrees(ay), Maths::toDegrees(az)};
  emit rotationChanged(r);
}
