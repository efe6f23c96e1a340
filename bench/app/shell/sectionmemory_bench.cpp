// The heap a section of a stack made from a volume file takes, per
// section: the stack's own sections (each with its plane source and name)
// as "New stack from file" makes them and their rows in the section list,
// which every new stack gets, and their panorama cells, made once the
// panorama shows; beside the figure that "New stack from file" counts per
// plane when it decides whether a volume's planes can be held
// (VDXStackIO::sectionBytes, which covers the first two). Each is the
// growth between a smaller and a larger stack divided by the sections
// added, so that what is made once (the views the panorama lends to the
// cells on screen, the list's own widgets) does not count.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackio.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxslicelistwidget.h"
#include "image/voxelmatrix.h"
#include "support/scratchfolder.h"

namespace {

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// A float volume of 16 x 16 x n voxels as a sparse file: the header of a
// small volume written by VoxelMatrix with its plane count (field 7 of the
// format-1 header) set to n, the file extended to the length the header
// declares.
std::string volumeFile(int n) {
  const std::string file = folder() / ("planes" + std::to_string(n) + ".vm");
  if (std::filesystem::exists(file)) return file;
  const std::string small = folder() / "small.vm";
  VoxelMatrix<float>(16, 16, 1).save(small, true);
  std::string header(48, '\0');
  std::ifstream(small, std::ios::binary).read(header.data(), 48);
  const auto planes = static_cast<std::uint32_t>(n);
  for (int b = 0; b < 4; ++b) header[4 * 7 + b] = static_cast<char>((planes >> (8 * b)) & 0xFF);
  std::ofstream(file, std::ios::binary).write(header.data(), 48);
  std::filesystem::resize_file(file, 48 + std::uintmax_t(16) * 16 * 4 * planes);
  return file;
}

// The bytes the allocator has handed out and not had back, in every arena.
double heapBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The stack "New stack from file" makes of the volume, open for the life
// of the object.
struct PlaneStack {
  explicit PlaneStack(int n) : stack(*VDXStackIO(nullptr).newStackFromFile(volumeFile(n))) {}
  ~PlaneStack() { VDXStackServer::stackServer.removeStack(stack); }
  PlaneStack(const PlaneStack&) = delete;
  PlaneStack& operator=(const PlaneStack&) = delete;
  VDXStack& stack;
};

// What `grow(n)` adds to the heap per section between `small` and `large`
// sections, with the figure counted per plane beside it.
template <class Grow>
void measurePerSection(benchmark::State& state, int small, int large, Grow grow) {
  volumeFile(small);
  volumeFile(large);
  double perSection = 0;
  for (auto _ : state) perSection = (grow(large) - grow(small)) / (large - small);
  state.counters["bytesPerSection"] = perSection;
  state.counters["countedPerSection"] = static_cast<double>(VDXStackIO::sectionBytes);
}

void SectionMemoryOfTheStack(benchmark::State& state) {
  measurePerSection(state, 20000, 100000, [](int n) {
    const double before = heapBytes();
    const PlaneStack made(n);
    return heapBytes() - before;
  });
}
BENCHMARK(SectionMemoryOfTheStack)->Unit(benchmark::kMillisecond)->Iterations(3);

void SectionMemoryOfTheListRows(benchmark::State& state) {
  measurePerSection(state, 20000, 100000, [](int n) {
    const PlaneStack made(n);
    VDXSliceListWidget list(nullptr);
    list.show();
    QCoreApplication::processEvents();
    const double before = heapBytes();
    list.setStack(made.stack);
    QCoreApplication::processEvents();
    return heapBytes() - before;
  });
}
BENCHMARK(SectionMemoryOfTheListRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void SectionMemoryOfThePanoramaCells(benchmark::State& state) {
  measurePerSection(state, 500, 2000, [](int n) {
    const PlaneStack made(n);
    VDXPanorama panorama(nullptr);
    panorama.resize(1600, 1000);
    panorama.show();
    QCoreApplication::processEvents();
    const double before = heapBytes();
    panorama.setStack(made.stack);
    QCoreApplication::processEvents();
    const double grown = heapBytes() - before;
    panorama.clear();
    return grown;
  });
}
BENCHMARK(SectionMemoryOfThePanoramaCells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
