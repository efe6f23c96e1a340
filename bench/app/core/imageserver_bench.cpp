// Loading one large section through an image server (the section editors'
// server: full-size image, then the halving chain), against reading the
// same file with a bare libtiff scanline loop: time to the first image,
// time to the last reduced copy, and peak memory. And thousands of tiny
// sections asked for at once, as a view of a long stack of small planes
// would: what the server's own bookkeeping costs per image as their number
// grows (linear growth keeps items_per_second the same).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A 4 x 4 8-bit section, written once per run.
const std::string& tinySection() {
  static const std::string path = [] {
    const std::string written = files() / "tiny.tif";
    ImageWriter().write(Image(4, 4, 8), written, false);
    return written;
  }();
  return path;
}

// n proxies, each on a source of its own (so n served images), attached at
// once; timed until every image has arrived.
void ServerManyTinyImages(benchmark::State& state) {
  application();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<ImageSourceFile> sources(n);
  for (ImageSourceFile& source : sources) source.setFilename(tinySection());
  for (auto _ : state) {
    VDXImageServer server;
    std::vector<std::unique_ptr<VDXImageProxy>> proxies;
    std::size_t arrived = 0;
    QEventLoop loop;
    const Clock::time_point start = Clock::now();
    for (const ImageSourceFile& source : sources) {
      proxies.push_back(std::make_unique<VDXImageProxy>());
      QObject::connect(proxies.back().get(), &VDXProgressProxy::finished, [&] {
        if (++arrived == n) loop.quit();
      });
      proxies.back()->setImageServer(server);
      proxies.back()->setImageSource(source);
    }
    state.counters["attach_ms"] = millisecondsSince(start);
    if (arrived < n) loop.exec();
    state.SetIterationTime(millisecondsSince(start) / 1000.0);
    proxies.clear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(ServerManyTinyImages)->ArgName("images")->Arg(5000)->Arg(10000)->Arg(20000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
