// Benchmarks of the contour filters: Douglas-Peucker decimation beside its
// plain quadratic form, equal arc-length resampling beside one pass over the
// edge lengths, and Fourier smoothing beside the transform pair alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "geometry/curveresampling.h"
#include "geometry/douglaspeuckercurvedecimation.h"
#include "geometry/fourierdescriptors.h"
#include "numeric/fouriertransform.h"
#include "support/contours.h"
#include "support/douglaspeuckerreference.h"

namespace {

constexpr int kContour = 100000;

// Pixel contours: a circle of radius 1000 and a sine of amplitude 200 over
// 10 periods, both with noise of one pixel.
const Curve<float>& circle() {
  static const Curve<float> contour = noisyCircle<float>(kContour, 1000, 1, 11);
  return contour;
}

const Curve<float>& sine() {
  static const Curve<float> contour = noisySine<float>(kContour, 200, 10, 1, 12);
  return contour;
}

// The whole filter on a fresh copy per iteration; the argument is the
// tolerance.
void douglasPeucker(benchmark::State& state, const Curve<float>& (*contour)()) {
  DouglasPeuckerCurveDecimation<float> decimation;
  decimation.setTolerance(static_cast<int>(state.range(0)));
  int kept = 0;
  for (auto _ : state) {
    Curve<float> curve(contour());
    decimation.apply(curve);
    kept = curve.getSize();
  }
  state.counters["kept"] = kept;
}
BENCHMARK_CAPTURE(douglasPeucker, circle, circle)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(douglasPeucker, sine, sine)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);

// The baseline: every span clears and scans the whole distance vector.
void douglasPeuckerQuadratic(benchmark::State& state, const Curve<float>& (*contour)()) {
  const int tolerance = static_cast<int>(state.range(0));
  int kept = 0;
  for (auto _ : state) {
    const std::vector<bool> keep = quadraticDouglasPeucker(contour(), tolerance);
    kept = static_cast<int>(std::count(keep.begin(), keep.end(), true));
  }
  state.counters["kept"] = kept;
}
BENCHMARK_CAPTURE(douglasPeuckerQuadratic, circle, circle)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(douglasPeuckerQuadratic, sine, sine)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The closed contour into a target of the same count, overwritten in place.
void resampleContour(benchmark::State& state) {
  const CurveResampling<float> resampling;
  Curve<float> target(2, kContour, 0, 0, false);
  for (auto _ : state) {
    resampling.apply(circle(), target, kContour);
    benchmark::DoNotOptimize(target[kContour / 2][0]);
  }
}
BENCHMARK(resampleContour)->Unit(benchmark::kMillisecond);

// The floor: the perimeter summed once over the same vertices.
void resampleContourFloor(benchmark::State& state) {
  const Curve<float>& contour = circle();
  for (auto _ : state) {
    float perimeter = contour[0].distance(contour[kContour - 1]);
    for (int k = 1; k < kContour; ++k) perimeter += contour[k - 1].distance(contour[k]);
    benchmark::DoNotOptimize(perimeter);
  }
}
BENCHMARK(resampleContourFloor)->Unit(benchmark::kMillisecond);

// 4,096 vertices kept to 32 descriptor pairs; smoothing the smoothed
// contour again costs the same.
void fourierSmoothing(benchmark::State& state) {
  Curve<float> curve = noisyCircle<float>(4096, 300, 2, 13);
  for (auto _ : state) benchmark::DoNotOptimize(FourierDescriptors<float>::filter(curve, 32));
}
BENCHMARK(fourierSmoothing)->Unit(benchmark::kMicrosecond);

// The floor: one forward and one inverse transform of the same length.
void fourierSmoothingFloor(benchmark::State& state) {
  Vector<float> re(4096u);
  Vector<float> im(4096u);
  re.setZeros();
  im.setZeros();
  const FourierTransform<float> transform;
  for (auto _ : state) {
    transform.computeForward(re, im);
    transform.computeBackward(re, im);
    benchmark::DoNotOptimize(re[1]);
  }
}
BENCHMARK(fourierSmoothingFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
