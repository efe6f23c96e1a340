// DouglasPeuckerCurveDecimation<T>: chord distances, the subdivision over an
// explicit stack of spans and the closed-curve anchors.
#include "geometry/douglaspeuckercurvedecimation.h"

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "geometry/planar.h"

namespace {

// The line through a and b, measured in single precision.
class Chord {
 public:
  Chord(float ax, float ay, float bx, float by)
      : ax_(ax), ay_(ay), dx_(bx - ax), dy_(by - ay), length_(std::sqrt(dx_ * dx_ + dy_ * dy_)) {}

  float distance(float px, float py) const {
    // A chord without length has no line: the distance to its point.
    if (length_ == 0.0f) return std::sqrt((px - ax_) * (px - ax_) + (py - ay_) * (py - ay_));
    const float t = ((px - ax_) * dx_ + (py - ay_) * dy_) / length_ / length_;
    const float ex = ax_ + t * dx_ - px;
    const float ey = ay_ + t * dy_ - py;
    return std::sqrt(ex * ex + ey * ey);
  }

 private:
  float ax_;
  float ay_;
  float dx_;
  float dy_;
  float length_;
};

// Coordinates 0 and 1 of every vertex, in single precision.
template <class T>
struct PlanarFloats {
  explicit PlanarFloats(const Curve<T>& curve) {
    const int n = curve.getNumVertices();
    x.reserve(static_cast<std::size_t>(n));
    y.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      x.push_back(static_cast<float>(curve[k][0]));
      y.push_back(static_cast<float>(curve[k][1]));
    }
  }

  Chord chord(int a, int b) const { return Chord(x[a], y[a], x[b], y[b]); }
  float distance(int k, const Chord& chord) const { return chord.distance(x[k], y[k]); }

  std::vector<float> x;
  std::vector<float> y;
};

// Whether a distance exceeds the tolerance; one that is not a number never
// does.
bool exceeds(float distance, int tolerance) { return distance > static_cast<float>(tolerance); }

// Sets the keep flag of every inner vertex of the span first .. last that
// the subdivision retains.
template <class T>
void subdivide(const PlanarFloats<T>& xy, int tolerance, Vector<bool>& keep, int first, int last) {
  // Spans are disjoint, so the order in which they are taken does not
  // change what is kept.
  std::vector<std::pair<int, int>> spans{{first, last}};
  while (!spans.empty()) {
    const auto [i, j] = spans.back();
    spans.pop_back();
    const Chord chord = xy.chord(i, j);
    float farthest = 0.0f;
    int at = 0;
    for (int k = i + 1; k < j; ++k) {
      const float d = xy.distance(k, chord);
      if (d > farthest) {
        farthest = d;
        at = k;
      }
    }
    if (!exceeds(farthest, tolerance)) continue;
    keep[at] = true;
    spans.emplace_back(at, j);
    spans.emplace_back(i, at);
  }
}

// The closed curve's anchors against the lines through their input
// neighbours.
template <class T>
void retestAnchors(const PlanarFloats<T>& xy, int tolerance, Vector<bool>& keep) {
  const int n = static_cast<int>(xy.x.size());
  keep[n - 1] = exceeds(xy.distance(n - 1, xy.chord(0, n - 2)), tolerance);
  if (keep[n - 1]) keep[0] = exceeds(xy.distance(0, xy.chord(1, n - 1)), tolerance);
}

// UsageError "Invalid span" unless 0 <= i < j < n and there is one flag
// per vertex.
void requireSpan(int n, int i, int j, int flags, const char* where) {
  if (i < 0 || i >= j || j >= n || flags != n) throwError<UsageError>(where, "Invalid span");
}

}  // namespace

template <class T>
DouglasPeuckerCurveDecimation<T>::DouglasPeuckerCurveDecimation() : tolerance_(0) {}

template <class T>
void DouglasPeuckerCurveDecimation<T>::setTolerance(int tolerance) {
  tolerance_ = tolerance < 0 ? 0 : tolerance;
}

template <class T>
float DouglasPeuckerCurveDecimation<T>::findVertexDistance(const Vector<T>& point,
                                                           const Edge<T>& edge) {
  const Chord chord(static_cast<float>(edge[0][0]), static_cast<float>(edge[0][1]),
                    static_cast<float>(edge[1][0]), static_cast<float>(edge[1][1]));
  return chord.distance(static_cast<float>(point[0]), static_cast<float>(point[1]));
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::findVerticesDistances(const Curve<T>& curve, int i, int j) {
  const int n = curve.getNumVertices();
  requireSpan(n, i, j, n, "void DouglasPeuckerCurveDecimation<T>::findVerticesDistances(...)");
  detail::requirePlanar(curve, "void DouglasPeuckerCurveDecimation<T>::findVerticesDistances(...)");
  Vector<float> distances(static_cast<unsigned int>(n));
  distances.setZeros();
  const PlanarFloats<T> xy(curve);
  const Chord chord = xy.chord(i, j);
  for (int k = i + 1; k < j; ++k) distances[k] = xy.distance(k, chord);
  distances_ = std::move(distances);
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::apply(const Curve<T>& curve, Vector<bool>& keep, int i,
                                             int j) const {
  const int n = curve.getNumVertices();
  if (n < 3) return;
  const char* const where = "void DouglasPeuckerCurveDecimation<T>::apply(const Curve<T>&,...)";
  requireSpan(n, i, j, keep.getSize(), where);
  detail::requirePlanar(curve, where);
  subdivide(PlanarFloats<T>(curve), tolerance_, keep, i, j);
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::postProcess(const Curve<T>& curve,
                                                   Vector<bool>& keep) const {
  const int n = curve.getNumVertices();
  if (curve.isOpen() || n < 2) return;
  const char* const where = "void DouglasPeuckerCurveDecimation<T>::postProcess(...)";
  requireSpan(n, 0, n - 1, keep.getSize(), where);
  detail::requirePlanar(curve, where);
  retestAnchors(PlanarFloats<T>(curve), tolerance_, keep);
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>& curve) const {
  const int n = curve.getNumVertices();
  if (n == 0 || (n == 1 && curve.isClosed())) return;
  detail::requirePlanar(curve, "void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>&) const");
  const PlanarFloats<T> xy(curve);
  Vector<bool> keep(static_cast<unsigned int>(n));
  keep.setZeros();
  keep[0] = true;
  keep[n - 1] = true;
  if (n >= 3) subdivide(xy, tolerance_, keep, 0, n - 1);
  if (curve.isClosed()) retestAnchors(xy, tolerance_, keep);

  std::vector<int> kept;
  for (int k = 0; k < n; ++k)
    if (keep[k]) kept.push_back(k);
  Curve<T> result(2, static_cast<int>(kept.size()), 0, 0, false);
  for (std::size_t k = 0; k < kept.size(); ++k) result[static_cast<int>(k)] = curve[kept[k]];
  curve = result;
}

#define VELDRA_INSTANTIATE(T) template class DouglasPeuckerCurveDecimation<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
