// TIFF fixtures for the image tests, made without Veldra's own writer:
// straight through libtiff with any field a reader may meet, and through
// the libtiff command-line tools (tiffcp, tiffset, raw2tiff, tiffmedian,
// pal2rgb), which setup.sh installs so these tests never skip.
#pragma once

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// What a fixture holds: the fields are written as given, so files the
// reader must refuse can be made too.
struct TiffSpec {
  std::uint32_t width = 4;
  std::uint32_t height = 3;
  std::uint16_t bits = 8;
  std::uint16_t samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t compression = COMPRESSION_NONE;
  bool bigEndian = false;
  std::optional<float> xResolution;
  std::optional<float> yResolution;
  // Tiles of this side instead of strips.
  std::optional<std::uint32_t> tileSide;
  // 2^bits entries per colour for a palette.
  std::vector<std::uint16_t> colormap;
  // Row-major samples, as many bytes as the image needs (zeros when short).
  std::vector<unsigned char> pixels;
};

inline void writeTiffFixture(const std::string& path, const TiffSpec& spec) {
  TIFF* tif = TIFFOpen(path.c_str(), spec.bigEndian ? "wb" : "wl");
  ASSERT_NE(tif, nullptr) << path;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.planar);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, spec.sampleFormat);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
  if (spec.samples == 4 && spec.photometric == PHOTOMETRIC_RGB) {
    const std::uint16_t extra = EXTRASAMPLE_UNSPECIFIED;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (spec.xResolution) TIFFSetField(tif, TIFFTAG_XRESOLUTION, *spec.xResolution);
  if (spec.yResolution) TIFFSetField(tif, TIFFTAG_YRESOLUTION, *spec.yResolution);
  if (!spec.colormap.empty()) {
    const std::size_t n = spec.colormap.size() / 3;
    std::vector<std::uint16_t> map = spec.colormap;
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  const std::size_t bytesPerSample = spec.bits / 8 == 0 ? 1 : spec.bits / 8;
  const std::size_t bytes =
      static_cast<std::size_t>(spec.width) * spec.height * spec.samples * bytesPerSample;
  std::vector<unsigned char> pixels = spec.pixels;
  pixels.resize(std::max<std::size_t>(bytes, 1));
  if (spec.tileSide) {
    const std::uint32_t side = *spec.tileSide;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, side);
    std::vector<unsigned char> tile(TIFFTileSize(tif));
    for (std::uint32_t y = 0; y < spec.height; y += side)
      for (std::uint32_t x = 0; x < spec.width; x += side)
        TIFFWriteTile(tif, tile.data(), x, y, 0, 0);
  } else if (spec.bits >= 8) {
    const std::size_t line = static_cast<std::size_t>(spec.width) * spec.samples * bytesPerSample;
    for (std::uint32_t r = 0; r < spec.height; ++r)
      TIFFWriteScanline(tif, pixels.data() + r * line, r, 0);
  } else {
    // Sub-byte samples: any bits will do, the reader refuses the header.
    std::vector<unsigned char> line(TIFFScanlineSize(tif));
    for (std::uint32_t r = 0; r < spec.height; ++r) TIFFWriteScanline(tif, line.data(), r, 0);
  }
  TIFFClose(tif);
}

// A fixture of the given shape, every other field at its default.
inline TiffSpec tiffSpec(std::uint32_t width, std::uint32_t height, std::uint16_t bits,
                         std::uint16_t samples, std::uint16_t photometric) {
  TiffSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bits = bits;
  spec.samples = samples;
  spec.photometric = photometric;
  return spec;
}

// An 8-bit palette fixture of width x height zero pixels whose cell i is
// ((i + shift) mod 256, 255 - i, 7 i mod 256), scaled to 16 bits as v x 257
// (the scaling of libtiff's tools), so that cells are unique to the shift.
inline TiffSpec paletteSpec(std::uint32_t width, std::uint32_t height, int shift) {
  TiffSpec spec;
  spec.width = width;
  spec.height = height;
  spec.photometric = PHOTOMETRIC_PALETTE;
  spec.colormap.resize(3 * 256);
  for (int i = 0; i < 256; ++i) {
    spec.colormap[i] = static_cast<std::uint16_t>(((i + shift) & 255) * 257);
    spec.colormap[256 + i] = static_cast<std::uint16_t>((255 - i) * 257);
    spec.colormap[512 + i] = static_cast<std::uint16_t>((7 * i & 255) * 257);
  }
  return spec;
}

// Runs a libtiff tool; a missing tool fails the test instead of skipping it.
inline void runTool(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }
