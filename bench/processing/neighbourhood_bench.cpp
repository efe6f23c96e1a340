// Neighbourhood filters on large rasters: the sum, mean, minimum, maximum
// and median cases of the speed notes and the comparison cases, one thread,
// each beside a plain-loop floor where one exists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "image/image.h"
#include "processing/maxfilter.h"
#include "processing/meanfilter.h"
#include "processing/medianfilter.h"
#include "processing/minfilter.h"
#include "processing/sumfilter.h"
#include "stack/nearestresize.h"
#include "rasterdata.h"

namespace {

// --- Sum (box) filter ---

template <class T>
void sumMatrix(benchmark::State& state, int side, int h) {
  const PixelMatrix<T>& input = randomPlane<T>(side, side);
  SumFilter<T> filter;
  filter.setHalfSize(h);
  timeOnCopies(state, input, [&](PixelMatrix<T>& m) { filter.apply(m); });
}

// Values are 0 to 999 here (the real draw truncated to int), so a 101 x 101 window holds 10,201
// terms and its sum stays under 999 x 10,201 = 10,190,799, far inside int.
void SumInt4096H50(benchmark::State& state) { sumMatrix<int>(state, 4096, 50); }
BENCHMARK(SumInt4096H50)->UseManualTime()->Unit(benchmark::kMillisecond);

void SumFloat2048H8(benchmark::State& state) { sumMatrix<float>(state, 2048, 8); }
BENCHMARK(SumFloat2048H8)->UseManualTime()->Unit(benchmark::kMillisecond);

// Half size 2 on 512 x 512 x 100 = 26,214,400 voxels; the cached volume is shared with the other
// benchmarks of this size and is copied before each apply, so it is never changed.
void SumDouble512x512x100H2(benchmark::State& state) {
  const VoxelMatrix<double>& input = randomVolumeOf<double>(512, 512, 100);
  SumFilter<double> filter;
  filter.setHalfSize(2);
  timeOnCopies(state, input, [&](VoxelMatrix<double>& v) { filter.apply(v); });
}
BENCHMARK(SumDouble512x512x100H2)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Mean filter on images ---

void meanImage(benchmark::State& state, int width, int depth, int h) {
  // depth goes to Image unchanged, and the cases below use 8, 16 and 24. The input is cached per
  // width and depth, so the square images here share one buffer per case.
  const Image& input = randomImage(width, width, depth);
  MeanFilter filter;
  filter.setHalfSize(h);
  timeOnCopies(state, input, [&](Image& image) { filter.apply(image); });
}

// The comparison case: 7 x 7 on 4096^2 bytes (reference 8.9 ms).
void Mean8Bit4096H3(benchmark::State& state) { meanImage(state, 4096, 8, 3); }
BENCHMARK(Mean8Bit4096H3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 65 x 65 window over 16384^2 = 268,435,456 bytes, so the cost per pixel, not cache reuse,
// dominates.
void Mean8Bit16384H32(benchmark::State& state) { meanImage(state, 16384, 8, 32); }
BENCHMARK(Mean8Bit16384H32)->UseManualTime()->Unit(benchmark::kMillisecond);

void MeanRGB8192H16(benchmark::State& state) { meanImage(state, 8192, 24, 16); }
BENCHMARK(MeanRGB8192H16)->UseManualTime()->Unit(benchmark::kMillisecond);

void Mean16Bit8192H8(benchmark::State& state) { meanImage(state, 8192, 16, 8); }
BENCHMARK(Mean16Bit8192H8)->UseManualTime()->Unit(benchmark::kMillisecond);

// Floor: one read and one write of every byte.
void Mean8Bit4096Floor(benchmark::State& state) {
  const Image& input = randomImage(4096, 4096, 8);
  timeOnCopies(state, input, [](Image& image) {
    unsigned char* data = image.getData();
    const int length = image.dataLength();
    // Shifting each byte makes every write depend on its read, so the loop does the same memory
    // traffic as the filter with almost no arithmetic.
    for (int i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(data[i] >> 1);
  });
}
BENCHMARK(Mean8Bit4096Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The image server's thumbnail of a 4096^2 section: the box mean of half
// size 8 then the nearest resize to 256^2, as two whole-image steps (the
// form first written) and as the sampled kernel; beside the floor of one
// read of every byte.
void thumbnail(benchmark::State& state, int depth, bool sampled) {
  // Each iteration needs its own copy: the whole-image form resizes that copy in place to 256 x
  // 256, which would shrink the input of the next iteration if it were reused.
  const Image& input = randomImage(4096, 4096, depth);
  MeanFilter filter;
  filter.setHalfSize(8);
  timeOnCopies(state, input, [&](Image& image) {
    // 4096 / 256 = 16, so each thumbnail pixel stands for a 16 x 16 block, while the half size 8
    // window spans 17 x 17. Computing the mean only where the resize samples is what the single
    // call can exploit.
    if (sampled) {
      filter.applyAndResize(image, 256, 256);
    } else {
      filter.apply(image);
      nearestResizeInPlace(image, 256, 256);
    }
  });
}

void Thumbnail4096WholeImage(benchmark::State& state) {
  // state.range(0) is the depth given by Arg, the same three values for the whole-image, sampled
  // and floor forms.
  thumbnail(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(Thumbnail4096WholeImage)->ArgName("depth")->Arg(8)->Arg(16)->Arg(24)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

void Thumbnail4096Sampled(benchmark::State& state) {
  thumbnail(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(Thumbnail4096Sampled)->ArgName("depth")->Arg(8)->Arg(16)->Arg(24)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

void Thumbnail4096Floor(benchmark::State& state) {
  const Image& input = randomImage(4096, 4096, static_cast<int>(state.range(0)));
  timeOnCopies(state, input, [](const Image& image) {
    const unsigned char* data = image.getData();
    const int length = image.dataLength();
    unsigned int sum = 0;
    // The sum exists only to keep the reads alive; it is handed to DoNotOptimize and its value
    // never matters.
    for (int i = 0; i < length; ++i) sum += data[i];
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(Thumbnail4096Floor)->ArgName("depth")->Arg(8)->Arg(16)->Arg(24)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Minimum and maximum ---

template <class Filter, class T>
void extremumVolume(benchmark::State& state, const VoxelMatrix<T>& input, int h) {
  // Filter is the filter class and T the voxel type. input may be a cached volume or a ramp built
  // for this call; either way the ramp stays alive until timeOnCopies returns.
  Filter filter;
  filter.setHalfSize(h);
  timeOnCopies(state, input, [&](VoxelMatrix<T>& v) { filter.apply(v); });
}

// The comparison cases: h = 2 on 256^3 bytes (reference 10 ms).
void MinByte256H2(benchmark::State& state) {
  extremumVolume<MinFilter<unsigned char>>(state, randomVolumeOf<unsigned char>(256, 256, 256), 2);
}
BENCHMARK(MinByte256H2)->UseManualTime()->Unit(benchmark::kMillisecond);

void MaxByte256H2(benchmark::State& state) {
  extremumVolume<MaxFilter<unsigned char>>(state, randomVolumeOf<unsigned char>(256, 256, 256), 2);
}
BENCHMARK(MaxByte256H2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Floor: a copy of the volume plus one three-point minimum per voxel and
// axis over contiguous rows.
void ExtremumByte256Floor(benchmark::State& state) {
  const VoxelMatrix<unsigned char>& input = randomVolumeOf<unsigned char>(256, 256, 256);
  timeOnCopies(state, input, [&](VoxelMatrix<unsigned char>& v) {
    // Only the k axis and only planes 1 to 254, so every plane read at k - 1 and k + 1 exists. The
    // neighbours come from the unmodified input, so results already written never feed later
    // planes.
    for (int k = 1; k + 1 < 256; ++k)
      for (int i = 0; i < 256; ++i) {
        unsigned char* out = v[k][i].data();
        const unsigned char* a = input[k - 1][i].data();
        const unsigned char* b = input[k + 1][i].data();
        // out already holds the copy's own value, so this is the three-point minimum along k.
        for (int j = 0; j < 256; ++j) out[j] = std::min(out[j], std::min(a[j], b[j]));
      }
  });
}
BENCHMARK(ExtremumByte256Floor)->UseManualTime()->Unit(benchmark::kMillisecond);

void MinDouble512x512x100(benchmark::State& state) {
  extremumVolume<MinFilter<double>>(state, randomVolumeOf<double>(512, 512, 100),
                                    static_cast<int>(state.range(0)));
}
BENCHMARK(MinDouble512x512x100)->Arg(4)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void MinDoubleRamp512x512x100(benchmark::State& state) {
  // On the rising ramp the minimum of every window lies at its lowest i, j and k corner. This is
  // the ordered counterpart of the random case at the same half sizes 4 and 10.
  extremumVolume<MinFilter<double>>(state, rampVolume<double>(512, 512, 100, false),
                                    static_cast<int>(state.range(0)));
}
BENCHMARK(MinDoubleRamp512x512x100)
    ->Arg(4)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void MaxDouble256x256x128(benchmark::State& state) {
  extremumVolume<MaxFilter<double>>(state, randomVolumeOf<double>(256, 256, 128),
                                    static_cast<int>(state.range(0)));
}
BENCHMARK(MaxDouble256x256x128)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void MaxDoubleFallingRamp256x256x128(benchmark::State& state) {
  // The falling ramp puts each window's maximum at the same low-index corner. This gives the max
  // filter the same ordered input that the min filter gets above.
  extremumVolume<MaxFilter<double>>(state, rampVolume<double>(256, 256, 128, true),
                                    static_cast<int>(state.range(0)));
}
BENCHMARK(MaxDoubleFallingRamp256x256x128)
    ->Arg(2)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void MaxFloat4096H5(benchmark::State& state) {
  const PixelMatrix<float>& input = randomPlane<float>(4096, 4096);
  MaxFilter<float> filter;
  filter.setHalfSize(5);
  timeOnCopies(state, input, [&](PixelMatrix<float>& m) { filter.apply(m); });
}
BENCHMARK(MaxFloat4096H5)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Median ---

// The comparison case: 3 x 3 on 4096^2 bytes (reference 3.3 ms).
void MedianByte4096H1(benchmark::State& state) {
  // No setHalfSize call, so the filter runs with whatever half size it starts with.
  MedianFilter<unsigned char> filter;
  timeOnCopies(state, randomPlane<unsigned char>(4096, 4096),
               [&](PixelMatrix<unsigned char>& m) { filter.apply(m); });
}
BENCHMARK(MedianByte4096H1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The comparison case: 3 x 3 x 3 on 192^3 bytes (reference 2.0 s).
void MedianByte192Cube(benchmark::State& state) {
  MedianFilter<unsigned char> filter;
  timeOnCopies(state, randomVolumeOf<unsigned char>(192, 192, 192),
               [&](VoxelMatrix<unsigned char>& v) { filter.apply(v); });
}
BENCHMARK(MedianByte192Cube)->UseManualTime()->Unit(benchmark::kMillisecond);

void MedianDouble256x256x64(benchmark::State& state) {
  MedianFilter<double> filter;
  // state.range(0) supplies half sizes 1 and 2 on the 256 x 256 x 64 double volume.
  filter.setHalfSize(static_cast<int>(state.range(0)));
  timeOnCopies(state, randomVolumeOf<double>(256, 256, 64),
               [&](VoxelMatrix<double>& v) { filter.apply(v); });
}
BENCHMARK(MedianDouble256x256x64)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void MedianFloat2048H2(benchmark::State& state) {
  MedianFilter<float> filter;
  // Half size 2 on a 2048^2 float plane, the float counterpart of the byte median cases above.
  filter.setHalfSize(2);
  timeOnCopies(state, randomPlane<float>(2048, 2048),
               [&](PixelMatrix<float>& m) { filter.apply(m); });
}
BENCHMARK(MedianFloat2048H2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
