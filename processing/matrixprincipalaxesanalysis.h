// MatrixPrincipalAxesAnalysis<T>: intensity centre, second moments and
// principal-axis angle of a 2-D raster.
#pragma once

#include "image/pixelmatrix.h"
#include "numex/numexsquarematrix.h"

// The pixel values are the weights, without threshold. Index 0 of every
// result is the row axis, index 1 the column axis:
// - the centre (c0, c1): the mean row and column index;
// - the inertia matrix: the covariance of the row and column indexes
//   [[I00, I01], [I01, I11]], normalised by the total intensity;
// - the angle in [0, pi/2] (radians): with y = (I11 - I00) / (2 I01), the
//   angle of tan = y + sqrt(y^2 + 1), an eigenvector's direction (cos,
//   sin) in (row, column) space: the major axis when I01 > 0, the minor one
//   when I01 < 0. When |I01| is within Vector<T>::epsilon() of 0 the axis
//   of the larger variance is taken: 0 (rows) when I00 >= I11, else pi/2.
// The pair of principal axes is thus known only modulo a quarter turn.
//
// apply replaces every result; the getters raise UsageError "No image was
// analyzed yet" before the first successful apply. A raster whose values
// sum to zero, or to a value that is not finite (an all-black image, a
// raster without elements), has no centre: ValueError "The image
// intensities sum to zero.", every result and the analysed state as they
// were. O(rows columns). Exists for float, double and long double.
template <class T>
class MatrixPrincipalAxesAnalysis {
 public:
  MatrixPrincipalAxesAnalysis();

  void apply(const PixelMatrix<T>& m);
  const Vector<T>& getInertiaCenter() const;
  const SquareMatrix<T>& getInertiaMatrix() const;
  T getAngle() const;

  // The angle from the inertia matrix, as described above.
  void computeAngle();

 private:
  void requireAnalysed(const char* where) const;

  bool analysed_ = false;
  Vector<T> centre_;
  SquareMatrix<T> inertia_;
  T angle_ = T(0);
};
