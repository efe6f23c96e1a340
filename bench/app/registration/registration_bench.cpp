// The registration window's two costly paths, each beside its floor
// measured in the same run:
// - one repaint while dragging: the composition of a foreground of 1300 x
//   1100 display pixels turned by 17.3 degrees and shifted by (35, -20)
//   over a background of 1400 x 1000 into a 1600 x 1000 display, then
//   drawn, for each of the five modes; floor: the same foreground passed
//   through the table without a turn, and the display drawn alone. A whole
//   canvas repaint on the X server is measured too (its display sizes
//   follow from the screen);
// - the automatic registration of all 50 sections of 2048 x 2048 8-bit
//   images through the window; floor: reading the 50 images and running
//   the registration kernel 49 times directly, and the kernel alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationcanvas.h"
#include "app/registration/vdxregistrationcomposer.h"
#include "app/registration/vdxregistrationmediator.h"
#include "app/registration/vdxregistrationwindow.h"
#include "app/registration/vdxsectionaligner.h"
#include "image/image.h"
#include "image/imagewriter.h"
#include "processing/principalaxesimageregistration.h"
#include "support/openstacks.h"
#include "support/registrationstack.h"
#include "support/scratchfolder.h"

namespace {

constexpr QSize contents(1600, 1000);
constexpr float angle = 17.3f;
constexpr QPoint shift(35, -20);

// An 8-bit image whose levels vary over the whole range.
Image pattern(int width, int height, int seed) {
  Image image(width, height, 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.getPixels()[y][x] = static_cast<unsigned char>((x * 3 + y * 5 + seed) & 255);
  return image;
}

QImage displayImage() {
  QImage display(contents, QImage::Format_Indexed8);
  QVector<QRgb> grey(256);
  for (int i = 0; i < 256; ++i) grey[i] = qRgb(i, i, i);
  display.setColorTable(grey);
  return display;
}

void RepaintWhileDragging(benchmark::State& state) {
  const Image foreground = pattern(1300, 1100, 0);
  const Image background = pattern(1400, 1000, 77);
  VDXRegistrationComposer composer(static_cast<ImageTransparencyMode>(state.range(0)));
  QImage display = displayImage();
  QImage widget(contents, QImage::Format_RGB32);
  for (auto _ : state) {
    composer.compose(display, background, foreground, shift, angle);
    QPainter painter(&widget);
    painter.drawImage(0, 0, display);
  }
  state.SetLabel("mode " + std::to_string(state.range(0)));
}
BENCHMARK(RepaintWhileDragging)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Floor: every foreground pixel through the table, no turn, no rounding.
void FloorStraightTable(benchmark::State& state) {
  const Image foreground = pattern(1300, 1100, 0);
  const VDXRegistrationComposer composer(ImageTransparencyMode::Addition);
  QImage display = displayImage();
  display.fill(200);
  for (auto _ : state) {
    for (int y = 0; y < foreground.getHeight() && y < display.height(); ++y) {
      unsigned char* const out = display.scanLine(y);
      const unsigned char* const in = foreground.getPixels()[y];
      for (int x = 0; x < foreground.getWidth(); ++x) out[x] = composer.combine(out[x], in[x]);
    }
    benchmark::DoNotOptimize(display.bits());
  }
}
BENCHMARK(FloorStraightTable)->Unit(benchmark::kMillisecond);

// Floor: drawing the display alone.
void FloorDrawDisplay(benchmark::State& state) {
  const QImage display = displayImage();
  QImage widget(contents, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&widget);
    painter.drawImage(0, 0, display);
  }
}
BENCHMARK(FloorDrawDisplay)->Unit(benchmark::kMillisecond);

// The whole canvas on the X server, contents 1600 x 1000, sections of 1300
// x 1100 and 1400 x 1000 pixels at scale 70 (on the 2560 x 1600 screen of
// ./bench.sh they are shown at about their own size; the label gives the
// display sizes), turned and shifted as above.
void CanvasRepaint(benchmark::State& state) {
  const ScratchFolder folder;
  Stack stack;
  for (const auto& [w, h, seed] : {std::tuple{1400, 1000, 77}, std::tuple{1300, 1100, 0}}) {
    const std::string path = folder / ("s" + std::to_string(seed) + ".tif");
    ImageWriter().write(pattern(w, h, seed), path, true);
    ImageSourceFile source;
    source.setFilename(path);
    appendSlice(stack, &source);
  }
  VDXRegistrationCanvas canvas(nullptr);
  canvas.resize(contents + QSize(22, 22));
  canvas.show();
  if (!QTest::qWaitForWindowExposed(&canvas)) {
    state.SkipWithError("canvas not shown");
    return;
  }
  canvas.setScale(70);
  canvas.setSlice(*stack.getSlice(1));
  canvas.setTransparencyMode(static_cast<ImageTransparencyMode>(state.range(0)));
  Registration r;
  r.setHorShift(shift.x());
  r.setVerShift(shift.y());
  r.setRotationAngle(angle);
  canvas.setRegistration(r);
  for (auto _ : state) canvas.repaint();
  state.SetLabel(std::to_string(canvas.foregroundConverter().getModelWidth()) + "x" +
                 std::to_string(canvas.foregroundConverter().getModelHeight()) + " over " +
                 std::to_string(canvas.backgroundConverter().getModelWidth()) + "x" +
                 std::to_string(canvas.backgroundConverter().getModelHeight()));
}
BENCHMARK(CanvasRepaint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// 50 sections of 2048 x 2048, each turned by 1 degree and shifted by (2,
// -1) pixels from the one before, written once.
struct LargeStack {
  ScratchFolder folder;
  std::vector<SectionMotion> motions;
  LargeStack() {
    for (int k = 0; k < 50; ++k) motions.push_back({1.0 * k, 2.0 * k, -1.0 * k});
    for (std::size_t k = 0; k < motions.size(); ++k)
      writeShapeSection(folder / ("s" + std::to_string(k) + ".tif"), 2048, 2048, 8.0, 8.0,
                        motions[k], 1);
  }
  VDXStack& open() const {
    auto stack = std::make_unique<VDXStack>();
    for (std::size_t k = 0; k < motions.size(); ++k) {
      ImageSourceFile source;
      source.setFilename(folder / ("s" + std::to_string(k) + ".tif"));
      appendSlice(*stack, &source, 8.0f, 8.0f).setName("s" + std::to_string(k));
    }
    return VDXStackServer::stackServer.addStack(std::move(stack));
  }
};

const LargeStack& largeStack() {
  static const LargeStack stack;
  return stack;
}

void RegisterAllSlices(benchmark::State& state) {
  const OpenStacksScope stacks;
  VDXStack& stack = largeStack().open();
  auto* window = new VDXRegistrationWindow;
  window->setStack(stack);
  for (QCheckBox* box : window->automaticPanel().findChildren<QCheckBox*>()) box->setChecked(true);
  QPushButton* run = nullptr;
  for (QPushButton* b : window->automaticPanel().findChildren<QPushButton*>())
    if (b->text() == "Run") run = b;
  for (auto _ : state) QTest::mouseClick(run, Qt::LeftButton);
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(RegisterAllSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

// Floor: what any register-all must do: read the 50 images and run the
// kernel on each pair.
void FloorReadAndKernel(benchmark::State& state) {
  Stack stack;
  for (std::size_t k = 0; k < largeStack().motions.size(); ++k) {
    ImageSourceFile source;
    source.setFilename(largeStack().folder / ("s" + std::to_string(k) + ".tif"));
    appendSlice(stack, &source, 8.0f, 8.0f);
  }
  for (auto _ : state) {
    PixelMatrix<double> target = VDXSectionAligner::raster(*stack.getSlice(0));
    for (int i = 1; i < stack.getNumSlices(); ++i) {
      PixelMatrix<double> source = VDXSectionAligner::raster(*stack.getSlice(i));
      PrincipalAxesImageRegistration<double> registration;
      registration.setTarget(target);
      registration.setSource(source);
      registration.run();
      benchmark::DoNotOptimize(registration.translation());
      target = std::move(source);
    }
  }
}
BENCHMARK(FloorReadAndKernel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The kernel alone, 49 times on two rasters in memory.
void KernelAlone(benchmark::State& state) {
  Stack stack;
  for (int k = 0; k < 2; ++k) {
    ImageSourceFile source;
    source.setFilename(largeStack().folder / ("s" + std::to_string(k) + ".tif"));
    appendSlice(stack, &source, 8.0f, 8.0f);
  }
  const PixelMatrix<double> target = VDXSectionAligner::raster(*stack.getSlice(0));
  const PixelMatrix<double> source = VDXSectionAligner::raster(*stack.getSlice(1));
  for (auto _ : state)
    for (int i = 1; i < 50; ++i) {
      PrincipalAxesImageRegistration<double> registration;
      registration.setTarget(target);
      registration.setSource(source);
      registration.run();
      benchmark::DoNotOptimize(registration.translation());
    }
}
BENCHMARK(KernelAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
