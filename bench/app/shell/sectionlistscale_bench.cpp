// The section list as stacks grow to 10^4, 10^5 and 10^6 sections, each a
// section per plane of a volume: the stack listed (the list shown, laid
// out and painted), "New stack from file" on the volume (its header only,
// then a section per plane) with the list of the new stack, and the
// selection of a section in the full list; beside the reference, the
// library's read of the stack's description file. Linear growth keeps items_per_second
// (sections per second) the same at every size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxstackio.h"
#include "app/views/vdxslicelistwidget.h"
#include "bench/app/shell/planestacks.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"

namespace {

// Its description file, written once per size.
std::string planeStackFile(int n) {
  const std::string file = planeFolder() / ("planes" + std::to_string(n) + ".sdf");
  if (!std::filesystem::exists(file)) StackWriter().write(PlaneStack(n).stack, file);
  return file;
}

void settle() { QCoreApplication::processEvents(); }

void SectionListReadReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = planeStackFile(n);
  for (auto _ : state) {
    auto stack = std::make_unique<Stack>();
    if (!StackReader().read(*stack, file) || stack->getNumSlices() != n) {
      state.SkipWithError("read failed");
      break;
    }
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// setStack, then the event loop's layout and first paint of the list.
void SectionListRows(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PlaneStack planes(n);
  VDXStack& stack = planes.stack;
  VDXSliceListWidget list(nullptr);
  list.show();
  settle();
  for (auto _ : state) {
    list.setStack(stack);
    settle();
    state.PauseTiming();
    list.clear();
    settle();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The program selects the section it shows after each setStack and at
// each section step.
void SectionListSelect(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PlaneStack planes(n);
  VDXStack& stack = planes.stack;
  VDXSliceListWidget list(nullptr);
  list.show();
  list.setStack(stack);
  settle();
  int i = 0;
  for (auto _ : state) {
    list.setSelectedSlice(*stack.getSlice(i));
    i = (i + n / 7) % n;
    settle();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// "New stack from file" as the program runs it, then the list of the new
// stack.
void SectionListFromVolume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = volumeFile(n);
  VDXSliceListWidget list(nullptr);
  list.show();
  settle();
  for (auto _ : state) {
    VDXStack* const stack = VDXStackIO(nullptr).newStackFromFile(file);
    list.setStack(*stack);
    settle();
    state.PauseTiming();
    const bool complete = stack->getNumSlices() == n;
    list.clear();
    VDXStackServer::stackServer.removeStack(*stack);
    settle();
    if (!complete) {
      state.SkipWithError("wrong section count");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("sections")->Unit(benchmark::kMillisecond);
}
BENCHMARK(SectionListReadReference)->Apply(sizes);
BENCHMARK(SectionListRows)->Apply(sizes);
BENCHMARK(SectionListSelect)->Apply(sizes);
BENCHMARK(SectionListFromVolume)->Apply(sizes);

}  // namespace
