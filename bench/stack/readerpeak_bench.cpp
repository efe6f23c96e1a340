// The stack reader's peak memory for the shapes of description that ask the
// most of it per byte: one statement of 10^8 one-letter tokens (200 MB, an
// annotation of the wrong number of arguments), one item of 10^7 vertices
// (40 MB), 10^7 statements of an unknown keyword (30 MB, each one rejected
// statement of the log) and one word of 1.5 x 10^8 letters (150 MB, a
// statement of an unknown keyword). Each reports its peak resident memory
// above what the process held before (peak_MB) and that peak per byte of
// the file (peak_per_byte), with the lines of the log (log_lines). Beside
// them the floor of the item: the same stack built in memory, measured
// against the same file size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/statistics/peakmemory.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// "FileFormatVersion 1.03;", "STACK "e";", then "Annotation" and n tokens
// "a" on one line.
const std::string& lettersFile() {
  static const std::string file = [] {
    const std::string name = folder() / "letters.sdf";
    std::ofstream out(name, std::ios::binary);
    out << "FileFormatVersion 1.03;\nSTACK \"e\";\nAnnotation";
    std::string pairs;
    for (int k = 0; k < (1 << 19); ++k) pairs += " a";
    constexpr std::int64_t kTokens = 100'000'000;
    std::int64_t written = 0;
    for (; written + (1 << 19) <= kTokens; written += 1 << 19) out << pairs;
    for (; written < kTokens; ++written) out << " a";
    out << ";\n";
    return name;
  }();
  return file;
}

// A section on a small image, a model, and one item of 10^7 vertices
// "x,y" of one digit each, seven to a line as the writer puts them.
const std::string& verticesFile() {
  static const std::string file = [] {
    imageSource(folder() / "a.tif", 16, 16);
    const std::string name = folder() / "vertices.sdf";
    std::ofstream out(name, std::ios::binary);
    out << "FileFormatVersion 1.03;\nSTACK \"v\";\nSLICE \"s\" \"a.tif\";\nMODEL \"m\";\n"
           "MODELITEM \"m\" \"s\";\nMODELITEMDATA";
    constexpr int kVertices = 10'000'000;
    std::string line;
    for (int k = 0; k < kVertices; ++k) {
      line += ' ';
      line += char('0' + k % 10);
      line += ',';
      line += char('0' + k / 10 % 10);
      if (k % 7 == 6) {
        line += '\n';
        out << line;
        line.clear();
      }
    }
    out << line << ";\n";
    return name;
  }();
  return file;
}

// "FileFormatVersion 1.03;", "STACK "x";", then 10^7 lines "x;".
const std::string& rejectedLinesFile() {
  static const std::string file = [] {
    const std::string name = folder() / "rejected.sdf";
    std::ofstream out(name, std::ios::binary);
    out << "FileFormatVersion 1.03;\nSTACK \"x\";\n";
    std::string lines;
    for (int k = 0; k < 1000; ++k) lines += "x;\n";
    for (int k = 0; k < 10'000; ++k) out << lines;
    return name;
  }();
  return file;
}

// "FileFormatVersion 1.03;", "STACK "h";", then one line of 1.5 x 10^8
// letters "b" and ";".
const std::string& longWordFile() {
  static const std::string file = [] {
    const std::string name = folder() / "word.sdf";
    std::ofstream out(name, std::ios::binary);
    out << "FileFormatVersion 1.03;\nSTACK \"h\";\n";
    const std::string block(1'000'000, 'b');
    for (int k = 0; k < 150; ++k) out << block;
    out << ";\n";
    return name;
  }();
  return file;
}

void readWithPeak(benchmark::State& state, const std::string& file, bool logged) {
  const double bytes = double(std::filesystem::file_size(file));
  ::malloc_trim(0);
  const double base = resetPeakMemory();
  std::size_t lines = 0;
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    StackReader reader;
    if (!reader.read(*stack, file) || reader.getNumFatalErrors() > 0 ||
        reader.getLog().empty() != !logged) {
      state.SkipWithError("unexpected read");
      break;
    }
    lines = reader.getLog().size();
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  const double peak = peakMemoryMB(base);
  state.counters["peak_MB"] = peak;
  state.counters["peak_per_byte"] = peak * 1024.0 * 1024.0 / bytes;
  state.counters["log_lines"] = double(lines);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// Refused as an annotation of the wrong number of arguments.
void readManyTokens(benchmark::State& state) { readWithPeak(state, lettersFile(), true); }
BENCHMARK(readManyTokens)->Unit(benchmark::kMillisecond)->Iterations(1);

void readLongItem(benchmark::State& state) { readWithPeak(state, verticesFile(), false); }
BENCHMARK(readLongItem)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each line an unknown keyword, logged.
void readManyRejectedStatements(benchmark::State& state) {
  readWithPeak(state, rejectedLinesFile(), true);
}
BENCHMARK(readManyRejectedStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

// An unknown keyword, logged.
void readLongWord(benchmark::State& state) { readWithPeak(state, longWordFile(), true); }
BENCHMARK(readLongWord)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of the item: the resident memory of its stack, made in memory
// (held_MB, and per byte of the file).
void holdLongItem(benchmark::State& state) {
  const double bytes = double(std::filesystem::file_size(verticesFile()));
  const ImageSourceFile source = imageSource(folder() / "a.tif", 16, 16);
  ::malloc_trim(0);
  const double base = statusMB("VmRSS:");
  double held = 0;
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    {
      Vertices<int> vertices(2, 10'000'000, 0, 0);
      for (int k = 0; k < vertices.getNumVertices(); ++k) {
        vertices.coordinates(k)[0] = k % 10;
        vertices.coordinates(k)[1] = k / 10 % 10;
      }
      addItem(appendModel(*stack, MPrimitive::Polygon), appendSlice(*stack, &source), vertices);
    }
    state.PauseTiming();
    held = statusMB("VmRSS:") - base;
    stack.reset();
    state.ResumeTiming();
  }
  state.counters["held_MB"] = held;
  state.counters["held_per_byte"] = held * 1024.0 * 1024.0 / bytes;
}
BENCHMARK(holdLongItem)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
