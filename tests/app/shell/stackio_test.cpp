// The stack input/output front end, answered through the prompter: saving
// with numbered backups and under a completed name, opening by a relative
// name and failing to, closing with its questions, inserting sections as
// one undo step, new stacks from the dialog and from a volume file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxpreferences.h"
#include "app/core/vdxsettings.h"
#include "app/shell/vdxstackbackups.h"
#include "app/shell/vdxstackio.h"
#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/progressmonitor.h"
#include "foundation/typeerror.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/addressspacelimit.h"
#include "support/expecterror.h"
#include "support/filedialoganswer.h"
#include "support/foldersyncfailure.h"
#include "support/memoryhoard.h"
#include "support/newstackanswer.h"
#include "support/openstacks.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/stackloganswer.h"
#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

std::string textOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> sliceNames(const Stack& stack) {
  std::vector<std::string> names;
  for (int i = 0; i < stack.getNumSlices(); ++i) names.push_back(stack.getSlice(i)->getName());
  return names;
}

class StackIOTest : public ::testing::Test {
 protected:
  StackIOTest() {
    VDXPreferences::setMaxNumBackups(5);
    VDXSettings::getRecentFilesList().clear();
  }

  // A 4 x 3 grey TIFF in the folder.
  std::string image(const std::string& name) {
    imageSource(dir / name, 4, 3);
    return dir / name;
  }

  // A stack opened from a file of one section on `image`.
  VDXStack& savedStack(const std::string& file, const std::string& name) {
    auto stack = std::make_unique<VDXStack>();
    stack->setName(name);
    const ImageSourceFile source = imageSource(dir / (name + ".tif"), 4, 3);
    appendSlice(*stack, &source).setName(name);
    StackWriter().write(*stack, file);
    stack->setFilename(file);
    return stacks.server().addStack(std::move(stack));
  }

  VDXStack& newStack(const std::string& name, bool modified) {
    auto stack = std::make_unique<VDXStack>();
    stack->setName(name);
    stack->setModified(modified);
    return stacks.server().addStack(std::move(stack));
  }

  std::vector<QString> messageTitles() const {
    std::vector<QString> titles;
    for (const auto& q : prompter.askedOf("message")) titles.push_back(q.title);
    return titles;
  }

  TempDir dir;
  OpenStacksScope stacks;
  ScriptedPrompter prompter;
  QWidget window;
  VDXStackIO io{&window};
};

// The preferred maximum decides how far the backups move; a backup above
// it is left alone, and with none wanted nothing is touched.
TEST_F(StackIOTest, SavingRotatesTheBackupsUpToThePreferredMaximum) {
  struct Case {
    int maximum;
    std::map<int, std::string> after;
  };
  for (const Case& c : {
           Case{5, {{1, "old"}, {2, "b1"}, {3, "b2"}, {4, "b3"}, {5, "b4"}, {6, "b6"}}},
           Case{1, {{1, "old"}, {2, "b2"}, {3, "b3"}, {4, "b4"}, {5, "b5"}, {6, "b6"}}},
           Case{0, {{1, "b1"}, {2, "b2"}, {3, "b3"}, {4, "b4"}, {5, "b5"}, {6, "b6"}}},
       }) {
    SCOPED_TRACE(c.maximum);
    const std::string file = dir / "s.sdf";
    putText(file, "old");
    for (const int k : {1, 2, 3, 4, 5, 6})
      putText(VDXStackBackups::backupName(file, k), "b" + std::to_string(k));
    VDXPreferences::setMaxNumBackups(c.maximum);
    VDXStack& stack = newStack("s", true);
    ASSERT_TRUE(io.writeStack(stack, file));
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(stack.getFilename(), file);
    EXPECT_EQ(textOf(file).rfind("FileFormatVersion", 0), 0u);
    for (const auto& [k, text] : c.after)
      EXPECT_EQ(textOf(VDXStackBackups::backupName(file, k)), text) << k;
    EXPECT_FALSE(std::filesystem::exists(VDXStackBackups::backupName(file, 7)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7);
  }
  EXPECT_TRUE(prompter.asked.empty());
}

// Saving through a symbolic link backs up the contents of the file it
// names; backups made on their own are copies that later writes leave
// alone.
TEST_F(StackIOTest, BackupsKeepTheOldContentsThroughALinkAndOnTheirOwn) {
  std::filesystem::create_directory(dir / "real");
  putText(dir / "real/target.sdf", "old");
  std::filesystem::create_symlink(dir / "real/target.sdf", dir / "s.sdf");
  ASSERT_TRUE(io.writeStack(newStack("s", true), dir / "s.sdf"));
  EXPECT_EQ(textOf(dir / "s.sdf~1"), "old");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "s.sdf"));
  EXPECT_EQ(textOf(dir / "real/target.sdf").rfind("FileFormatVersion", 0), 0u);

  putText(dir / "t.sdf", "first");
  io.makeBackups(dir / "t.sdf");
  std::ofstream(dir / "t.sdf", std::ios::binary | std::ios::app) << " and more";
  EXPECT_EQ(textOf(dir / "t.sdf~1"), "first");
}

TEST_F(StackIOTest, AFirstSaveMakesNoBackup) {
  ASSERT_TRUE(io.writeStack(newStack("s", true), dir / "s.sdf"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save the writer refuses keeps the file and every backup, and the box
// names the file and the reason.
TEST_F(StackIOTest, AFailedSaveKeepsTheFileAndTheBackupsAndSaysWhy) {
  const std::string file = dir / "s.sdf";
  putText(file, "old");
  for (const int k : {1, 2, 3, 4, 5})
    putText(VDXStackBackups::backupName(file, k), "b" + std::to_string(k));
  VDXStack& stack = newStack("tab\there", true);
  stack.setFilename(dir / "before.sdf");

  EXPECT_FALSE(io.writeStack(stack, file));
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(prompter.asked[0].text,
            QString::fromStdString("Error: cannot write to " + file +
                                   "\nThe stack name \"tab\there\" cannot be written in a stack "
                                   "file: " +
                                   file));
  EXPECT_EQ(textOf(file), "old");
  for (const int k : {1, 2, 3, 4, 5})
    EXPECT_EQ(textOf(VDXStackBackups::backupName(file, k)), "b" + std::to_string(k));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 6);
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), dir / "before.sdf");
}

// A save whose folder could not be synced after the rename has written
// the file all the same: the previous version becomes backup 1 as after
// any save, the stack counts as saved, and the box says that the file was
// written but that the system did not confirm it is durable.
TEST_F(StackIOTest, AnUnconfirmedSaveKeepsThePreviousVersionAndSaysSo) {
  const std::string file = dir / "s.sdf";
  putText(file, "old");
  putText(VDXStackBackups::backupName(file, 1), "b1");
  VDXStack& stack = newStack("s", true);
  {
    const FolderSyncFailure syncFails;
    EXPECT_TRUE(io.writeStack(stack, file));
  }
  EXPECT_EQ(textOf(file).rfind("FileFormatVersion", 0), 0u);
  EXPECT_EQ(textOf(VDXStackBackups::backupName(file, 1)), "old");
  EXPECT_EQ(textOf(VDXStackBackups::backupName(file, 2)), "b1");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
  EXPECT_FALSE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), file);
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Warning");
  EXPECT_EQ(prompter.asked[0].text,
            QString::fromStdString("Written to " + file +
                                   ", but its durability was not confirmed: the system could "
                                   "not sync the folder that holds it."));
}

// "Save stack as..." completes the name as the reader does, and replaces a
// file only after "OK".
TEST_F(StackIOTest, SaveAsCompletesTheNameAndAsksBeforeReplacing) {
  for (const auto& [typed, written] : {std::pair<std::string, std::string>{"a", "a.sdf"},
                                       {"a.SDF", "a.SDF.sdf"},
                                       {"a.sdf", "a.sdf"}}) {
    SCOPED_TRACE(typed);
    VDXStack& stack = newStack("s", true);
    prompter.dialogs.push_back(acceptFiles({dir / typed}));
    EXPECT_TRUE(io.saveStackAs(stack));
    EXPECT_EQ(stack.getFilename(), dir / written);
    EXPECT_TRUE(std::filesystem::exists(dir / written));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_EQ(VDXSettings::settings.getOutputDirectory().absolutePath().toStdString(), dir.path());

  VDXStack& other = newStack("other", true);
  const std::string kept = textOf(dir / "a.sdf");
  prompter.dialogs.push_back(acceptFiles({dir / "a"}));
  prompter.buttons.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(io.saveStackAs(other));
  EXPECT_EQ(prompter.asked.back().title, "Confirm overwrite");
  EXPECT_EQ(
      prompter.asked.back().text,
      QString::fromStdString(dir / "a.sdf" + "\n\n already exists. Do you wish to overwrite it? "));
  EXPECT_EQ(textOf(dir / "a.sdf"), kept);
  EXPECT_TRUE(other.isModified());

  prompter.dialogs.push_back(acceptFiles({dir / "a"}));
  prompter.buttons.push_back(QMessageBox::Ok);
  EXPECT_TRUE(io.saveStackAs(other));
  EXPECT_NE(textOf(dir / "a.sdf").find("\"other\""), std::string::npos);
  EXPECT_EQ(textOf(dir / "a.sdf~1"), kept);
}

// A section's image that lost its TIFF directory is named in the reader's
// log by its own path, with the library's reason; the stack is dropped.
TEST_F(StackIOTest, AnImageThatLostItsDirectoryIsNamedWithItsReason) {
  VDXStack& saved = savedStack(dir / "s.sdf", "trunc");
  stacks.server().removeStack(saved);
  // The directory comes after the pixels: the 8-byte TIFF header is left.
  std::filesystem::resize_file(dir / "trunc.tif", 8);
  QString log;
  prompter.dialogs.push_back([&](QDialog& d) {
    log = d.findChild<QTextEdit*>()->toPlainText();
    return static_cast<int>(QDialog::Accepted);
  });
  EXPECT_EQ(io.openStack(dir / "s.sdf"), nullptr);
  const QString named = QString::fromStdString("Error: " + dir / "trunc.tif" + ": ");
  EXPECT_TRUE(log.startsWith(named + "Cannot read TIFF file: ")) << log.toStdString();
  EXPECT_TRUE(log.endsWith(".")) << log.toStdString();
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
}

// Opened by a relative name without suffix, the stack is read from the
// completed file in the working directory, keeps that absolute name and
// saves to it.
TEST_F(StackIOTest, OpensByARelativeNameAndKeepsTheCompletedAbsoluteName) {
  VDXStack& original = savedStack(dir / "s.sdf", "s");
  stacks.server().removeStack(original);
  const WorkingDirectory working(dir.path());

  VDXStack* stack = io.openStack("s");
  ASSERT_NE(stack, nullptr);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(stack->getFilename(), dir / "s.sdf");
  EXPECT_EQ(stacks.server().find(*stack), 0);
  EXPECT_EQ(VDXSettings::getRecentFilesList(), QStringList{QString::fromStdString(dir / "s.sdf")});
  ASSERT_EQ(stack->getNumSlices(), 1);
  EXPECT_EQ(stack->getSlice(0)->getImageSource().getSize2(), 4);

  stack->setName("renamed");
  ASSERT_TRUE(io.saveStack(*stack));
  EXPECT_NE(textOf(dir / "s.sdf").find("\"renamed\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "s"));
}

// What cannot be read is named in the Error box; what the reader logged is
// shown, and a stack with fatal errors is dropped. Stacks read before stay.
TEST_F(StackIOTest, NamesWhatCannotBeOpenedAndDropsAStackWithFatalErrors) {
  std::filesystem::create_directory(dir / "x.sdf");
  for (const auto& [name, read] :
       {std::pair<std::string, std::string>{"x", "x.sdf\nNot a regular file."},
        {"missing.sdf", "missing.sdf\nNo such file."}}) {
    prompter.asked.clear();
    EXPECT_EQ(io.openStack(dir / name), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Error");
    EXPECT_EQ(prompter.asked[0].text, QString::fromStdString("Error: cannot read " + dir / read));
  }
  EXPECT_EQ(stacks.server().getNumStacks(), 0);

  savedStack(dir / "good.sdf", "good");
  stacks.server().removeStack(*stacks.server().getStack(0));
  putText(dir / "bad.sdf", "FileFormatVersion 1.03;\nSLICE \"a\" \"nowhere.tif\";\nFOO;\n");
  prompter.asked.clear();
  prompter.dialogs.push_back(acceptFiles({dir / "good.sdf", dir / "bad.sdf"}));
  prompter.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
  EXPECT_EQ(io.openStack(), nullptr);
  ASSERT_EQ(stacks.server().getNumStacks(), 1);
  EXPECT_EQ(stacks.server().getStack(0)->getName(), "good");
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[0].title, "Open stack");
  EXPECT_EQ(prompter.asked[1].title, "Stack error messages");
  EXPECT_EQ(VDXSettings::getRecentFilesList(),
            QStringList{QString::fromStdString(dir / "good.sdf")});
  EXPECT_EQ(VDXSettings::settings.getInputDirectory().absolutePath().toStdString(), dir.path());
}

// A long log shows its first 50 lines and says how many more there are;
// "Save log..." writes the whole log, as the reader logged it, to the file
// the user names, and names a file it cannot write in the Error box. A log
// that fits has no such line and no such button.
TEST_F(StackIOTest, ALongLogShowsItsStartAndSavesWhole) {
  std::string statements = "FileFormatVersion 1.03;\n";
  std::string log;
  for (int k = 0; k < 120; ++k) {
    statements += "K" + std::to_string(k) + ";\n";
    log += "Error on K" + std::to_string(k) + ": unknown keyword (ignored).\n";
  }
  putText(dir / "long.sdf", statements);
  QStringList lines;
  prompter.dialogs.push_back(takeShownLog(lines, [this](QDialog& dialog) {
    QPushButton* save = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == "Save log...") save = button;
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isHidden());
    prompter.files.push_back({QString::fromStdString(dir / "missing/long.log")});
    save->click();
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.askedOf("message")[0].text,
              QString::fromStdString("Cannot write the log: " + dir / "missing/long.log"));
    prompter.files.push_back({QString::fromStdString(dir / "long.log")});
    save->click();
  }));
  EXPECT_NE(io.openStack(dir / "long.sdf"), nullptr);
  ASSERT_EQ(lines.size(), 51);
  EXPECT_EQ(lines[0], "Error on K0: unknown keyword (ignored).");
  EXPECT_EQ(lines[49], "Error on K49: unknown keyword (ignored).");
  EXPECT_EQ(lines[50],
            "\u2026 and 70 more rejected statements (\"Save log...\" writes the whole log)");
  EXPECT_EQ(textOf(dir / "long.log"), log);

  putText(dir / "short.sdf", statements.substr(0, statements.find("K50;")));
  prompter.dialogs.push_back(takeShownLog(lines, [](QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      EXPECT_TRUE(button->text() != "Save log..." || button->isHidden());
  }));
  EXPECT_NE(io.openStack(dir / "short.sdf"), nullptr);
  ASSERT_EQ(lines.size(), 50);
  EXPECT_EQ(lines[49], "Error on K49: unknown keyword (ignored).");
}

TEST_F(StackIOTest, CancelKeepsAModifiedStackAndStopsClosingAll) {
  VDXStack& first = newStack("first", true);
  VDXStack& second = newStack("second", false);
  VDXStack& third = newStack("third", true);

  prompter.buttons.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(io.closeAllStacks());
  EXPECT_EQ(stacks.server().getNumStacks(), 3);
  EXPECT_TRUE(third.isModified());
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Closing stack...");
  EXPECT_EQ(prompter.asked[0].text, "Stack \"third\" has been modified.");

  prompter.buttons.push_back(QMessageBox::Ignore);
  prompter.buttons.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(io.closeAllStacks());
  ASSERT_EQ(stacks.server().getNumStacks(), 1);
  EXPECT_EQ(stacks.server().getStack(0), &first);
  EXPECT_EQ(prompter.asked.back().text, "Stack \"first\" has been modified.");
  static_cast<void>(second);

  prompter.buttons.push_back(QMessageBox::Ignore);
  EXPECT_TRUE(io.closeAllStacks());
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
  EXPECT_TRUE(io.closeAllStacks());
}

// Save in "Closing stack..." names a file for a stack never saved; a
// cancelled name cancels the close.
TEST_F(StackIOTest, SavingANeverSavedStackOnClosingAsksForAName) {
  VDXStack& stack = newStack("fresh", true);
  prompter.buttons.push_back(QMessageBox::Save);
  EXPECT_FALSE(io.closeStack(stack));
  EXPECT_EQ(stacks.server().getNumStacks(), 1);
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(prompter.asked.back().title, "Save stack as...");

  prompter.buttons.push_back(QMessageBox::Save);
  prompter.dialogs.push_back(acceptFiles({dir / "fresh"}));
  EXPECT_TRUE(io.closeStack(stack));
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
  EXPECT_NE(textOf(dir / "fresh.sdf").find("\"fresh\""), std::string::npos);
}

// A save on closing that fails offers Retry, Discard and Cancel.
TEST_F(StackIOTest, AFailedSaveOnClosingOffersRetryDiscardAndCancel) {
  VDXStack& stack = newStack("tab\there", true);
  stack.setFilename(dir / "t.sdf");
  prompter.buttons = {QMessageBox::Save, QMessageBox::Retry, QMessageBox::Cancel};
  EXPECT_FALSE(io.closeStack(stack));
  EXPECT_EQ(messageTitles(),
            (std::vector<QString>{"Closing stack...", "Write error", "Write error"}));
  EXPECT_TRUE(prompter.asked.back().text.startsWith(
      QString::fromStdString("Stack tab\there:\nCould not write file " + dir / "t.sdf" + "\n")));
  EXPECT_EQ(stacks.server().getNumStacks(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "t.sdf"));

  prompter.buttons = {QMessageBox::Save, QMessageBox::Discard};
  EXPECT_TRUE(io.closeStack(stack));
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
}

// Takes the memory while the front end says it is saving (as the root
// status bar hears it say so) and gives it back when it says it is done.
class HoardWhileSaving : public ProgressMonitor {
 public:
  void subjectStarted(const std::string&) override { hoard_.take(); }
  void subjectFinished(const std::string&) override { hoard_.release(); }

 private:
  MemoryHoard hoard_;
};

// A save that runs out of memory, from "Save stack" or Save in "Closing
// stack...", says so in its box and keeps the file, the backups and the
// stack (open, modified, with its file name) as they were, with nothing
// left beside them; with the memory back, the stack saves. ("Save stack
// as..." saves through the same writeStack as "Save stack"; its file
// dialog has a worker thread of its own, which a hoard would end.)
TEST_F(StackIOTest, ASaveThatRunsOutOfMemorySaysSoAndKeepsEverything) {
  if (!AddressSpaceLimit::failedAllocationsThrow())
    GTEST_SKIP() << "this build's allocator ends the process on a refused allocation";
  const std::string file = dir / "s.sdf";
  putText(file, "old");
  for (const int k : {1, 2, 3, 4, 5})
    putText(VDXStackBackups::backupName(file, k), "b" + std::to_string(k));
  VDXStack& stack = savedStack(dir / "first.sdf", "s");
  std::filesystem::remove(dir / "first.sdf");
  stack.setFilename(file);
  stack.setModified(true);
  const std::size_t entries =
      static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
  const QString memory = QString::fromStdString("Not enough memory to save " + file + ".");
  const QString errorBox = QString::fromStdString("Error: cannot write to " + file + "\n") + memory;
  HoardWhileSaving hoardWhileSaving;
  io.addMonitor(hoardWhileSaving);
  const struct {
    const char* command;
    std::function<bool()> save;
    std::vector<QString> titles;
    QString text;
  } cases[] = {
      {"Save stack", [&] { return io.saveStack(stack); }, {"Error"}, errorBox},
      {"Closing stack...",
       [&] {
         // The closing save says nothing of its progress: the memory goes
         // before the question.
         MemoryHoard hoard;
         hoard.take();
         prompter.buttons = {QMessageBox::Save, QMessageBox::Cancel};
         return io.closeStack(stack);
       },
       {"Closing stack...", "Write error"},
       QString::fromStdString("Stack s:\nCould not write file " + file + "\n") + memory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    prompter.asked.clear();
    bool saved = true;
    {
      const AddressSpaceLimit limit(std::uint64_t(64) << 20);
      saved = c.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(messageTitles(), c.titles);
    EXPECT_EQ(prompter.asked.back().text, c.text);
    EXPECT_EQ(textOf(file), "old");
    for (const int k : {1, 2, 3, 4, 5})
      EXPECT_EQ(textOf(VDXStackBackups::backupName(file, k)), "b" + std::to_string(k));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), entries);
    EXPECT_EQ(stacks.server().find(stack), 0);
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(stack.getFilename(), file);
  }
  io.removeMonitor(hoardWhileSaving);
  prompter.asked.clear();
  EXPECT_TRUE(io.saveStack(stack));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(textOf(file).rfind("FileFormatVersion", 0), 0u);
  EXPECT_EQ(textOf(VDXStackBackups::backupName(file, 1)), "old");
}

// Every header is read before the step opens: one unreadable file of three,
// or one whose name the stack file cannot keep, inserts nothing and leaves
// the history as it was.
TEST_F(StackIOTest, InsertingFilesOneOfWhichIsUnusableChangesNothing) {
  VDXStack& stack = newStack("s", false);
  const std::string a = image("a.tif");
  const std::string c = image("c.tif");
  putText(dir / "b.tif", "not an image");
  for (const auto& [bad, text] :
       {std::pair<std::string, std::string>{dir / "b.tif",
                                            "Unrecognized image file format: " + dir / "b.tif"},
        {image("two  blanks.tif"),
         "A stack file cannot hold this file name: " + dir / "two  blanks.tif"}}) {
    SCOPED_TRACE(bad);
    prompter.asked.clear();
    prompter.dialogs.push_back(acceptFiles({a, bad, c}));
    EXPECT_FALSE(io.insertSlice(stack, 0));
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.askedOf("message")[0].title, "Error");
    EXPECT_EQ(prompter.askedOf("message")[0].text, QString::fromStdString(text));
    EXPECT_EQ(stack.getNumSlices(), 0);
    EXPECT_FALSE(stack.history()->isUndoable());
    EXPECT_FALSE(stack.history()->isStepOpen());
    EXPECT_FALSE(stack.isModified());
  }

  prompter.dialogs.push_back(acceptFiles({a, c}));
  EXPECT_TRUE(io.insertSlice(stack, 0));
  EXPECT_EQ(sliceNames(stack), (std::vector<std::string>{"a", "c"}));
}

// Inserted at the current section's index, the files come before it in one
// step; names stay unique and each section takes the stack's calibration.
TEST_F(StackIOTest, InsertsFilesAsOneUndoStepBeforeTheGivenSection) {
  VDXStack& stack = newStack("s", false);
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(0.5f);
  calibration.setAspectRatio(2.0f);
  calibration.compute();
  stack.setDefaultPixelCalibration(calibration);
  for (const std::string name : {"p", "q", "r"}) {
    const ImageSourceFile source = imageSource(dir / (name + ".tif"), 4, 3);
    appendSlice(stack, &source).setName(name);
  }
  prompter.dialogs.push_back(acceptFiles({dir / "p.tif", image("x.tif"), image("y.tif")}));
  EXPECT_TRUE(io.insertSlice(stack, 2));
  EXPECT_EQ(sliceNames(stack), (std::vector<std::string>{"p", "q", "p-2", "x", "y", "r"}));
  EXPECT_TRUE(stack.isModified());
  for (const int i : {2, 3, 4}) {
    EXPECT_EQ(stack.getSlice(i)->getPixelCalibration(), calibration);
    EXPECT_EQ(stack.getSlice(i)->getStack(), &stack);
  }
  EXPECT_EQ(stack.history()->getUndoDescription(false), "Insert slice");
  stack.history()->undo();
  EXPECT_EQ(sliceNames(stack), (std::vector<std::string>{"p", "q", "r"}));
  EXPECT_FALSE(stack.history()->isUndoable());
}

// The dialog's list is sorted; the first section sits at 0 and the others
// at the spacing; unit and calibration reach the file.
TEST_F(StackIOTest, NewStackBuildsSectionsFromTheDialogsSortedList) {
  const QString b = QString::fromStdString(image("b.tif"));
  const QString a = QString::fromStdString(image("a.tif"));
  prompter.dialogs.push_back(fillNewStack(prompter, "  my   stack ", "2.5", -3, {b, a, a}));
  VDXStack* stack = io.newStack();
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->getName(), "my stack");
  EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "a-2", "b"}));
  EXPECT_EQ(stack->getSlice(0)->getRelativePosition(), 0.0f);
  EXPECT_EQ(stack->getSlice(1)->getRelativePosition(), 2.5f);
  EXPECT_EQ(stack->getDefaultRelativePosition(), 2.5f);
  EXPECT_EQ(stack->getImagesPath(), dir.path() + "/");
  EXPECT_EQ(stack->getLengthUnit().getScale(), -3);
  EXPECT_TRUE(stack->getAbsoluteImagesPathPolicy());
  EXPECT_EQ(stack->getSlice(2)->getPixelCalibration().getLengthUnit().getScale(), -3);
  EXPECT_TRUE(stack->isModified());
  EXPECT_EQ(stacks.server().find(*stack), 0);

  ASSERT_TRUE(io.writeStack(*stack, dir / "n.sdf"));
  EXPECT_NE(textOf(dir / "n.sdf").find("LengthUnitScale -3;"), std::string::npos);
}

// An image that cannot be read is named, and the dialog comes back with
// everything the user entered.
TEST_F(StackIOTest, NewStackWithAnUnreadableImageOpensTheDialogAgain) {
  putText(dir / "bad.tif", "not an image");
  prompter.dialogs.push_back(
      fillNewStack(prompter, "kept", "1", -6, {QString::fromStdString(dir / "bad.tif")}));
  QString nameSeenAgain;
  prompter.dialogs.push_back([&](QDialog& d) {
    nameSeenAgain = d.findChild<QLineEdit*>("name")->text();
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_EQ(io.newStack(), nullptr);
  EXPECT_EQ(nameSeenAgain, "kept");
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
  EXPECT_EQ(messageTitles(), std::vector<QString>{"Error"});
}

// A volume file's planes become sections 0000, 0001, ... with the voxel
// sizes as calibration and spacing; only its header is read.
TEST_F(StackIOTest, NewStackFromAVolumeFileHasOneSectionPerPlane) {
  VoxelMatrix<float> volume(3, 5, 12);
  VoxelCalibration voxels;
  LengthUnit millimetre;
  millimetre.setScale(-3);
  voxels.setLengthUnit(millimetre);
  voxels.setVoxelWidth(0.5f);
  voxels.setVoxelHeight(0.25f);
  voxels.setVoxelDepth(2.0f);
  volume.setVoxelCalibration(voxels);
  volume.save(dir / "v.vm", true);

  VDXStack* stack = io.newStackFromFile(dir / "v.vm");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->getName(), "v");
  ASSERT_EQ(stack->getNumSlices(), 12);
  EXPECT_EQ(stack->getSlice(0)->getName(), "0000");
  EXPECT_EQ(stack->getSlice(11)->getName(), "0011");
  EXPECT_EQ(stack->getDefaultRelativePosition(), 2.0f);
  const PixelCalibration& calibration = stack->getDefaultPixelCalibration();
  EXPECT_EQ(calibration.getLengthUnit().getScale(), -3);
  EXPECT_EQ(calibration.getPixelWidth(), 0.5f);
  EXPECT_EQ(calibration.getPixelHeight(), 0.25f);
  EXPECT_EQ(calibration.getAspectRatio(), 0.5f);
  for (int k = 0; k < 12; ++k) {
    const auto& source =
        dynamic_cast<const ImageSourceVoxelMatrixPlane&>(stack->getSlice(k)->getImageSource());
    EXPECT_EQ(source.getPlane(), k);
    EXPECT_EQ(stack->getSlice(k)->getPixelCalibration(), calibration);
    EXPECT_EQ(stack->getSlice(k)->getAbsolutePosition(), 2.0f * k);
  }
  EXPECT_TRUE(stack->isModified());
}

// A volume file of 112 bytes (the header and one 4 x 4 plane) that claims
// 2^31 - 1 planes is refused before any section is made: the user gets the
// Error box and no stack appears. Made one by one, the sections would fill
// the address space allowed here long before the last.
TEST_F(StackIOTest, NewStackFromAFileClaimingMorePlanesThanItHoldsChangesNothing) {
  VoxelMatrix<float>(4, 4, 1).save(dir / "claims.vm", true);
  ASSERT_EQ(std::filesystem::file_size(dir / "claims.vm"), 112u);
  {
    std::fstream file(dir / "claims.vm", std::ios::in | std::ios::out | std::ios::binary);
    const std::int32_t planes = 2147483647;
    file.seekp(28);  // the third size of the format-1 header
    file.write(reinterpret_cast<const char*>(&planes), sizeof planes);
  }
  const AddressSpaceLimit limit(std::uint64_t(256) << 20);
  expectFileError<FileFormatError>([&] { io.newStackFromFile(dir / "claims.vm"); }, "",
                                   "Truncated voxel-matrix file", dir / "claims.vm");
  prompter.dialogs.push_back(acceptFiles({dir / "claims.vm"}));
  EXPECT_EQ(io.newStackFromFile(), nullptr);
  EXPECT_EQ(messageTitles(), std::vector<QString>{"Error"});
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            QString::fromStdString("Truncated voxel-matrix file: " + dir / "claims.vm"));
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
}

TEST_F(StackIOTest, NewStackFromAFileRefusesOtherSuffixesAndVolumeTypes) {
  VoxelMatrix<double>(2, 2, 2).save(dir / "d.vm", true);
  putText(dir / "v.VM", "");
  expectErrors({
      {"suffix", [&] { io.newStackFromFile(dir / "v.VM"); }, typeid(FileFormatError), "",
       "File format error", dir / "v.VM"},
      {"type", [&] { io.newStackFromFile(dir / "d.vm"); }, typeid(TypeError), std::nullopt,
       "Type mismatch between template instantiation and file contents"},
      {"folder", [&] { io.newStackFromFile(dir.path() + "/"); }, typeid(FileFormatError), "",
       "File format error", dir.path() + "/"},
  });
  std::filesystem::create_directory(dir / "f.vm");
  expectFileError<FileReadError>([&] { io.newStackFromFile(dir / "f.vm"); }, "",
                                 "Cannot open file for reading", dir / "f.vm");
  EXPECT_EQ(stacks.server().getNumStacks(), 0);

  VoxelMatrix<float>(2, 2, 3).save(dir / "g.vm", true);
  prompter.dialogs.push_back(acceptFiles({dir / "d.vm", dir / "g.vm"}));
  VDXStack* last = io.newStackFromFile();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->getName(), "g");
  EXPECT_EQ(stacks.server().getNumStacks(), 1);
  EXPECT_EQ(messageTitles(), std::vector<QString>{"Error"});
}

}  // namespace
