// PrincipalAxesImageRegistration<T>: the rigid motion that matches the
// intensity centres and principal axes of two rasters.
#pragma once

#include "processing/rigidregistration.h"

// One pass, no search: each raster is analysed by
// MatrixPrincipalAxesAnalysis<T> (centre cs or ct, angle as or at), and the
// motion turns the source by the difference of the principal-axis angles
// and carries cs onto ct. With the image-centred rotation (the default) it
// is a turn about C = (rows / 2, columns / 2) of the source:
// p -> R (p - C) + C + t, t = R (C - cs) + ct - C; otherwise a turn about
// cs: p -> R (p - cs) + cs + t, t = ct - cs. Positions are (row, column),
// angles in radians.
//
// The analysis gives the major axis of a raster whose row-column covariance
// is positive and the minor one of a raster whose covariance is negative;
// when exactly one of the two rasters has a negative covariance the turn is
// corrected by a quarter turn toward the same axis and brought into
// (-pi/2, pi/2], so that an object at +2 degrees registers onto itself at -2
// degrees as a turn of -4 degrees. Otherwise R = Rt Rs^T (image-centred) or
// the rotation by at - as. A half turn is never seen: the turn lies in
// [-pi/2, pi/2].
//
// Errors leave the previous result: UsageError "Source or target raster not
// set"; the ValueError of an analysis ("The image intensities sum to
// zero."). O(pixels). Exists for float, double and long double.
template <class T>
class PrincipalAxesImageRegistration : public RigidRegistration<T> {
 public:
  PrincipalAxesImageRegistration();
  ~PrincipalAxesImageRegistration() override;

  void setImageCenteredRotation(bool on) { imageCentredRotation_ = on; }
  void run();

 private:
  bool imageCentredRotation_ = true;
};
