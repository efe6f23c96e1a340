// ShapeSetRegistration<T>: the iterated least-squares registration of one
// set onto another.
#include "statistics/shapesetregistration.h"

#include <algorithm>

#include "foundation/elementtypes.h"
#include "geometry/shape.h"
#include "geometry/vertexstack.h"
#include "statistics/leastsquaresrigidshaperegistration.h"
#include "statistics/localframe.h"
#include "statistics/matchederror.h"
#include "statistics/settling.h"

namespace {

// The least-squares fit of one iteration, on points that already stand in
// the set registration's frame, within a few times their size of the
// origin: a frame of their own would gain little and cost a pass over
// every vertex per iteration.
template <class T>
class StepInFrame : public LeastSquaresRigidShapeRegistration<T> {
 public:
  void fit(const Shape<T>& moving, const Shape<T>& target) override {
    this->fitAsGiven(moving, target, nullptr);
  }
};

}  // namespace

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

  const ShapeSet<T> references = reference.referenceShapeSet();
  VertexStack<T> targetPoints = references.asVertexStack();
  // Every iteration works in a frame near the reference shapes: `moving`
  // inside it, the reference shapes through copies.
  const detail::LocalFrame<T> frame({&targetPoints});
  const detail::OwnedShapeSet<T> copies = frame.isPlain() ? nullptr : frame.copyIn(references);
  const ShapeSet<T>& targets = frame.isPlain() ? references : *copies;
  if (!frame.isPlain()) targetPoints.translate(-frame.getOrigin());
  // Shares the moving set's shapes, so it follows every motion of the set.
  ShapeSet<T> movers = moving.referenceShapeSet();
  const detail::Settling settling = detail::within(frame, {&moving}, [&] {
    const T first = detail::matchedError(movers, targets);
    dynamics_.push_back(first);
    const T scale = std::max(detail::coordinateScale(movers), detail::coordinateScale(targets));
    return detail::settle(first, scale, kMaxIterations,
                          "void ShapeSetRegistration<T>::apply(ShapeSet<T>&, const "
                          "ShapeSet<T>&)",
                          [&](int) {
                            StepInFrame<T> step;
                            step.fit(movers.asVertexStack(), targetPoints);
                            step.apply(moving);
                            const SquareMatrix<T>& r = step.getRotationMatrix();
                            rotation_ = SquareMatrix<T>(r * rotation_);
                            translation_ = r * translation_ + step.getTranslationVector();
                            const T error = detail::matchedError(movers, targets);
                            dynamics_.push_back(error);
                            return std::optional<T>(error);
                          });
  });
  converged_ = settling == detail::Settling::Converged;
  translation_ = frame.translationOutOf(rotation_, translation_, frame);
}

#define VELDRA_INSTANTIATE(T) template class ShapeSetRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
