// Writing TIFF files and reading them back, through our reader and
// through libtiff's own tools.
#include "image/imagewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/fileexistserror.h"
#include "foundation/filewriteerror.h"
#include "image/imagereader.h"
#include "imagetesting.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"
#include "support/workingdirectory.h"
#include "tifffixtures.h"

namespace {

// Reads the whole file as raw bytes, so a write that must leave a file alone can be checked by
// comparing this string before and after.
std::string contentOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Byte i holds (i * 37 + 11) mod 256, so bytes 0, 1 and 7 are 11, 48 and 14; because 37 is odd,
// any 256 consecutive bytes all differ, and a swapped or shifted sample changes the comparison.
Image patterned(int width, int height, int depth) {
  Image image(width, height, depth);
  for (int i = 0; i < image.dataLength(); ++i)
    image.getData()[i] = static_cast<unsigned char>(i * 37 + 11);
  return image;
}

// Each depth is written and read back by our own code, then libtiff's tiffinfo and tiffcp are run
// over the same file.
TEST(ImageWriter, EveryDepthReadsBackUnchanged) {
  const TempDir dir;
  for (const int depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const Image image = patterned(13, 7, depth);
    // Each depth gets its own file name because these writes pass false for overwriting, and
    // writing over an existing file then fails with FileExistsError.
    const std::string file = dir / ("d" + std::to_string(depth) + ".tif");
    ImageWriter().write(image, file, false);
    Image back;
    ImageReader().read(back, file);
    EXPECT_EQ(back.getDepth(), depth);
    EXPECT_EQ(back.getWidth(), 13);
    EXPECT_EQ(bytesOf(back), bytesOf(image));
    // libtiff's own tools accept the file as a whole.
    runTool("tiffinfo -D " + quoted(file));
    runTool("tiffcp " + quoted(file) + " " + quoted(file + ".copy.tif"));
  }
}

// Reads the tags through libtiff itself rather than our reader; a 32-bit image is expected as RGB
// with four samples of 8 bits.
TEST(ImageWriter, FieldsAsLibtiffSeesThem) {
  const TempDir dir;
  const struct {
    int depth;
    std::uint16_t photometric, samples, bits;
  } cases[] = {{8, PHOTOMETRIC_MINISBLACK, 1, 8},
               {16, PHOTOMETRIC_MINISBLACK, 1, 16},
               {24, PHOTOMETRIC_RGB, 3, 8},
               {32, PHOTOMETRIC_RGB, 4, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string file = dir / "f.tif";
    // One file name serves every case, which is why overwriting is passed as true here.
    ImageWriter().write(patterned(3, 2, c.depth), file, true);
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint16_t photometric = 0, samples = 0, bits = 0, compression = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The defaulted reads return libtiff's default when a tag is absent, so an omitted tag passes
    // if its default is the expected value; Photometric is read plainly and stays 0 when missing.
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tif);
    EXPECT_EQ(photometric, c.photometric);
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(compression, COMPRESSION_NONE);
  }
}

// The three ColorMap tables of a TIFF as libtiff reads them.
std::vector<std::uint16_t> colorMapEntries(const std::string& file) {
  // Gives an empty vector when the file does not open or has no ColorMap tag, so the callers'
  // check for 768 entries also catches those cases.
  TIFF* tif = TIFFOpen(file.c_str(), "r");
  std::vector<std::uint16_t> entries;
  std::uint16_t* tables[3] = {};
  if (tif != nullptr && TIFFGetField(tif, TIFFTAG_COLORMAP, &tables[0], &tables[1], &tables[2]))
    for (const std::uint16_t* table : tables) entries.insert(entries.end(), table, table + 256);
  if (tif != nullptr) TIFFClose(tif);
  return entries;
}

TEST(ImageWriter, IndexedImagesArePaletteFiles) {
  const TempDir dir;
  // Red is i, green 255 - i and blue i * 7 mod 256, so cell 3 has blue 21.
  Colormap map(256);
  for (int i = 0; i < 256; ++i) {
    map.getRed()[i] = static_cast<unsigned char>(i);
    map.getGreen()[i] = static_cast<unsigned char>(255 - i);
    map.getBlue()[i] = static_cast<unsigned char>(i * 7);
  }
  Image image = patterned(13, 7, 8);
  image.setColormap(map);
  const std::string file = dir / "palette.tif";
  ImageWriter().write(image, file, false);

  TIFF* tif = TIFFOpen(file.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  std::uint16_t photometric = 0;
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFClose(tif);
  EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
  const std::vector<std::uint16_t> entries = colorMapEntries(file);
  ASSERT_EQ(entries.size(), 768u);
  // The tables follow each other as red, green, blue: entry 255 is red cell 255 (255 * 256 =
  // 65280), entry 257 is green cell 1 (254 * 256) and entry 515 is blue cell 3 (21 * 256).
  EXPECT_EQ(entries[255], 65280) << "entry = byte x 256";
  EXPECT_EQ(entries[256 + 1], 254 * 256);
  EXPECT_EQ(entries[512 + 3], 21 * 256);

  Image back;
  ImageReader().read(back, file);
  ASSERT_TRUE(back.isIndexed());
  EXPECT_EQ(*back.getColormap(), map);
  EXPECT_EQ(bytesOf(back), bytesOf(image));
  runTool("tiffinfo -D " + quoted(file));
  // Recompressing the palette file with LZW and reading the copy checks that our reader gets the
  // same colormap and indices from the compressed form.
  runTool("tiffcp -c lzw " + quoted(file) + " " + quoted(dir / "lzw.tif"));
  Image copied;
  ImageReader().read(copied, dir / "lzw.tif");
  EXPECT_EQ(*copied.getColormap(), map);
  EXPECT_EQ(bytesOf(copied), bytesOf(image));
}

// A colormap of fewer than 256 cells is written as a full palette: readers
// take 256 entries per colour from an 8-bit palette.
TEST(ImageWriter, ShortColormapsArePaddedWithBlack) {
  const TempDir dir;
  Image image = imageOf(5, 1, 8, {0, 1, 2, 3, 200});
  // Four grey cells with values 0, 85, 170 and 255, while the last pixel's index 200 lies past
  // them.
  image.setGrayscale(4);
  const std::string file = dir / "short.tif";
  ImageWriter().write(image, file, false);
  const std::vector<std::uint16_t> entries = colorMapEntries(file);
  ASSERT_EQ(entries.size(), 768u);
  const std::vector<std::uint16_t> greens(entries.begin() + 256, entries.begin() + 262);
  EXPECT_EQ(greens, (std::vector<std::uint16_t>{0, 85 * 256, 170 * 256, 255 * 256, 0, 0}));
  // In each 256-entry table only cells 1 to 3 are non-zero, leaving 253 zeros per table: cell 0
  // and the 252 padded cells.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), 0), 3 * 253);

  Image back;
  ImageReader().read(back, file);
  ASSERT_TRUE(back.isIndexed());
  EXPECT_EQ(back.getColormap()->getSize(), 256);
  EXPECT_EQ(bytesOf(back), bytesOf(image));
  // Expanding both images to 24 bits compares colours instead of indices, including pixel 200,
  // which in the file points at a padded black cell.
  Image colours = image;
  colours.make24bits();
  back.make24bits();
  EXPECT_EQ(bytesOf(back), bytesOf(colours)) << "every pixel keeps its colour";
}

TEST(ImageWriter, ExistingFilesAreKeptOrReplacedWhole) {
  const TempDir dir;
  const std::string file = dir / "a.tif";
  ImageWriter().write(patterned(4, 4, 8), file, false);
  const std::string old = contentOf(file);
  // The function name that each error from the writer is expected to carry.
  const char* const where = "void ImageWriter::write(...)";
  expectFileError<FileExistsError>([&] { ImageWriter().write(patterned(2, 2, 24), file, false); },
                                  where, "File already exists", file);
  EXPECT_EQ(contentOf(file), old);
  ImageWriter().write(patterned(2, 2, 24), file, true);
  Image back;
  ImageReader().read(back, file);
  EXPECT_EQ(back.getDepth(), 24);
  // An empty image is refused even with overwriting allowed; afterwards the first entry of the
  // directory is still a.tif.
  expectFileError<FileWriteError>([&] { ImageWriter().write(Image(), file, true); }, where,
                                  "Cannot write file", file);
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "a.tif");

  runUnprivileged([] {
    const TempDir locked;
    const std::string target = locked / "a.tif";
    ImageWriter().write(patterned(4, 4, 8), target, false);
    const std::string before = contentOf(target);
    // Only the directory loses write permission (0555), not the file itself; the replacing write
    // is still refused and the old bytes stay.
    std::filesystem::permissions(locked.path(), std::filesystem::perms(0555));
    expectFileError<FileWriteError>([&] { ImageWriter().write(patterned(5, 5, 8), target, true); },
                                    "void ImageWriter::write(...)", "Cannot open file for writing",
                                    target);
    EXPECT_EQ(contentOf(target), before);
  });
}

TEST(ImageWriter, WriteFileJoinsFolderAndName) {
  const TempDir dir;
  // The out subfolder must exist before anything is written into it.
  std::filesystem::create_directory(dir / "out");
  const struct {
    std::string folder, written;
  } cases[] = {{"", "a.tif"}, {dir / "out", dir / "out/a.tif"}, {dir / "out/", dir / "out/a.tif"}};
  const WorkingDirectory inDir(dir.path());
  for (const auto& c : cases) {
    patterned(2, 2, 8).writeFile("a.tif", c.folder, true);
    EXPECT_TRUE(std::filesystem::exists(c.written)) << c.written;
    // Removing the file after each case lets the exists check prove that the next case wrote it
    // again.
    std::filesystem::remove(c.written);
  }
}

}  // namespace
