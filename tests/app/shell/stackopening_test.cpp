// Opening stack description files that cannot become stacks, beside an open
// demo stack: the Error box names the file chosen and says why it could not
// be opened (no such file, or an image, another file or a folder chosen as
// a stack); the reader's fatal line is shown for
// a file that is no stack description, a section on a file that is no
// volume, and a description too large for the memory allowed; nothing is
// opened or recorded, and the demo stack stays as it was.
#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/vdxsettings.h"
#include "app/core/vdxstack.h"
#include "app/shell/vdxstackio.h"
#include "demo/demostack.h"
#include "support/addressspacelimit.h"
#include "support/openstacks.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/stackloganswer.h"
#include "support/tempdir.h"

namespace {

void writeFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The demo stack open, as the only open and recent stack.
class StackOpeningTest : public ::testing::Test {
 protected:
  StackOpeningTest() {
    VDXSettings::getRecentFilesList().clear();
    demoFile = DemoStack().write(dir / "demo");
    demo = io.openStack(demoFile);
    prompter.asked.clear();
  }

  // The demo stack alone open and recent, unmodified, whole.
  void expectOnlyTheDemoStack() const {
    ASSERT_NE(demo, nullptr);
    ASSERT_EQ(stacks.server().getNumStacks(), 1);
    EXPECT_EQ(stacks.server().getStack(0), demo);
    EXPECT_FALSE(demo->isModified());
    EXPECT_EQ(demo->getFilename(), demoFile);
    EXPECT_EQ(demo->getNumSlices(), static_cast<int>(DemoStack().sections().size()));
    EXPECT_EQ(demo->getNumModels(), 2);
    EXPECT_EQ(VDXSettings::getRecentFilesList(), QStringList{QString::fromStdString(demoFile)});
  }

  TempDir dir;
  OpenStacksScope stacks;
  ScriptedPrompter prompter;
  QWidget window;
  VDXStackIO io{&window};
  std::string demoFile;
  VDXStack* demo = nullptr;
};

// The Error box names the file the user chose and gives the reason on the
// next line. A name whose suffix is not "sdf" is completed with ".sdf" as
// the reader completes it; when only the name as chosen exists (an image,
// a text file, a folder), the box names that and says why it is no stack
// description.
TEST_F(StackOpeningTest, TheErrorBoxNamesTheChosenFileAndWhyItCouldNotBeOpened) {
  imageSource(dir / "sec1.tif", 4, 3);
  writeFileText(dir / "notes.txt", "no stack\n");
  writeFileText(dir / "plain", "no stack either\n");
  std::filesystem::create_directory(dir / "bdir");
  const std::string notStack = "Not a stack description file (its name does not end in \".sdf\").";
  const struct {
    std::string asked;
    std::string shown;
    std::string reason;
  } cases[] = {
      {"sec1.tif", "sec1.tif", dir / "sec1.tif" + " is an image, not a stack description."},
      {"notes.txt", "notes.txt", notStack},
      {"plain", "plain", notStack},
      {"bdir", "bdir", "Not a regular file."},
      {"missing.sdf", "missing.sdf", "No such file."},
      {"missing", "missing.sdf", "No such file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    prompter.asked.clear();
    EXPECT_EQ(io.openStack(dir / c.asked), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text.toStdString(),
              "Error: cannot read " + dir / c.shown + "\n" + c.reason);
  }
  expectOnlyTheDemoStack();
}

// A file that is no stack description, and a section on a file that is no
// volume (whose header alone would give it a size of 1.8 billion pixels
// squared), are the reader's fatal errors: shown, then dropped.
TEST_F(StackOpeningTest, FatalLinesOfTheReaderAreShownAndNothingOpens) {
  writeFileText(dir / "notes.sdf", "Dear reader,\nthis is no stack.\n");
  writeFileText(dir / "t.vm", "hello world!");
  writeFileText(dir / "v.sdf", "FileFormatVersion 1.03;\nStackSlice \"v\" \"t.vm\" 0;\n");
  const struct {
    std::string file;
    QString line;
  } cases[] = {
      {dir / "notes.sdf",
       QString::fromStdString("Error: " + dir / "notes.sdf" +
                              ": Not a stack description file (no statement recognised).")},
      {dir / "v.sdf",
       QString::fromStdString("Error: " + dir / "t.vm" + ": Truncated voxel-matrix file.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QStringList lines;
    prompter.dialogs.push_back(takeShownLog(lines));
    EXPECT_EQ(io.openStack(c.file), nullptr);
    EXPECT_EQ(lines, QStringList{c.line});
  }
  expectOnlyTheDemoStack();
}

// A description that the memory allowed cannot hold (one statement of about
// 20 million one-letter tokens, 40 MB, whose tokens alone take 160 MB) is
// refused by the reader's own fatal line, never by std::bad_alloc leaving
// the program.
TEST_F(StackOpeningTest, ADescriptionTooLargeForTheMemoryIsRefusedAndTheOpenStacksStay) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const std::string file = dir / "x.sdf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "FileFormatVersion 1.03;\nSTACK \"e\";\nAnnotation";
    std::string tokens;
    for (int k = 0; k < (1 << 16); ++k) tokens += " a";
    for (int k = 0; k < 20'000'000 >> 16; ++k) out << tokens;
    out << ";\n";
  }
  QStringList lines;
  prompter.dialogs.push_back(takeShownLog(lines));
  {
    const AddressSpaceLimit limit(std::uint64_t(128) << 20);
    EXPECT_EQ(io.openStack(file), nullptr);
  }
  EXPECT_EQ(lines, QStringList{QString::fromStdString(
                       "Error: " + file + ": Not enough memory for the stack description.")});
  expectOnlyTheDemoStack();
}

}  // namespace
