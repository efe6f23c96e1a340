// The stack reader's line scan (detail::readLine) over 8 MiB of text whose
// lines end in LF, CR LF or CR alone, read through a string stream (whose
// buffer holds the whole text) and through a file stream (a buffer of a few
// KiB), beside the floor: std::getline over the same text, ending its
// lines at LF (CR LF lines keep their CR) or at CR for CR-only text, which
// scans each line once as the reader must. Lines are of 64 bytes, as the
// writer's vertex lines are.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "stack/statementsyntax.h"
#include "support/scratchfolder.h"

namespace {

constexpr std::size_t kTextBytes = std::size_t(8) << 20;

enum class Ending { Lf, CrLf, Cr };
enum class Source { String, File };

// The text of each ending and its name, in the order of Ending.
struct EndingForm {
  const char* text;
  const char* name;
};
constexpr EndingForm kEndings[] = {{"\n", "LF"}, {"\r\n", "CRLF"}, {"\r", "CR"}};

const EndingForm& form(Ending ending) { return kEndings[static_cast<int>(ending)]; }

// About kTextBytes of vertex lines, each of 64 bytes with its end.
std::string text(Ending ending) {
  const std::string end = form(ending).text;
  std::string line = " 1024,512 1030,515 1036,519 1041,523 1047,527 1052,531 1058,535";
  line.resize(64 - end.size(), ' ');
  line += end;
  std::string all;
  all.reserve(kTextBytes);
  while (all.size() + line.size() <= kTextBytes) all += line;
  return all;
}

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// The text of the ending, written to a file the first time.
std::string textFile(Ending ending) {
  const std::string name = folder() / (std::string(form(ending).name) + ".txt");
  static bool written[std::size(kEndings)] = {};
  if (!written[static_cast<int>(ending)]) {
    std::ofstream(name, std::ios::binary) << text(ending);
    written[static_cast<int>(ending)] = true;
  }
  return name;
}

// Reads the whole text with `readAll(stream)`, which returns the lines it
// read; a run that does not find every line is an error.
template <class ReadAll>
void readLines(benchmark::State& state, Ending ending, Source source, ReadAll readAll) {
  const std::string all = text(ending);
  const std::string file = source == Source::File ? textFile(ending) : std::string();
  const std::size_t lines = all.size() / 64;
  for (auto _ : state) {
    std::size_t read = 0;
    if (source == Source::String) {
      std::istringstream in(all);
      read = readAll(in);
    } else {
      std::ifstream in(file, std::ios::binary);
      read = readAll(in);
    }
    if (read != lines) {
      state.SkipWithError("lines lost");
      break;
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(all.size()));
}

std::size_t byReadLine(std::istream& in) {
  std::string line;
  std::uint64_t consumed = 0;
  std::size_t lines = 0;
  while (detail::readLine(in, line, consumed)) {
    benchmark::DoNotOptimize(line.data());
    ++lines;
  }
  return lines;
}

std::size_t byGetline(std::istream& in, char end) {
  std::string line;
  std::size_t lines = 0;
  while (std::getline(in, line, end)) {
    benchmark::DoNotOptimize(line.data());
    ++lines;
  }
  return lines;
}

const bool registered = [] {
  for (const Ending ending : {Ending::Lf, Ending::CrLf, Ending::Cr})
    for (const Source source : {Source::String, Source::File}) {
      const std::string suffix = std::string("/") + form(ending).name +
                                 (source == Source::String ? "/string" : "/file");
      const char end = ending == Ending::Cr ? '\r' : '\n';
      benchmark::RegisterBenchmark(("readLine" + suffix).c_str(),
                                   [ending, source](benchmark::State& state) {
                                     readLines(state, ending, source, byReadLine);
                                   })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("getlineFloor" + suffix).c_str(),
                                   [ending, source, end](benchmark::State& state) {
                                     readLines(state, ending, source, [end](std::istream& in) {
                                       return byGetline(in, end);
                                     });
                                   })
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

}  // namespace
