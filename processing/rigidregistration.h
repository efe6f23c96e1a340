// RigidRegistration<T>: an image registration whose result is a rotation
// and a translation of the plane.
#pragma once

#include "numex/numexmatrix.h"
#include "processing/imageregistration.h"

// The result, in double for every T, maps a source position p (row,
// column) to rotation (p - o) + o + translation about an origin that the
// concrete registration states. Both are empty (size 0, 0 x 0) until a run
// completes, then 2 elements and 2 x 2; a failed run keeps the previous
// result.
template <class T>
class RigidRegistration : public ImageRegistration<T> {
 public:
  RigidRegistration();
  ~RigidRegistration() override;

  const Vector<double>& translation() const { return translation_; }
  const Matrix<double>& rotation() const { return rotation_; }

 protected:
  // Replaces the result.
  void setResult(Vector<double> translation, Matrix<double> rotation);

 private:
  Vector<double> translation_;
  Matrix<double> rotation_;
};
