// Component labelling and grey-level erosion on large rasters: the cases of
// the speed notes and the comparison case, one thread.
#include <benchmark/benchmark.h>

#include <random>

#include "processing/componentlabelling.h"
#include "processing/voxelmatrixerosion.h"
#include "rasterdata.h"

namespace {

// Foreground (value 1) with probability one half, fixed seed.
template <class T>
const VoxelMatrix<T>& halfForeground(int s1, int s2, int s3) {
  static std::map<std::tuple<int, int, int>, VoxelMatrix<T>> made;
  const auto key = std::make_tuple(s1, s2, s3);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  VoxelMatrix<T> v(s1, s2, s3);
  std::mt19937 engine(1307);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j) v(i, j, k) = static_cast<T>(engine() & 1u);
  return made.emplace(key, std::move(v)).first->second;
}

template <class T>
void labelVolume(benchmark::State& state, int s1, int s2, int s3) {
  ComponentLabelling<T> labelling;
  timeOnCopies(state, halfForeground<T>(s1, s2, s3),
               [&](VoxelMatrix<T>& v) { labelling.apply(v); });
  state.counters["components"] = labelling.getNumLabels();
}

// The comparison case: 6-connected, 256^3 at 50 % (reference 0.11 s).
void LabelInt256Half(benchmark::State& state) { labelVolume<int>(state, 256, 256, 256); }
BENCHMARK(LabelInt256Half)->UseManualTime()->Unit(benchmark::kMillisecond);

void LabelDouble256Half(benchmark::State& state) { labelVolume<double>(state, 256, 256, 256); }
BENCHMARK(LabelDouble256Half)->UseManualTime()->Unit(benchmark::kMillisecond);

void LabelDouble512x512x128Half(benchmark::State& state) {
  labelVolume<double>(state, 512, 512, 128);
}
BENCHMARK(LabelDouble512x512x128Half)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2-D worst cases of the table: a checkerboard (every pixel its own
// component) and a serpentine (one path winding down the whole image).
void LabelInt4096Checkerboard(benchmark::State& state) {
  PixelMatrix<int> board(4096, 4096);
  for (int i = 0; i < 4096; ++i)
    for (int j = 0; j < 4096; ++j) board(i, j) = (i + j) % 2;
  ComponentLabelling<int> labelling;
  timeOnCopies(state, board, [&](PixelMatrix<int>& m) { labelling.apply(m); });
}
BENCHMARK(LabelInt4096Checkerboard)->UseManualTime()->Unit(benchmark::kMillisecond);

void LabelInt4096Serpentine(benchmark::State& state) {
  PixelMatrix<int> path(4096, 4096);
  for (int i = 0; i < 4096; ++i)
    for (int j = 0; j < 4096; ++j) {
      const bool wall = i % 2 == 1 && j != (i % 4 == 1 ? 4095 : 0);
      path(i, j) = wall ? 0 : 1;
    }
  ComponentLabelling<int> labelling;
  timeOnCopies(state, path, [&](PixelMatrix<int>& m) { labelling.apply(m); });
}
BENCHMARK(LabelInt4096Serpentine)->UseManualTime()->Unit(benchmark::kMillisecond);

// Erosion by a flat element of side 2R + 1 (343 and 1331 terms per voxel).
void ErodeDouble256x256x64(benchmark::State& state) {
  const int side = 2 * static_cast<int>(state.range(0)) + 1;
  VoxelMatrix<double> element(side, side, side);
  element.fill(0.0);
  VoxelMatrixErosion<double> erosion;
  erosion.setStructElt(element);
  timeOnCopies(state, randomVolumeOf<double>(256, 256, 64),
               [&](VoxelMatrix<double>& v) { erosion.apply(v); });
}
BENCHMARK(ErodeDouble256x256x64)->Arg(3)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
