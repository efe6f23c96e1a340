// PrincipalAxesImageRegistration<T>: the rotation and translation from two
// principal-axes analyses.
#include "processing/principalaxesimageregistration.h"

#include <cmath>
#include <utility>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "numeric/maths.h"
#include "processing/matrixprincipalaxesanalysis.h"

namespace {

// A quarter turn, pi / 2 radians.
const double kQuarterTurn = 1.5707963267948966;

// Whether the analysis took the raster's minor axis (negative covariance).
template <class T>
bool tookMinorAxis(const MatrixPrincipalAxesAnalysis<T>& a) {
  // A row-column entry within epsilon of zero counts as the major axis.
  return a.getInertiaMatrix()(0, 1) < -Vector<T>::epsilon();
}

}  // namespace

template <class T>
PrincipalAxesImageRegistration<T>::PrincipalAxesImageRegistration() = default;

template <class T>
PrincipalAxesImageRegistration<T>::~PrincipalAxesImageRegistration() = default;

template <class T>
void PrincipalAxesImageRegistration<T>::run() {
  // Checked before any analysis, so a missing raster leaves the previous result.
  if (this->source() == nullptr || this->target() == nullptr)
    throwError<UsageError>("void PrincipalAxesImageRegistration<T>::run()",
                           "Source or target raster not set");
  MatrixPrincipalAxesAnalysis<T> source;
  MatrixPrincipalAxesAnalysis<T> target;
  // A ValueError from either analysis leaves the previous result, since setResult runs only at the
  // end.
  source.apply(*this->source());
  target.apply(*this->target());
  const Vector<T> cs = source.getInertiaCenter();
  const Vector<T> ct = target.getInertiaCenter();
  const T as = source.getAngle();
  const T at = target.getAngle();

  // A major axis met by a minor one: the turn between the same axes is a
  // quarter turn away.
  const bool sourceMinor = tookMinorAxis(source);
  const bool mixed = sourceMinor != tookMinorAxis(target);
  Matrix<double> rotation;
  if (mixed) {
    double turn = static_cast<double>(at) - static_cast<double>(as) +
                  (sourceMinor ? kQuarterTurn : -kQuarterTurn);
    // A principal axis has no direction, so adding or removing a half turn names the same axis and
    // brings the turn into (-pi/2, pi/2].
    if (turn > kQuarterTurn) turn -= 2 * kQuarterTurn;
    if (turn <= -kQuarterTurn) turn += 2 * kQuarterTurn;
    rotation = Maths::rotationMatrix(turn);
  } else if (imageCentredRotation_) {
    // The source's angle is undone, then the target's applied.
    rotation = Maths::rotationMatrix(static_cast<double>(at)) *
               Maths::rotationMatrix(static_cast<double>(as)).transpose();
  } else {
    rotation = Maths::rotationMatrix(static_cast<double>(at - as));
  }

  Vector<double> translation(2);
  if (imageCentredRotation_) {
    const PixelMatrix<T>& m = *this->source();
    // C is half the source's rows and columns.
    const Vector<double> c{0.5 * m.getSize1(), 0.5 * m.getSize2()};
    const Vector<double> toCentre{c[0] - static_cast<double>(cs[0]),
                                  c[1] - static_cast<double>(cs[1])};
    const Vector<double> turned = rotation * toCentre;
    // With R the identity, t reduces to ct - cs, as in the cs-centred branch.
    for (int a = 0; a < 2; ++a) translation[a] = turned[a] + static_cast<double>(ct[a]) - c[a];
  } else {
    for (int a = 0; a < 2; ++a) translation[a] = static_cast<double>(ct[a] - cs[a]);
  }
  // The result is replaced only here, once every step has succeeded.
  this->setResult(std::move(translation), std::move(rotation));
}

// Only the floating element types get an instantiation.
#define VELDRA_INSTANTIATE(T) template class PrincipalAxesImageRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
