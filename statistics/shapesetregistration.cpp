// ShapeSetRegistration<T>: the iterated least-squares registration of one
// set onto another.
#include "statistics/shapesetregistration.h"

#include <algorithm>

#include "foundation/elementtypes.h"
#include "geometry/shape.h"
#include "geometry/vertexstack.h"
#include "statistics/leastsquaresrigidshaperegistration.h"
#include "statistics/matchederror.h"
#include "statistics/settling.h"

template <class T>
ShapeSetRegistration<T>::ShapeSetRegistration() : converged_(true) {}

template <class T>
ShapeSetRegistration<T>::~ShapeSetRegistration() = default;

template <class T>
void ShapeSetRegistration<T>::apply(ShapeSet<T>& moving, const ShapeSet<T>& reference) {
  int space = 0;
  for (int i = 0; i < moving.getSize(); ++i)
    if (moving[i] != nullptr) space = moving[i]->getSpace();
  rotation_.setIdentity(space);
  translation_.setZeros(space);
  converged_ = true;
  if (&moving == &reference) return;

  const ShapeSet<T> targets = reference.referenceShapeSet();
  const VertexStack<T> targetPoints = targets.asVertexStack();
  // Shares the moving set's shapes, so it follows every motion of the set.
  ShapeSet<T> movers = moving.referenceShapeSet();
  const T first = detail::matchedError(movers, targets);
  dynamics_.push_back(first);
  const T scale = std::max(detail::coordinateScale(movers), detail::coordinateScale(targets));
  converged_ = detail::settle(first, scale, kMaxIterations,
                              "void ShapeSetRegistration<T>::apply(ShapeSet<T>&, const "
                              "ShapeSet<T>&)",
                              [&](int) {
                                LeastSquaresRigidShapeRegistration<T> step;
                                step.fit(movers.asVertexStack(), targetPoints);
                                step.apply(moving);
                                const SquareMatrix<T>& r = step.getRotationMatrix();
                                rotation_ = SquareMatrix<T>(r * rotation_);
                                translation_ = r * translation_ + step.getTranslationVector();
                                const T error = detail::matchedError(movers, targets);
                                dynamics_.push_back(error);
                                return std::optional<T>(error);
                              }) == detail::Settling::Converged;
}

#define VELDRA_INSTANTIATE(T) template class ShapeSetRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
