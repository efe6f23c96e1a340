// The spot extraction on 512 x 512 x 64 with a top-hat of radius 15 (flat,
// then spherical), the whole run of the process (its dialogs answered, its
// progress dialog shown, the spot models added and taken back), beside its
// floor: the same volume built and the same filters, threshold and
// labelling called directly.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "app/core/vdxstack.h"
#include "app/fusion/vdxspotextractionprocess.h"
#include "processing/componentlabelling.h"
#include "processing/isotropyfilter.h"
#include "processing/maxfilter.h"
#include "processing/medianfilter.h"
#include "processing/minfilter.h"
#include "processing/thresholding.h"
#include "processing/voxelmatrixdilatation.h"
#include "processing/voxelmatrixerosion.h"
#include "support/scratchfolder.h"
#include "support/scriptedprompter.h"
#include "support/spotstacks.h"

namespace {

constexpr int kSide = 512;
constexpr int kSections = 64;
constexpr int kTophatRadius = 15;
// Well above the filtered background, well below the filtered blobs.
constexpr int kThreshold = 10;

// 64 sections of 512 x 512: a blob (sigma 1.5, peak 150) every 32 pixels
// along both axes and every 8 sections, on a background of 20: 2,048 spots.
struct SpotVolumeStack {
  SpotVolumeStack() {
    // The one blob near each pixel: its cell of the grid.
    appendSpotSections(stack, folder.path(), kSide, kSide, kSections, [](int x, int y, int k) {
      const int cx = x / 32 * 32 + 16, cy = y / 32 * 32 + 16, cz = k / 8 * 8 + 4;
      const double d2 =
          double(x - cx) * (x - cx) + double(y - cy) * (y - cy) + double(k - cz) * (k - cz);
      return static_cast<int>(20.0 + 150.0 * std::exp(-d2 / 4.5) + 0.5);
    });
  }
  ScratchFolder folder;
  VDXStack stack;
};

SpotVolumeStack& spotVolume() {
  static SpotVolumeStack made;
  return made;
}

VDXSpotExtractionConfig benchSettings(VDXSpotExtractionTopHat tophat) {
  VDXSpotExtractionConfig config;  // median 1, isotropy 4
  config.setTophatFilterType(tophat);
  config.setTophatFilterRadius(kTophatRadius);
  config.setBasename("spot");
  return config;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// state.range(0): the top-hat, 0 flat, 1 spherical.
void SpotExtractionRun(benchmark::State& state) {
  VDXStack& stack = spotVolume().stack;
  const auto tophat = static_cast<VDXSpotExtractionTopHat>(state.range(0));
  QWidget window;
  for (auto _ : state) {
    ScriptedPrompter prompter;
    prompter.dialogs.push_back(runSpotSettings(benchSettings(tophat)));
    prompter.dialogs.push_back(acceptSpotThreshold(kThreshold));
    VDXSpotExtractionProcess process(&window);
    const auto start = std::chrono::steady_clock::now();
    process.run(stack);
    state.SetIterationTime(secondsSince(start));
    state.counters["spots"] = stack.getNumModels();
    state.counters["questions"] = static_cast<double>(prompter.asked.size());
    stack.history()->undo();
    stack.history()->clear();
  }
}

// The floor: what the run computes, called directly.
void SpotFiltersDirect(benchmark::State& state) {
  VDXStack& stack = spotVolume().stack;
  const auto tophat = static_cast<VDXSpotExtractionTopHat>(state.range(0));
  VDXSpotExtractionProcess::__config = benchSettings(tophat);
  const VoxelMatrix<double> element = VDXSpotExtractionProcess().initializeStrel();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    VoxelMatrix<double> volume = stack.toVoxelMatrix<double>(ContentGray);
    MedianFilter<double> median;
    median.setHalfSize(1);
    median.apply(volume);
    VoxelMatrix<double> original = volume;
    if (tophat == VDXSpotExtractionTopHat::Flat) {
      MinFilter<double> erosion;
      erosion.setHalfSize(kTophatRadius);
      erosion.apply(volume);
      MaxFilter<double> dilatation;
      dilatation.setHalfSize(kTophatRadius);
      dilatation.apply(volume);
    } else {
      VoxelMatrixErosion<double> erosion;
      erosion.setStructElt(element);
      erosion.apply(volume);
      VoxelMatrixDilatation<double> dilatation;
      dilatation.setStructElt(element);
      dilatation.apply(volume);
    }
    original -= volume;
    volume.swap(original);
    IsotropyFilter<double> isotropy;
    isotropy.setHalfSize(4u);
    VoxelMatrix<double> index = volume;
    isotropy.apply(index);
    volume *= index;
    Thresholding<double> binarisation;
    binarisation.setThreshold(kThreshold);
    binarisation.setForeground(255.0);
    binarisation.apply(volume);
    ComponentLabelling<double> labelling;
    labelling.apply(volume);
    state.SetIterationTime(secondsSince(start));
    state.counters["spots"] = labelling.getNumLabels();
  }
}

// Each run beside its floor; the flat top-hat takes seconds, the spherical
// one (31^3 terms per voxel and pass) minutes.
BENCHMARK(SpotExtractionRun)->Arg(0)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SpotFiltersDirect)->Arg(0)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SpotExtractionRun)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SpotFiltersDirect)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
