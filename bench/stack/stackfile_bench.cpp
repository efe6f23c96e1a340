// Writing and reading the description file of a large stack: 1,000
// sections, 20 models, 20,000 contours of 500 vertices (about 100 MB of
// text). Beside them the floors: the same bytes read into memory in 64 KiB
// blocks, and written through the same atomic file recipe. Each reports its
// peak resident memory above what the process held before (peak_MB), the
// built stack included for the read.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/atomicfilewriter.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kSections = 1000;
constexpr int kModels = 20;
constexpr int kVertices = 500;

// The folder of the files, removed at exit.
const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// Each section carries one contour of each model: circles of 500 vertices
// about the centre of 2048 x 2048 sections, of radii that vary by section
// and model.
std::unique_ptr<Stack> makeBigStack() {
  auto stack = std::make_unique<Stack>();
  stack->setName("benchmark");
  const ImageSourceFile source = imageSource(folder() / "a.tif", 16, 16);
  std::vector<Model*> models;
  for (int m = 0; m < kModels; ++m)
    models.push_back(&appendModel(*stack, MPrimitive::Polygon, "model " + std::to_string(m)));
  for (int i = 0; i < kSections; ++i) {
    StackSlice& slice = appendSlice(*stack, &source, 0.5f, 0.5f);
    slice.setName("section " + std::to_string(i));
    for (int m = 0; m < kModels; ++m)
      addItem(*models[m], slice, circlePixels(kVertices, 100 + 40 * m + i % 37, 1024, 1024));
  }
  return stack;
}

const Stack& bigStack() {
  static const std::unique_ptr<Stack> made = makeBigStack();
  return *made;
}

std::string stackFile() { return folder() / "big.sdf"; }

// The file, written once.
const std::string& writtenFile() {
  static const std::string file = [] {
    StackWriter().write(bigStack(), stackFile());
    return stackFile();
  }();
  return file;
}

long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, std::strlen(field), field) == 0)
      return std::stol(line.substr(std::strlen(field)));
  return 0;
}

// Measures the peak resident memory of a benchmark above the memory held
// at its start (the kernel's high-water mark, reset here). The memory that
// earlier benchmarks freed goes back to the system first, or reusing it
// would hide what this one needs.
class PeakMemory {
 public:
  PeakMemory() : baseline_((::malloc_trim(0), statusKilobytes("VmRSS:"))) {
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  void report(benchmark::State& state) const {
    state.counters["peak_MB"] = double(statusKilobytes("VmHWM:") - baseline_) / 1024.0;
  }

 private:
  long baseline_;
};

void writeStackFile(benchmark::State& state) {
  const Stack& stack = bigStack();
  const PeakMemory peak;
  for (auto _ : state) StackWriter().write(stack, stackFile());
  peak.report(state);
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(stackFile())));
}
BENCHMARK(writeStackFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor of the writer: the same bytes from memory through the atomic
// file recipe (temporary file, sync, rename).
void writeStackFileFloor(benchmark::State& state) {
  std::ifstream in(writtenFile(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const PeakMemory peak;
  for (auto _ : state) {
    AtomicFileWriter writer(folder() / "plain.sdf", "floor", "write");
    writer.stream().write(bytes.data(), std::streamsize(bytes.size()));
    writer.commit();
  }
  peak.report(state);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(writeStackFileFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

void readStackFile(benchmark::State& state) {
  const std::string& file = writtenFile();
  bigStack();
  const PeakMemory peak;
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    StackReader reader;
    if (!reader.read(*stack, file) || !reader.getLog().empty()) {
      state.SkipWithError("read failed");
      break;
    }
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  peak.report(state);
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(readStackFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the reader cannot go below besides the bytes: the same stack built
// in memory, item by item, as the reader builds it.
void buildStack(benchmark::State& state) {
  const PeakMemory peak;
  for (auto _ : state) {
    std::unique_ptr<Stack> stack = makeBigStack();
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  peak.report(state);
}
BENCHMARK(buildStack)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor of the reader: the same bytes read in 64 KiB blocks.
void readStackFileFloor(benchmark::State& state) {
  const std::string& file = writtenFile();
  std::vector<char> block(1 << 16);
  const PeakMemory peak;
  std::int64_t total = 0;
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
      total += in.gcount();
      benchmark::DoNotOptimize(block.data());
    }
  }
  peak.report(state);
  state.SetBytesProcessed(total);
}
BENCHMARK(readStackFileFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
