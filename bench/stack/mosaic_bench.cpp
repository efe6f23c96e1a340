// A section whose image is a mosaic of n x n tiles (small 8-bit TIFFs), read
// from its stack file: one IMAGE statement per tile. Beside it the landed
// form, which placed each tile on a copy of the mosaic and gave the section
// a clone of it (no statement parsing timed), and the floor: the tiles
// placed one after another on one mosaic, which reads each tile's header.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "image/imagesourcefilemosaic.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "stack/stackslice.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

std::string tileName(int row, int col) {
  return "t" + std::to_string(row) + "_" + std::to_string(col) + ".tif";
}

// The tiles of the largest grid and a stack file per grid side, made once.
std::string mosaicFile(int side) {
  static bool tilesMade = false;
  if (!tilesMade) {
    for (int row = 0; row < 64; ++row)
      for (int col = 0; col < 64; ++col) imageSource(folder() / tileName(row, col), 4, 4);
    tilesMade = true;
  }
  const std::string file = folder() / ("mosaic" + std::to_string(side) + ".sdf");
  std::ofstream out(file);
  out << "SLICE s " << side << " " << side << ";\n";
  for (int row = 0; row < side; ++row)
    for (int col = 0; col < side; ++col)
      out << "IMAGE " << row + 1 << " " << col + 1 << " " << tileName(row, col) << ";\n";
  return file;
}

void MosaicStackFile(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string file = mosaicFile(side);
  for (auto _ : state) {
    Stack stack;
    StackReader reader;
    if (!reader.read(stack, file) || !reader.getLog().empty()) {
      state.SkipWithError("read failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(MosaicStackFile)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void MosaicStackFileLanded(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  mosaicFile(side);
  for (auto _ : state) {
    StackSlice slice;
    slice.setImageSource(ImageSourceFileMosaic(side, side));
    for (int row = 0; row < side; ++row)
      for (int col = 0; col < side; ++col) {
        const auto& mosaic = dynamic_cast<const ImageSourceFileMosaic&>(slice.getImageSource());
        ImageSourceFileMosaic filled = mosaic;
        filled.setFilename(row, col, folder() / tileName(row, col));
        slice.setImageSource(filled);
      }
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(MosaicStackFileLanded)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void MosaicStackFileFloor(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  mosaicFile(side);
  for (auto _ : state) {
    ImageSourceFileMosaic mosaic(side, side);
    for (int row = 0; row < side; ++row)
      for (int col = 0; col < side; ++col)
        mosaic.setFilename(row, col, folder() / tileName(row, col));
    benchmark::DoNotOptimize(mosaic);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(MosaicStackFileFloor)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
