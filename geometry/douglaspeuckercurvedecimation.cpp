// DouglasPeuckerCurveDecimation<T>: chord distances, the subdivision over an
// explicit stack of spans and the closed-curve anchors.
#include "geometry/douglaspeuckercurvedecimation.h"

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/elementtypes.h"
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
void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>& curve) const {
  const int n = curve.getNumVertices();
  if (n == 0 || (n == 1 && curve.isClosed())) return;
  detail::requirePlanar(curve, "void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>&) const");
  const PlanarFloats<T> xy(curve);
  const auto exceeds = [this](float distance) { return distance > static_cast<float>(tolerance_); };

  std::vector<bool> keep(static_cast<std::size_t>(n), false);
  keep[0] = true;
  keep[n - 1] = true;
  // Spans are disjoint, so the order in which they are taken does not
  // change what is kept.
  std::vector<std::pair<int, int>> spans;
  if (n >= 3) spans.emplace_back(0, n - 1);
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
    if (!exceeds(farthest)) continue;
    keep[at] = true;
    spans.emplace_back(at, j);
    spans.emplace_back(i, at);
  }

  if (curve.isClosed()) {
    keep[n - 1] = exceeds(xy.distance(n - 1, xy.chord(0, n - 2)));
    if (keep[n - 1]) keep[0] = exceeds(xy.distance(0, xy.chord(1, n - 1)));
  }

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
