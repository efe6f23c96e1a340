// The stack dialogs: the reader's log, annotations, the new-stack dialog
// with its image list, and the stack and section properties with their
// Apply and Reset rules, questions and bus events.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/shell/vdxnewstackdialog.h"
#include "app/shell/vdxslicepropertiesdialog.h"
#include "app/shell/vdxstackannotationdialog.h"
#include "app/shell/vdxstackerrordialog.h"
#include "app/shell/vdxstackimagelisteditor.h"
#include "app/shell/vdxstackpropertiesdialog.h"
#include "support/filedialoganswer.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

using Events = std::vector<std::string>;

// The property events as they arrive, each marked "(batch)" while a batch
// is open, and "end" when one closes.
class PropertyEventLog : public VDXEventClient {
 public:
  // Holds the events in arrival order. Tests clear it after building their stack, so only events
  // raised by the dialog under test are compared.
  Events events;

  void stackNameEvent(VDXStackNameEvent&) override { add("stack name"); }
  void stackModifyEvent(VDXStackModifyEvent&) override { add("stack modify"); }
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent&) override { add("stack spacing"); }
  void stackImageCalibrationEvent(VDXStackImageCalibrationEvent&) override {
    add("stack calibration");
  }
  // Each section event carries the section's name, so a test can tell which section was announced.
  // A rename is logged under the new name, as in "name c2".
  void sliceNameEvent(VDXSliceNameEvent& e) override { add("name " + e.getSlice().getName()); }
  void sliceSpacingEvent(VDXSliceSpacingEvent& e) override {
    add("spacing " + e.getSlice().getName());
  }
  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) override {
    add("calibration " + e.getSlice().getName());
  }
  void sliceAnnotationEvent(VDXSliceAnnotationEvent& e) override {
    add("annotation " + e.getSlice().getName());
  }
  // Pushed without the batch mark, so it shows where a batch closed. An Apply that renames the
  // stack logs "stack name (batch)", "stack modify (batch)", "end".
  void atEventBatchEnd() override { events.push_back("end"); }

 private:
  // Adds the mark only while eventBatchEnabled() is true. Inside an open batch "stack name"
  // becomes "stack name (batch)"; outside one it stays as it is.
  void add(const std::string& event) {
    events.push_back(event + (eventBatchEnabled() ? " (batch)" : ""));
  }
};

// A stack as "New stack" makes it: spacing 1, the first section at 0, the
// second at 1 explicitly, the third following the default.
std::unique_ptr<VDXStack> threeSectionStack() {
  auto stack = std::make_unique<VDXStack>();
  stack->setName("s");
  // The default relative position is the default spacing, 1. Only sections 0 and 1 get explicit
  // positions below, so the third keeps following the default. Section a at 0 therefore differs
  // from the default, while b at 1 equals it.
  stack->setDefaultRelativePosition(1.0f);
  const SizedImageSource source(4, 3);
  for (const std::string name : {"a", "b", "c"}) {
    StackSlice& slice = appendSlice(*stack, &source);
    slice.setName(name);
  }
  stack->getSlice(0)->setRelativePosition(0.0f);
  stack->getSlice(1)->setRelativePosition(1.0f);
  // Starts the tests from an unmodified stack, so any later isModified() comes from the dialog.
  stack->setModified(false);
  return stack;
}

// Selects all before typing, so the text replaces the field's contents and every key raises the
// field's edit signals as a user's typing would. The ASSERT only returns from this helper.
void typeInto(QDialog& dialog, const char* field, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Finds a push button by its visible text. A missing one records a non-fatal failure naming the
// text and yields nullptr.
QPushButton* button(const QWidget& parent, const QString& text) {
  for (QPushButton* b : parent.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

TEST(VDXStackErrorDialog, ShowsTheBannerAndOneParagraphPerLogLine) {
  VDXStackErrorDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Stack error messages");
  auto* view = dialog.findChild<QTextEdit*>();
  QLabel* banner = nullptr;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == "Errors/warnings") banner = label;
  ASSERT_NE(banner, nullptr);
  // An empty log leaves the view empty.
  dialog.setLog({});
  EXPECT_TRUE(view->toPlainText().isEmpty());
  dialog.setBanner("In /d/s.sdf:");
  // The "<b>model</b>" line later reads back as that literal text, so log lines are shown as plain
  // text and not taken as markup.
  dialog.setLog({"Error on FOO: unknown keyword (ignored).", "<b>model</b>", "third"});
  EXPECT_EQ(banner->text(), "In /d/s.sdf:");
  // One block per log line: three lines give three blocks.
  ASSERT_EQ(view->document()->blockCount(), 3);
  EXPECT_EQ(view->document()->findBlockByNumber(0).text(),
            "Error on FOO: unknown keyword (ignored).");
  EXPECT_EQ(view->document()->findBlockByNumber(1).text(), "<b>model</b>");
  EXPECT_EQ(view->document()->findBlockByNumber(2).text(), "third");
  EXPECT_TRUE(view->isReadOnly());
}

// One line past the 50 shown is counted in the singular; a new log
// replaces the old one whole, its summary and button included.
TEST(VDXStackErrorDialog, CountsTheLinesLeftOut) {
  VDXStackErrorDialog dialog(nullptr);
  auto* view = dialog.findChild<QTextEdit*>();
  QPushButton* save = button(dialog, "Save log...");
  ASSERT_NE(save, nullptr);
  // 51 lines: 50 are shown and the 51st block is the summary, counting one line in the singular.
  std::vector<std::string> lines(51, "line");
  dialog.setLog(lines);
  ASSERT_EQ(view->document()->blockCount(), 51);
  EXPECT_EQ(view->document()->lastBlock().text(),
            "\u2026 and 1 more rejected statement (\"Save log...\" writes the whole log)");
  EXPECT_FALSE(save->isHidden());
  // Two lines fit within the bound, so the summary goes and the Save button hides.
  lines.resize(2);
  dialog.setLog(lines);
  EXPECT_EQ(view->document()->blockCount(), 2);
  EXPECT_TRUE(save->isHidden());
}

// A reader's log: the lines of fatal errors are shown wherever they come,
// in bold, taking the places of the first other lines, and the last line
// counts every rejected statement not shown, with those the reader left
// out of its log (its own count line is not shown). When the stack was not
// opened a line above the log says so.
TEST(VDXStackErrorDialog, ShowsTheFatalLinesAndTheReadersCount) {
  // Builds n lines "r0", "r1", … so each place in the log is recognisable.
  const auto numbered = [](const char* text, int n) {
    std::vector<std::string> lines;
    for (int k = 0; k < n; ++k) lines.push_back(text + std::to_string(k));
    return lines;
  };
  // The plural summary text expected as the last block when lines are left out.
  const auto more = [](std::uint64_t n) {
    return "\u2026 and " + std::to_string(n) +
           " more rejected statements (\"Save log...\" writes the whole log)";
  };
  using Places = std::vector<std::size_t>;
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    Places fatal;
    std::uint64_t omitted;
    // The lines shown, by place in the log, then the count's line.
    Places shown;
    std::string count;
  };
  std::vector<Case> cases;
  {
    // 1,000 kept, a fatal line, the reader's count of 14,999,000.
    Case c{"a fatal line after the bound", numbered("r", 1000), {1000}, 14'999'000, {}, ""};
    c.lines.push_back("fatal");
    c.lines.push_back("\u2026 and 14999000 more rejected statements");
    for (std::size_t k = 0; k < 49; ++k) c.shown.push_back(k);
    c.shown.push_back(1000);
    c.count = more(14'999'000 + 951);
    cases.push_back(c);
  }
  {
    Case c{"fatal lines among the first", numbered("r", 60), {2, 55}, 0, {}, ""};
    for (std::size_t k = 0; k < 49; ++k) c.shown.push_back(k);
    c.shown.push_back(55);
    c.count = more(10);
    cases.push_back(c);
  }
  {
    // All 100 lines from 100 to 199 are fatal, so only the first 50 of them (100–149) are shown.
    // The count is 200 − 50 = 150, and no ordinary line is shown at all.
    Case c{"more fatal lines than are shown", numbered("r", 200), {}, 0, {}, ""};
    for (std::size_t k = 100; k < 200; ++k) c.fatal.push_back(k);
    for (std::size_t k = 100; k < 150; ++k) c.shown.push_back(k);
    c.count = more(150);
    cases.push_back(c);
  }
  cases.push_back({"a short log", numbered("r", 3), {1}, 0, {0, 1, 2}, ""});

  VDXStackErrorDialog dialog(nullptr);
  auto* view = dialog.findChild<QTextEdit*>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dialog.setLog(c.lines, c.fatal, c.omitted);
    std::vector<std::string> shown;
    std::vector<bool> bold;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
      shown.push_back(block.text().toStdString());
      // A block counts as bold by the weight of its first fragment.
      bold.push_back(block.begin().fragment().charFormat().fontWeight() == QFont::Bold);
    }
    std::vector<std::string> expected;
    std::vector<bool> expectedBold;
    // Builds the expected blocks from the places: each shown line is bold exactly when its place
    // is among the fatal ones, and the count line is never bold.
    for (const std::size_t at : c.shown) {
      expected.push_back(c.lines[at]);
      expectedBold.push_back(std::find(c.fatal.begin(), c.fatal.end(), at) != c.fatal.end());
    }
    if (!c.count.empty()) {
      expected.push_back(c.count);
      expectedBold.push_back(false);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(bold, expectedBold);
    // The Save button is hidden exactly when the case expects no count line.
    EXPECT_EQ(button(dialog, "Save log...")->isHidden(), c.count.empty());
  }

  // Until setStackOpened(false), no label starting "The stack" exists or carries that text.
  QLabel* refusal = nullptr;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text().startsWith("The stack")) refusal = label;
  EXPECT_EQ(refusal, nullptr);
  dialog.setStackOpened(false);
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text().startsWith("The stack")) refusal = label;
  ASSERT_NE(refusal, nullptr);
  EXPECT_FALSE(refusal->isHidden());
  // The last log set is the short one, with a single fatal line, hence "error" in the singular.
  EXPECT_EQ(refusal->text(), "The stack was not opened because of the error in bold.");
  // Setting a log with 100 fatal lines switches the note to the plural without another
  // setStackOpened call.
  dialog.setLog(cases[2].lines, cases[2].fatal, 0);
  EXPECT_EQ(refusal->text(), "The stack was not opened because of the errors in bold.");
  dialog.setStackOpened(true);
  // Marking the stack opened hides the note again.
  EXPECT_TRUE(refusal->isHidden());
}

// OK is the default button: Return closes the dialog, wherever the focus
// is, and never saves the log.
TEST(VDXStackErrorDialog, ReturnClosesTheDialog) {
  for (const char* focus : {"nothing", "log", "Save log..."}) {
    SCOPED_TRACE(focus);
    ScriptedPrompter prompter;
    VDXStackErrorDialog dialog(nullptr);
    // 100 lines make the Save button visible, so it can hold the focus and could take the Return.
    dialog.setLog(std::vector<std::string>(100, "line"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget* target = &dialog;
    if (std::string(focus) == "log") target = dialog.findChild<QTextEdit*>();
    if (std::string(focus) == "Save log...") target = button(dialog, "Save log...");
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    // No file question was asked, so Return did not trigger Save even when Save had the focus.
    EXPECT_TRUE(prompter.askedOf("file").empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
  }
}

// A line too long to lay out shows its first characters and the cut mark,
// cut between characters, whatever it holds (a word of tens of megabytes
// among them, which took Qt minutes and gigabytes to shape, or crashed
// it); "Save log..." then writes every line whole, as it was given.
TEST(VDXStackErrorDialog, CutsLinesTooLongToShowAndSavesThemWhole) {
  // "a" is one character short of the bound, so each case puts its interesting characters right at
  // the cut.
  constexpr qsizetype bound = VDXShownText::kLineLength;
  const QString mark = QChar(VDXShownText::kCutMark);
  const std::string a(bound - 1, 'a');
  struct Case {
    std::string line;
    QString shown;
  };
  // The first line is exactly the bound and shows whole. With one more character it is cut and
  // marked. A two-byte character still fits in the last place. A four-byte character is kept whole
  // rather than split, then cut after. An invalid byte shows as the escape text "\xff" before the
  // mark. The huge line keeps "Error on " (9 characters) plus bound − 9 letters.
  std::vector<Case> cases = {
      {a + "b", QString::fromStdString(a) + "b"},
      {a + "bc", QString::fromStdString(a) + "b" + mark},
      {a + "\xc3\xa9\xc3\xa9", QString::fromStdString(a) + QChar(0xE9) + mark},
      {a + "\xf0\x9f\x98\x80x",
       QString::fromStdString(a) + QString::fromUtf8("\xf0\x9f\x98\x80") + mark},
      {a + "\xff\xfe", QString::fromStdString(a) + "\\xff" + mark},
      {"Error on " + std::string(20'000'000, 'W') + ": unknown keyword (ignored).",
       "Error on " + QString(bound - 9, QLatin1Char('W')) + mark},
  };
  std::vector<std::string> lines;
  std::string whole;
  for (Case& c : cases) {
    // The expected file contents: every line whole, each ending in a newline. The line is appended
    // before it is moved into lines.
    whole.append(c.line).push_back('\n');
    lines.push_back(std::move(c.line));
  }

  TempDir dir;
  ScriptedPrompter prompter;
  VDXStackErrorDialog dialog(nullptr);
  auto* view = dialog.findChild<QTextEdit*>();
  dialog.setLog(lines);
  // Six lines under the 50 shown give six blocks, with no summary.
  ASSERT_EQ(view->document()->blockCount(), static_cast<int>(cases.size()));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const QString shown = view->document()->findBlockByNumber(static_cast<int>(k)).text();
    // Compared with == rather than EXPECT_EQ, so a failure prints only the size and the last four
    // characters instead of megabytes of text.
    EXPECT_TRUE(shown == cases[k].shown)
        << shown.size() << " characters shown, ending " << shown.right(4).toStdString();
  }
  // Laid out, as the dialog shows it.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // A positive height shows the document finished its layout with the cut lines.
  EXPECT_GT(view->document()->size().height(), 0);

  QPushButton* save = button(dialog, "Save log...");
  ASSERT_NE(save, nullptr);
  // Save is visible although no line was left out. The next setLog, where nothing is cut, hides it
  // again, so a cut line alone is enough to offer Save.
  EXPECT_FALSE(save->isHidden());
  // The answer to the file question Save will ask.
  prompter.files.push_back({QString::fromStdString(dir / "log.txt")});
  save->click();
  // Opened at the end, so tellg() gives the file size for reading back the whole file.
  std::ifstream saved(dir / "log.txt", std::ios::binary | std::ios::ate);
  std::string written(static_cast<std::size_t>(saved.tellg()), '\0');
  saved.seekg(0).read(written.data(), static_cast<std::streamsize>(written.size()));
  // The file holds every line whole, including the 20-million-letter one.
  EXPECT_TRUE(written == whole) << written.size() << " bytes written of " << whole.size();

  dialog.setLog({a + "b"});
  EXPECT_TRUE(save->isHidden());
}

// Annotations are stored as the file keeps them; OK marks the stack (or
// announces the section) even without a change, and refuses what the file
// cannot hold.
TEST(VDXStackAnnotationDialog, StoresTheTextAsTheFileKeepsIt) {
  PropertyEventLog log;
  VDXStack stack;
  const SizedImageSource source(4, 3);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName("a");
  VDXStackAnnotationDialog dialog(nullptr);
  auto* text = dialog.findChild<QPlainTextEdit*>();
  QPushButton* ok = button(dialog, "OK");

  dialog.setStack(stack);
  EXPECT_EQ(dialog.windowTitle(), "Stack annotation");
  // CRLF becomes LF. Leading and trailing blank space and blank lines go, the tab becomes a space,
  // and the run of two spaces shrinks to one. That gives "first line \n second".
  text->setPlainText("\r\n  first\tline  \r\n second  \n\n");
  ok->click();
  EXPECT_EQ(stack.getAnnotation(), "first line \n second");
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  stack.setModified(false);
  dialog.setStack(stack);
  // OK with the text unchanged still marks the stack modified.
  ok->click();
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(stack.getAnnotation(), "first line \n second");

  stack.setModified(false);
  log.events.clear();
  // The same dialog switches to the section: its title changes and OK now writes the section's
  // annotation.
  dialog.setSlice(slice);
  EXPECT_EQ(dialog.windowTitle(), "Slice annotation");
  // OK is disabled while the text holds "__NL__" and enabled again once it is gone. An empty
  // annotation is accepted.
  text->setPlainText("a__NL__b");
  EXPECT_FALSE(ok->isEnabled());
  text->setPlainText("");
  EXPECT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_EQ(slice.getAnnotation(), "");
  // A section annotation is announced, then the stack's modify, outside any batch: no mark and no
  // "end".
  EXPECT_EQ(log.events, (Events{"annotation a", "stack modify"}));
  EXPECT_TRUE(stack.isModified());

  // Cancel drops the typed text and leaves the section's annotation as it was.
  text->setPlainText("dropped");
  button(dialog, "Cancel")->click();
  EXPECT_EQ(slice.getAnnotation(), "");
}

// An annotation too long to show is shown cut, read-only, with a note; OK
// and Cancel then leave it whole as it is and announce nothing. One that
// fits is edited as ever, in the same dialog.
TEST(VDXStackAnnotationDialog, ShowsAnAnnotationTooLongToEditCutAndKeepsItWhole) {
  constexpr qsizetype bound = VDXShownText::kTextLength;
  PropertyEventLog log;
  VDXStack stack;
  const SizedImageSource source(4, 3);
  StackSlice& slice = appendSlice(stack, &source);
  slice.setName("a");
  VDXStackAnnotationDialog dialog(nullptr);
  auto* text = dialog.findChild<QPlainTextEdit*>();
  // The note, once the dialog has one to show.
  const auto note = [&dialog]() -> QLabel* {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text().contains("too long")) return label;
    return nullptr;
  };

  const std::string huge = "first line\n" + std::string(2'000'000, 'x');
  // One character over the bound, the smallest annotation that is cut; huge is far beyond it.
  const std::string longer = std::string(bound, 'y') + "z";
  for (const std::string* annotation : {&huge, &longer}) {
    SCOPED_TRACE(annotation->size());
    stack.setAnnotation(*annotation);
    stack.setModified(false);
    log.events.clear();
    dialog.setStack(stack);
    const QString shown = text->toPlainText();
    // Shown as exactly the bound's number of characters plus the mark.
    EXPECT_EQ(shown.size(), bound + 1);
    EXPECT_TRUE(shown.endsWith(QChar(VDXShownText::kCutMark)));
    EXPECT_TRUE(shown.chopped(1).toStdString() == annotation->substr(0, bound));
    // Laid out, as the dialog shows it.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GT(text->document()->size().height(), 0);
    EXPECT_TRUE(text->isReadOnly());
    ASSERT_NE(note(), nullptr);
    EXPECT_FALSE(note()->isHidden());
    button(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(stack.getAnnotation() == *annotation);
    // Unlike an editable annotation, OK here neither marks the stack nor raises an event, and the
    // stored text keeps its full length.
    EXPECT_FALSE(stack.isModified());
    EXPECT_TRUE(log.events.empty());
  }

  slice.setAnnotation(huge);
  dialog.setSlice(slice);
  EXPECT_TRUE(text->isReadOnly());
  button(dialog, "OK")->click();
  EXPECT_TRUE(slice.getAnnotation() == huge);
  EXPECT_TRUE(log.events.empty());

  // Exactly the bound fits: editable, the note hidden, and the text shown whole with no mark.
  const std::string fits(bound, 'f');
  slice.setAnnotation(fits);
  dialog.setSlice(slice);
  EXPECT_FALSE(text->isReadOnly());
  EXPECT_TRUE(note()->isHidden());
  EXPECT_TRUE(text->toPlainText().toStdString() == fits);
  text->setPlainText("edited");
  button(dialog, "OK")->click();
  EXPECT_EQ(slice.getAnnotation(), "edited");
  // Editing after a cut annotation behaves as ever, with the usual two events.
  EXPECT_EQ(log.events, (Events{"annotation a", "stack modify"}));
}

TEST(VDXNewStackDialog, ProposesANameAfterTheStacksOfTheSession) {
  VDXNewStackDialog dialog;
  // The session's stack count plus one. The proposal is selected, so typing replaces it.
  const std::string proposed =
      "stack" + std::to_string(VDXStackServer::getSessionNumStacks() + 1);
  EXPECT_EQ(dialog.getName(), proposed);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->selectedText().toStdString(), proposed);
  EXPECT_EQ(dialog.windowTitle(), "New stack");
}

// "Done" needs a valid name, spacing and calibration and one image at
// least; otherwise the Error box, and the dialog stays as it was.
TEST(VDXNewStackDialog, DoneNeedsValidFieldsAndAnImage) {
  TempDir dir;
  // A 4 × 3 image the cases can add.
  imageSource(dir / "a.tif", 4, 3);
  ScriptedPrompter prompter;
  struct Case {
    QString name;
    QString spacing;
    bool withImage;
    bool accepted;
  };
  // An image is required and the name must not be blank. Spacing must be numeric, but 0 and −1 are
  // both accepted.
  for (const Case& c : {Case{"s", "1", false, false}, Case{"   ", "1", true, false},
                        Case{"s", "abc", true, false}, Case{"s", "0", true, true},
                        Case{"s", "-1", true, true}}) {
    SCOPED_TRACE(c.name.toStdString() + "/" + c.spacing.toStdString());
    // Cleared per case, so each count below covers only that case's questions.
    prompter.asked.clear();
    VDXNewStackDialog dialog;
    typeInto(dialog, "name", c.name);
    typeInto(dialog, "sliceSpacing", c.spacing);
    if (c.withImage) {
      prompter.dialogs.push_back(acceptFiles({dir / "a.tif"}));
      dialog.findChild<VDXStackImageListEditor*>()->addImages();
    }
    button(dialog, "Done")->click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (!c.accepted) {
      // When an image was added its file question came first, so the error box is the last and the
      // count is one more.
      ASSERT_EQ(prompter.askedOf("dialog").size(), static_cast<std::size_t>(c.withImage) + 1);
      const ScriptedPrompter::Question box = prompter.askedOf("dialog").back();
      EXPECT_EQ(box.title, "Error");
      EXPECT_EQ(box.text, "The stack cannot be created because\nthere are undefined or invalid fields");
      // After a refusal the spacing field keeps the text typed.
      EXPECT_EQ(dialog.findChild<QLineEdit*>("sliceSpacing")->text(), c.spacing);
    }
  }
}

TEST(VDXStackImageListEditor, KeepsTheListSortedAndRemovesTheSelection) {
  TempDir dir;
  for (const std::string name : {"a.tif", "b.tif", "c.tif"}) imageSource(dir / name, 2, 2);
  ScriptedPrompter prompter;
  VDXStackImageListEditor editor(nullptr);
  // c and a are added out of order, then b, then a second a.
  prompter.dialogs.push_back(acceptFiles({dir / "c.tif", dir / "a.tif"}));
  editor.addImages();
  prompter.dialogs.push_back(acceptFiles({dir / "b.tif"}));
  editor.addImages();
  prompter.dialogs.push_back(acceptFiles({dir / "a.tif"}));
  editor.addImages();
  // No answer queued, so the file question is cancelled and the list stays unchanged.
  editor.addImages();  // cancelled
  EXPECT_EQ(prompter.askedOf("dialog").back().title, "Select image files");
  const auto names = [&](std::initializer_list<const char*> files) {
    QStringList list;
    for (const char* file : files) list.append(QString::fromStdString(dir / file));
    return list;
  };
  // Kept sorted, with the duplicate a kept.
  EXPECT_EQ(editor.getImageList(), names({"a.tif", "a.tif", "b.tif", "c.tif"}));

  auto* list = editor.findChild<QListWidget*>();
  QPushButton* remove = button(editor, "Remove");
  EXPECT_FALSE(remove->isEnabled());
  list->item(0)->setSelected(true);
  // Selecting rows 0 and 3 enables Remove; removing them leaves a and b, and Remove is disabled
  // again with nothing selected.
  list->item(3)->setSelected(true);
  EXPECT_TRUE(remove->isEnabled());
  remove->click();
  EXPECT_EQ(editor.getImageList(), names({"a.tif", "b.tif"}));
  EXPECT_FALSE(remove->isEnabled());
}

// Apply and Reset follow the validity of the fields; Apply writes only
// what was edited, one event per change inside one batch.
TEST(VDXStackPropertiesDialog, AppliesOnlyWhatWasEditedInOneBatch) {
  ScriptedPrompter prompter;
  PropertyEventLog log;
  std::unique_ptr<VDXStack> stack = threeSectionStack();
  // 0.1234567 shows as "0.123457", six significant digits. Applying only the name must leave the
  // stored float unrounded, as checked below.
  stack->setDefaultRelativePosition(0.1234567f);
  PixelCalibration calibration = stack->getDefaultPixelCalibration();
  calibration.setPixelWidth(0.1234567f);
  calibration.setAspectRatio(1.0f);
  calibration.compute();
  stack->setDefaultPixelCalibration(calibration);
  // Drops the events of the setup above.
  log.events.clear();
  VDXStackPropertiesDialog dialog(nullptr);
  dialog.setStack(*stack);
  EXPECT_EQ(dialog.windowTitle(), "Stack properties");
  QPushButton* apply = button(dialog, "Apply");
  QPushButton* reset = button(dialog, "Reset");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(reset->isEnabled());

  typeInto(dialog, "name", "renamed");
  EXPECT_TRUE(apply->isEnabled());
  // An invalid spacing disables Reset as well as Apply.
  typeInto(dialog, "sliceSpacing", "x");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(reset->isEnabled());
  typeInto(dialog, "sliceSpacing", "2");
  EXPECT_TRUE(reset->isEnabled());
  // Reset reloads the fields from the stack, leaves the stack untouched and raises no event.
  reset->click();
  EXPECT_EQ(stack->getName(), "s");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "s");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("sliceSpacing")->text(), "0.123457");
  EXPECT_FALSE(reset->isEnabled());
  EXPECT_TRUE(log.events.empty());

  typeInto(dialog, "name", "renamed");
  apply->click();
  EXPECT_EQ(stack->getName(), "renamed");
  EXPECT_EQ(stack->getDefaultRelativePosition(), 0.1234567f);
  EXPECT_EQ(stack->getDefaultPixelCalibration(), calibration);
  // Only the edited name is written: its event and the stack's modify, in one batch.
  EXPECT_EQ(log.events, (Events{"stack name (batch)", "stack modify (batch)", "end"}));
  EXPECT_TRUE(stack->isModified());
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_TRUE(prompter.asked.empty());
}

// Raising the spacing asks about each section that does not follow the
// old default, until Yes to All; No keeps a section's position.
TEST(VDXStackPropertiesDialog, AsksAboutSectionsOffTheDefaultSpacing) {
  // Raising the default from 1 to 2 asks about section a only, since a sits explicitly at 0.
  // Section b's explicit 1 equals the old default, and c follows it, so both move to 2 without a
  // question. Yes to All moves a to 2 as well; No keeps it at 0.
  for (const auto& [answers, positions, questions] :
       {std::tuple<std::vector<QMessageBox::StandardButton>, std::vector<float>, std::size_t>{
            {QMessageBox::YesToAll}, {2.0f, 2.0f, 2.0f}, 1},
        {{QMessageBox::No}, {0.0f, 2.0f, 2.0f}, 1}}) {
    ScriptedPrompter prompter;
    prompter.buttons.assign(answers.begin(), answers.end());
    PropertyEventLog log;
    std::unique_ptr<VDXStack> stack = threeSectionStack();
    log.events.clear();
    VDXStackPropertiesDialog dialog(nullptr);
    dialog.setStack(*stack);
    typeInto(dialog, "sliceSpacing", "2");
    button(dialog, "Apply")->click();
    ASSERT_EQ(prompter.asked.size(), questions);
    EXPECT_EQ(prompter.asked[0].title, "Changing slice spacing");
    EXPECT_EQ(prompter.asked[0].text,
              "Slice a: spacing differs from default stack spacing.\nSet spacing to new value?");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(stack->getSlice(i)->getRelativePosition(), positions[static_cast<std::size_t>(i)])
          << i;
    EXPECT_EQ(stack->getDefaultRelativePosition(), 2.0f);
    // Only stack-level events appear, in one batch, in both cases.
    EXPECT_EQ(log.events,
              (Events{"stack spacing (batch)", "stack modify (batch)", "end"}));
  }
}

// A section whose calibration is kept gets no event; the stack gets one.
TEST(VDXStackPropertiesDialog, ChangesTheCalibrationOfTheSectionsTheUserAccepts) {
  ScriptedPrompter prompter;
  // No answers the one question, about b's own width of 3, so b keeps it.
  prompter.buttons = {QMessageBox::No};
  PropertyEventLog log;
  std::unique_ptr<VDXStack> stack = threeSectionStack();
  PixelCalibration own = stack->getSlice(1)->getPixelCalibration();
  own.setPixelWidth(3.0f);
  stack->getSlice(1)->setPixelCalibration(own);
  log.events.clear();
  VDXStackPropertiesDialog dialog(nullptr);
  dialog.setStack(*stack);
  typeInto(dialog, "pixelWidth", "0.5");
  button(dialog, "Apply")->click();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Changing image calibration");
  EXPECT_EQ(prompter.asked[0].text,
            "Slice b: calibration differed from default stack image calibration.\n"
            "Set calibration to new value?");
  EXPECT_EQ(stack->getSlice(0)->getPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(stack->getSlice(1)->getPixelCalibration().getPixelWidth(), 3.0f);
  EXPECT_EQ(stack->getSlice(2)->getPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(stack->getDefaultPixelCalibration().getPixelWidth(), 0.5f);
  // Sections a and c each raise their own event followed by the stack's calibration and modify.
  // The default then adds one more pair, all in one batch closed by one "end".
  EXPECT_EQ(log.events, (Events{"calibration a (batch)", "stack calibration (batch)",
                                "stack modify (batch)", "calibration c (batch)",
                                "stack calibration (batch)", "stack modify (batch)",
                                "stack calibration (batch)", "stack modify (batch)", "end"}));
}

// A stack or section name too long to lay out shows cut, with the cut mark,
// in a name field that cannot be edited; Apply of the other fields keeps
// the name whole.
TEST(VDXStackPropertiesDialog, ShowsANameTooLongToEditCutAndKeepsItWhole) {
  ScriptedPrompter prompter;
  std::unique_ptr<VDXStack> stack = threeSectionStack();
  const std::string longName = "L" + std::string(100'000, 'l');
  // The first kNameLength characters of the 100,001-character name, then the mark.
  const QString shown = "L" + QString(VDXShownText::kNameLength - 1, QLatin1Char('l')) +
                        QChar(VDXShownText::kCutMark);
  stack->setName(longName);
  stack->getSlice(0)->setName(longName);
  VDXStackPropertiesDialog stackDialog(nullptr);
  stackDialog.setStack(*stack);
  VDXSlicePropertiesDialog sliceDialog(nullptr);
  sliceDialog.setSlice(*stack->getSlice(0));
  for (QDialog* const dialog : std::initializer_list<QDialog*>{&stackDialog, &sliceDialog}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    const QLineEdit& name = *dialog->findChild<QLineEdit*>("name");
    EXPECT_TRUE(name.text() == shown) << name.text().size() << " characters";
    EXPECT_TRUE(name.isReadOnly());
    typeInto(*dialog, "sliceSpacing", "3");
    // The stack dialog moves the default to 3 and asks about section 0, which sits explicitly at
    // 0. The section dialog then sets section 0 to 3 itself, so the checks below hold whatever the
    // question's answer.
    button(*dialog, "Apply")->click();
  }
  EXPECT_EQ(stack->getDefaultRelativePosition(), 3.0f);
  EXPECT_EQ(stack->getSlice(0)->getRelativePosition(), 3.0f);
  EXPECT_TRUE(stack->getName() == longName);
  EXPECT_TRUE(stack->getSlice(0)->getName() == longName);
  // The question about the section off the new default spacing names it
  // cut too.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_TRUE(prompter.asked[0].text.startsWith("Slice " + shown + ":"))
      << prompter.asked[0].text.size() << " characters";
}

// A section's name must stay its own; its spacing and calibration are
// its own once applied, in the stack's unit.
TEST(VDXSlicePropertiesDialog, KeepsSectionNamesApartAndAppliesItsOwnValues) {
  PropertyEventLog log;
  std::unique_ptr<VDXStack> stack = threeSectionStack();
  LengthUnit millimetre;
  millimetre.setScale(-3);
  stack->setLengthUnit(millimetre);
  StackSlice& slice = *stack->getSlice(2);
  log.events.clear();
  VDXSlicePropertiesDialog dialog(nullptr);
  dialog.setSlice(slice);
  EXPECT_EQ(dialog.windowTitle(), "Slice properties");
  QPushButton* apply = button(dialog, "Apply");
  // Section c follows the default spacing, so its field shows the stack's 1.
  EXPECT_EQ(dialog.findChild<QLineEdit*>("sliceSpacing")->text(), "1");

  // "a" is taken by another section, so Apply is disabled; "c2" is free and enables it.
  typeInto(dialog, "name", "a");
  EXPECT_FALSE(apply->isEnabled());
  typeInto(dialog, "name", "c2");
  EXPECT_TRUE(apply->isEnabled());
  typeInto(dialog, "sliceSpacing", "3");
  typeInto(dialog, "pixelWidth", "0.25");
  apply->click();
  EXPECT_EQ(slice.getName(), "c2");
  EXPECT_EQ(slice.getRelativePosition(), 3.0f);
  // The 3 belongs to the section: it is not left following a default that happens to be 3.
  EXPECT_FALSE(slice.useRelativePosition() && stack->getDefaultRelativePosition() == 3.0f);
  EXPECT_EQ(slice.getPixelCalibration().getPixelWidth(), 0.25f);
  // The section's calibration takes the stack's unit, millimetres (scale −3).
  EXPECT_EQ(slice.getPixelCalibration().getLengthUnit(), millimetre);
  EXPECT_TRUE(stack->isModified());
  // Name, spacing and calibration are written in that order. Each section event is followed by its
  // stack-level events, and all of them fall in one batch.
  EXPECT_EQ(log.events, (Events{"name c2 (batch)", "stack modify (batch)", "spacing c2 (batch)",
                                "stack spacing (batch)", "stack modify (batch)",
                                "calibration c2 (batch)", "stack calibration (batch)",
                                "stack modify (batch)", "end"}));
}

}  // namespace
