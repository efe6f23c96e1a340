// Edge<T>: construction, the nearest point, the plane crossing and the
// projected segment tests.
#include "geometry/edge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "geometry/facearithmetic.h"
#include "geometry/planar.h"
#include "numex/borrowedvector.h"

template <class T>
Edge<T>::Edge() {
  this->setOpen(true);
}

template <class T>
Edge<T>::Edge(int space) : Curve<T>(space, 2, 0, 0, true) {}

template <class T>
Edge<T>::Edge(const Vertices<T>& v, int i, int j)
    : Curve<T>(v, {i, j}, true, "Edge<T>::Edge(const Vertices<T>&, int, int)") {}

template <class T>
Edge<T>::Edge(const Edge<T>& other) : Curve<T>(other) {}

template <class T>
Edge<T>& Edge<T>::operator=(const Edge<T>& other) {
  this->assign(other);
  return *this;
}

template <class T>
Edge<T>::~Edge() = default;

template <class T>
std::unique_ptr<Shape<T>> Edge<T>::clone() const {
  return std::make_unique<Edge<T>>(*this);
}

// With d = b - a and w = p - a, the foot's parameter is t = (d . w) / (d . d), so a lies at t = 0
// and b at t = 1.
template <class T>
T Edge<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  const Vector<T>& a = (*this)[0];
  const Vector<T>& b = (*this)[1];
  const Vector<T> d = b - a;
  const Vector<T> w = p - a;
  // Integer coordinates take their dot products in 64 bits, so squared lengths of int coordinates
  // cannot overflow T.
  if constexpr (std::is_integral_v<T>) {
    std::int64_t dd = 0;
    std::int64_t dw = 0;
    for (int k = 0; k < d.getSize(); ++k) {
      dd += std::int64_t(d[k]) * d[k];
      dw += std::int64_t(d[k]) * w[k];
    }
    if (dd == 0) {
      out = a;
      return 0;
    }
    // The foot on the segment, rounded to whole coordinates; an integer
    // parameter alone would only ever give an end.
    const double t = std::clamp(static_cast<double>(dw) / static_cast<double>(dd), 0.0, 1.0);
    Vector<T> foot(static_cast<unsigned int>(a.getSize()));
    for (int k = 0; k < a.getSize(); ++k)
      foot[k] = static_cast<T>(std::lround(static_cast<double>(a[k]) + t * d[k]));
    out = foot;
    // Returns the truncated quotient, unclamped, while out holds the clamped and rounded foot. For
    // example, a = (0, 0), b = (4, 0) and p = (3, 5) give dd = 16 and dw = 12, so the foot is (3,
    // 0) but the return value is 12 / 16 = 0.
    return detail::saturated(dw / dd);
  } else {
    const T dd = d.scalarProduct(d);
    if (dd == T(0)) {
      out = a;
      return T(0);
    }
    // The returned t is not clamped, but out is clamped by choosing an end. For example, t = 1.5
    // returns 1.5 and writes b.
    const T t = d.scalarProduct(w) / dd;
    if (t <= T(0)) {
      out = a;
    } else if (t >= T(1)) {
      out = b;
    } else {
      out = a + d * t;
    }
    return t;
  }
}

template <class T>
int Edge<T>::intersects(const Vector<T>& n, T d, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    (void)n;
    (void)d;
    (void)out;
    refuseElementType<T>("int Edge<int>::intersects(...)");
  } else {
    const Vector<T>& a = (*this)[0];
    const Vector<T>& b = (*this)[1];
    // pa and pb are n . x at the two ends, so the segment meets the plane where n . x passes
    // through d.
    const T pa = a.scalarProduct(n);
    const T pb = b.scalarProduct(n);
    // Equal values mean the segment is parallel to the plane: it lies wholly in the plane when pa
    // equals d, and otherwise there is no common point.
    if (pa == pb) {
      if (pa != d) return 0;
      out = a;
      return 2;
    }
    // The parameter where the value reaches d, by linear interpolation. For example, pa = 1, pb =
    // 3 and d = 2 give t = 0.5.
    const T t = (d - pa) / (pb - pa);
    if (t > T(0) && t < T(1)) {
      if (detail::allOfSize3(a, b)) {
        // a + (b - a) t as the vector operators form it, without their
        // temporaries.
        using A = ElementArithmetic<T>;
        T point[3];
        for (int k = 0; k < 3; ++k) point[k] = A::add(a[k], A::mul(A::sub(b[k], a[k]), t));
        out = BorrowedVector<T>(point, 3);
      } else {
        out = a + (b - a) * t;
      }
      return 1;
    }
    // An end hit is returned as the end's own coordinates rather than as an interpolated point.
    if (t == T(0)) {
      out = a;
      return 1;
    }
    if (t == T(1)) {
      out = b;
      return 1;
    }
    return 0;
  }
}

template <class T>
bool Edge<T>::projectionMeets(const Edge<T>& other, int i, int j, Vector<T>* out,
                              Reach reach) const {
  using W = detail::Wide<T>;
  const W ax = detail::coordinate(*this, 0, i);
  const W ay = detail::coordinate(*this, 0, j);
  const W bx = detail::coordinate(*this, 1, i);
  const W by = detail::coordinate(*this, 1, j);
  const W cx = detail::coordinate(other, 0, i);
  const W cy = detail::coordinate(other, 0, j);
  const W ex = detail::coordinate(other, 1, i);
  const W ey = detail::coordinate(other, 1, j);
  const W px = ax - bx;
  const W py = ay - by;
  const W qx = cx - ex;
  const W qy = cy - ey;
  // d is the cross product of the two projected directions; it is 0 when they are parallel or when
  // either segment has zero length.
  const W d = py * qx - px * qy;
  if (d == 0) return false;
  // a + (ns / d)(b - a) equals c + (nu / d)(e - c); both ratios must lie in
  // [0, 1], tested without dividing.
  const W ns = qy * (cx - ax) + qx * (ay - cy);
  const W nu = px * (ay - cy) + py * (cx - ax);
  // Tests 0 <= n / d <= 1 for either sign of d.
  const auto within = [d](W n) { return d > 0 ? (0 <= n && n <= d) : (d <= n && n <= 0); };
  // A line reach skips the test on the other edge's ratio nu. For example, (0, 0)-(2, 0) against
  // (1, -1)-(1, 1) gives d = -4, ns = nu = -2 and s = 0.5, so out is (1, 0).
  if (!within(ns) || (reach == Reach::Segment && !within(nu))) return false;
  if (out != nullptr) {
    if constexpr (std::is_integral_v<T>) {
      // For integer types the ratio is taken in double, and each coordinate is truncated toward
      // zero by the cast.
      const double s = static_cast<double>(ns) / static_cast<double>(d);
      *out = Vector<T>{static_cast<T>(static_cast<double>(ax) - s * static_cast<double>(px)),
                       static_cast<T>(static_cast<double>(ay) - s * static_cast<double>(py))};
    } else {
      const T s = ns / d;
      *out = Vector<T>{ax - s * px, ay - s * py};
    }
  }
  return true;
}

template <class T>
bool Edge<T>::projectionIntersects(const Edge<T>& other, int i, int j, Vector<T>* out) const {
  return projectionMeets(other, i, j, out, Reach::Segment);
}

template <class T>
bool Edge<T>::projectionIntersectsLine(const Edge<T>& other, int i, int j, Vector<T>* out) const {
  return projectionMeets(other, i, j, out, Reach::Line);
}

#define VELDRA_INSTANTIATE(T) template class Edge<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
