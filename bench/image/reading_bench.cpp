// Reading section images and volumes against the floors of the same bytes:
// bare libtiff loops (scanlines on a mapping, as the reader reads them;
// scanlines and strips read without one) and a plain fread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/imageheader.h"
#include "image/imagereader.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/imagewriter.h"
#include "image/voxelmatrix.h"
#include "support/scratchfolder.h"

namespace {

// The benchmark files, made once per run in a folder of their own and
// removed at exit.
ScratchFolder& files() {
  static ScratchFolder instance;
  return instance;
}

Image patterned(int width, int height, int depth) {
  Image image(width, height, depth);
  unsigned char* data = image.getData();
  for (int i = 0; i < image.dataLength(); ++i)
    data[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
  return image;
}

// Writes the image once under `name`, through libtiff with the given
// compression; returns the path.
std::string tiffFile(const std::string& name, int width, int height, int depth,
                     std::uint16_t compression) {
  const std::string path = files() / name;
  if (std::filesystem::exists(path)) return path;
  const Image image = patterned(width, height, depth);
  if (compression == COMPRESSION_NONE) {
    ImageWriter().write(image, path, false);
    return path;
  }
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  const std::uint16_t samples = static_cast<std::uint16_t>(depth / 8);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<unsigned char> row(image.bytesPerLine());
  for (int r = 0; r < height; ++r) {
    std::copy_n(image.getPixels()[r], row.size(), row.data());
    TIFFWriteScanline(tif, row.data(), r, 0);
  }
  TIFFClose(tif);
  return path;
}

const std::vector<std::string>& sections() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (int s = 0; s < 100; ++s)
      made.push_back(
          tiffFile("section" + std::to_string(s) + ".tif", 2048, 2048, 8, COMPRESSION_NONE));
    return made;
  }();
  return names;
}

// The floors: libtiff's own scanline loop into one buffer, on a memory
// mapping of the file ("r", as the reader opens files) or reading it
// ("rm"), and its strip loop decoding each strip straight into place.
void libtiffLoop(const std::string& path, std::vector<unsigned char>& buffer,
                 const char* mode = "r") {
  TIFF* tif = TIFFOpen(path.c_str(), mode);
  std::uint32_t height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  const tmsize_t line = TIFFScanlineSize(tif);
  buffer.resize(static_cast<std::size_t>(line) * height);
  for (std::uint32_t r = 0; r < height; ++r) TIFFReadScanline(tif, buffer.data() + r * line, r, 0);
  TIFFClose(tif);
}

void libtiffStrips(const std::string& path, std::vector<unsigned char>& buffer) {
  TIFF* tif = TIFFOpen(path.c_str(), "rm");
  std::uint32_t height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  buffer.resize(static_cast<std::size_t>(TIFFScanlineSize(tif)) * height);
  const tstrip_t strips = TIFFNumberOfStrips(tif);
  std::size_t at = 0;
  for (tstrip_t s = 0; s < strips; ++s) {
    const tmsize_t n = TIFFReadEncodedStrip(tif, s, buffer.data() + at, -1);
    if (n > 0) at += static_cast<std::size_t>(n);
  }
  TIFFClose(tif);
}

void freadWhole(const std::string& path, std::vector<unsigned char>& buffer) {
  buffer.resize(std::filesystem::file_size(path));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
  std::fclose(file);
  benchmark::DoNotOptimize(read);
}

void Stack100Sections2048(benchmark::State& state) {
  const auto& names = sections();
  Image image;
  ImageReader reader;
  for (auto _ : state)
    for (const std::string& name : names) reader.read(image, name);
}
BENCHMARK(Stack100Sections2048)->Unit(benchmark::kMillisecond);

void Stack100Sections2048LibtiffFloor(benchmark::State& state) {
  const auto& names = sections();
  std::vector<unsigned char> buffer;
  for (auto _ : state)
    for (const std::string& name : names) libtiffLoop(name, buffer);
}
BENCHMARK(Stack100Sections2048LibtiffFloor)->Unit(benchmark::kMillisecond);

void Stack100Sections2048LibtiffReadFloor(benchmark::State& state) {
  const auto& names = sections();
  std::vector<unsigned char> buffer;
  for (auto _ : state)
    for (const std::string& name : names) libtiffLoop(name, buffer, "rm");
}
BENCHMARK(Stack100Sections2048LibtiffReadFloor)->Unit(benchmark::kMillisecond);

void Stack100Sections2048LibtiffStripFloor(benchmark::State& state) {
  const auto& names = sections();
  std::vector<unsigned char> buffer;
  for (auto _ : state)
    for (const std::string& name : names) libtiffStrips(name, buffer);
}
BENCHMARK(Stack100Sections2048LibtiffStripFloor)->Unit(benchmark::kMillisecond);

void Stack100Sections2048FreadFloor(benchmark::State& state) {
  const auto& names = sections();
  std::vector<unsigned char> buffer;
  for (auto _ : state)
    for (const std::string& name : names) freadWhole(name, buffer);
}
BENCHMARK(Stack100Sections2048FreadFloor)->Unit(benchmark::kMillisecond);

// --- Headers ---

// 2,000 small 8-bit files: the headers a stack of as many sections, or a
// mosaic of as many tiles, reads as its description is read.
const std::vector<std::string>& headerFiles() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (int s = 0; s < 2000; ++s)
      made.push_back(tiffFile("header" + std::to_string(s) + ".tif", 64, 64, 8, COMPRESSION_NONE));
    return made;
  }();
  return names;
}

void Headers2000(benchmark::State& state) {
  const auto& names = headerFiles();
  ImageHeader header;
  ImageReader reader;
  for (auto _ : state)
    for (const std::string& name : names) reader.read(header, name);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(Headers2000)->Unit(benchmark::kMillisecond);

// The floor: libtiff opening each file and reading the tags of its size.
void Headers2000LibtiffFloor(benchmark::State& state) {
  const auto& names = headerFiles();
  for (auto _ : state)
    for (const std::string& name : names) {
      TIFF* tif = TIFFOpen(name.c_str(), "r");
      std::uint32_t width = 0;
      std::uint32_t height = 0;
      TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
      TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
      benchmark::DoNotOptimize(width + height);
      TIFFClose(tif);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(Headers2000LibtiffFloor)->Unit(benchmark::kMillisecond);

// One large file: its path from the benchmark's argument.
const std::string& largeFile(int which) {
  static const std::string names[] = {
      tiffFile("raw8192.tif", 8192, 8192, 8, COMPRESSION_NONE),
      tiffFile("lzw8192.tif", 8192, 8192, 8, COMPRESSION_LZW),
      tiffFile("rgb4096.tif", 4096, 4096, 24, COMPRESSION_NONE),
  };
  return names[which];
}

const char* const kLargeNames[] = {"8192 raw", "8192 LZW", "4096 RGB"};

void LargeImage(benchmark::State& state) {
  const std::string& path = largeFile(static_cast<int>(state.range(0)));
  state.SetLabel(kLargeNames[state.range(0)]);
  Image image;
  ImageReader reader;
  for (auto _ : state) reader.read(image, path);
}
BENCHMARK(LargeImage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void LargeImageLibtiffFloor(benchmark::State& state) {
  const std::string& path = largeFile(static_cast<int>(state.range(0)));
  state.SetLabel(kLargeNames[state.range(0)]);
  std::vector<unsigned char> buffer;
  for (auto _ : state) libtiffLoop(path, buffer);
}
BENCHMARK(LargeImageLibtiffFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// --- Volumes ---

template <class T>
VoxelMatrix<T> volume(int size1, int size2, int size3) {
  VoxelMatrix<T> v(size1, size2, size3);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      for (int j = 0; j < size2; ++j) v(i, j, k) = static_cast<T>((i + j + k) % 256);
  return v;
}

// A float volume of the given sizes, saved once per run under `name`.
std::string volumeFile(const std::string& name, int size1, int size2, int size3) {
  const std::string path = files() / name;
  if (!std::filesystem::exists(path)) volume<float>(size1, size2, size3).save(path, true);
  return path;
}

std::string planeFile() { return volumeFile("planes.vm", 512, 512, 256); }

// Every plane of a 512 x 512 x 256 float file, as the sections of a stack
// made from it are read.
void EveryPlaneOfAVolume(benchmark::State& state) {
  const std::string& path = planeFile();
  ImageSourceVoxelMatrixPlane source;
  source.setVoxelMatrixFilename(path);
  Image image;
  ImageReader reader;
  for (auto _ : state)
    for (int k = 0; k < 256; ++k) {
      source.setPlane(k);
      reader.read(image, source);
    }
}
BENCHMARK(EveryPlaneOfAVolume)->Unit(benchmark::kMillisecond);

// The floor: the whole file read once.
void EveryPlaneOfAVolumeFreadFloor(benchmark::State& state) {
  const std::string& path = planeFile();
  std::vector<unsigned char> buffer;
  for (auto _ : state) freadWhole(path, buffer);
}
BENCHMARK(EveryPlaneOfAVolumeFreadFloor)->Unit(benchmark::kMillisecond);

const VoxelMatrix<float>& cube() {
  static const VoxelMatrix<float> v = volume<float>(256, 256, 256);
  return v;
}

void SaveVolume256(benchmark::State& state) {
  const std::string path = files() / "cube.vm";
  for (auto _ : state) cube().save(path, true);
}
BENCHMARK(SaveVolume256)->Unit(benchmark::kMillisecond);

void LoadVolume256(benchmark::State& state) {
  const std::string path = files() / "cube-load.vm";
  cube().save(path, true);
  VoxelMatrix<float> v;
  for (auto _ : state) v.load(path);
}
BENCHMARK(LoadVolume256)->Unit(benchmark::kMillisecond);

// The floors: 64 MiB written with fwrite and fsync'd, the folder fsync'd
// too (as the save syncs the file before it renames and the folder after),
// and read back with fread into a new buffer (as a load fills a new volume
// that it swaps in).
void SaveVolume256FwriteFloor(benchmark::State& state) {
  const std::string path = files() / "cube-floor.bin";
  const std::vector<unsigned char> bytes(48 + 256u * 256 * 256 * 4, 1);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    const int folder = ::open(files().path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
}
BENCHMARK(SaveVolume256FwriteFloor)->Unit(benchmark::kMillisecond);

// The `size` bytes of a file read with fread into a new buffer.
void freadIntoNewBuffer(const std::string& path, std::size_t size) {
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  benchmark::DoNotOptimize(std::fread(buffer.get(), 1, size, file));
  std::fclose(file);
}

void LoadVolume256FreadFloor(benchmark::State& state) {
  const std::string path = files() / "cube-load.vm";
  cube().save(path, true);
  const std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) freadIntoNewBuffer(path, size);
}
BENCHMARK(LoadVolume256FreadFloor)->Unit(benchmark::kMillisecond);

// Many small volumes (16 KiB of voxels each), where what a load sets up
// around the read, such as its stream buffer, counts; the floor reads the
// same bytes with fread into a new buffer.
std::string smallVolume() { return volumeFile("small.vm", 16, 16, 16); }

void LoadSmallVolume(benchmark::State& state) {
  const std::string path = smallVolume();
  VoxelMatrix<float> v;
  for (auto _ : state) v.load(path);
}
BENCHMARK(LoadSmallVolume)->Unit(benchmark::kMicrosecond);

void LoadSmallVolumeFreadFloor(benchmark::State& state) {
  const std::string path = smallVolume();
  const std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) freadIntoNewBuffer(path, size);
}
BENCHMARK(LoadSmallVolumeFreadFloor)->Unit(benchmark::kMicrosecond);

// --- 16 bits to 8 ---

void SixteenToEightBits8192(benchmark::State& state) {
  const Image source = patterned(8192, 8192, 16);
  Image image;
  for (auto _ : state) {
    state.PauseTiming();
    image = source;
    state.ResumeTiming();
    image.make8bitsGrayscale();
  }
}
BENCHMARK(SixteenToEightBits8192)->Unit(benchmark::kMillisecond);

// The floor: the largest value, then one multiply and round per pixel into
// a new buffer (the conversion makes a new image too).
void SixteenToEightBits8192LoopFloor(benchmark::State& state) {
  const Image source = patterned(8192, 8192, 16);
  const std::size_t count = 8192u * 8192u;
  for (auto _ : state) {
    const std::unique_ptr<unsigned char[]> out(new unsigned char[count]);
    const auto* samples = reinterpret_cast<const std::uint16_t*>(source.getData());
    std::uint16_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, samples[i]);
    const double scale = 255.0 / largest;
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<unsigned char>(samples[i] * scale + 0.5);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(SixteenToEightBits8192LoopFloor)->Unit(benchmark::kMillisecond);

}  // namespace
