// Triangle<T>: construction, the face normal, the inside and segment tests
// and the nearest point of the face.
#include "geometry/triangle.h"

#include <cmath>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "geometry/facearithmetic.h"
#include "numeric/maths.h"
#include "numex/borrowedvector.h"

namespace {

// The axis pair of the projection that drops the normal's largest axis
// (the first one on ties).
template <class T>
void projectionAxes(const Vector<T>& n, int& i, int& j) {
  switch (n.closestAxis()) {
    case 0:
      i = 1;
      j = 2;
      break;
    case 1:
      i = 0;
      j = 2;
      break;
    default:
      i = 0;
      j = 1;
  }
}

// A parameter from one of the clamped one-dimensional minimisations along
// an edge: 0 when the slope g k does not descend, 1 when the minimum lies
// beyond the edge's end, else -g / k.
template <class T>
T clampedAlong(T g, T k) {
  if (g * k >= T(0)) return T(0);
  if (-g >= k) return T(1);
  return -g / k;
}

// Beyond a corner of the face, where the minimiser lies past both edges
// that meet there: slopes g0 and g1 towards those edges decide. With the
// far edge descending (g1 > g0) the nearest point lies on the opposite
// edge, at u = (g1 - g0) / q (at most 1) and v = 1 - u; otherwise on the
// near edge, u = 0 and v clamped from -k / kk. The corner beyond c takes
// (u, v) = (s, t), the corner beyond b (t, s).
template <class T>
void beyondCorner(T g0, T g1, T q, T k, T kk, T& u, T& v) {
  if (g1 > g0) {
    const T m = g1 - g0;
    u = m >= q ? T(1) : m / q;
    v = T(1) - u;
  } else {
    u = T(0);
    v = g1 <= T(0) ? T(1) : (k >= T(0) ? T(0) : -k / kk);
  }
}

}  // namespace

template <class T>
Triangle<T>::Triangle() = default;

template <class T>
Triangle<T>::Triangle(int space) : Curve<T>(space, 3, 0, 0, false) {}

template <class T>
Triangle<T>::Triangle(const Vertices<T>& v, int i, int j, int k)
    : Curve<T>(v, {i, j, k}, false, "Triangle<T>::Triangle(const Vertices<T>&, int, int, int)") {}

template <class T>
Triangle<T>::Triangle(const Triangle<T>& other) : Curve<T>(other) {}

template <class T>
Triangle<T>& Triangle<T>::operator=(const Triangle<T>& other) {
  this->assign(other);
  return *this;
}

template <class T>
Triangle<T>::~Triangle() = default;

template <class T>
std::unique_ptr<Shape<T>> Triangle<T>::clone() const {
  return std::make_unique<Triangle<T>>(*this);
}

template <class T>
Vector<T> Triangle<T>::normal(bool unit) const {
  const Vector<T>& a = (*this)[0];
  const Vector<T>& b = (*this)[1];
  const Vector<T>& c = (*this)[2];
  if (!detail::allOfSize3(a, b, c)) {
    Vector<T> n = (b - a).vectorProduct(c - b);
    if (unit) n.normalize();
    return n;
  }
  Vector<T> n(3u);
  detail::faceNormal(a.data(), b.data(), c.data(), n.data());
  if (unit) n.normalize();
  return n;
}

template <class T>
bool Triangle<T>::contains(const Vector<T>& p, const Vector<T>& n) const {
  const Vector<T> w = (*this)[0] - p;
  const T product = w.scalarProduct(n);
  const T tolerance = Vector<T>::epsilon();
  if (!(tolerance > std::abs(product))) return false;
  int i = 0;
  int j = 0;
  projectionAxes(n, i, j);
  return Curve<T>::contains(p, i, j);
}

template <class T>
bool Triangle<T>::contains(const Vector<T>& p) const {
  return contains(p, normal(false));
}

template <class T>
int Triangle<T>::intersects(const Edge<T>& e, Vector<T>& out, const Vector<T>& n) const {
  const Vector<T>& a = (*this)[0];
  const int r = e.intersects(n, a.scalarProduct(n), out);
  if (r == 0) return 0;
  int i = 0;
  int j = 0;
  projectionAxes(n, i, j);
  if (r == 2) return Curve<T>::intersects(e, i, j) ? 2 : 0;
  if (!Curve<T>::contains(out, i, j)) return 0;
  // A crossing on or beside an edge's line is no clean crossing.
  const T eps = Vector<T>::epsilon();
  const T eta = Maths::sqr(eps + eps);
  const Vector<T>& b = (*this)[1];
  const Vector<T>& c = (*this)[2];
  const auto nearLine = [&out, eta](const Vector<T>& p, const Vector<T>& q) {
    if (!detail::allOfSize3(out, p, q)) return (out - p).vectorProduct(out - q).snorm() < eta;
    T u[3];
    T w[3];
    T product[3];
    detail::difference(out.data(), p.data(), u);
    detail::difference(out.data(), q.data(), w);
    detail::vectorProduct(u, w, product);
    return BorrowedVector<T>(product, 3).snorm() < eta;
  };
  if (nearLine(a, b) || nearLine(b, c) || nearLine(c, a)) return 2;
  return 1;
}

template <class T>
int Triangle<T>::intersects(const Edge<T>& e, Vector<T>& out) const {
  return intersects(e, out, normal(false));
}

template <class T>
T Triangle<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    (void)p;
    (void)out;
    refuseElementType<T>("int Triangle<int>::closestPoint(...) const");
  } else {
    const Vector<T>& a = (*this)[0];
    const Vector<T>& b = (*this)[1];
    const Vector<T>& c = (*this)[2];
    // In space 3 the differences lie in scratch storage, formed as the
    // vector operators form them; otherwise the operators, with their errors.
    T scratch[9];
    BorrowedVector<T> e0s(scratch, 3);
    BorrowedVector<T> e1s(scratch + 3, 3);
    BorrowedVector<T> ds(scratch + 6, 3);
    Vector<T> e0v;
    Vector<T> e1v;
    Vector<T> dv;
    const bool three = detail::allOfSize3(a, b, c, p);
    if (three) {
      detail::difference(b.data(), a.data(), scratch);
      detail::difference(c.data(), a.data(), scratch + 3);
      detail::difference(a.data(), p.data(), scratch + 6);
    } else {
      e0v = b - a;
      e1v = c - a;
      dv = a - p;
    }
    const Vector<T>& e0 = three ? static_cast<const Vector<T>&>(e0s) : e0v;
    const Vector<T>& e1 = three ? static_cast<const Vector<T>&>(e1s) : e1v;
    const Vector<T>& d = three ? static_cast<const Vector<T>&>(ds) : dv;
    const T k00 = e0.scalarProduct(e0);
    const T k01 = e0.scalarProduct(e1);
    const T k11 = e1.scalarProduct(e1);
    const T k0 = e0.scalarProduct(d);
    const T k1 = e1.scalarProduct(d);
    const T det = k00 * k11 - k01 * k01;
    if (!(det > T(0))) {
      // No plane to minimise over: the nearest of the three edges.
      T best = T(0);
      Vector<T> point;
      const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
      for (int k = 0; k < 3; ++k) {
        Edge<T>(*this, ends[k][0], ends[k][1]).closestPoint(p, point);
        const T distance = point.distance(p);
        if (k == 0 || distance < best) {
          best = distance;
          out = point;
        }
      }
      return best;
    }
    // (s / det, t / det) minimises over the plane; the region it lies in
    // decides which part of the face holds the nearest point.
    T s = k01 * k1 - k11 * k0;
    T t = k01 * k0 - k00 * k1;
    if (s + t <= det) {
      if (s < T(0) && t < T(0)) {
        if (k0 < T(0)) {
          t = T(0);
          s = clampedAlong(k0, k00);
        } else {
          s = T(0);
          t = clampedAlong(k1, k11);
        }
      } else if (s < T(0)) {
        s = T(0);
        t = clampedAlong(k1, k11);
      } else if (t < T(0)) {
        t = T(0);
        s = clampedAlong(k0, k00);
      } else {
        const T inverse = T(1) / det;
        s = s * inverse;
        t = t * inverse;
      }
    } else {
      const T q = k00 - T(2) * k01 + k11;
      if (s < T(0)) {
        beyondCorner(k01 + k0, k11 + k1, q, k1, k11, s, t);
      } else if (t < T(0)) {
        beyondCorner(k01 + k1, k00 + k0, q, k0, k00, t, s);
      } else {
        const T m = (k1 + k11) - k01 - k0;
        if (m <= T(0)) {
          s = T(0);
          t = T(1);
        } else {
          s = m < q ? m / q : T(1);
          t = T(1) - s;
        }
      }
    }
    if (three) {
      using A = ElementArithmetic<T>;
      T point[3];
      for (int k = 0; k < 3; ++k)
        point[k] = A::add(A::add(a[k], A::mul(e0[k], s)), A::mul(e1[k], t));
      out = BorrowedVector<T>(point, 3);
    } else {
      out = (a + e0 * s) + e1 * t;
    }
    return out.distance(p);
  }
}

#define VELDRA_INSTANTIATE(T) template class Triangle<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
