// Texts from a stack of n characters, as a hostile or broken stack file
// holds them: the reader's log dialog given a log whose line repeats a
// word of n characters, and the annotation dialog given an annotation of n
// characters, each shown until the event loop has laid it out and painted
// it. The reference is a copy of the text, which the log dialog keeps for
// "Save log...". Counter: what the dialog adds to the heap while it shows
// the text.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/core/vdxstack.h"
#include "app/shell/vdxstackannotationdialog.h"
#include "app/shell/vdxstackerrordialog.h"
#include "support/heapbytes.h"

namespace {

std::string longWord(benchmark::State& state) {
  return std::string(static_cast<std::size_t>(state.range(0)), 'w');
}

void settle() { QCoreApplication::processEvents(); }

void LongTextCopyReference(benchmark::State& state) {
  const std::string word = longWord(state);
  for (auto _ : state) {
    std::string copy = word;
    benchmark::DoNotOptimize(copy.data());
  }
}

// The time and the heap that showing a dialog filled by `fill` takes.
template <class Dialog, class Fill>
void showDialog(benchmark::State& state, const Fill& fill) {
  double heap = 0;
  for (auto _ : state) {
    const double before = heapBytes();
    Dialog dialog(nullptr);
    fill(dialog);
    dialog.show();
    settle();
    heap = heapBytes() - before;
  }
  state.counters["heapBytes"] = heap;
}

void LongLogLineDialog(benchmark::State& state) {
  const std::vector<std::string> log = {"Error on " + longWord(state) +
                                        ": unknown keyword (ignored)."};
  showDialog<VDXStackErrorDialog>(state,
                                  [&log](VDXStackErrorDialog& dialog) { dialog.setLog(log); });
}

void LongAnnotationDialog(benchmark::State& state) {
  VDXStack stack;
  stack.setAnnotation(longWord(state));
  showDialog<VDXStackAnnotationDialog>(
      state, [&stack](VDXStackAnnotationDialog& dialog) { dialog.setStack(stack); });
}

constexpr int kSmall = 1'000'000;
constexpr int kLarge = 100'000'000;

}  // namespace

BENCHMARK(LongTextCopyReference)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(kSmall, kLarge);
BENCHMARK(LongLogLineDialog)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(kSmall, kLarge)
    ->Iterations(3);
BENCHMARK(LongAnnotationDialog)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(kSmall, kLarge)
    ->Iterations(3);
