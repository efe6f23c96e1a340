// PolynomialWarp<T>: the warp whose displacement is one multivariate
// polynomial per coordinate, fitted by least squares to vertex pairs, with
// its local invertibility test.
#pragma once

#include <vector>

#include "numeric/polynomial.h"
#include "numex/numexsquarematrix.h"
#include "statistics/shapewarp.h"

// fit(source, target) gives coordinate k of the displacement at x as the
// least-squares polynomial of total degree getDegree() in d = the source's
// space variables through the displacements target_i - source_i (the
// C(degree + d, d) monomials orthogonalised over the source vertices, each
// coordinate a projection on them; a monomial that vanishes on the vertices
// is dropped with the warning of Polynomial<T>::gramSchmidt on standard
// error). apply adds the displacement at the unmoved point; isValidAt tells
// whether det(I + J) > 0, J the Jacobian of the displacement, evaluated in
// double. Unfitted (d = 0), apply changes nothing and isValidAt is true.
//
// Threads: the polynomials' evaluation writes scratch, so one warp serves
// one thread; over a whole shape the warp itself shares the vertices out
// among WorkerThreads, each with copies of the polynomials. Exists for
// float, double and long double.
template <class T>
class PolynomialWarp : public ShapeWarp<T> {
 public:
  using ShapeTransform<T>::apply;

  // Degree 1, unfitted.
  PolynomialWarp();
  ~PolynomialWarp() override;

  // The degree of the next fit; not checked until then.
  void setDegree(int degree) { degree_ = degree; }
  int getDegree() const { return degree_; }

  // Pairs vertex i of source with vertex i of target (the first
  // source.getSize() target vertices). Everything is checked and built
  // before the warp changes: SizeError "The target shape has fewer vertices
  // than the source shape"; SizeError "Polynomial degree too high for the
  // available memory" when 2 C(degree + d, d)^2 coefficients exceed half the
  // physical memory; ValueError for a negative degree; SizeError
  // "Incompatible vector dimensions" for a vertex pair of different sizes;
  // the SizeError of Polynomial<T>::gramSchmidt for an empty source.
  void fit(const Shape<T>& source, const Shape<T>& target) override;
  // x += displacement(x). SizeError "Incompatible vector dimensions" for a
  // point shorter than d, the point unchanged; coordinates beyond d stay.
  void apply(Vector<T>& x) const override;
  // det(I + J(x)) > 0; false where the Jacobian matrix is singular. The
  // SizeError of apply for a point shorter than d.
  bool isValidAt(const Vector<T>& x) const override;
  // Derives the Jacobian polynomials from the coordinate polynomials and
  // sizes the work matrix of isValidAt (the last step of fit).
  void computeJacobianMatrix();

 protected:
  void applyToPoints(const std::vector<Vector<T>*>& points) const override;
  int countInvalid(const std::vector<const Vector<T>*>& points) const override;

 private:
  void requirePoint(const Vector<T>& x, const char* where) const;

  int degree_;
  int dimension_;
  std::vector<Polynomial<T>> polynomials_;
  // Entry i d + j: the derivative of coordinate polynomial i along x_j.
  std::vector<Polynomial<T>> jacobian_;
  mutable SquareMatrix<double> jacobianMatrix_;
};
