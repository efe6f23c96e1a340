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
#include <sstream>
#include <string>

#include "stack/statementsyntax.h"
#include "support/scratchfolder.h"

namespace {

constexpr std::size_t kTextBytes = std::size_t(8) << 20;

enum class Ending { Lf, CrLf, Cr };
enum class Source { String, File };

const char* endingText(Ending ending) {
  switch (ending) {
    case Ending::Lf:
      return "\n";
    case Ending::CrLf:
      return "\r\n";
    case Ending::Cr:
      return "\r";
  }
  return "";
}

const char* endingName(Ending ending) {
  switch (ending) {
    case Ending::Lf:
      return "LF";
    case Ending::CrLf:
      return "CRLF";
    case Ending::Cr:
      return "CR";
  }
  return "";
}

// About kTextBytes of vertex lines, each of 64 bytes with its end.
std::string text(Ending ending) {
  const std::string end = endingText(ending);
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

// The text of each ending written once to a file.
const std::string& textFile(Ending ending) {
  static const std::string files[] = {
      [] {
        const std::string name = folder() / "lf.txt";
        std::ofstream(name, std::ios::binary) << text(Ending::Lf);
        return name;
      }(),
      [] {
        const std::string name = folder() / "crlf.txt";
        std::ofstream(name, std::ios::binary) << text(Ending::CrLf);
        return name;
      }(),
      [] {
        const std::string name = folder() / "cr.txt";
        std::ofstream(name, std::ios::binary) << text(Ending::Cr);
        return name;
      }(),
  };
  return files[static_cast<int>(ending)];
}

// Reads the whole text with `readAll(stream)`, which returns the lines it
// read; a run that does not find every line is an error.
template <class ReadAll>
void readLines(benchmark::State& state, Ending ending, Source source, ReadAll readAll) {
  const std::string all = text(ending);
  const std::size_t lines = all.size() / 64;
  for (auto _ : state) {
    std::size_t read = 0;
    if (source == Source::String) {
      std::istringstream in(all);
      read = readAll(in);
    } else {
      std::ifstream in(textFile(ending), std::ios::binary);
      read = readAll(in);
    }
    if (read != lines) state.SkipWithError("lines lost");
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
      const std::string suffix = std::string("/") + endingName(ending) +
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
