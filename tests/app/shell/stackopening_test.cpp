// Opening stack description files that cannot become stacks, beside an open
// demo stack: the Error box names the file chosen and says why it could not
// be opened (no such file, or an image, another file or a folder chosen as
// a stack); the reader's fatal line is shown for
// a file that is no stack description, a section on a file that is no
// volume, a description too large for the memory allowed, and a missing
// image after more rejected statements than the log keeps; nothing is
// opened or recorded, and the demo stack stays as it was.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/core/vdxsettings.h"
#include "app/core/vdxstack.h"
#include "app/shell/vdxstackerrordialog.h"
#include "app/shell/vdxstackio.h"
#include "demo/demostack.h"
#include "stack/stackreader.h"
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

// A stack refused for a fatal error met after more rejected statements than
// the reader's log keeps: the demo with 1,001 "Bogus;" after its header,
// then a section on an image that is not there. The dialog says that the
// stack was not opened, shows the fatal line, in bold, among its first
// lines and counts every rejected statement it does not show; "Save
// log..." writes the reader's log, the fatal line in it, after the line
// saying that the stack was not opened; nothing opens.
TEST_F(StackOpeningTest, AFatalErrorAfterTheLogsBoundIsShownSavedAndTheStackRefused) {
  std::string text;
  {
    std::ifstream in(demoFile, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The header ends where the first section, or its images folder, begins.
  std::size_t header = text.size();
  for (const char* first : {"\nImagesPath ", "\nSLICE ", "\nStackSlice "})
    header = std::min(header, text.find(first));
  ASSERT_LT(header, text.size());
  std::string inserted;
  for (int k = 0; k < 1001; ++k) inserted += "Bogus;\n";
  inserted += "SLICE \"gone\" \"missing.tif\";\n";
  text.insert(header + 1, inserted);
  const std::string folder = demoFile.substr(0, demoFile.rfind('/') + 1);
  const std::string file = folder + "bogus.sdf";
  writeFileText(file, text);

  const std::string bogus = "Error on Bogus: unknown keyword (ignored).";
  const std::string fatal = "Error: " + folder + "missing.tif: Cannot open file for reading.";
  const std::string saved = dir / "bogus.log";
  QStringList shown;
  QString refusal;
  std::vector<bool> bold;
  prompter.dialogs.push_back(takeShownLog(shown, [&](QDialog& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (!label->isHidden() && label->text().startsWith("The stack")) refusal = label->text();
    for (QTextBlock block = dialog.findChild<QTextEdit*>()->document()->begin(); block.isValid();
         block = block.next())
      bold.push_back(block.begin().fragment().charFormat().fontWeight() == QFont::Bold);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == "Save log..." && !button->isHidden()) {
        prompter.files.push_back({QString::fromStdString(saved)});
        button->click();
      }
  }));
  EXPECT_EQ(io.openStack(file), nullptr);

  ASSERT_EQ(shown.size(), VDXStackErrorDialog::kShownLines + 1);
  const qsizetype bogusShown = VDXStackErrorDialog::kShownLines - 1;
  for (qsizetype k = 0; k < bogusShown; ++k) EXPECT_EQ(shown[k].toStdString(), bogus) << k;
  EXPECT_EQ(shown[bogusShown].toStdString(), fatal);
  EXPECT_EQ(shown.back().toStdString(),
            "\u2026 and " + std::to_string(1001 - bogusShown) +
                " more rejected statements (\"Save log...\" writes the whole log)");
  std::vector<bool> boldExpected(shown.size(), false);
  boldExpected[bogusShown] = true;
  EXPECT_EQ(bold, boldExpected);
  EXPECT_EQ(refusal, "The stack was not opened because of the error in bold.");

  std::ifstream in(saved);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), StackIO::kMaxLogLines + 3);
  EXPECT_EQ(lines[0], "The stack was not opened.") << "the file says it, as the dialog";
  EXPECT_EQ(lines[StackIO::kMaxLogLines], bogus);
  EXPECT_EQ(lines[StackIO::kMaxLogLines + 1], fatal);
  EXPECT_EQ(lines.back(), "\u2026 and 1 more rejected statement");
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

// Descriptions that hold more than the program could show: one word of 150
// million characters, and ten million rejected statements. Each opens beside
// the demo stack within a few times its size (8 times, checked where a
// refused allocation reaches the code), its log laid out on the screen with
// every line bounded, the first lines kept and the rest counted, and "Save
// log..." writes what was kept with the count.
TEST_F(StackOpeningTest, HostileDescriptionsOpenWithinAFewTimesTheirSizeAndShowTheirLog) {
  const std::string header = "FileFormatVersion 1.03;\nSTACK \"h\";\n";
  const std::string word = dir / "w.sdf";
  {
    std::ofstream out(word, std::ios::binary);
    out << header;
    const std::string chunk(1'000'000, 'b');
    for (int k = 0; k < 150; ++k) out << chunk;
    out << ";\n";
  }
  const std::string rejected = dir / "r.sdf";
  {
    std::ofstream out(rejected, std::ios::binary);
    out << header;
    std::string chunk;
    for (int k = 0; k < 10'000; ++k) chunk += "x;\n";
    for (int k = 0; k < 1'000; ++k) out << chunk;
  }
  const std::string unknownX = "Error on x: unknown keyword (ignored).";
  const struct {
    std::string file;
    std::size_t keptLines;
    std::string firstLine;
    std::string lastLine;
  } cases[] = {
      {word, 1,
       "Error on " + std::string(StackReader::kQuotedBytes, 'b') +
           "\u2026: unknown keyword (ignored).",
       "Error on " + std::string(StackReader::kQuotedBytes, 'b') +
           "\u2026: unknown keyword (ignored)."},
      {rejected, StackIO::kMaxLogLines + 1, unknownX,
       "\u2026 and " + std::to_string(10'000'000 - StackIO::kMaxLogLines) +
           " more rejected statements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string saved = c.file + ".log";
    QStringList shown;
    prompter.dialogs.push_back(takeShownLog(shown, [&](QDialog& dialog) {
      // Laid out and drawn as the user sees it.
      dialog.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      EXPECT_FALSE(dialog.grab().isNull());
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Save log..." && !button->isHidden()) {
          prompter.files.push_back({QString::fromStdString(saved)});
          button->click();
        }
    }));
    VDXStack* opened = nullptr;
    {
      const std::uint64_t bytes = std::filesystem::file_size(c.file);
      std::optional<AddressSpaceLimit> limit;
      if (AddressSpaceLimit::failedAllocationsThrow()) limit.emplace(8 * bytes);
      opened = io.openStack(c.file);
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getName(), "h");
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), QString::fromStdString(c.firstLine));
    for (const QString& line : shown) EXPECT_LE(line.size(), 400);
    if (c.keptLines == 1) {
      EXPECT_EQ(shown.size(), 1);
      continue;
    }
    EXPECT_EQ(shown.size(), VDXStackErrorDialog::kShownLines + 1);
    // Every rejected statement not shown, those the reader left out too.
    EXPECT_EQ(shown.back().toStdString(),
              "\u2026 and " + std::to_string(10'000'000 - VDXStackErrorDialog::kShownLines) +
                  " more rejected statements (\"Save log...\" writes the whole log)");
    std::ifstream in(saved);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.keptLines);
    EXPECT_EQ(lines.front(), c.firstLine);
    EXPECT_EQ(lines.back(), c.lastLine);
  }
  ASSERT_EQ(stacks.server().getNumStacks(), 3);
  EXPECT_EQ(stacks.server().getStack(0), demo);
  EXPECT_FALSE(demo->isModified());
  EXPECT_EQ(demo->getNumSlices(), static_cast<int>(DemoStack().sections().size()));
}

}  // namespace
