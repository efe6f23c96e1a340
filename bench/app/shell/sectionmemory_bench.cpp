// The heap a section of a stack made from a volume file takes, per
// section: the stack's own sections (each with its plane source and name)
// as "New stack from file" makes them and their rows in the section list,
// which every new stack gets, and what the panorama holds for them once it
// shows (its cells follow the screen: a depth per section); beside the
// figure that "New stack from file" counts per plane when it decides
// whether a volume's planes can be held (VDXStackIO::sectionBytes, which
// covers the first two). Each is the growth between a smaller and a larger
// stack divided by the sections added, so that what is made once (the
// panorama's cells and the views it lends to those on screen, the list's
// own widgets) does not count.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include "app/shell/vdxstackio.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxslicelistwidget.h"
#include "bench/app/shell/planestacks.h"
#include "support/heapbytes.h"

namespace {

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

// What showing the stack adds to the heap of a widget already shown, once
// the event loop has laid it out and painted it.
template <class View>
double growthOnShowing(View& view, VDXStack& stack) {
  view.show();
  QCoreApplication::processEvents();
  const double before = heapBytes();
  view.setStack(stack);
  QCoreApplication::processEvents();
  return heapBytes() - before;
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
    return growthOnShowing(list, made.stack);
  });
}
BENCHMARK(SectionMemoryOfTheListRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void SectionMemoryOfThePanoramaCells(benchmark::State& state) {
  measurePerSection(state, 500, 2000, [](int n) {
    const PlaneStack made(n);
    VDXPanorama panorama(nullptr);
    panorama.resize(1600, 1000);
    const double grown = growthOnShowing(panorama, made.stack);
    panorama.clear();
    return grown;
  });
}
BENCHMARK(SectionMemoryOfThePanoramaCells)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
