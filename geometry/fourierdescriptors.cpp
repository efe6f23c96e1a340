// FourierDescriptors<T>: descriptors, their magnitudes and fidelity, the
// cut and the two filters.
#include "geometry/fourierdescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "geometry/planar.h"
#include "numeric/fouriertransform.h"

namespace {

// The magnitudes A_k = |c_k| and their total A_1 + ... + A_(N-1), formed by
// the vector sum (whose SizeError an empty tail raises).
struct Magnitudes {
  Magnitudes(const Vector<float>& re, const Vector<float>& im) {
    FourierTransform<float>().powerSpectrum(values, re, im);
    for (int k = 0; k < values.getSize(); ++k) values[k] = std::sqrt(values[k]);
    const int n = values.getSize();
    total = (n > 1 ? values.copy(1, n - 1) : Vector<float>()).sum();
  }

  Vector<float> values;
  float total = 0;
};

// n descriptors leave at least one frequency pair standing.
bool cutsSomething(int n, int count) { return 2 * static_cast<std::int64_t>(n) + 1 < count; }

// A filtered coordinate in T: int coordinates round to the nearest. Near
// the ends of the int range a float position may lie beyond them (float
// steps there are 256 apart), where narrowing the rounded long would wrap.
template <class T>
T fromFloat(float value) {
  if constexpr (std::is_integral_v<T>) {
    if (std::isnan(value)) return 0;
    const double lowest = std::numeric_limits<T>::min(), highest = std::numeric_limits<T>::max();
    return static_cast<T>(std::lround(std::clamp(static_cast<double>(value), lowest, highest)));
  } else {
    return static_cast<T>(value);
  }
}

}  // namespace

// Transforms the curve, cuts its descriptors at the count that `count`
// picks from the full set, and transforms back into the curve.
template <class T>
template <class Count>
void FourierDescriptors<T>::smooth(Curve<T>& curve, Count count) {
  Vector<float> re;
  Vector<float> im;
  computeForward(curve, re, im);
  cut(re, im, count(re, im));
  computeBackward(re, im, curve);
}

template <class T>
void FourierDescriptors<T>::computeForward(const Curve<T>& curve, Vector<float>& re,
                                           Vector<float>& im) {
  detail::requirePlanar(
      curve,
      "void FourierDescriptors<T>::computeForward(const Curve<T>&, Vector<float>&, "
      "Vector<float>&)");
  // int coordinates convert exactly to double, floating ones divide in T.
  using Real = std::conditional_t<std::is_integral_v<T>, double, T>;
  const int n = curve.getNumVertices();
  re.setSize(n);
  im.setSize(n);
  for (int k = 0; k < n; ++k) {
    re[k] = static_cast<float>(static_cast<Real>(curve[k][0]) / static_cast<Real>(n));
    im[k] = static_cast<float>(static_cast<Real>(curve[k][1]) / static_cast<Real>(n));
  }
  FourierTransform<float>().computeForward(re, im);
}

template <class T>
void FourierDescriptors<T>::computeBackward(Vector<float>& re, Vector<float>& im, Curve<T>& curve) {
  if (curve.getNumVertices() == re.getSize())
    detail::requirePlanar(
        curve,
        "void FourierDescriptors<T>::computeBackward(Vector<float>&, Vector<float>&, "
        "Curve<T>&)");
  FourierTransform<float>().computeBackward(re, im);
  const int n = re.getSize();
  if (curve.getNumVertices() != n) curve = Curve<T>(2, n, 0, 0, false);
  for (int k = 0; k < n; ++k) {
    curve[k][0] = fromFloat<T>(re[k]);
    curve[k][1] = fromFloat<T>(im[k]);
  }
}

template <class T>
void FourierDescriptors<T>::cut(Vector<float>& re, Vector<float>& im, int n) {
  const int count = re.getSize();
  if (im.getSize() != count)
    throwError<SizeError>("void FourierDescriptors<T>::cut(Vector<float>&, Vector<float>&, int)",
                          "Real and imaginary parts have different sizes");
  const int kept = std::clamp(n, 0, count / 2);
  for (int k = kept + 1; k <= count - kept - 1; ++k) {
    re[k] = 0.0f;
    im[k] = 0.0f;
  }
}

template <class T>
float FourierDescriptors<T>::fidelityFromNumDescriptors(const Vector<float>& re,
                                                        const Vector<float>& im, int n) {
  const Magnitudes a(re, im);
  const int count = a.values.getSize();
  if (!cutsSomething(n, count) || a.total == 0.0f) return 1.0f;
  if (n <= 0) return 0.0f;
  float sum = 0.0f;
  for (int k = 1; k <= n; ++k) sum += a.values[k] + a.values[count - k];
  return std::min(sum / a.total, 1.0f);
}

template <class T>
int FourierDescriptors<T>::numDescriptorsFromFidelity(const Vector<float>& re,
                                                      const Vector<float>& im, float fidelity) {
  const Magnitudes a(re, im);
  const int count = a.values.getSize();
  const float target = a.total * std::clamp(fidelity, 0.0f, 1.0f);
  if (!(target > 0.0f)) return 0;
  // Past (N + 1) / 2 nothing more is cut; the middle frequency of an even
  // count is one magnitude, not a pair.
  const int last = (count + 1) / 2;
  int k = 0;
  float sum = 0.0f;
  while (target > sum && k < last) {
    ++k;
    sum += 2 * k == count ? a.values[k] : a.values[k] + a.values[count - k];
  }
  return k;
}

template <class T>
float FourierDescriptors<T>::filter(Curve<T>& curve, int n) {
  float fidelity = 0.0f;
  smooth(curve, [&](const Vector<float>& re, const Vector<float>& im) {
    fidelity = fidelityFromNumDescriptors(re, im, n);
    return n;
  });
  return fidelity;
}

template <class T>
int FourierDescriptors<T>::filter(Curve<T>& curve, float fidelity) {
  int n = 0;
  smooth(curve, [&](const Vector<float>& re, const Vector<float>& im) {
    n = numDescriptorsFromFidelity(re, im, fidelity);
    return n;
  });
  return n;
}

#define VELDRA_INSTANTIATE(T) template class FourierDescriptors<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
