// "New stack from file" on a volume whose planes are too many to hold as
// sections: refused, with the plane count, before any section is made.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <typeinfo>

#include "app/core/vdxsettings.h"
#include "app/shell/vdxstackio.h"
#include "foundation/fileerror.h"
#include "image/voxelmatrix.h"
#include "support/addressspacelimit.h"
#include "support/filedialoganswer.h"
#include "support/openstacks.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// A float volume file of 1 x 1 x `planes` voxels whose disk holds a few KB:
// the header VoxelMatrix writes for one voxel with its plane count (field 7
// of the format-1 header) set, the file extended to the length the header
// declares.
std::string sparseVolume(const std::string& file, std::int32_t planes) {
  VoxelMatrix<float>(1, 1, 1).save(file, true);
  {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(4 * 7);
    out.write(reinterpret_cast<const char*>(&planes), sizeof planes);
  }
  std::filesystem::resize_file(file, 48 + std::uintmax_t(4) * std::uintmax_t(planes));
  return file;
}

// Each plane of a volume is a section of about VDXStackIO::sectionBytes:
// a file claiming more than the system can give is refused before one is
// made, whether the machine is short (2^31 - 1 planes, 8 GiB on disk) or
// the address space allowed to the process (a million planes, about 1 GB,
// with 256 MiB left). The Error box says how many planes the file has,
// what they would take and what the system can give, and names the file;
// no stack appears and no recent file is added. A volume whose sections
// fit goes through under the same limit.
TEST(VolumePlanes, TooManyToHoldAsSectionsAreRefusedBeforeAnyIsMade) {
  const TempDir dir;
  const OpenStacksScope stacks;
  ScriptedPrompter prompter;
  QWidget window;
  VDXSettings::getRecentFilesList().clear();
  struct Case {
    const char* name;
    const char* file;
    std::int32_t planes;
    std::optional<std::uint64_t> headroom;
  };
  const Case cases[] = {
      {"more than any machine holds", "machine.vm", 2147483647, std::nullopt},
      {"more than the address space allowed", "limited.vm", 1000000, 256ULL << 20}};
  const std::regex box(
      R"(Too many planes to hold as sections \((\d+) planes of about (\d+) bytes each, )"
      R"(about (\d+\.\d) GB in all; the system can give about (\d+\.\d) GB\): (.*))");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = sparseVolume(dir / c.file, c.planes);
    std::optional<AddressSpaceLimit> limit;
    if (c.headroom) limit.emplace(*c.headroom);
    try {
      VDXStackIO(&window).newStackFromFile(file);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(typeid(e), typeid(FileError));
      EXPECT_EQ(e.getFile(), file);
    }
    prompter.dialogs.push_back(acceptFiles({file}));
    EXPECT_EQ(VDXStackIO(&window).newStackFromFile(), nullptr);
    limit.reset();

    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.askedOf("message")[0].title, "Error");
    const std::string text = prompter.askedOf("message")[0].text.toStdString();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, box)) << text;
    EXPECT_EQ(std::stoll(parts[1]), c.planes);
    EXPECT_EQ(std::stoull(parts[2]), VDXStackIO::sectionBytes);
    const double needed = double(c.planes) * VDXStackIO::sectionBytes / 1e9;
    EXPECT_NEAR(std::stod(parts[3]), needed, 0.05);
    EXPECT_LT(std::stod(parts[4]), needed);
    if (c.headroom) {
      EXPECT_LE(std::stod(parts[4]), *c.headroom / 1e9 + 0.05);
    }
    EXPECT_EQ(parts[5], file);
    EXPECT_EQ(stacks.server().getNumStacks(), 0);
    EXPECT_TRUE(VDXSettings::getRecentFilesList().isEmpty());
    prompter.asked.clear();
  }

  const std::string fitting = sparseVolume(dir / "fitting.vm", 1000);
  const AddressSpaceLimit limit(256ULL << 20);
  VDXStack* const stack = VDXStackIO(&window).newStackFromFile(fitting);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->getNumSlices(), 1000);
}

}  // namespace
