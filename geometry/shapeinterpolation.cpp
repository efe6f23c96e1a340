// ShapeInterpolation<T>: the step range, the copy and the vertex-wise blend.
#include "geometry/shapeinterpolation.h"

#include "foundation/elementtypes.h"
#include "foundation/programerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertexiterator.h"

template <class T>
ShapeInterpolation<T>::ShapeInterpolation() : source_(nullptr), target_(nullptr) {}

template <class T>
ShapeInterpolation<T>::~ShapeInterpolation() = default;

template <class T>
void ShapeInterpolation<T>::apply(T t, Shape<T>& shape) const {
  const char* const where = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";
  // Tested before the step, so a missing shape is reported even for a bad t.
  if (source_ == nullptr || target_ == nullptr)
    throwError<ProgramError>(where, "Missing source and/or target shape");
  if (t < T(0) || t > T(1)) throwError<UsageError>(where, "Interpolation step out of [0-1] range");
  // Tested before shape is touched, because the walk below steps through the target in lockstep
  // with the source.
  if (target_->getSize() < source_->getSize())
    throwError<SizeError>(where, "The target shape has fewer vertices than the source");
  // The target is copied rather than blended, so its structure and exact coordinates come out
  // without rounding.
  if (t == T(1)) {
    shape = *target_;
    // Assignment shares the server, so detaching keeps later writes from reaching the copied
    // shape.
    shape.detach();
    return;
  }
  shape = *source_;
  shape.detach();
  // Reached with t = 0 or NaN, where the plain source copy is the result.
  if (!(t > T(0))) return;
  ConstVertexIterator<T> from(*source_);
  ConstVertexIterator<T> to(*target_);
  // For source (0, 0), target (2, 4) and t = 0.25, d = (0.5, 1), so the vertex becomes (0.5, 1).
  for (VertexIterator<T> out(shape); out.current() != nullptr; out++, from++, to++) {
    Vector<T> d = *to.current() - *from.current();
    d *= t;
    *out.current() += d;
  }
}

#define VELDRA_INSTANTIATE(T) template class ShapeInterpolation<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
