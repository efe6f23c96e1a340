// Video capture on this machine's X server: a recording of a 1280 x 1024
// view at 30 frames per second, driven by its own timer for 10 seconds,
// counts the frames written against the 300 expected; beside it the
// floor: how many frames the grab of the view alone allows on a timer of
// the same interval in the same time. The view shows the gradient
// background and a lit surface, as a recording does.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <memory>

#include "app/render/quadmeshpaintergl.h"
#include "app/render/vdxrenderingvideo.h"
#include "measuredcanvas.h"
#include "support/scriptedprompter.h"

namespace {

constexpr int kSeconds = 10;
constexpr int kRate = 30;

// A closed tube of 40 x 60 quads, so that the frames are not uniform.
struct Tube {
  QuadMesh<float> mesh{3, 41, 60, 0, 0, false};
  QuadMeshPainterGL<float> painter;
  Tube() {
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j < 60; ++j) {
        const double angle = 6.283185307179586 * j / 60;
        const double r = 10 + 3 * std::sin(i * 0.3);
        mesh.level(i)[j] =
            Vector<float>{static_cast<float>(r * std::cos(angle)),
                          static_cast<float>(r * std::sin(angle)), static_cast<float>(i)};
      }
    painter.setShape(mesh);
  }
};

void runEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void CaptureAt30Fps(benchmark::State& state) {
  Tube tube;
  const auto canvas =
      setUpFixture<MeasuredCanvas>(state, 1280, 1024, MeasuredCanvas::Painters{&tube.painter});
  if (!canvas) return;
  for (auto _ : state) {
    VDXRenderingVideo video;
    video.initialize(*canvas);
    video.setFrame(kRate);
    video.runVideo();
    runEventLoopFor(kSeconds * 1000);
    // Stop waits for the frames queued; the file dialog then finds them
    // all written, and its cancel removes them.
    ScriptedPrompter prompter;
    int written = 0;
    prompter.dialogs.push_back([&](QDialog&) {
      written = static_cast<int>(
          QDir(video.temporaryDirectory()).entryList({"*.png"}, QDir::Files).size());
      return static_cast<int>(QDialog::Rejected);
    });
    video.stopVideo();
    state.counters["frames_written"] = written;
    state.counters["frames_expected"] = kSeconds * kRate;
  }
}
BENCHMARK(CaptureAt30Fps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void GrabAt30FpsFloor(benchmark::State& state) {
  Tube tube;
  const auto canvas =
      setUpFixture<MeasuredCanvas>(state, 1280, 1024, MeasuredCanvas::Painters{&tube.painter});
  if (!canvas) return;
  for (auto _ : state) {
    int grabbed = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      benchmark::DoNotOptimize(canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB888));
      ++grabbed;
    });
    timer.start(1000 / kRate);
    runEventLoopFor(kSeconds * 1000);
    state.counters["frames_grabbed"] = grabbed;
    state.counters["frames_expected"] = kSeconds * kRate;
  }
}
BENCHMARK(GrabAt30FpsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
