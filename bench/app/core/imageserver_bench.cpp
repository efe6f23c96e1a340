// Loading one large section through an image server (the section editors'
// server: full-size image, then the halving chain), against reading the
// same file with a bare libtiff scanline loop: time to the first image,
// time to the last reduced copy, and peak memory.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximageserver.h"
#include "bench/statistics/peakmemory.h"
#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "support/scratchfolder.h"

namespace {

constexpr int kSide = 8192;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "veldra";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

ScratchFolder& files() {
  static ScratchFolder instance;
  return instance;
}

// An 8192 x 8192 section of the given depth (8 or 24) written by our own
// writer, once per run; returns its path.
std::string section(int depth) {
  static std::string paths[2];
  std::string& path = paths[depth == 8 ? 0 : 1];
  if (path.empty()) {
    Image image(kSide, kSide, depth);
    unsigned char* data = image.getData();
    for (int i = 0; i < image.dataLength(); ++i)
      data[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    path = files() / ("section" + std::to_string(depth) + ".tif");
    ImageWriter().write(image, path, false);
  }
  return path;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void ServerLoad(benchmark::State& state) {
  application();
  const int depth = static_cast<int>(state.range(0));
  ImageSourceFile source;
  source.setFilename(section(depth));
  double firstImageSum = 0;
  double peak = 0;
  for (auto _ : state) {
    const double base = resetPeakMemory();
    const Clock::time_point start = Clock::now();
    {
      VDXImageServer server;
      VDXImageProxy proxy;
      QEventLoop loop;
      QObject::connect(&proxy, &VDXImageProxy::imageChanged, [&] {
        if (proxy.getImages().size() == 1) firstImageSum += millisecondsSince(start);
      });
      QObject::connect(&proxy, &VDXProgressProxy::finished, &loop, &QEventLoop::quit);
      proxy.setImageServer(server);
      proxy.setImageSource(source);
      loop.exec();
      state.SetIterationTime(millisecondsSince(start) / 1000.0);
      state.counters["copies"] = static_cast<double>(proxy.getImages().size() - 1);
      proxy.clear();
    }
    peak = std::max(peak, peakMemoryMB(base));
  }
  state.counters["first_image_ms"] = firstImageSum / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ServerLoad)->Arg(24)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The floor: libtiff's own scanline loop into one buffer.
void LibtiffFloor(benchmark::State& state) {
  const std::string path = section(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    const double base = resetPeakMemory();
    {
      TIFF* tif = TIFFOpen(path.c_str(), "r");
      std::uint32_t height = 0;
      TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
      const tmsize_t line = TIFFScanlineSize(tif);
      // Left uninitialised, as an image's pixels are before a read.
      const std::unique_ptr<unsigned char[]> buffer(
          new unsigned char[static_cast<std::size_t>(line) * height]);
      for (std::uint32_t r = 0; r < height; ++r)
        TIFFReadScanline(tif, buffer.get() + r * line, r, 0);
      TIFFClose(tif);
      benchmark::DoNotOptimize(buffer.get());
    }
    peak = std::max(peak, peakMemoryMB(base));
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(LibtiffFloor)->Arg(24)->Arg(8)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
