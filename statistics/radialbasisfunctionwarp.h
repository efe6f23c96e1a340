// RadialBasisFunctionWarp<T>: the warp that interpolates landmark
// displacements exactly with a radial kernel plus an affine part; its kinds
// fix the kernel.
#pragma once

#include <memory>
#include <vector>

#include "numex/numexmatrix.h"
#include "statistics/shapewarp.h"

// fit(source, target) takes the n source vertices p_i as landmarks and the
// displacements D_i = target_i - source_i, and solves the (n + d + 1)-square
// system L = [[K, P], [P', 0]] (K_ij = rbf(p_i, p_j) for i != j, a zero
// diagonal; row i of P = (p_i, 1)) through the inverse of L: row k of the
// d x (n + d + 1) coefficient matrix W holds the kernel weights of the
// landmarks, then the affine coefficients of x_0 .. x_{d-1} and the
// constant, for displacement coordinate k. eval(x) = sum_i W_ki rbf(x, p_i)
// + sum_m W_k(n+m) x_m + W_k(n+d), summed in that order, so that
// eval(p_i) = D_i up to rounding.
//
// Cost: the fit holds one (n + d + 1)-square matrix of T (decomposed in
// place), so memory grows with n^2 and time with n^3; every evaluation
// costs one kernel per landmark. The unit solves of the inverse and the
// evaluations over a shape run on the WorkerThreads; every value is formed
// as the plain inverse forms it, whatever their count. A fit that fails
// leaves the warp as it was. Unfitted, eval gives zeros and apply changes
// nothing. Exists for float, double and long double.
template <class T>
class RadialBasisFunctionWarp : public ShapeWarp<T> {
 public:
  using ShapeTransform<T>::apply;

  // Unfitted: no landmarks, an empty coefficient matrix.
  RadialBasisFunctionWarp();
  ~RadialBasisFunctionWarp() override;

  // Pairs vertex i of source with vertex i of target. SizeError "The target
  // shape has fewer vertices than the source shape"; SizeError "Too many
  // landmarks for the available memory" when two (n + d + 1)-square
  // matrices of T exceed half the physical memory; SizeError "Incompatible
  // vector dimensions" for a vertex pair of different sizes; MathError
  // "This matrix is singular" for an empty source, fewer than d + 1
  // landmarks, landmarks on one hyperplane or two equal landmarks.
  void fit(const Shape<T>& source, const Shape<T>& target) override;
  // The displacement at x (d values). SizeError "The two vectors have
  // different sizes" for a point of another size.
  Vector<T> eval(const Vector<T>& x) const;
  // x += eval(x).
  void apply(Vector<T>& x) const override;
  // The kernel of two points.
  virtual T rbf(const Vector<T>& a, const Vector<T>& b) const = 0;

 protected:
  // out[i] = rbf(x, point i) for `count` points of d coordinates stored one
  // after the other. The base goes through rbf; a kind that can form its
  // kernel on the coordinates directly overrides this with the same values.
  virtual void kernelRow(const T* x, const T* points, int count, int d, T* out) const;
  void applyToPoints(const std::vector<Vector<T>*>& points) const override;

 private:
  // The displacement at x (d coordinates) into r, with `kernels` as
  // scratch for a block of kernel values.
  void displacement(const T* x, T* r, T* kernels) const;
  // Refuses a point whose size is not the landmarks' space.
  void requirePoint(const Vector<T>& x) const;

  std::unique_ptr<Shape<T>> landmarks_;
  Matrix<T> coefficients_;
  // The landmarks' coordinates, landmark after landmark, for the kernels.
  std::vector<T> landmarkCoordinates_;
  int dimension_;
  int count_;
};
