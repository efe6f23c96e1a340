// The panorama: rebuilding it for 2,000 sections (cells reused), beside
// the depth resolution its labels need; and the panorama of 500 sections
// of 4096 x 4096 pixels: the time until every thumbnail of the cells it
// makes (those on screen and a screen around them) is built against the
// floor of reading the 500 files alone, the window repaints meanwhile, the
// peak memory, and the time of one scroll step, beside the reference of one
// section view per section, which builds all 500.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxstack.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramacanvas.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "image/imagereader.h"
#include "image/imagewriter.h"
#include "processing/meanfilter.h"
#include "processing/resizexform.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

// --- Peak memory ---

// A line of /proc/self/status in MiB: "VmHWM:" the resident set's peak
// since the last reset, "VmRSS:" its present size.
double residentMiB(const std::string& line) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == line) {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

double peakResidentMiB() { return residentMiB("VmHWM:"); }

// Starts a new peak at the present resident size.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// --- The stacks ---

ScratchFolder& benchFiles() {
  static ScratchFolder folder;
  return folder;
}

// One small image that every section of the deep stacks shows.
const ImageSourceFile& smallSource() {
  static const ImageSourceFile source = imageSource(benchFiles() / "small.tif", 64, 48, {128});
  return source;
}

constexpr int kDeepSections = 2000;

// 2,000 sections 2 units apart; with `everyTenthAbsolute`, sections 0, 10,
// 20, ... stand at absolute depths of their own and the others follow.
std::unique_ptr<VDXStack> deepStack(bool everyTenthAbsolute) {
  auto stack = std::make_unique<VDXStack>();
  stack->setDefaultSliceSpacing(2.0f);
  for (int i = 0; i < kDeepSections; ++i) {
    StackSlice& section = appendSlice(*stack, &smallSource());
    section.setName("section" + std::to_string(i));
    if (everyTenthAbsolute && i % 10 == 0) section.setAbsolutePosition(2.0f * i + 0.5f);
  }
  return stack;
}

// Lets queued work (image hand-overs, repaints) run until `done` holds.
template <class Done>
void processEventsUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
}

// --- Rebuilding for 2,000 sections ---

// Two stacks of 2,000 sections, shown in turn: every rebuild reuses the
// cells and gives each cell on and around the screen its section, label
// and tool tip again.
void PanoramaRebuild(benchmark::State& state) {
  const bool everyTenthAbsolute = state.range(0) == 1;
  const std::unique_ptr<VDXStack> first = deepStack(everyTenthAbsolute);
  const std::unique_ptr<VDXStack> second = deepStack(everyTenthAbsolute);
  VDXPanorama panorama(nullptr);
  panorama.resize(1600, 1000);
  panorama.show();
  panorama.setStack(*first);
  QCoreApplication::processEvents();
  bool showFirst = false;
  for (auto _ : state) {
    panorama.setStack(showFirst ? *first : *second);
    showFirst = !showFirst;
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  panorama.clear();
}
BENCHMARK(PanoramaRebuild)->Arg(0)->Arg(1)->ArgName("everyTenthAbsolute")
    ->Unit(benchmark::kMillisecond);

// What the labels' depths cost when resolved in one pass.
void PanoramaDepthsInOnePass(benchmark::State& state) {
  const std::unique_ptr<VDXStack> stack = deepStack(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(stack->resolvePositions());
}
BENCHMARK(PanoramaDepthsInOnePass)->Arg(0)->Arg(1)->ArgName("everyTenthAbsolute")
    ->Unit(benchmark::kMillisecond);

// The reference the one pass avoids: each section's depth on its own.
void PanoramaDepthsOneByOne(benchmark::State& state) {
  const std::unique_ptr<VDXStack> stack = deepStack(state.range(0) == 1);
  for (auto _ : state)
    for (int i = 0; i < stack->getNumSlices(); ++i)
      benchmark::DoNotOptimize(stack->getSlice(i)->getAbsolutePosition());
}
BENCHMARK(PanoramaDepthsOneByOne)->Arg(0)->Arg(1)->ArgName("everyTenthAbsolute")
    ->Unit(benchmark::kMillisecond);

// The first build: new cells for the sections on and around the screen,
// shown, with views for those in view.
void PanoramaFirstBuild(benchmark::State& state) {
  const std::unique_ptr<VDXStack> stack = deepStack(false);
  for (auto _ : state) {
    VDXPanorama panorama(nullptr);
    panorama.resize(1600, 1000);
    panorama.show();
    resetPeakResident();
    const double before = peakResidentMiB();
    QElapsedTimer clock;
    clock.start();
    panorama.setStack(*stack);
    QCoreApplication::processEvents();
    state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
    state.counters["addedPeakMiB"] = peakResidentMiB() - before;
    panorama.clear();
  }
}
BENCHMARK(PanoramaFirstBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- 500 sections of 4096 x 4096 ---

constexpr int kLargeSections = 500;
constexpr int kLargeEdge = 4096;

// 500 8-bit images of 4096 x 4096 pixels (16 MiB each), each of its own
// grey pattern, written once per run by Veldra's writer.
const std::vector<ImageSourceFile>& largeSources() {
  static const std::vector<ImageSourceFile> sources = [] {
    std::vector<ImageSourceFile> made;
    Image image(kLargeEdge, kLargeEdge, 8);
    for (int s = 0; s < kLargeSections; ++s) {
      // Squares of 64 pixels, the dark ones of a grey that tells the
      // section.
      unsigned char* const* rows = image.getPixels();
      for (int r = 0; r < kLargeEdge; ++r)
        for (int c = 0; c < kLargeEdge; c += 64)
          std::memset(rows[r] + c, (r / 64 + c / 64 + s) % 2 == 0 ? 40 + s % 100 : 200, 64);
      const std::string path = benchFiles() / ("large" + std::to_string(s) + ".tif");
      ImageWriter().write(image, path, true);
      ImageSourceFile source;
      source.setFilename(path);
      made.push_back(source);
    }
    return made;
  }();
  return sources;
}

// The floor: the 500 files read one after the other into one image, as
// the panorama's server reads them, without reducing or drawing.
void readAll(const std::vector<ImageSourceFile>& sources) {
  Image image;
  ImageReader reader;
  for (const ImageSourceFile& source : sources) reader.read(image, source);
  benchmark::DoNotOptimize(image.getData());
}

void LargeSectionsReadAlone(benchmark::State& state) {
  const std::vector<ImageSourceFile>& sources = largeSources();
  // Once untimed, so that every measurement of this run reads the files
  // from the page cache, as far as it holds them.
  readAll(sources);
  for (auto _ : state) readAll(sources);
  state.counters["sections"] = kLargeSections;
}
BENCHMARK(LargeSectionsReadAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reduction as first written: the box mean over the whole image, then
// the nearest resize, each in place; the same thumbnails as the server's
// own resizer, for the comparison in one run.
class WholeImageResizer : public VDXImageResizer {
 public:
  void reduceImage(Image& image) override {
    ResizeXForm resize(InterpolationNearest);
    resize.setAspectFriendly(true);
    resize.setSize(256, 256);
    int width = image.getWidth();
    int height = image.getHeight();
    resize.convertSize(width, height);
    if (width > 0 && image.getWidth() > 2 * width) {
      MeanFilter smoothing;
      smoothing.setHalfSize(image.getWidth() / (2 * width));
      smoothing.apply(image);
      resize.apply(image);
    }
    emit imageAvailable();
  }
};

// Argument 0: the reduction as first written; 1: the server's own.
std::unique_ptr<VDXImageResizer> resizerOf(const benchmark::State& state) {
  if (state.range(0) == 0) return std::make_unique<WholeImageResizer>();
  return std::make_unique<VDXImageResizer>();
}

// The work of the panorama's image server alone, one section after the
// other: each file read, then reduced to its 256 x 256 thumbnail.
void LargeSectionsReadAndReduced(benchmark::State& state) {
  const std::vector<ImageSourceFile>& sources = largeSources();
  for (auto _ : state) {
    Image image;
    ImageReader reader;
    const std::unique_ptr<VDXImageResizer> resizer = resizerOf(state);
    resizer->setTargetSize(QSize(256, 256));
    for (const ImageSourceFile& source : sources) {
      reader.read(image, source);
      resizer->reduceImage(image);
    }
    benchmark::DoNotOptimize(image.getData());
  }
}
BENCHMARK(LargeSectionsReadAndReduced)->ArgName("sampled")->Arg(0)->Arg(1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The panorama's image server alone, without a window: one proxy per
// section attached at once, timed until every reduced image has arrived.
// What the threads and the hand-overs cost beyond the work itself.
void LargeSectionsThroughServer(benchmark::State& state) {
  const std::vector<ImageSourceFile>& sources = largeSources();
  for (auto _ : state) {
    VDXStack stack;
    for (int s = 0; s < kLargeSections; ++s) appendSlice(stack, &sources[s]);
    VDXImageServer& server = *stack.getPanoramaImageServer();
    std::vector<std::unique_ptr<VDXImageProxy>> proxies;
    for (int s = 0; s < kLargeSections; ++s) {
      proxies.push_back(std::make_unique<VDXImageProxy>());
      proxies.back()->setImageServer(server);
      proxies.back()->setImageSource(stack.getSlice(s)->getImageSource());
    }
    processEventsUntil([&] {
      for (const std::unique_ptr<VDXImageProxy>& proxy : proxies)
        if (!proxy->hasImage() && !proxy->hasLoadError()) return false;
      return true;
    });
    proxies.clear();
  }
}
BENCHMARK(LargeSectionsThroughServer)->Iterations(1)->Unit(benchmark::kMillisecond);

// One notch of the mouse wheel over the grid, drawn at once.
void scrollOneNotch(QScrollArea& area) {
  QWheelEvent notch(QPointF(100, 100), area.mapToGlobal(QPointF(100, 100)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(area.viewport(), &notch);
  area.repaint();
}

// Counts the repaints of a window.
class RepaintCounter : public QObject {
 public:
  explicit RepaintCounter(QWidget& window) { window.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) ++count;
    return QObject::eventFilter(watched, event);
  }
  int count = 0;
};

// The reference: the grid as first written, one section view per section,
// all made at once, each shown once its cell first comes into view and
// repainting only while in view; each view loads its image through its own
// proxy. Same thumbnails, frames and pitch as the panorama's.
class ViewPerSectionGrid : public QScrollArea {
 public:
  ViewPerSectionGrid() {
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ViewPerSectionGrid::follow);
  }
  void setStack(VDXStack& stack) {
    auto* const content = new QWidget;
    auto* const grid = new QGridLayout(content);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    for (int i = 0; i < stack.getNumSlices(); ++i) {
      auto* const frame = new VDXPanoramaCanvas(content);
      VDXSliceWidget* const view = VDXPanoramaCanvas::newView(frame);
      frame->layout()->addWidget(view);
      view->setImageServer(*stack.getPanoramaImageServer());
      view->setSlice(*stack.getSlice(i));
      grid->addWidget(frame, i / 6, i % 6);
      cells_.push_back(frame);
      views_.push_back(view);
    }
    content->adjustSize();
    setWidget(content);
    content->show();
    follow();
  }
  // Shows the views of the cells in view, holds the others' repaints back.
  void follow() {
    const QRect view(-widget()->pos(), viewport()->size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const bool inView = cells_[i]->geometry().intersects(view);
      cells_[i]->setUpdatesEnabled(inView);
      if (inView) views_[i]->show();
    }
  }
  std::vector<const VDXImageProxy*> proxies() const {
    std::vector<const VDXImageProxy*> all;
    for (VDXSliceWidget* view : views_)
      all.push_back(&view->getMediator().getCanvas().getImageProxy());
    return all;
  }

 private:
  std::vector<VDXPanoramaCanvas*> cells_;
  std::vector<VDXSliceWidget*> views_;
};

// The image each thumbnail shown is built from.
std::vector<const VDXImageProxy*> thumbnailProxies(VDXPanorama& panorama) {
  std::vector<const VDXImageProxy*> proxies;
  for (VDXPanoramaItem* cell :
       panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly))
    if (!cell->isHidden()) proxies.push_back(&cell->getCanvas().getImageProxy());
  return proxies;
}

// From setStack until every thumbnail that the grid has made holds its
// reduced image and the window has drawn, with the window's repaints and the peak memory
// meanwhile; then one scroll step of the wheel, and the peak once the whole
// grid has been scrolled through. `Grid` is the panorama or the reference;
// `start` gives it the stack.
template <class Grid, class Start, class Proxies>
void measureAllThumbnails(benchmark::State& state, Grid& grid, Start start, Proxies proxiesOf) {
  // The floor beside it, read just before: on a shared machine the files'
  // speed changes from one minute to the next.
  QElapsedTimer floorClock;
  floorClock.start();
  readAll(largeSources());
  const double floorSeconds = floorClock.nsecsElapsed() * 1e-9;
  state.counters["readFloorMs"] = floorSeconds * 1e3;
  grid.resize(1920, 1080);
  grid.show();
  QCoreApplication::processEvents();
  RepaintCounter repaints(grid);
  resetPeakResident();
  // What an earlier run of this process left resident counts in the peak.
  state.counters["residentAtStartMiB"] = residentMiB("VmRSS:");
  QElapsedTimer clock;
  clock.start();
  start();
  const std::vector<const VDXImageProxy*> proxies = proxiesOf();
  processEventsUntil([&] {
    for (const VDXImageProxy* proxy : proxies)
      if (!proxy->hasImage() && !proxy->hasLoadError()) return false;
    return true;
  });
  grid.repaint();
  const double seconds = clock.nsecsElapsed() * 1e-9;
  state.SetIterationTime(seconds);
  state.counters["timesReadFloor"] = seconds / floorSeconds;
  state.counters["thumbnails"] = static_cast<double>(proxies.size());
  state.counters["residentAfterBuildMiB"] = residentMiB("VmRSS:");
  // Of which the heap, and the shared memory the GL views draw into.
  state.counters["anonAfterBuildMiB"] = residentMiB("RssAnon:");
  state.counters["shmemAfterBuildMiB"] = residentMiB("RssShmem:");
  state.counters["windowRepaints"] = repaints.count;
  state.counters["peakMiB"] = peakResidentMiB();

  // One notch of the wheel at a time, as the user scrolls the grid into
  // cells not seen before.
  constexpr int notches = 20;
  QElapsedTimer scrollClock;
  scrollClock.start();
  for (int i = 0; i < notches; ++i) scrollOneNotch(grid);
  state.counters["scrollStepMs"] = scrollClock.nsecsElapsed() * 1e-6 / notches;

  // Then down to the end, so that every thumbnail has been asked for.
  QScrollBar& bar = *grid.verticalScrollBar();
  while (bar.value() < bar.maximum()) scrollOneNotch(grid);
  state.counters["peakAfterFullScrollMiB"] = peakResidentMiB();
}

// The stack of the 500 large sections, each shown afresh: a new stack has
// a new panorama server, so no thumbnail is left from an earlier run.
std::unique_ptr<VDXStack> largeStack(benchmark::State& state) {
  const std::vector<ImageSourceFile>& sources = largeSources();
  auto stack = std::make_unique<VDXStack>();
  for (int s = 0; s < kLargeSections; ++s)
    appendSlice(*stack, &sources[s]).setName("large" + std::to_string(s));
  stack->getPanoramaImageServer()->setResizerFactory([&state] { return resizerOf(state); });
  return stack;
}

void LargePanoramaAllThumbnails(benchmark::State& state) {
  for (auto _ : state) {
    const std::unique_ptr<VDXStack> stack = largeStack(state);
    VDXPanorama panorama(nullptr);
    measureAllThumbnails(
        state, panorama, [&] { panorama.setStack(*stack); },
        [&] { return thumbnailProxies(panorama); });
    panorama.clear();
  }
}
// The server's own reduction first, so that its peak starts from a process
// that has held no more than the panorama's views.
BENCHMARK(LargePanoramaAllThumbnails)->ArgName("sampled")->Arg(1)->Arg(0)->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference, with the server's own reduction, after the panorama: its
// 500 views would otherwise stand in the panorama's peak.
void LargeViewPerSectionReference(benchmark::State& state) {
  for (auto _ : state) {
    const std::unique_ptr<VDXStack> stack = largeStack(state);
    ViewPerSectionGrid grid;
    measureAllThumbnails(
        state, grid, [&] { grid.setStack(*stack); }, [&] { return grid.proxies(); });
  }
}
BENCHMARK(LargeViewPerSectionReference)->ArgName("sampled")->Arg(1)->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
