// FourierTransform<float> against FFTW called directly with a reused plan.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>

#include "numeric/fouriertransform.h"

namespace {

void fillSignal(Matrix<float>& re, Matrix<float>& im) {
  for (int r = 0; r < re.getSize1(); ++r) {
    for (int c = 0; c < re.getSize2(); ++c) {
      re(r, c) = static_cast<float>((r * 7 + c * 3) % 11);
      im(r, c) = static_cast<float>((r + c) % 5);
    }
  }
}

// One forward 1024 x 1024 transform through the class: plan lookup, aligned
// buffer, copy in, execute, copy out.
void BM_Fourier2DClass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Matrix<float> re(n, n), im(n, n);
  fillSignal(re, im);
  const FourierTransform<float> fft;
  for (auto _ : state) {
    fft.computeForward(re, im);
    benchmark::DoNotOptimize(re(0, 0));
  }
}
BENCHMARK(BM_Fourier2DClass)->Arg(1024)->Unit(benchmark::kMillisecond);

// The floor: FFTW's execution alone, on a plan made once with the same flags.
void BM_Fourier2DDirectFftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::unique_ptr<fftwf_complex, decltype(&fftwf_free)> buffer(
      static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n * n)), &fftwf_free);
  const std::unique_ptr<fftwf_plan_s, decltype(&fftwf_destroy_plan)> plan(
      fftwf_plan_dft_2d(n, n, buffer.get(), buffer.get(), FFTW_FORWARD, FFTW_ESTIMATE),
      &fftwf_destroy_plan);
  for (int k = 0; k < n * n; ++k) {
    buffer.get()[k][0] = static_cast<float>(k % 11);
    buffer.get()[k][1] = static_cast<float>(k % 5);
  }
  for (auto _ : state) {
    fftwf_execute(plan.get());
    benchmark::DoNotOptimize(buffer.get()[0][0]);
  }
}
BENCHMARK(BM_Fourier2DDirectFftw)->Arg(1024)->Unit(benchmark::kMillisecond);

// 10,000 forward and backward transforms of one length, as contour Fourier
// descriptors run them.
void BM_Fourier1DRoundTrips(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vector<float> re(n), im(n);
  for (int k = 0; k < n; ++k) {
    re[k] = static_cast<float>(k % 13) / n;
    im[k] = static_cast<float>(k % 7) / n;
  }
  const FourierTransform<float> fft;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      fft.computeForward(re, im);
      fft.computeBackward(re, im);
      // Each round trip scales by n; undo it so the values stay bounded.
      re /= static_cast<float>(n);
      im /= static_cast<float>(n);
    }
    benchmark::DoNotOptimize(re[0]);
  }
}
BENCHMARK(BM_Fourier1DRoundTrips)->Arg(1000)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
