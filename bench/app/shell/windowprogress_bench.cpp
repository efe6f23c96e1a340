// The program's window while its status bar follows progress: a section
// step (the next section shown and its 2048 x 2048 image read, which reports
// each percent) and the opening of a stack of 500 sections, each on the
// machine as it is and loaded with one busy thread per processor beside it.
// The floors are the image server's read of the same image and the
// reader's of the same stack file, without a window. Counter: the window's
// compositions (each a redraw of the whole window through OpenGL) per step
// or opening.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QOpenGLWidget>
#include <QString>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxprogram.h"
#include "app/shell/vdxrootmediator.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootwindow.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/scratchfolder.h"
#include "support/stackfixtures.h"

namespace {

constexpr int kStepSections = 21;
constexpr int kOpenedSections = 500;

const ScratchFolder& folder() {
  static const ScratchFolder made;
  return made;
}

// One busy thread per processor for the life of the object.
class Load {
 public:
  explicit Load(bool on) {
    if (!on) return;
    for (unsigned int i = 0; i < std::thread::hardware_concurrency(); ++i)
      threads_.emplace_back([this] {
        unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++spin);
      });
  }
  ~Load() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// The program with its window for the life of the object, and the
// window's editor canvas, whose compositions it counts. Every stack still
// open goes first.
struct Program {
  Program()
      : program(static_cast<QApplication&>(*QCoreApplication::instance())),
        window(program.openWindow({})),
        canvas(*window.getRootWidget().findChild<VDXImageWidgetCanvas*>()) {
    QObject::connect(&canvas, &QOpenGLWidget::aboutToCompose, [this] { ++compositions; });
  }
  ~Program() {
    VDXStackServer& server = VDXStackServer::stackServer;
    while (server.getNumStacks() > 0) server.removeStack(*server.getStack(0));
    QCoreApplication::processEvents();
  }
  VDXProgram program;
  VDXRootWindow& window;
  VDXImageWidgetCanvas& canvas;
  long compositions = 0;
};

// A source on a plain image file, written on first use.
ImageSourceFile sourceOn(const std::string& file, int width, int height) {
  if (!std::filesystem::exists(file)) return imageSource(file, width, height);
  ImageSourceFile source;
  source.setFilename(file);
  return source;
}

// Runs the event loop until the proxy's load ends.
void waitForLoad(VDXImageProxy& proxy) {
  QEventLoop loop;
  const auto finished =
      QObject::connect(&proxy, &VDXProgressProxy::finished, &loop, &QEventLoop::quit);
  const auto canceled =
      QObject::connect(&proxy, &VDXProgressProxy::canceled, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(finished);
  QObject::disconnect(canceled);
}

// A stack of sections on 2048 x 2048 images of their own, its first
// section shown in the window; each step shows a section not shown before,
// so no image comes from the server's cache.
VDXStack& showStepStack(Program& p) {
  auto stack = std::make_unique<VDXStack>();
  stack->setName("steps");
  for (int i = 0; i < kStepSections; ++i) {
    const std::string name = "step" + std::to_string(i);
    const ImageSourceFile source = sourceOn(folder() / (name + ".tif"), 2048, 2048);
    appendSlice(*stack, &source).setName(name);
  }
  VDXStack& shown = VDXStackServer::stackServer.addStack(std::move(stack));
  p.window.getMediator().setStack(shown, &shown.getFirstSlice());
  waitForLoad(p.canvas.getImageProxy());
  return shown;
}

void sectionStep(benchmark::State& state) {
  Program p;
  VDXStack& stack = showStepStack(p);
  VDXRootMediator& mediator = p.window.getMediator();
  VDXImageProxy& proxy = p.canvas.getImageProxy();
  const Load load(state.range(0) == 1);
  const long before = p.compositions;
  for (auto _ : state) {
    if (mediator.getSlice() == &stack.getLastSlice()) {
      state.SkipWithError("no section left unread");
      break;
    }
    mediator.setNextSlice();
    waitForLoad(proxy);
  }
  state.counters["compositions"] =
      benchmark::Counter(double(p.compositions - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(sectionStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("loaded")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the same read through a server and a proxy of its own.
void sectionReadFloor(benchmark::State& state) {
  const Load load(state.range(0) == 1);
  VDXImageServer server;
  int i = 0;
  for (auto _ : state) {
    const ImageSourceFile source =
        sourceOn(folder() / ("step" + std::to_string(i++ % kStepSections) + ".tif"), 2048, 2048);
    VDXImageProxy proxy;
    proxy.setImageServer(server);
    proxy.setImageSource(source);
    waitForLoad(proxy);
  }
}
BENCHMARK(sectionReadFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("loaded")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A description file of 500 sections on 64 x 64 images, written once.
const std::string& openedStackFile() {
  static const std::string file = [] {
    Stack stack;
    stack.setName("opened");
    for (int i = 0; i < kOpenedSections; ++i) {
      const ImageSourceFile source =
          sourceOn(folder() / ("open" + std::to_string(i) + ".tif"), 64, 64);
      appendSlice(stack, &source).setName("open" + std::to_string(i));
    }
    StackWriter().write(stack, folder() / "opened.sdf");
    return folder() / "opened.sdf";
  }();
  return file;
}

void stackOpening(benchmark::State& state) {
  Program p;
  const QString file = QString::fromStdString(openedStackFile());
  VDXRootMediator& mediator = p.window.getMediator();
  const Load load(state.range(0) == 1);
  const long before = p.compositions;
  for (auto _ : state) {
    mediator.openStack(file);
    state.PauseTiming();
    VDXStack* const opened = mediator.getStack();
    if (opened == nullptr || opened->getNumSlices() != kOpenedSections) {
      state.SkipWithError("open failed");
      break;
    }
    mediator.closeStack();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["compositions"] =
      benchmark::Counter(double(p.compositions - before), benchmark::Counter::kAvgIterations);
}
// The floor: the reader alone on the same file.
void stackReadFloor(benchmark::State& state) {
  const std::string& file = openedStackFile();
  const Load load(state.range(0) == 1);
  for (auto _ : state) {
    Stack stack;
    if (!StackReader().read(stack, file)) {
      state.SkipWithError("read failed");
      break;
    }
  }
}
BENCHMARK(stackReadFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("loaded")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(stackOpening)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("loaded")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
