// LocalFrame<T>: the origin near the shapes, the moves into the frame and
// out of it, and motions found in it carried back to plain coordinates.
#include "statistics/localframe.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "geometry/constvertexiterator.h"
#include "geometry/quadmesh.h"
#include "geometry/shape.h"
#include "statistics/shapetransform.h"

namespace {

// Adds a fixed vector to every point of its size.
template <class T>
class Shift : public ShapeTransform<T> {
 public:
  explicit Shift(const Vector<T>& by) : by_(by) {}
  using ShapeTransform<T>::apply;
  void apply(Vector<T>& point) const override {
    if (point.getSize() == by_.getSize()) point += by_;
  }

 private:
  const Vector<T>& by_;
};

// How many times their spread shapes may lie from the origin and keep
// plain coordinates: there they lose at most six bits of precision, far
// less than the registrations tell apart.
constexpr int kNear = 64;

}  // namespace

namespace detail {

template <class T>
LocalFrame<T>::LocalFrame(const std::vector<const Shape<T>*>& shapes) : plain_(true) {
  // The mean is summed in double at least: its rounding only shifts o by a
  // trifle, which costs no exactness.
  using Wide = std::common_type_t<T, double>;
  int d = -1;
  long long n = 0;
  std::vector<Wide> sum;
  Vector<T> lowest;
  Vector<T> highest;
  for (const Shape<T>* shape : shapes) {
    for (ConstVertexIterator<T> it(*shape); it.current() != nullptr; it++) {
      const Vector<T>& v = *it.current();
      if (d < 0) {
        d = v.getSize();
        sum.assign(static_cast<std::size_t>(d), Wide(0));
        lowest = v;
        highest = v;
      }
      if (v.getSize() != d) return;
      for (int k = 0; k < d; ++k) {
        const T x = v[k];
        if (!std::isfinite(x)) return;
        sum[static_cast<std::size_t>(k)] += x;
        if (x < lowest[k]) lowest[k] = x;
        if (x > highest[k]) highest[k] = x;
      }
      ++n;
    }
  }
  if (n == 0) return;
  origin_.setZeros(static_cast<unsigned int>(d));
  std::vector<Wide> mean(sum.size());
  Wide spread = 0;
  Wide distance = 0;
  for (int k = 0; k < d; ++k) {
    const std::size_t j = static_cast<std::size_t>(k);
    mean[j] = sum[j] / static_cast<Wide>(n);
    spread = std::max({spread, Wide(highest[k]) - mean[j], mean[j] - Wide(lowest[k])});
    distance = std::max(distance, std::fabs(mean[j]));
  }
  if (spread == Wide(0) || distance < kNear * spread) return;
  // frexp gives 4 spread = m 2^e with m in [0.5, 1), so 2^e >= 4 spread:
  // twice what exactness needs, which leaves room for the rounding of the
  // mean.
  int e = 0;
  std::frexp(4 * spread, &e);
  const Wide step = std::ldexp(Wide(1), e);
  for (int k = 0; k < d; ++k) {
    origin_[k] = static_cast<T>(std::trunc(mean[static_cast<std::size_t>(k)] / step) * step);
    if (origin_[k] != T(0)) plain_ = false;
  }
}

template <class T>
void LocalFrame<T>::enter(ShapeSet<T>& set) const {
  if (plain_) return;
  const Vector<T> back = -origin_;
  Shift<T>(back).apply(set);
}

template <class T>
void LocalFrame<T>::leave(ShapeSet<T>& set) const {
  if (plain_) return;
  Shift<T>(origin_).apply(set);
}

template <class T>
std::unique_ptr<Shape<T>> LocalFrame<T>::copyIn(const Shape<T>& shape) const {
  std::unique_ptr<Shape<T>> copy = shape.clone();
  // A mesh's caps are the only extension shapes a clone takes along: they
  // go before detach() would copy their storage, since nothing that fits,
  // matches or measures the copy reads them.
  if (auto* mesh = dynamic_cast<QuadMesh<T>*>(copy.get())) mesh->destroyCaps();
  copy->detach();
  if (!plain_) copy->translate(-origin_);
  return copy;
}

template <class T>
OwnedShapeSet<T> LocalFrame<T>::copyIn(const ShapeSet<T>& set) const {
  OwnedShapeSet<T> copies(new ShapeSet<T>());
  for (int i = 0; i < set.getSize(); ++i) {
    std::unique_ptr<Shape<T>> copy = set[i] != nullptr ? copyIn(*set[i]) : nullptr;
    copies->addShape(copy.get(), set.isReference(i));
    copy.release();
  }
  return copies;
}

template <class T>
Vector<T> LocalFrame<T>::translationOutOf(const SquareMatrix<T>& r, const Vector<T>& u,
                                          const LocalFrame<T>& from) const {
  if (plain_ && from.plain_) return u;
  // A frame without vertices has an empty origin: 0 then.
  const auto at = [](const Vector<T>& v, int i) { return i < v.getSize() ? v[i] : T(0); };
  // (I - R) o_from is formed from the differences 1 - R_kk, exact near a
  // small turn, so that the large parts of o and R o_from cancel before
  // they round.
  const Vector<T>& o = from.origin_;
  Vector<T> t(u);
  for (int i = 0; i < t.getSize(); ++i) {
    T turned = T(0);
    for (int j = 0; j < o.getSize(); ++j) turned += ((i == j ? T(1) : T(0)) - r(i, j)) * o[j];
    t[i] += (at(origin_, i) - at(o, i)) + turned;
  }
  return t;
}

#define VELDRA_INSTANTIATE(T) template class LocalFrame<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE

}  // namespace detail
