// The stack writer's peak memory beside the reader's, for the stacks whose
// statements are longest: a section annotation of 500 MB (words, line
// feeds and the four characters the file escapes) and one item of 10^7
// vertices of five-digit coordinates (120 MB of text). For each
// stack the read (from a file the writer wrote once beforehand) reports its
// peak resident memory above what the process held before (read_peak_MB)
// and what the stack it built holds (held_MB); the write of that stack then
// reports its peak above the memory held with the stack (write_peak_MB) and
// that peak as a fraction of the stack (write_peak_per_held).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/statistics/peakmemory.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// A section annotation of 500 MB as the annotation dialog leaves texts:
// words parted by single blanks and line feeds, with a ";", a double quote
// and a "#" on every line.
std::string longAnnotation() {
  const std::string line = "lorem ipsum; dolor \"sit\" amet #12 consectetur adipiscing elit\n";
  constexpr std::size_t kBytes = 500'000'000;
  std::string text;
  text.reserve(kBytes);
  while (text.size() + line.size() <= kBytes) text += line;
  text.append(kBytes - text.size(), 'x');
  return text;
}

// A section on a small image, a model of lines and one item of 10^7
// vertices with coordinates of five digits.
void fillLongItem(Stack& stack) {
  const ImageSourceFile source = imageSource(folder() / "a.tif", 16, 16);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName("s");
  Vertices<int> vertices(2, 10'000'000, 0, 0);
  for (int k = 0; k < vertices.getNumVertices(); ++k) {
    vertices.coordinates(k)[0] = 10000 + k % 90000;
    vertices.coordinates(k)[1] = 99999 - k % 90000;
  }
  addItem(appendModel(stack, MPrimitive::Polyline), slice, vertices);
}

// Writes the stack `fill` makes as the file `name` of the folder.
template <class Fill>
std::string writtenStack(const std::string& name, Fill fill) {
  Stack stack;
  fill(stack);
  const std::string path = folder() / name;
  StackWriter().write(stack, path);
  return path;
}

const std::string& annotationFile() {
  static const std::string file = writtenStack("annotation.sdf", [](Stack& stack) {
    const ImageSourceFile source = imageSource(folder() / "a.tif", 16, 16);
    appendSlice(stack, &source).setAnnotation(longAnnotation());
  });
  return file;
}

const std::string& longItemFile() {
  static const std::string file = writtenStack("item.sdf", fillLongItem);
  return file;
}

void readThenWrite(benchmark::State& state, const std::string& file) {
  ::malloc_trim(0);
  for (auto _ : state) {
    state.PauseTiming();
    const double empty = resetPeakMemory();
    auto stack = std::make_unique<Stack>();
    {
      StackReader reader;
      if (!reader.read(*stack, file) || !reader.getLog().empty()) {
        state.SkipWithError("unexpected read");
        break;
      }
    }
    state.counters["read_peak_MB"] = peakMemoryMB(empty);
    ::malloc_trim(0);
    const double held = resetPeakMemory();
    state.counters["held_MB"] = held - empty;
    state.ResumeTiming();
    StackWriter().write(*stack, folder() / "written.sdf");
    state.PauseTiming();
    const double peak = peakMemoryMB(held);
    state.counters["write_peak_MB"] = peak;
    state.counters["write_peak_per_held"] = peak / (held - empty);
    stack.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(file)));
}

void writeLongAnnotation(benchmark::State& state) { readThenWrite(state, annotationFile()); }
BENCHMARK(writeLongAnnotation)->Unit(benchmark::kMillisecond)->Iterations(1);

void writeLongItem(benchmark::State& state) { readThenWrite(state, longItemFile()); }
BENCHMARK(writeLongItem)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
