// TargetShapeSetGroupWarping<T>: the polynomial warping of a group onto a
// target set.
#include "statistics/targetshapesetgroupwarping.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/vertexstack.h"
#include "statistics/polynomialwarp.h"

template <class T>
TargetShapeSetGroupWarping<T>::TargetShapeSetGroupWarping()
    : target_(nullptr), evaluations_(0), jacobianErrors_(0) {}

template <class T>
TargetShapeSetGroupWarping<T>::~TargetShapeSetGroupWarping() = default;

template <class T>
void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>& group, int degree) {
  const char* const where = "void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>&, int)";
  if (target_ == nullptr) throwError<UsageError>(where, "No target shape set");
  const int n = group.getNumShapeSets();
  // Built once, before the started notice, and reused for every set; an error here leaves no
  // notice sent.
  const VertexStack<T> targetPoints = target_->referenceShapeSet().asVertexStack();
  this->notifyStarted("");
  // The first of n + 1 steps comes before any set, so the count ends at (n + 1, n + 1); for n = 2
  // it sends 1, 2 and 3 of 3.
  this->notifyProgressed(1, static_cast<unsigned int>(n + 1));
  evaluations_ = 0;
  jacobianErrors_ = 0;
  for (int i = 0; i < n; ++i) {
    ShapeSet<T>& set = *group[i];
    const VertexStack<T> sourcePoints = set.referenceShapeSet().asVertexStack();
    // Checked per set just before it moves, so a mismatch in set i leaves sets 0 to i - 1 warped.
    if (sourcePoints.getSize() == 0 || sourcePoints.getSize() != targetPoints.getSize())
      throwError<SizeError>(where, "Source and target point stacks differ in size");
    // A new warp per set, so no fit carries over from one set to the next.
    PolynomialWarp<T> warp;
    warp.setDegree(degree);
    warp.fit(sourcePoints, targetPoints);
    warp.apply(set);
    evaluations_ += static_cast<int>(set.numVertices());
    // Asked after apply, so validity is checked at the set's moved positions.
    jacobianErrors_ += warp.jacobianErrors(set);
    this->notifyProgressed(static_cast<unsigned int>(i + 2), static_cast<unsigned int>(n + 1));
    if (this->isCanceled()) {
      this->notifyCanceled("");
      return;
    }
  }
  this->notifyFinished("");
}

#define VELDRA_INSTANTIATE(T) template class TargetShapeSetGroupWarping<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
