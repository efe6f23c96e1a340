// The automatic contour tools of the slice editor, each run through the
// real editor (mouse events on its canvas, dialogs answered by a scripted
// prompter) beside its floor, the core computation alone, in the same run:
// the thresholding tool on a 4096 x 4096 16-bit section with smoothing 5;
// the snake on a 2048 x 2048 noisy ellipse (a contour of about 3,000
// pixels) on its own section and over +-10 sections; and the progress
// dialog's overhead on the 51,200 reports of an isotropy filter over
// 512 x 512 x 100, and on as many reports of a single-threaded work loop,
// with the dialog alone and behind the tools' run relay.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxstack.h"
#include "app/tools/vdxrunprogress.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/widgets/vdxprogressdialog.h"
#include "app/widgets/vdxsnakeconfig.h"
#include "app/widgets/vdxsnakeconfigdialog.h"
#include "image/imagereader.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "image/pixelmatrix.h"
#include "image/voxelmatrix.h"
#include "processing/isodatathresholding.h"
#include "processing/isotropyfilter.h"
#include "processing/snake.h"
#include "processing/snakedriver.h"
#include "processing/sumfilter.h"
#include "support/benchmarksetup.h"
#include "support/scratchfolder.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/viewtesting.h"

namespace {

constexpr int thresholdSide = 4096;
constexpr int thresholdDiscRadius = 900;
constexpr int smoothing = 5;
constexpr int snakeSide = 2048;
constexpr double ellipseA = 600.0;  // perimeter about 3,060 pixels
constexpr double ellipseB = 360.0;
constexpr int rangeSides = 10;
constexpr unsigned int noiseSeed = 26;

// A grey image holding a dark ellipse (or disc) about the centre, with
// Gaussian noise of the given spread drawn from the seed.
std::unique_ptr<Image> ellipseImage(int side, int depth, double a, double b, int inside,
                                    int outside, double noise) {
  std::mt19937 engine(noiseSeed);
  std::normal_distribution<double> jitter(0.0, noise);
  const int most = depth == 16 ? 65535 : 255;
  const double c = side / 2.0;
  return makeImage(side, side, depth, [&](int x, int y, int) {
    const double u = (x - c) / a, v = (y - c) / b;
    const double level = (u * u + v * v <= 1.0 ? inside : outside) + jitter(engine);
    return static_cast<int>(std::lround(std::clamp(level, 0.0, static_cast<double>(most))));
  });
}

// The ellipse's outline scaled by `grow`, as a closed contour of whole
// pixels, counter-clockwise.
Vertices<int> ellipseContour(int side, double a, double b, double grow, int n) {
  Vertices<int> list(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    const double t = 6.283185307179586 * k / n;
    list[k] = Vector<int>{static_cast<int>(std::lround(side / 2.0 + grow * a * std::cos(t))),
                          static_cast<int>(std::lround(side / 2.0 + grow * b * std::sin(t)))};
  }
  return list;
}

// A slice editor with every tool, showing a section of an application
// stack whose sections all show one image file.
class EditedSections {
 public:
  EditedSections(const Image& image, int sections) {
    registerVeldraMetaTypes();
    ImageWriter().write(image, folder / "section.tif", true);
    ImageSourceFile source;
    source.setFilename(folder / "section.tif");
    for (int k = 0; k < sections; ++k) appendSlice(stack, &source).setName("s" + std::to_string(k));
    model = &appendModel(stack, MPrimitive::Polygon, "found");
    editor.setToolMaker(sliceEditToolMaker({}));
    editor.initialize();
    editor.setImageServer(server);
  }

  void show(int section) {
    editor.setSlice(*stack.getSlice(section));
    if (!waitForImage(canvas().getImageProxy())) failSetUp("the section's image never loaded");
    showWithCanvasSize(editor, canvas(), QSize(512, 512));
  }

  VDXSliceEditWidgetCanvas& canvas() { return editor.getMediator().getCanvas(); }
  template <class Tool>
  Tool& tool() {
    for (QObject* const child : editor.getMediator().children())
      if (auto* const found = dynamic_cast<Tool*>(child)) return *found;
    failSetUp("the editor has no such tool");
  }
  // Takes the last run's items back out of the stack.
  void undo() {
    stack.history()->undo();
    stack.history()->destroyRedoList();
  }

  ScratchFolder folder;
  VDXStack stack;
  Model* model = nullptr;
  VDXImageServer server;
  VDXSliceEditWidget editor{nullptr};
};

// --- Thresholding ---

// The tool's computation called directly: smoothing, the threshold of the
// rectangle, the binarisation, the outlines and the trace from the middle
// row. Returns the vertex count.
int thresholdDirectly(const Image& image, int x1, int y1, int x2, int y2) {
  PixelMatrix<int> m;
  m.convertFromImage(image, ChannelRed);
  SumFilter<int> sum;
  sum.setHalfSize(smoothing);
  sum.apply(m);
  const int area = (2 * smoothing + 1) * (2 * smoothing + 1);
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m[i][j] /= area;
  PixelMatrix<int> rect(y2 - y1 + 1, x2 - x1 + 1);
  int lowest = m[y1][x1], highest = lowest;
  for (int i = y1; i <= y2; ++i)
    for (int j = x1; j <= x2; ++j) {
      rect[i - y1][j - x1] = m[i][j];
      lowest = std::min(lowest, m[i][j]);
      highest = std::max(highest, m[i][j]);
    }
  IsodataThresholding<int> isodata;
  isodata.setBins(lowest, (highest - lowest + 256) / 256, 256);
  Thresholding<int> binarisation;
  binarisation.setForegroundIsAbove(false);
  binarisation.setThreshold(isodata.computeThreshold(rect));
  binarisation.apply(m);
  binarisation.contours(m);
  const int row = (y1 + y2) / 2;
  int column = x1;
  while (column <= x2 && m[row][column] != 255) ++column;
  Curve<int> outline(2, 0, 100, 100, false);
  binarisation.extractCurve(outline, row, column, m, 0);
  return outline.getSize();
}

struct ThresholdScene {
  std::unique_ptr<Image> image = ellipseImage(thresholdSide, 16, thresholdDiscRadius,
                                              thresholdDiscRadius, 12000, 42000, 3000.0);
  EditedSections sections{*image, 1};
  VDXSliceEditWidgetMediatorThresholdingDelegate& tool =
      sections.tool<VDXSliceEditWidgetMediatorThresholdingDelegate>();
  ThresholdScene() { sections.show(0); }
};

// The rectangle across the disc's left edge, in canvas pixels of the
// 512-pixel canvas (zoom 1/8).
const QPoint kBandFrom(20, 200);
const QPoint kBandTo(200, 312);

// The scenes are built per benchmark: widgets must go before the
// application object does.
void BM_ThresholdingTool(benchmark::State& state) {
  const auto scene = setUpFixture<ThresholdScene>(state);
  if (!scene) return;
  VDXSliceEditWidgetCanvas& canvas = scene->sections.canvas();
  auto& tool = scene->tool;
  int vertices = 0;
  for (auto _ : state) {
    ScriptedPrompter prompter;
    prompter.inputs = {smoothing, 0};
    tool.activate(*scene->sections.model);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, kBandFrom);
    QTest::mouseMove(&canvas, kBandTo);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, kBandTo);
    state.PauseTiming();
    vertices = scene->sections.model->getNumItems() == 1
                   ? scene->sections.model->getItem(0)->getSize()
                   : -1;
    scene->sections.undo();
    state.ResumeTiming();
  }
  state.counters["vertices"] = vertices;
}

void BM_ThresholdingDirectly(benchmark::State& state) {
  const std::unique_ptr<Image> image = ellipseImage(thresholdSide, 16, thresholdDiscRadius,
                                                    thresholdDiscRadius, 12000, 42000, 3000.0);
  // The tool's rectangle: the canvas corners at zoom 1/8.
  const QPoint a = kBandFrom * 8;
  const QPoint b = kBandTo * 8;
  int vertices = 0;
  for (auto _ : state) vertices = thresholdDirectly(*image, a.x(), a.y(), b.x(), b.y());
  state.counters["vertices"] = vertices;
}

// --- Snake ---

// Counts the driver's steps.
class StepCounter : public ProgressMonitor {
 public:
  void subjectProgressed(unsigned int, unsigned int) override { ++steps; }
  using ProgressMonitor::subjectProgressed;
  long long steps = 0;
};

struct SnakeScene {
  std::unique_ptr<Image> image = ellipseImage(snakeSide, 8, ellipseA, ellipseB, 60, 180, 10.0);
  EditedSections sections{*image, 2 * rangeSides + 1};
  VDXSliceEditWidgetMediatorSnakeDelegate& tool =
      sections.tool<VDXSliceEditWidgetMediatorSnakeDelegate>();
  VDXSnakeConfig config;
  SnakeScene() {
    ModelItem& source = addItem(*sections.model, *sections.stack.getSlice(rangeSides),
                                ellipseContour(snakeSide, ellipseA, ellipseB, 1.04, 400));
    source.getSelection().set(true);
    sections.show(rangeSides);
    // What the tool runs with on a model without settings.
    config.setAlpha(1.0f);
    config.setGradThreshold(7.0f);
    config.setRegMax(2.5f);
    config.setDistance(50);
    config.setRegMin(1.25f);
  }
  ModelItem& source() { return *sections.model->getItem(0); }
};

// Accepts the settings dialog, over the stack or not.
std::function<int(QDialog&)> snakeSettings(bool overStack) {
  return [overStack](QDialog& dialog) {
    auto& settings = dynamic_cast<VDXSnakeConfigDialog&>(dialog);
    VDXSnakeConfig config = settings.getConfig();
    config.setRunOverStack(overStack);
    settings.setConfig(config);
    return static_cast<int>(QDialog::Accepted);
  };
}

void runSnakeTool(benchmark::State& state, bool overStack) {
  const auto scene = setUpFixture<SnakeScene>(state);
  if (!scene) return;
  auto& tool = scene->tool;
  StepCounter counter;
  tool.ProgressSubject::addMonitor(counter);
  int made = 0;
  for (auto _ : state) {
    ScriptedPrompter prompter;
    prompter.dialogs = {snakeSettings(overStack)};
    prompter.inputs = {rangeSides};
    tool.activate();
    state.PauseTiming();
    made = scene->sections.model->getNumItems() - 1;
    scene->sections.undo();
    state.ResumeTiming();
  }
  tool.ProgressSubject::removeMonitor(counter);
  state.counters["items"] = made;
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(counter.steps), benchmark::Counter::kAvgIterations);
}

// The core run on one section: read, raster, edge map, steps.
long long snakeDirectly(const StackSlice& slice, const Vertices<int>& start,
                        const SnakeConfig& config) {
  Image image;
  ImageReader().read(image, slice.getImageSource());
  PixelMatrix<float> raster;
  raster.convertFromImage(image, ChannelRed);
  Curve<float> contour(2, start.getSize(), 0, 0, false);
  for (int k = 0; k < start.getSize(); ++k) {
    contour[k][0] = static_cast<float>(start[k][0]);
    contour[k][1] = static_cast<float>(start[k][1]);
  }
  Snake<float, float> snake;
  snake.setPixelMatrix(raster);
  snake.setConfig(config, true);
  snake.setCurve(contour);
  snake.init();
  SnakeDriver<float, float> driver;
  StepCounter counter;
  driver.addMonitor(counter);
  driver.run(snake, 5000);
  return counter.steps;
}

void BM_SnakeTool(benchmark::State& state) { runSnakeTool(state, false); }

void BM_SnakeDirectly(benchmark::State& state) {
  const auto scene = setUpFixture<SnakeScene>(state);
  if (!scene) return;
  long long steps = 0;
  for (auto _ : state)
    steps = snakeDirectly(*scene->sections.stack.getSlice(rangeSides),
                          scene->source().getVertices(), scene->config);
  state.counters["steps"] = static_cast<double>(steps);
}

void BM_SnakeToolOverRange(benchmark::State& state) { runSnakeTool(state, true); }

void BM_SnakeDirectlyOverRange(benchmark::State& state) {
  const auto scene = setUpFixture<SnakeScene>(state);
  if (!scene) return;
  long long steps = 0;
  for (auto _ : state) {
    steps = 0;
    for (int k = 0; k < scene->sections.stack.getNumSlices(); ++k)
      steps += snakeDirectly(*scene->sections.stack.getSlice(k), scene->source().getVertices(),
                             scene->config);
  }
  state.counters["steps"] = static_cast<double>(steps);
}

// --- Progress dialog ---

constexpr int volumeRows = 512, volumeColumns = 512, volumePlanes = 100;

VoxelMatrix<double>& isotropyInput() {
  static VoxelMatrix<double> volume = [] {
    VoxelMatrix<double> v(volumeRows, volumeColumns, volumePlanes);
    std::mt19937 engine(noiseSeed);
    std::uniform_real_distribution<double> value(0.0, 255.0);
    for (int k = 0; k < volumePlanes; ++k)
      for (int i = 0; i < volumeRows; ++i)
        for (int j = 0; j < volumeColumns; ++j) v(i, j, k) = value(engine);
    return v;
  }();
  return volume;
}

enum class Watcher { None, Dialog, RunRelay };

// What watches a run: nothing, the progress dialog, or the dialog behind
// the tools' run relay, added as a monitor of the subject.
class RunWatch {
 public:
  RunWatch(ProgressSubject& subject, Watcher watcher) {
    if (watcher == Watcher::Dialog) {
      dialog_ = std::make_unique<VDXProgressDialog>();
      subject.addMonitor(*dialog_);
    } else if (watcher == Watcher::RunRelay) {
      relay_ = std::make_unique<VDXRunProgress>(nullptr, QStringLiteral("Work"), 1);
      subject.addMonitor(*relay_);
    }
  }

 private:
  std::unique_ptr<VDXProgressDialog> dialog_;
  std::unique_ptr<VDXRunProgress> relay_;
};

void isotropyWatched(benchmark::State& state, Watcher watcher) {
  StepCounter reports;
  for (auto _ : state) {
    state.PauseTiming();
    VoxelMatrix<double> volume(isotropyInput());
    IsotropyFilter<double> filter;
    filter.addMonitor(reports);
    const RunWatch watch(filter, watcher);
    reports.steps = 0;
    state.ResumeTiming();
    filter.apply(volume);
  }
  state.counters["reports"] = static_cast<double>(reports.steps);
}

void BM_IsotropyAlone(benchmark::State& state) { isotropyWatched(state, Watcher::None); }
void BM_IsotropyWithProgressDialog(benchmark::State& state) {
  isotropyWatched(state, Watcher::Dialog);
}
void BM_IsotropyWithRunProgress(benchmark::State& state) {
  isotropyWatched(state, Watcher::RunRelay);
}

// The same 51,200 reports after single-threaded work units of about ten
// microseconds each (a fixed arithmetic loop), where the dialog's share
// stands out from the machine's noise.
constexpr unsigned int kReports = volumeColumns * volumePlanes;

double workUnit(double seed) {
  double x = seed;
  for (int k = 0; k < 8000; ++k) x = x * 0.999999 + 1e-6;
  return x;
}

void reportedWork(benchmark::State& state, Watcher watcher) {
  for (auto _ : state) {
    state.PauseTiming();
    ProgressSubject work;
    const RunWatch watch(work, watcher);
    state.ResumeTiming();
    double x = 0;
    for (unsigned int step = 1; step <= kReports; ++step) {
      x = workUnit(x);
      work.notifyProgressed(step, kReports);
    }
    benchmark::DoNotOptimize(x);
  }
  state.counters["reports"] = kReports;
}

void BM_ReportedWorkAlone(benchmark::State& state) { reportedWork(state, Watcher::None); }
void BM_ReportedWorkWithProgressDialog(benchmark::State& state) {
  reportedWork(state, Watcher::Dialog);
}
void BM_ReportedWorkWithRunProgress(benchmark::State& state) {
  reportedWork(state, Watcher::RunRelay);
}

}  // namespace

BENCHMARK(BM_ThresholdingTool)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ThresholdingDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SnakeTool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnakeDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnakeToolOverRange)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SnakeDirectlyOverRange)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IsotropyAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsotropyWithProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsotropyWithRunProgress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportedWorkAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReportedWorkWithProgressDialog)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReportedWorkWithRunProgress)->Unit(benchmark::kMillisecond)->Iterations(5);
