// Resampling of volumes and the halving chain of section images, one
// thread: the cases of the speed notes.
#include <benchmark/benchmark.h>

#include "processing/resizexform.h"
#include "processing/volumeresize.h"
#include "rasterdata.h"

namespace {

void VolumeResizeDouble512To256(benchmark::State& state) {
  VolumeResize<double> resize;
  resize.setSize(Vector<int>{256, 256, 64});
  timeOnCopies(state, randomVolumeOf<double>(512, 512, 128),
               [&](VoxelMatrix<double>& v) { resize.apply(v); });
}
BENCHMARK(VolumeResizeDouble512To256)->UseManualTime()->Unit(benchmark::kMillisecond);

void VolumeResizeDouble256To512(benchmark::State& state) {
  VolumeResize<double> resize;
  resize.setSize(Vector<int>{512, 512, 128});
  timeOnCopies(state, randomVolumeOf<double>(256, 256, 64),
               [&](VoxelMatrix<double>& v) { resize.apply(v); });
}
BENCHMARK(VolumeResizeDouble256To512)->UseManualTime()->Unit(benchmark::kMillisecond);

// The copies the image server keeps of a section: halved while both sides
// are at least 64 pixels (the source is not copied).
void halvingChain(benchmark::State& state, int depth) {
  const Image& source = randomImage(8192, 8192, depth);
  for (auto _ : state) {
    ResizeXForm transform(InterpolationNearest);
    Image current;
    transform.halve(current, source);
    while (current.getWidth() >= 64 && current.getHeight() >= 64) {
      Image half;
      transform.halve(half, current);
      current.swap(half);
    }
    benchmark::DoNotOptimize(current.getData());
  }
}

void HalvingChain8Bit8192(benchmark::State& state) { halvingChain(state, 8); }
BENCHMARK(HalvingChain8Bit8192)->Unit(benchmark::kMillisecond);

void HalvingChainRGB8192(benchmark::State& state) { halvingChain(state, 24); }
BENCHMARK(HalvingChainRGB8192)->Unit(benchmark::kMillisecond);

// Floor: one read of the source and one write of the first halving,
// which carries three quarters of the chain's work.
void HalvingChainRGB8192Floor(benchmark::State& state) {
  const Image& source = randomImage(8192, 8192, 24);
  for (auto _ : state) {
    Image half(4096, 4096, 24);
    for (int y = 0; y < 4096; ++y) {
      const unsigned char* a = source.getPixels()[2 * y];
      unsigned char* out = half.getPixels()[y];
      for (int i = 0; i < 4096 * 3; ++i) out[i] = a[i];
    }
    benchmark::DoNotOptimize(half.getData());
  }
}
BENCHMARK(HalvingChainRGB8192Floor)->Unit(benchmark::kMillisecond);

// The first halving of the chain as first written: every byte of a row
// finds its pixel by a division, which keeps the loop from vectorising.
void HalvingRGB8192ByteByByte(benchmark::State& state) {
  const Image& source = randomImage(8192, 8192, 24);
  for (auto _ : state) {
    Image half(4096, 4096, 24);
    const int samples = 4096 * 3;
    for (int y = 0; y < 4096; ++y) {
      const unsigned char* upper = source.getPixels()[2 * y];
      const unsigned char* lower = source.getPixels()[2 * y + 1];
      unsigned char* out = half.getPixels()[y];
      for (int i = 0; i < samples; ++i) {
        const int x = i + (i / 3) * 3;
        out[i] = static_cast<unsigned char>((upper[x] + upper[x + 3] + lower[x] + lower[x + 3]) >> 2);
      }
    }
    benchmark::DoNotOptimize(half.getData());
  }
}
BENCHMARK(HalvingRGB8192ByteByByte)->Unit(benchmark::kMillisecond);

// The same first halving by the transform.
void HalvingRGB8192(benchmark::State& state) {
  const Image& source = randomImage(8192, 8192, 24);
  ResizeXForm transform(InterpolationNearest);
  for (auto _ : state) {
    Image half;
    transform.halve(half, source);
    benchmark::DoNotOptimize(half.getData());
  }
}
BENCHMARK(HalvingRGB8192)->Unit(benchmark::kMillisecond);

}  // namespace
