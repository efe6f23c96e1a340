// The table widget: its text form, saving (atomic, with the "Write error"
// box for any failure), copying the first selected range, the shaded rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxtablewidget.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompter.h"
#include "support/stackfile.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace {

// A shown table with the titles and rows of cell texts.
class FilledTable : public VDXTableWidget {
 public:
  // Rows shorter than the titles leave their remaining cells without items. The table is shown so
  // that visualItemRect gives real positions for clicks.
  FilledTable(const QStringList& titles, const std::vector<QStringList>& rows)
      : VDXTableWidget(nullptr) {
    setTitles(titles);
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row)
      for (int column = 0; column < rows[row].size(); ++column)
        setText(row, column, rows[row][column]);
    show();
  }

  // Clicks the centre of the cell's visible rectangle. With Shift it extends the selection into a
  // range, and with Control it starts another range.
  void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(viewport(), Qt::LeftButton, modifiers,
                      visualItemRect(item(row, column)).center());
  }
};

// Saves the table to `path` through the prompter.
void saveTo(const VDXTableWidget& table, ScriptedPrompter& prompter, const std::string& path) {
  // Queues the path as the answer to the next file question, which save() asks.
  prompter.files.push_back({QString::fromStdString(path)});
  table.save();
}

TEST(VDXTableWidget, SavesTitlesQuotedOnOneLineAndRowsTabSeparated) {
  const TempDir dir;
  ScriptedPrompter prompter;
  const std::string path = dir / "table.txt";
  FilledTable table({"Area", "Mean\nvalue"}, {{"3", "4"}});
  saveTo(table, prompter, path);
  // Titles are quoted and their line breaks become blanks. Cells are tab-separated, and no line
  // break follows the last row.
  EXPECT_EQ(fileText(path), "\"Area\"\t\"Mean value\"\n3\t4");
  ASSERT_EQ(prompter.askedOf("file").size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Save table");
  EXPECT_TRUE(prompter.askedOf("message").empty());

  // Only titles without rows; the unit's micro sign kept as UTF-8.
  FilledTable empty({"Slice", "Z\n[\u00b5m]"}, {});
  // The same prompter and path are reused; the second save replaces the first file.
  saveTo(empty, prompter, path);
  EXPECT_EQ(fileText(path), "\"Slice\"\t\"Z [\xc2\xb5m]\"");
}

TEST(VDXTableWidget, TabsAndLineBreaksInCellsBecomeBlanksAndMissingCellsAreEmpty) {
  const TempDir dir;
  ScriptedPrompter prompter;
  // A tab becomes one blank and "\r\n" two. Row "c" has no cells in the last two columns, so it
  // ends in two empty fields. The header item removed at the next line saves as a quoted empty
  // title.
  FilledTable table({"Model", "Note", "Count"}, {{"a\tb", "two\r\nlines", "1"}, {"c"}});
  table.setHorizontalHeaderItem(2, nullptr);
  saveTo(table, prompter, dir / "table.txt");
  EXPECT_EQ(fileText(dir / "table.txt"), "\"Model\"\t\"Note\"\t\"\"\na b\ttwo  lines\t1\nc\t\t");
}

// A name too long to lay out (stack files may hold one) shows cut, with the
// cut mark, in a cell or a title; saving and copying take it whole.
TEST(VDXTableWidget, ShowsLongTextsCutAndSavesAndCopiesThemWhole) {
  const TempDir dir;
  ScriptedPrompter prompter;
  const QString name = "N" + QString(100'000, QLatin1Char('n'));
  // The expected shown text is the first kNameLength characters followed by the cut mark.
  const QString shown = name.left(VDXShownText::kNameLength) + QChar(VDXShownText::kCutMark);
  FilledTable table({name, "Count"}, {{name, "1"}});
  EXPECT_TRUE(table.horizontalHeaderItem(0)->text() == shown);
  EXPECT_TRUE(table.item(0, 0)->text() == shown);
  saveTo(table, prompter, dir / "table.txt");
  const std::string whole = name.toStdString();
  EXPECT_TRUE(fileText(dir / "table.txt") == "\"" + whole + "\"\t\"Count\"\n" + whole + "\t1");
  // Selects only cell (0, 0). The copy holds that column's quoted title, a line break, and then
  // the cell, both whole.
  table.click(0, 0);
  table.copySelection();
  EXPECT_TRUE(QApplication::clipboard()->text() == "\"" + name + "\"\n" + name);
}

TEST(VDXTableWidget, CancellingTheQuestionWritesNothing) {
  const TempDir dir;
  ScriptedPrompter prompter;
  FilledTable table({"A"}, {{"1"}});
  // No path is queued, so the file question gets no answer and save() must write nothing.
  table.save();
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(VDXTableWidget, AFailedWriteShowsTheBoxAndLeavesTheOldFileWhole) {
  const TempDir dir;
  ScriptedPrompter prompter;
  FilledTable table({"Model", "Vertices"}, {{"a rather long model name", "123456"}});
  const std::string old = dir / "old.txt";
  std::ofstream(old) << "old contents";

  const std::string missingFolder = dir / "missing/table.txt";
  // The folder does not exist, so opening fails and the first box is shown.
  saveTo(table, prompter, missingFolder);
  {
    // The disk fills up after the file was opened.
    const FileSizeLimit limit(8);
    // Opening succeeds, but writing past 8 bytes fails. Because the old file still holds "old
    // contents" afterwards, the write cannot have replaced it in place.
    saveTo(table, prompter, old);
  }
  const auto boxes = prompter.askedOf("message");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Write error");
  EXPECT_EQ(boxes[0].text, "Cannot write " + QString::fromStdString(missingFolder));
  // The box text is plain, so a path is never read as markup.
  EXPECT_EQ(boxes[0].format, Qt::PlainText);
  EXPECT_EQ(boxes[1].text, "Cannot write " + QString::fromStdString(old));
  EXPECT_EQ(fileText(old), "old contents");
  // Exactly one entry remains: no leftover partial file, and the missing folder was not created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(VDXTableWidget, AFolderThatCannotBeWrittenShowsTheBox) {
  FilledTable table({"A"}, {{"1"}});
  // A privileged process could still write into a folder left with only owner read and execute
  // permissions, so the save runs unprivileged.
  runUnprivileged([&] {
    const TempDir dir;
    ScriptedPrompter prompter;
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    saveTo(table, prompter, dir / "table.txt");
    const auto boxes = prompter.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Write error");
    EXPECT_EQ(boxes[0].text, "Cannot write " + QString::fromStdString(dir / "table.txt"));
  });
}

TEST(VDXTableWidget, CopiesTheFirstSelectedRangeOnly) {
  FilledTable table({"A", "B", "C"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
  QClipboard& clipboard = *QApplication::clipboard();
  clipboard.setText("stale");
  // With nothing selected, copying replaces "stale" with an empty text.
  table.copySelection();
  EXPECT_EQ(clipboard.text(), "");

  // The click and Shift-click select rows 0 to 1 in columns B and C; the Control-click adds a
  // second range. Only the first range is copied, headed by its own columns' titles.
  table.click(0, 1);
  table.click(1, 2, Qt::ShiftModifier);
  table.click(2, 0, Qt::ControlModifier);
  ASSERT_EQ(table.selectedRanges().size(), 2);
  table.copySelection();
  EXPECT_EQ(clipboard.text(), "\"B\"\t\"C\"\n2\t3\n5\t6");
}

TEST(VDXTableWidget, ShadesEvenRowsAndCannotBeEdited) {
  FilledTable table({"A", "B"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
  table.setAlternateBackgroundColor();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column) {
      const QBrush background = table.item(row, column)->background();
      // Rows 0 and 2 get the (245, 245, 245) background; row 1 keeps no brush.
      if (row % 2 == 0)
        EXPECT_EQ(background.color(), QColor(245, 245, 245));
      else
        EXPECT_EQ(background.style(), Qt::NoBrush);
    }
  EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
  // A double-click opens no line editor and leaves the text unchanged.
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier,
                     table.visualItemRect(table.item(1, 1)).center());
  EXPECT_EQ(table.item(1, 1)->text(), "4");
  EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);
}

}  // namespace
