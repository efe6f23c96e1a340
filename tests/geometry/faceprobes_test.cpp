// The probes of the mesh inside test without temporary vectors, against
// the vector-operator forms they replaced, bit for bit: the triangle's
// normal and nearest point, the segment's plane crossing and the face's
// crossing test. Plain transcriptions of those forms are kept here.
#include <gtest/gtest.h>

#include <random>

#include "geometry/edge.h"
#include "geometry/triangle.h"
#include "support/samebits.h"
#include "support/typelists.h"

namespace {

template <class T>
class FaceProbes : public ::testing::Test {};
TYPED_TEST_SUITE(FaceProbes, FloatingElementTypes);

constexpr unsigned kFaceProbesSeed = 1214;

template <class T>
T plainClampedAlong(T g, T k) {
  if (g * k >= T(0)) return T(0);
  if (-g >= k) return T(1);
  return -g / k;
}

template <class T>
void plainBeyondCorner(T g0, T g1, T q, T k, T kk, T& u, T& v) {
  if (g1 > g0) {
    const T m = g1 - g0;
    u = m >= q ? T(1) : m / q;
    v = T(1) - u;
  } else {
    u = T(0);
    v = g1 <= T(0) ? T(1) : (k >= T(0) ? T(0) : -k / kk);
  }
}

// The nearest point of a face with a plane (det > 0), as the vector
// operators formed it.
template <class T>
T plainClosestPoint(const Vector<T>& a, const Vector<T>& b, const Vector<T>& c, const Vector<T>& p,
                    Vector<T>& out) {
  const Vector<T> e0 = b - a;
  const Vector<T> e1 = c - a;
  const Vector<T> d = a - p;
  const T k00 = e0.scalarProduct(e0);
  const T k01 = e0.scalarProduct(e1);
  const T k11 = e1.scalarProduct(e1);
  const T k0 = e0.scalarProduct(d);
  const T k1 = e1.scalarProduct(d);
  const T det = k00 * k11 - k01 * k01;
  T s = k01 * k1 - k11 * k0;
  T t = k01 * k0 - k00 * k1;
  if (s + t <= det) {
    if (s < T(0) && t < T(0)) {
      if (k0 < T(0)) {
        t = T(0);
        s = plainClampedAlong(k0, k00);
      } else {
        s = T(0);
        t = plainClampedAlong(k1, k11);
      }
    } else if (s < T(0)) {
      s = T(0);
      t = plainClampedAlong(k1, k11);
    } else if (t < T(0)) {
      t = T(0);
      s = plainClampedAlong(k0, k00);
    } else {
      const T inverse = T(1) / det;
      s = s * inverse;
      t = t * inverse;
    }
  } else {
    const T q = k00 - T(2) * k01 + k11;
    if (s < T(0)) {
      plainBeyondCorner(k01 + k0, k11 + k1, q, k1, k11, s, t);
    } else if (t < T(0)) {
      plainBeyondCorner(k01 + k1, k00 + k0, q, k0, k00, t, s);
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
  out = (a + e0 * s) + e1 * t;
  return out.distance(p);
}

// The segment's crossing of the plane n . x = d where it lies strictly
// between the ends, as the vector operators formed it.
template <class T>
Vector<T> plainCrossing(const Vector<T>& a, const Vector<T>& b, T t) {
  return a + (b - a) * t;
}

template <class T>
bool sameVector(const Vector<T>& x, const Vector<T>& y) {
  if (x.getSize() != y.getSize()) return false;
  for (int k = 0; k < x.getSize(); ++k)
    if (!sameBits(x[k], y[k])) return false;
  return true;
}

TYPED_TEST(FaceProbes, AreThoseOfTheVectorOperators) {
  using T = TypeParam;
  SCOPED_TRACE(testing::Message() << "seed " << kFaceProbesSeed);
  std::mt19937 random(kFaceProbesSeed);
  std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
  const auto point = [&] {
    return Vector<T>{T(coordinate(random)), T(coordinate(random)), T(coordinate(random))};
  };
  for (int round = 0; round < 2000; ++round) {
    Triangle<T> face(3);
    for (int c = 0; c < 3; ++c) face[c] = point();
    const Vector<T> p = point();

    const Vector<T> normal = (face[1] - face[0]).vectorProduct(face[2] - face[1]);
    ASSERT_TRUE(sameVector(face.normal(false), normal));

    Vector<T> expected;
    Vector<T> out;
    const T distance = plainClosestPoint(face[0], face[1], face[2], p, expected);
    ASSERT_TRUE(sameBits(face.closestPoint(p, out), distance));
    ASSERT_TRUE(sameVector(out, expected));

    // The segment from p to another point: the plane crossing, then the
    // face's verdict on it, whose edge-line test formed its products from
    // vector differences.
    Edge<T> segment(3);
    segment[0] = p;
    segment[1] = point();
    const T d = face[0].scalarProduct(normal);
    const T pa = segment[0].scalarProduct(normal);
    const T pb = segment[1].scalarProduct(normal);
    const T t = (d - pa) / (pb - pa);
    Vector<T> crossing(3u);
    crossing.fill(T(7));
    const int r = segment.intersects(normal, d, crossing);
    if (t > T(0) && t < T(1)) {
      ASSERT_EQ(r, 1);
      ASSERT_TRUE(sameVector(crossing, plainCrossing(segment[0], segment[1], t)));
    }
    Vector<T> faceOut(3u);
    const int verdict = face.intersects(segment, faceOut, normal);
    if (verdict == 1) {
      const T eps = Vector<T>::epsilon();
      const T eta = (eps + eps) * (eps + eps);
      bool near = false;
      for (int e = 0; e < 3; ++e)
        near = near || (faceOut - face[e]).vectorProduct(faceOut - face[(e + 1) % 3]).snorm() < eta;
      ASSERT_FALSE(near);
    }
  }
}

}  // namespace
