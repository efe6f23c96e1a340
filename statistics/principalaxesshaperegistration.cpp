// PrincipalAxesShapeRegistration<T>: the principal-axes frame of a shape
// or of a set.
#include "statistics/principalaxesshaperegistration.h"

#include "foundation/elementtypes.h"
#include "geometry/vertexstack.h"
#include "statistics/localframe.h"
#include "statistics/matchederror.h"
#include "statistics/shapetransform.h"

namespace {

// Negates the coordinates whose bits are set in the mask: an exact motion,
// its own inverse.
template <class T>
class AxisSigns : public ShapeTransform<T> {
 public:
  explicit AxisSigns(unsigned int mask) : mask_(mask) {}
  using ShapeTransform<T>::apply;
  void apply(Vector<T>& point) const override {
    for (int k = 0; k < point.getSize(); ++k)
      if ((mask_ >> k) & 1u) point[k] = -point[k];
  }

 private:
  unsigned int mask_;
};

bool isEven(unsigned int mask) {
  int bits = 0;
  for (; mask != 0; mask >>= 1) bits += static_cast<int>(mask & 1u);
  return bits % 2 == 0;
}

}  // namespace

template <class T>
PrincipalAxesShapeRegistration<T>::PrincipalAxesShapeRegistration() = default;

template <class T>
PrincipalAxesShapeRegistration<T>::~PrincipalAxesShapeRegistration() = default;

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>&, const Shape<T>&) {}

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>& shape) {
  // The centre and the moments are taken in a frame near the shape, through
  // a copy where it is not plain: there computePAT gives y' = R (y + s),
  // s = -(c - o), so that x' = R (x - o + s) and t = R (s - o).
  const detail::LocalFrame<T> frame({&shape});
  const std::unique_ptr<Shape<T>> copy = frame.isPlain() ? nullptr : frame.copyIn(shape);
  Vector<T> shift;
  SquareMatrix<T> rotation;
  (copy != nullptr ? *copy : shape).computePAT(shift, rotation);
  if (copy != nullptr) shift -= frame.getOrigin();
  this->setMotion(rotation, rotation * shift);
}

template <class T>
void PrincipalAxesShapeRegistration<T>::fit(const ShapeSet<T>& set) {
  fit(static_cast<const Shape<T>&>(set.asVertexStack()));
}

template <class T>
void PrincipalAxesShapeRegistration<T>::alignTowards(ShapeSet<T>& set, const ShapeSet<T>& aligned) {
  ShapeSet<T> references = set.referenceShapeSet();
  fit(references);
  this->apply(set);
  const ShapeSet<T> targets = aligned.referenceShapeSet();
  const int d = this->getRotationMatrix().getSize();
  unsigned int best = 0;
  T bestError = detail::matchedError(references, targets);
  // Each candidate is tried on the reference shapes and undone: negation
  // restores every coordinate bit for bit.
  for (unsigned int mask = 1; mask < (1u << d); ++mask) {
    if (!isEven(mask)) continue;
    AxisSigns<T> signs(mask);
    signs.apply(references);
    const T error = detail::matchedError(references, targets);
    signs.apply(references);
    if (error < bestError) {
      bestError = error;
      best = mask;
    }
  }
  if (best != 0) {
    AxisSigns<T>(best).apply(set);
    SquareMatrix<T> rotation(this->getRotationMatrix());
    Vector<T> translation(this->getTranslationVector());
    for (int k = 0; k < d; ++k) {
      if (((best >> k) & 1u) == 0) continue;
      for (int j = 0; j < d; ++j) rotation(k, j) = -rotation(k, j);
      translation[k] = -translation[k];
    }
    this->setMotion(rotation, translation);
  }
  // The trials left the meshes indexed for the last candidate.
  references.matchSurfaces(targets);
}

#define VELDRA_INSTANTIATE(T) template class PrincipalAxesShapeRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
