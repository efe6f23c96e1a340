// The panorama of stacks of 5,000 to 100,000 sections, each a plane of a
// volume file as "New stack from file" makes them: the time from setStack
// on a panorama already shown until the thumbnails in view have arrived
// and the pass that draws them has run, and the heap the panorama then
// holds. Linear growth keeps items_per_second (sections per second) the
// same at every size. The heap is mostly the section views of the cells in
// view (a GL context each), some tens of MiB up or down from one run to the
// next; what a section itself costs is measured apart, between two sizes
// (sectionmemory_bench.cpp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <utility>

#include "app/core/vdximageproxy.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramaitem.h"
#include "bench/app/shell/planestacks.h"
#include "support/heapbytes.h"

namespace {

// Whether every cell in the viewport holds its image (or its failure), and
// the pass that lends them views has drawn them.
bool thumbnailsInViewDrawn(VDXPanorama& panorama) {
  const QRect view(-panorama.widget()->pos(), panorama.viewport()->size());
  for (VDXPanoramaItem* cell :
       panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (cell->isHidden() || !cell->geometry().intersects(view)) continue;
    const VDXPanoramaCanvas& canvas = cell->getCanvas();
    const VDXImageProxy& proxy = canvas.getImageProxy();
    if (!proxy.hasLoadError() && !canvas.hasView()) return false;
  }
  const auto* pass = panorama.findChild<QTimer*>(QStringLiteral("thumbnailTimer"));
  return pass == nullptr || !pass->isActive();
}

// Shows the panorama, then the stack in it, until the thumbnails in view
// are drawn; returns the seconds it took and the heap it added.
std::pair<double, double> showStack(VDXPanorama& panorama, VDXStack& stack) {
  panorama.resize(1600, 1000);
  panorama.show();
  QCoreApplication::processEvents();
  const double before = heapBytes();
  QElapsedTimer clock;
  clock.start();
  panorama.setStack(stack);
  while (!thumbnailsInViewDrawn(panorama))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return {clock.nsecsElapsed() * 1e-9, heapBytes() - before};
}

// Once per run, untimed: what the first section views of the process set
// up for good (the GL driver's state) stays out of the first size.
void warmUp() {
  static const bool done = [] {
    const PlaneStack planes(100);
    VDXPanorama panorama(nullptr);
    showStack(panorama, planes.stack);
    panorama.clear();
    QCoreApplication::processEvents();
    return true;
  }();
  benchmark::DoNotOptimize(done);
}

void PanoramaOfLongStack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  warmUp();
  const PlaneStack planes(n);
  for (auto _ : state) {
    VDXPanorama panorama(nullptr);
    const auto [seconds, held] = showStack(panorama, planes.stack);
    state.SetIterationTime(seconds);
    state.counters["heldMiB"] = held / (1 << 20);
    panorama.clear();
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(PanoramaOfLongStack)
    ->ArgName("sections")
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
