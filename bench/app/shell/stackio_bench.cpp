// The stack front end against the reader and the writer alone: opening and
// saving a stack of 1,000 sections, 20 models and 20,000 contours of 500
// vertices (about 100 MB), the save with its numbered backups; a stack of
// a million missing images, whose reader's log of a million lines the
// front end shows, against the read alone; and a stack made from a 2 GiB
// volume file, which reads the header only, against the header read alone.
// Each reports its peak resident memory above what the process held before
// (peak_MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDialog>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/core/vdxprompter.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackio.h"
#include "bench/statistics/peakmemory.h"
#include "image/voxelmatrix.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/largestack.h"
#include "support/scratchfolder.h"

namespace {

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// The large stack as an open stack, made once.
VDXStack& largeStack() {
  static const std::unique_ptr<VDXStack> made = [] {
    auto stack = std::make_unique<VDXStack>();
    fillLargeStack(*stack, folder() / "a.tif");
    return stack;
  }();
  return *made;
}

// Its description file, written once.
const std::string& largeStackFile() {
  static const std::string file = [] {
    StackWriter().write(largeStack(), folder() / "large.sdf");
    return folder() / "large.sdf";
  }();
  return file;
}

// Peak memory from here on, above what the process holds now; what earlier
// benchmarks freed goes back to the system first.
double startPeakMemory() {
  ::malloc_trim(0);
  return resetPeakMemory();
}

void reportFile(benchmark::State& state, double base, const std::string& file) {
  state.counters["peak_MB"] = peakMemoryMB(base);
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(file)));
}

void readAlone(benchmark::State& state) {
  const std::string& file = largeStackFile();
  const double base = startPeakMemory();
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
  reportFile(state, base, file);
}
BENCHMARK(readAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void openThroughFrontEnd(benchmark::State& state) {
  const std::string& file = largeStackFile();
  const double base = startPeakMemory();
  for (auto _ : state) {
    VDXStack* stack = VDXStackIO(nullptr).openStack(file);
    if (stack == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    VDXStackServer::stackServer.removeStack(*stack);
    VDXSettings::getRecentFilesList().clear();
    state.ResumeTiming();
  }
  reportFile(state, base, file);
}
BENCHMARK(openThroughFrontEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million sections on images that are not there: one fatal error each,
// the log keeping the lines of the first StackIO::kMaxFatalLines and
// counting the others.
const std::string& missingImagesFile() {
  static const std::string file = [] {
    const std::string name = folder() / "missing.sdf";
    std::ofstream out(name);
    out << "FileFormatVersion 1.03;\n";
    for (int k = 0; k < 1000000; ++k)
      out << "SLICE \"s" << k << "\" \"gone/" << k << ".tif\";\n";
    return name;
  }();
  return file;
}

// Shows each dialog and lets it lay itself out and paint once, as the
// user would see it, then closes it.
class ShowingPrompter : public VDXPrompter {
 public:
  int exec(QDialog& dialog) override {
    dialog.show();
    QCoreApplication::processEvents();
    dialog.hide();
    return QDialog::Accepted;
  }
};

void readMissingImagesAlone(benchmark::State& state) {
  const std::string& file = missingImagesFile();
  const double base = startPeakMemory();
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    StackReader reader;
    if (!reader.read(*stack, file) || reader.getLog().size() != StackIO::kMaxFatalLines + 1) {
      state.SkipWithError("unexpected log");
      break;
    }
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  reportFile(state, base, file);
}
BENCHMARK(readMissingImagesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void openMissingImagesThroughFrontEnd(benchmark::State& state) {
  const std::string& file = missingImagesFile();
  ShowingPrompter prompter;
  const VDXPrompterScope scope(prompter);
  const double base = startPeakMemory();
  for (auto _ : state)
    if (VDXStackIO(nullptr).openStack(file) != nullptr) {
      state.SkipWithError("stack kept");
      break;
    }
  reportFile(state, base, file);
}
BENCHMARK(openMissingImagesThroughFrontEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void writeAlone(benchmark::State& state) {
  const VDXStack& stack = largeStack();
  const std::string file = folder() / "alone.sdf";
  const double base = startPeakMemory();
  for (auto _ : state) StackWriter().write(stack, file);
  reportFile(state, base, file);
}
BENCHMARK(writeAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every save after the first copies the previous file aside and rotates
// the backups (at most 5, the default preference).
void saveThroughFrontEnd(benchmark::State& state) {
  VDXStack& stack = largeStack();
  const std::string file = folder() / "saved.sdf";
  StackWriter().write(stack, file);
  const double base = startPeakMemory();
  for (auto _ : state)
    if (!VDXStackIO(nullptr).writeStack(stack, file)) {
      state.SkipWithError("save failed");
      break;
    }
  reportFile(state, base, file);
}
BENCHMARK(saveThroughFrontEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// A float volume of 1024 x 1024 x 512 voxels (2 GiB) as a sparse file: the
// header of a small volume written by VoxelMatrix, its sizes (fields 5 to
// 7 of the format-1 header) set to the large ones, and the file extended
// to the length the header declares, so the disk holds almost nothing.
const std::string& largeVolumeFile() {
  static const std::string file = [] {
    const std::string small = folder() / "small.vm";
    VoxelMatrix<float>(1, 1, 1).save(small, true);
    std::ifstream in(small, std::ios::binary);
    std::string header(48, '\0');
    in.read(header.data(), 48);
    for (const auto& [field, size] : {std::pair{5, 1024}, {6, 1024}, {7, 512}}) {
      const std::uint32_t value = static_cast<std::uint32_t>(size);
      for (int b = 0; b < 4; ++b) header[4 * field + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    }
    const std::string large = folder() / "large.vm";
    std::ofstream(large, std::ios::binary).write(header.data(), 48);
    std::filesystem::resize_file(large, 48 + std::uintmax_t(1024) * 1024 * 512 * 4);
    return large;
  }();
  return file;
}

void volumeHeaderAlone(benchmark::State& state) {
  const std::string& file = largeVolumeFile();
  const double base = startPeakMemory();
  for (auto _ : state) {
    VoxelMatrix<float> volume;
    volume.loadHeader(file);
    benchmark::DoNotOptimize(volume.getSize3());
  }
  state.counters["peak_MB"] = peakMemoryMB(base);
}
BENCHMARK(volumeHeaderAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

void stackFromVolumeFile(benchmark::State& state) {
  const std::string& file = largeVolumeFile();
  const double base = startPeakMemory();
  for (auto _ : state) {
    VDXStack* stack = VDXStackIO(nullptr).newStackFromFile(file);
    if (stack->getNumSlices() != 512) {
      state.SkipWithError("wrong section count");
      break;
    }
    state.PauseTiming();
    VDXStackServer::stackServer.removeStack(*stack);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMemoryMB(base);
  state.counters["file_MB"] = double(std::filesystem::file_size(file)) / (1 << 20);
}
BENCHMARK(stackFromVolumeFile)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
