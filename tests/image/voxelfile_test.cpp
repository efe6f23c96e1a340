// The voxel-matrix file: layout, round trips, refusals that leave the
// volume as it was, and header-only reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/fileexistserror.h"
#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "image/voxelmatrix.h"
#include "imagetesting.h"
#include "support/addressspacelimit.h"
#include "support/expecterror.h"
#include "support/tempdir.h"
#include "support/typelists.h"
#include "support/unprivileged.h"

namespace {

template <class T>
class VoxelFileTyped : public ::testing::Test {};
// Typed suite: one run per type in VoxelElementTypes.
TYPED_TEST_SUITE(VoxelFileTyped, VoxelElementTypes);

TYPED_TEST(VoxelFileTyped, SavedVolumesLoadBackWithTheirCalibration) {
  using T = TypeParam;
  const TempDir dir;
  VoxelMatrix<T> saved = numbered<T>(3, 5, 2, -50);
  saved.setVoxelCalibration(micrometres());
  saved.save(dir / "v.vm", false);
  // Voxels follow a 48-byte header. Long double takes 12 bytes in the file, whatever its sizeof.
  // For float this gives 48 + 30 * 4 = 168 bytes.
  const int width = std::is_same_v<T, long double> ? 12 : static_cast<int>(sizeof(T));
  EXPECT_EQ(fileBytes(dir / "v.vm").size(), 48u + 30u * width);

  // Starting from a 1 x 1 x 1 volume shows that load replaces the sizes.
  VoxelMatrix<T> loaded(1, 1, 1);
  loaded.load(dir / "v.vm");
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(loaded.getVoxelCalibration().getLengthUnit().getScale(), -6);
  // The loaded calibration has the micrometre voxel size, 0.5, 0.5 and 2.
  EXPECT_EQ(loaded.getVoxelCalibration().getVoxelSize(), (Vector<float>{0.5f, 0.5f, 2}));
  EXPECT_EQ(VoxelMatrix<T>(dir / "v.vm"), saved);

  // Format 0 keeps the volume's calibration.
  std::ostringstream format0;
  saved.saveUnderFormat0(format0);
  const std::string bytes = format0.str();
  // The format-0 bytes are written to a file so that they go through the same path-based load.
  writeBytes(dir / "v0.vm", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  VoxelMatrix<T> plain;
  plain.load(dir / "v0.vm");
  EXPECT_EQ(plain, saved);
  EXPECT_EQ(plain.getVoxelCalibration().getLengthUnit().getScale(), 0);
}

// The read buffer follows the file's size up to 1 MiB: volumes smaller
// than its floor, between floor and cap, and larger than the cap (rows
// crossing buffer refills) load back equal.
TEST(VoxelFile, LoadsBackWhateverTheFileSize) {
  const TempDir dir;
  // With 131 float columns and 3 planes, the file's voxel bytes are 3144, 94320 and 1100400. Only
  // the last exceeds 1 MiB (1048576).
  for (const int rows : {2, 60, 700}) {
    SCOPED_TRACE(rows);
    const VoxelMatrix<float> saved = numbered<float>(rows, 131, 3);
    saved.save(dir / "v.vm", true);
    EXPECT_EQ(VoxelMatrix<float>(dir / "v.vm"), saved);
  }
}

TEST(VoxelFile, Format1LayoutByteByByte) {
  const TempDir dir;
  VoxelMatrix<float> v(2, 3, 1);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) v(i, j, 0) = static_cast<float>(3 * i + j);
  v.setVoxelCalibration(micrometres());
  v.save(dir / "f.vm", false);
  const std::vector<unsigned char> bytes = fileBytes(dir / "f.vm");
  // A 2 x 3 x 1 float volume gives 48 header bytes plus 6 * 4 voxel bytes, 72 in all.
  ASSERT_EQ(bytes.size(), 72u);
  const std::vector<unsigned char> header = {
      0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    1, 0, 0, 0,    5, 0, 0, 0,    2, 0, 0, 0,
      3, 0, 0, 0, 1, 0, 0, 0, 0xfa, 0xff, 0xff, 0xff, 0, 0, 0, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 0x40};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 48), header);
  float voxels[6];
  // Voxels are stored row after row within a plane, so element n holds 3i + j, that is n.
  std::memcpy(voxels, bytes.data() + 48, sizeof voxels);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(voxels[n], n);

  VoxelMatrix<long double> wide(1, 5, 1);
  wide.save(dir / "ld.vm", false);
  // Five long double voxels take 5 * 12 = 60 bytes.
  EXPECT_EQ(fileBytes(dir / "ld.vm").size(), 48u + 60u);
}

// The stream load starts after the three zero marks, wherever the volume
// stands in the stream: here at its start and behind other bytes.
TEST(VoxelFile, StreamLoadReadsFromWhereTheMarksEnd) {
  VoxelMatrix<int> saved = numbered<int>(2, 3, 2, -50);
  saved.setVoxelCalibration(micrometres());
  // The second prefix is 13 bytes long, so the marks end at offset 25.
  for (const std::string& prefix : {std::string(), std::string("prefix bytes\n", 13)}) {
    SCOPED_TRACE(prefix.size());
    std::ostringstream out;
    out << prefix;
    saved.saveUnderFormat1(out);
    std::istringstream in(out.str());
    // The stream is placed just past the 12 bytes of zero marks, where load expects to begin.
    in.seekg(static_cast<std::streamoff>(prefix.size()) + 12);
    VoxelMatrix<int> loaded;
    loaded.load(in);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.getVoxelCalibration().getLengthUnit().getScale(), -6);
  }
}

TEST(VoxelFile, EmptyAndPlanesWithoutRows) {
  const TempDir dir;
  VoxelMatrix<float> empty;
  empty.setVoxelCalibration(micrometres());
  empty.save(dir / "e.vm", false);
  // An empty volume saves only its 48-byte header.
  EXPECT_EQ(fileBytes(dir / "e.vm").size(), 48u);
  // The non-empty start shows that loading an empty file empties the volume and takes on its
  // calibration.
  VoxelMatrix<float> loaded = numbered<float>(1, 1, 1, -50);
  loaded.load(dir / "e.vm");
  EXPECT_EQ(loaded.getSize(), (Vector<int>{0, 0, 0}));
  EXPECT_EQ(loaded.getVoxelCalibration().getLengthUnit().getScale(), -6);

  writeBytes(dir / "p.vm", {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0});
  VoxelMatrix<float> planes;
  // A 12-byte file with no voxel bytes is accepted when the sizes it gives need none.
  planes.load(dir / "p.vm");
  EXPECT_EQ(planes.getSize(), (Vector<int>{0, 0, 5}));
}

// Every refusal leaves the volume equal to a copy taken before, with its
// calibration.
TEST(VoxelFile, RefusedFilesLeaveTheVolumeUnchanged) {
  const TempDir dir;
  numbered<float>(2, 3, 2, -50).save(dir / "good.vm", false);
  const std::vector<unsigned char> good = fileBytes(dir / "good.vm");
  // Writes the bytes under `name` in the temporary directory and returns that path.
  const auto variant = [&](const std::string& name, std::vector<unsigned char> bytes) {
    writeBytes(dir / name, bytes);
    return dir / name;
  };
  const std::string cut =
      variant("cut.vm", std::vector<unsigned char>(good.begin(), good.end() - 1));
  const std::string shortHeader =
      variant("short.vm", std::vector<unsigned char>(good.begin(), good.begin() + 40));
  const std::string tiny = variant("tiny.vm", {1, 0, 0});
  std::vector<unsigned char> negative = good;
  // Bytes 20 to 23 hold the first size; all 0xff makes it -1.
  negative[20] = 0xff;
  negative[21] = 0xff;
  negative[22] = 0xff;
  negative[23] = 0xff;
  const std::string negativeSizes = variant("negative.vm", negative);
  std::vector<unsigned char> manyPlanes = {0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  const std::string emptyPlanes = variant("planes.vm", manyPlanes);
  numbered<double>(2, 3, 2, -50).save(dir / "double.vm", false);

  // The header and one 4 x 4 plane, claiming 2^31 - 1 planes.
  std::vector<unsigned char> claims(good.begin(), good.begin() + 48);
  // The 48-byte header plus 64 bytes, exactly one 4 x 4 float plane.
  claims.resize(48 + 64);
  const std::uint32_t sizes[3] = {4, 4, 2147483647};
  // The sizes sit at offset 20. The file claims far more planes than its bytes hold.
  std::memcpy(claims.data() + 20, sizes, sizeof sizes);
  const std::string claimsPlanes = variant("claims.vm", claims);

  // The target is 4 x 4 x 1 with a micrometre calibration, so a refusal that kept anything from a
  // file would show.
  VoxelMatrix<float> volume = numbered<float>(4, 4, 1, -50);
  volume.setVoxelCalibration(micrometres());
  const VoxelMatrix<float> before = volume;
  const char* const where = "void VoxelMatrix<T>::load(const string&)";
  const char* const typeWhere = "void VoxelMatrix<T>::load(ifstream&)";
  const char* const checkWhere = "static void VoxelMatrix<T>::checkFile(const string&)";
  const char* const mismatch = "Type mismatch between template instantiation and file contents";
  const struct {
    const char* label;
    std::string file;
    const std::type_info& type;
    const char* what;
  } refused[] = {
      {"missing", dir / "none.vm", typeid(FileReadError), "Cannot open file for reading"},
      {"cut by a byte", cut, typeid(FileFormatError), "Truncated voxel-matrix file"},
      {"2^31 - 1 planes claimed", claimsPlanes, typeid(FileFormatError),
       "Truncated voxel-matrix file"},
      {"40-byte header", shortHeader, typeid(FileFormatError), "Truncated voxel-matrix header"},
      {"3 bytes", tiny, typeid(FileFormatError), "Truncated voxel-matrix header"},
      {"size -1", negativeSizes, typeid(FileFormatError), "Invalid voxel-matrix sizes"},
      {"2^31 planes without voxels", emptyPlanes, typeid(FileFormatError),
       "Invalid voxel-matrix sizes"},
      {"double file", dir / "double.vm", typeid(TypeError), mismatch},
  };
  // checkFile refuses what load refuses, for the same reason, without a
  // volume.
  std::vector<ErrorCase> loads;
  std::vector<ErrorCase> checks;
  for (const auto& r : refused) {
    // A type mismatch is reported from the stream overload of load, and no file name is expected
    // with it.
    const bool typed = r.type == typeid(TypeError);
    const std::optional<std::string> file = typed ? std::nullopt : std::optional(r.file);
    // The lambda copies the path into itself and holds volume by reference, so every refused load
    // acts on the same volume.
    loads.push_back({r.label, [&volume, f = r.file] { volume.load(f); }, r.type,
                     typed ? typeWhere : where, r.what, file});
    checks.push_back({r.label, [f = r.file] { VoxelMatrix<float>::checkFile(f); }, r.type,
                      checkWhere, r.what, file});
  }
  // After each refused load, the voxels and the -6 scale must still match the copy taken before.
  expectErrors(loads, [&] {
    EXPECT_EQ(volume, before);
    EXPECT_EQ(volume.getVoxelCalibration().getLengthUnit().getScale(), -6);
  });
  expectErrors(checks);
  // The intact file passes checkFile without an error.
  VoxelMatrix<float>::checkFile(dir / "good.vm");

  // Type id 0 is shared by the 8- and 16-bit types: the length tells them apart.
  numbered<char>(2, 3, 1, -50).save(dir / "char.vm", false);
  VoxelMatrix<short> shorts = numbered<short>(1, 1, 1, -50);
  expectError<TypeError>([&] { shorts.load(dir / "char.vm"); }, typeWhere, mismatch);
  // The refused load leaves the short volume as it was.
  EXPECT_EQ(shorts, numbered<short>(1, 1, 1, -50));
  VoxelMatrix<unsigned char> bytes;
  // The same file is read as unsigned char because its length fits one byte per voxel.
  bytes.load(dir / "char.vm");
  EXPECT_EQ(bytes.getSize(), (Vector<int>{2, 3, 1}));

  // Trailing bytes are ignored; the version word is not read.
  std::vector<unsigned char> longer = good;
  // Byte 12 is changed and a trailing byte is appended; neither stops the load.
  longer[12] = 7;
  longer.push_back(9);
  VoxelMatrix<float> tolerant;
  tolerant.load(variant("longer.vm", longer));
  EXPECT_EQ(tolerant, numbered<float>(2, 3, 2, -50));
}

// A file whose voxels the address space cannot hold (a sparse 5 GiB file
// with a valid header) is refused with the reader's error naming it, never
// with std::bad_alloc, and the volume stays as it was.
TEST(VoxelFile, VolumesLargerThanMemoryAreTheReadersError) {
  // The test depends on a refused allocation throwing, which some allocators do not do.
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const TempDir dir;
  numbered<float>(1, 1, 1).save(dir / "one.vm", false);
  std::vector<unsigned char> header = fileBytes(dir / "one.vm");
  header.resize(48);
  // 1024 * 1024 * 1280 floats is 5368709120 bytes, 5 GiB, so the sparse file's length matches its
  // header.
  const std::uint32_t sizes[3] = {1024, 1024, 1280};
  std::memcpy(header.data() + 20, sizes, sizeof sizes);
  const std::string huge = dir / "huge.vm";
  writeBytes(huge, header);
  std::filesystem::resize_file(huge, 48 + (std::uint64_t(5) << 30));
  // checkFile accepts the header and length of the 5 GiB file.
  VoxelMatrix<float>::checkFile(huge);

  VoxelMatrix<float> volume = numbered<float>(2, 2, 1);
  // The address space is capped at 128 MiB while the volume is loaded.
  const AddressSpaceLimit limit(std::uint64_t(128) << 20);
  expectFileError<FileReadError>([&] { volume.load(huge); },
                                 "void VoxelMatrix<T>::load(const string&)",
                                 "Not enough memory for the volume", huge);
  // The failed allocation must leave the small volume untouched.
  EXPECT_EQ(volume, numbered<float>(2, 2, 1));
}

TEST(VoxelFile, ConstructorRelaysAsAPlainException) {
  const TempDir dir;
  try {
    VoxelMatrix<float> v(dir / "missing.vm");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // The constructor rethrows the failure as a plain Exception rather than as FileReadError.
    EXPECT_EQ(typeid(e), typeid(Exception));
    EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
    const std::string stack = e.callStack();
    // 42 is the length of "VoxelMatrix<T>::VoxelMatrix(const string&)": 16 + 12 + 14 characters.
    EXPECT_EQ(stack.substr(stack.size() - 42), "VoxelMatrix<T>::VoxelMatrix(const string&)");
  }
}

TEST(VoxelFile, HeaderOnlyVolumesHoldNoPlanes) {
  const TempDir dir;
  VoxelMatrix<float> saved = numbered<float>(4, 3, 5, -50);
  saved.setVoxelCalibration(micrometres());
  saved.save(dir / "v.vm", false);
  VoxelMatrix<float> header = numbered<float>(2, 2, 2, -50);
  // The header replaces the 2 x 2 x 2 sizes and the calibration of the starting volume.
  header.loadHeader(dir / "v.vm");
  EXPECT_EQ(header.getSize(), (Vector<int>{4, 3, 5}));
  EXPECT_EQ(header.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_FALSE(header.contains(0, 0, 0));
  // Walks count the planes held, so a copy reads nothing that is not there.
  const VoxelMatrix<float> copy = header;
  EXPECT_EQ(copy.getSize(), (Vector<int>{4, 3, 5}));
  header.setSize(4, 3, 5);
  EXPECT_TRUE(header.contains(3, 2, 4)) << "setSize makes the planes the header did not";

  numbered<double>(2, 2, 2, -50).save(dir / "d.vm", false);
  VoxelMatrix<float> mismatch;
  expectError<TypeError>([&] { mismatch.loadHeader(dir / "d.vm"); },
                         "void VoxelMatrix<T>::loadHeader(const string&)",
                         "Type mismatch between template instantiation and file contents");
  EXPECT_EQ(mismatch.getSize(), (Vector<int>{2, 2, 2}));
  EXPECT_EQ(mismatch.getVoxelCalibration().getLengthUnit().getScale(), 0);
  // A missing file is refused with the file's name in the error.
  expectFileError<FileReadError>([&] { mismatch.loadHeader(dir / "none.vm"); },
                                 "void VoxelMatrix<T>::loadHeader(const string&)",
                                 "Cannot open file for reading", dir / "none.vm");
}

TEST(VoxelFile, SaveKeepsOrReplacesAndNeverLeavesHalfAFile) {
  const TempDir dir;
  const std::string file = dir / "v.vm";
  numbered<int>(2, 2, 2, -50).save(file, false);
  const std::vector<unsigned char> old = fileBytes(file);
  const char* const where = "void VoxelMatrix<T>::save(...) const";
  // Saving without overwriting onto an existing file is refused, and the old bytes stay.
  expectFileError<FileExistsError>([&] { numbered<int>(1, 1, 1, -50).save(file, false); }, where,
                                  "File already exists", file);
  EXPECT_EQ(fileBytes(file), old);
  // Allowing the overwrite replaces the file with the new volume.
  numbered<int>(1, 1, 1, -50).save(file, true);
  VoxelMatrix<int> replaced;
  replaced.load(file);
  EXPECT_EQ(replaced, numbered<int>(1, 1, 1, -50));

  // Run without privileges, since a privileged process is not stopped by directory permissions.
  runUnprivileged([] {
    const TempDir locked;
    const std::string target = locked / "v.vm";
    numbered<int>(2, 2, 2, -50).save(target, false);
    const std::vector<unsigned char> before = fileBytes(target);
    // Mode 0555 removes write permission from the directory only. The save is still refused and
    // the file keeps its old bytes.
    std::filesystem::permissions(locked.path(), std::filesystem::perms(0555));
    expectFileError<FileWriteError>([&] { numbered<int>(3, 3, 3, -50).save(target, true); },
                                    "void VoxelMatrix<T>::save(...) const",
                                    "Cannot open file for writing", target);
    EXPECT_EQ(fileBytes(target), before);
  });
}

}  // namespace
