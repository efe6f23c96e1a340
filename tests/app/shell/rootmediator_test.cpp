// The root mediator: which commands are enabled in each state of the
// window (the section lock included), the current section as sections are
// deleted and brought back, the registration, filter, transfer, analysis,
// rendering and normalisation windows, commands that find nothing to act
// on, the slots reached by name, and the distance listing of "Quenta
// action1".
#include "app/shell/vdxrootmediator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstepguard.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/models/vdxanalysiswindow.h"
#include "app/registration/vdxregistrationwindow.h"
#include "app/render/vdxrenderingwindow.h"
#include "app/shell/vdxrootbrowser.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/vdxmenu.h"
#include "foundation/typeerror.h"
#include "geometry/curvestack.h"
#include "geometry/vertices.h"
#include "stack/model.h"
#include "support/expecterror.h"
#include "support/filedialoganswer.h"
#include "support/rootwindows.h"
#include "support/showntooltip.h"
#include "support/stackloganswer.h"

namespace {

using RootCommands = RootWindowTest;

// The commands every state enables: those that need nothing.
const QStringList alwaysEnabled = {"New window",     "Close window",           "Quit",
                                   "New stack",      "New stack from file",    "Open stack",
                                   "Display stack panorama", "Display single slice",
                                   "Preferences...", "Quenta action1"};

// The commands given, sorted, to compare with the enabled ones whatever
// their order in the table.
QStringList plus(QStringList list, const QStringList& more) {
  list.append(more);
  list.sort();
  return list;
}

QStringList enabledSorted(const VDXRootWindow& w) {
  QStringList enabled = RootWindowTest::enabledCommands(w);
  enabled.sort();
  return enabled;
}

// Records one more step on the stack's history: a section appended and
// taken back out, so the stack's sections stay as they were.
void recordStep(VDXStack& stack) {
  VDXStepGuard step(*stack.history());
  auto extra = std::make_unique<StackSlice>();
  extra->setName("extra");
  extra->setImageSource(stack.getSlice(0)->getImageSource());
  extra->setStack(stack);
  auto insertion = std::make_unique<VDXSliceInsertionDeletionAction>(std::move(extra));
  insertion->setSlicePosition(stack.getNumSlices());
  stack.history()->push(std::move(insertion), true);
  auto deletion = std::make_unique<VDXSliceInsertionDeletionAction>(
      *stack.getSlice(stack.getNumSlices() - 1));
  deletion->setDeletionMode();
  deletion->setSlicePosition(stack.getNumSlices() - 1);
  stack.history()->push(std::move(deletion), true);
  step.close();
}

// The command of the window not wired yet (fusion) stays disabled in every
// state, whatever its rule.
TEST_F(RootCommands, EnablingFollowsTheStatesOfTheWindow) {
  VDXRootMediator& mediator = window.getMediator();
  EXPECT_EQ(enabledSorted(window), plus(alwaysEnabled, {})) << "no stack";
  EXPECT_TRUE(mediator.getRecentStacksMenu().isEnabled());

  VDXStack& one = openStack("one", 1);
  mediator.setStack(one);
  EXPECT_EQ(enabledSorted(window),
            plus(alwaysEnabled, {"Save stack as...", "Close stack", "Close all", "Display overview",
                                 "Insert slice...", "Delete slice", "Stack properties...",
                                 "Slice properties...", "Annotate stack...", "Annotate slice...",
                                 "Edit models...", "Reconstruct", "Find spots",
                                 "Filter models...", "Run"}))
      << "one section, not modified";

  VDXStack& empty = openStack("empty", 0);
  mediator.setStack(empty);
  EXPECT_EQ(enabledSorted(window),
            plus(alwaysEnabled, {"Save stack as...", "Close stack", "Close all",
                                 "Select first slice", "Select last slice", "Insert slice...",
                                 "Stack properties...", "Annotate stack...", "Edit models...",
                                 "Reconstruct", "Find spots", "Normalize", "Transfer models...",
                                 "Filter models...", "Run"}))
      << "empty stack, a second one open";

  // A second window sees both stacks open and has none current.
  VDXRootWindow& second = program().openWindow({});
  EXPECT_EQ(enabledSorted(second),
            plus(alwaysEnabled, {"Close all", "Normalize", "Transfer models..."}))
      << "two stacks";

  VDXStack& three = openStack("three", 3);
  mediator.setStack(three, three.getSlice(1));
  recordStep(three);
  three.setModified(true);
  const QStringList unlocked = plus(
      alwaysEnabled, {"Save stack", "Save stack as...", "Close stack", "Close all",
                      "Display overview", "Select first slice", "Select last slice",
                      "Select next slice", "Select previous slice", "Undo", "Insert slice...",
                      "Delete slice", "Stack properties...", "Slice properties...",
                      "Annotate stack...", "Annotate slice...", "Edit models...", "Register",
                      "Reconstruct", "Find spots", "Normalize", "Transfer models...",
                      "Filter models...", "Run"});
  EXPECT_EQ(enabledSorted(window), unlocked) << "middle of three, modified, undoable";

  // An editing tool of this window holds the section: this window keeps
  // only "Quenta action1", the other one is off as a whole, and a step
  // recorded meanwhile does not open Undo or Redo.
  window.getRootWidget().getMediator().requestLock(true);
  EXPECT_EQ(enabledCommands(window), QStringList{"Quenta action1"}) << "lock held";
  EXPECT_FALSE(mediator.getRecentStacksMenu().isEnabled());
  EXPECT_FALSE(window.getBrowser().getStackListWidget().isEnabled());
  EXPECT_FALSE(window.getBrowser().getSliceListWidget().isEnabled());
  EXPECT_FALSE(second.isEnabled());
  recordStep(three);
  three.history()->undo();
  EXPECT_EQ(enabledCommands(window), QStringList{"Quenta action1"}) << "step under the lock";

  window.getRootWidget().getMediator().requestLock(false);
  EXPECT_EQ(enabledSorted(window), plus(unlocked, {"Redo"})) << "lock given back";
  EXPECT_TRUE(second.isEnabled());
  EXPECT_TRUE(window.getBrowser().getSliceListWidget().isEnabled());
  EXPECT_TRUE(prompter.asked.empty());
}

// A deleted current section hands over to the one now at its place, else
// to the last; undoing both deletions brings both back where they were.
TEST_F(RootCommands, TheCurrentSectionMovesOnWhenItIsDeleted) {
  VDXRootMediator& mediator = window.getMediator();
  VDXStack& stack = openStack("s", 4);
  StackSlice* const s1 = stack.getSlice(1);
  StackSlice* const s2 = stack.getSlice(2);
  StackSlice* const s3 = stack.getSlice(3);
  mediator.setStack(stack, s2);
  const auto shown = [&] { return &window.getRootWidget().getSlice(); };

  command("Delete slice").trigger();
  EXPECT_EQ(mediator.getSlice(), s3);
  EXPECT_EQ(shown(), s3);
  command("Delete slice").trigger();
  EXPECT_EQ(mediator.getSlice(), s1);
  EXPECT_EQ(shown(), s1);
  EXPECT_EQ(window.getStatusBar().getSlice(), "s1");
  EXPECT_EQ(stack.getNumSlices(), 2);
  EXPECT_TRUE(stack.isModified());

  command("Undo").trigger();
  command("Undo").trigger();
  ASSERT_EQ(stack.getNumSlices(), 4);
  EXPECT_EQ(stack.getSlice(2), s2);
  EXPECT_EQ(stack.getSlice(3), s3);
  EXPECT_EQ(mediator.getSlice(), s1);
  const std::vector<StackSlice*> selected =
      window.getBrowser().getSliceListWidget().selectedSlices();
  EXPECT_EQ(selected, std::vector<StackSlice*>{s1});
  EXPECT_FALSE(command("Undo").isEnabled());

  // Redoing both deletions down to the first section, then deleting it:
  // the stack is empty and nothing is current.
  command("Redo").trigger();
  command("Redo").trigger();
  mediator.setFirstSlice();
  command("Delete slice").trigger();
  command("Delete slice").trigger();
  EXPECT_EQ(stack.getNumSlices(), 0);
  EXPECT_EQ(mediator.getSlice(), nullptr);
  EXPECT_FALSE(command("Delete slice").isEnabled());
  EXPECT_TRUE(prompter.asked.empty());
}

// "Register" opens one registration window per stack: not a second one
// while the first shows, none for a stack of one section.
TEST_F(RootCommands, RegisterOpensOneWindowPerStack) {
  const auto registrationWindows = [] {
    int count = 0;
    for (QWidget* const w : QApplication::topLevelWidgets())
      count += dynamic_cast<VDXRegistrationWindow*>(w) != nullptr && w->isVisible() ? 1 : 0;
    return count;
  };
  VDXStack& single = openStack("single", 1);
  window.getMediator().setStack(single);
  EXPECT_FALSE(command("Register").isEnabled());
  window.getMediator().registerCurrentStack();
  EXPECT_EQ(registrationWindows(), 0);

  VDXStack& pair = openStack("pair", 2);
  window.getMediator().setStack(pair);
  command("Register").trigger();
  EXPECT_EQ(registrationWindows(), 1);
  EXPECT_TRUE(pair.registrationWindowOpen);
  command("Register").trigger();
  EXPECT_EQ(registrationWindows(), 1);
}

// The windows of the models, spots and 3-D rendering parts open on the
// current stack: the model, filter, transfer and spot dialogs modally, the
// analysis and rendering windows beside the root window.
TEST_F(RootCommands, ModelAndRenderingWindowsOpenOnTheCurrentStack) {
  VDXStack& stack = openStack("m", 2);
  openStack("other", 1);
  window.getMediator().setStack(stack);
  command("Edit models...").trigger();
  command("Filter models...").trigger();
  command("Transfer models...").trigger();
  command("Find spots").trigger();
  ASSERT_EQ(prompter.askedOf("dialog").size(), 4u);
  EXPECT_EQ(prompter.askedOf("dialog")[0].title, "Models for stack \"m\"");
  EXPECT_EQ(prompter.askedOf("dialog")[1].title, "Filtering models");
  EXPECT_EQ(prompter.askedOf("dialog")[2].title, "Model transfer");
  EXPECT_EQ(prompter.askedOf("dialog")[3].title, "Find spots");
  command("Run").trigger();
  command("Reconstruct").trigger();
  int analyses = 0;
  int renderings = 0;
  for (QWidget* const w : QApplication::topLevelWidgets()) {
    analyses += qobject_cast<VDXAnalysisWindow*>(w) != nullptr && w->isVisible() ? 1 : 0;
    renderings += qobject_cast<VDXRenderingWindow*>(w) != nullptr && w->isVisible() ? 1 : 0;
  }
  EXPECT_EQ(analyses, 1);
  EXPECT_EQ(renderings, 1);
}

// Stack, section and file names too long to lay out (a stack file may hold
// a name of a hundred megabytes) show cut, with the cut mark, in the status
// bar (a progress report naming one too), the window's title, the titles
// of the windows opened on the stack and the question on closing it; the
// stack keeps them whole.
TEST_F(RootCommands, LongNamesShowCutInTheWindowAndTheWindowsOnTheStack) {
  const std::string name = "L" + std::string(100'000, 'l');
  const QString shown = "L" + QString(VDXShownText::kNameLength - 1, QLatin1Char('l')) +
                        QChar(VDXShownText::kCutMark);
  VDXStack& stack = openStack("s", 1);
  stack.setName(name);
  stack.getSlice(0)->setName(name);
  stack.setFilename("/" + std::string(300, 'L'));
  window.getMediator().setStack(stack);
  EXPECT_TRUE(window.getStatusBar().getStack() == shown);
  EXPECT_TRUE(window.getStatusBar().getSlice() == shown);
  window.getStatusBar().subjectStarted(name);
  EXPECT_TRUE(window.getStatusBar().getMessage() ==
              "L" + QString(VDXShownText::kTextLength - 1, QLatin1Char('l')) +
                  QChar(VDXShownText::kCutMark))
      << window.getStatusBar().getMessage().size() << " characters";
  window.getStatusBar().subjectFinished("");
  EXPECT_EQ(window.windowTitle(), "Veldra - /" +
                                      QString(VDXShownText::kNameLength - 1, QLatin1Char('L')) +
                                      QChar(VDXShownText::kCutMark) + "[*]");

  command("Edit models...").trigger();
  ASSERT_EQ(prompter.askedOf("dialog").size(), 1u);
  EXPECT_TRUE(prompter.askedOf("dialog")[0].title == "Models for stack \"" + shown + "\"");
  command("Reconstruct").trigger();
  QStringList renderings;
  for (QWidget* const w : QApplication::topLevelWidgets())
    if (qobject_cast<VDXRenderingWindow*>(w) != nullptr) renderings << w->windowTitle();
  EXPECT_TRUE(renderings == QStringList{shown}) << renderings.join("").size() << " characters";

  stack.setModified(true);
  prompter.buttons.push_back(QMessageBox::Cancel);
  command("Close stack").trigger();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_TRUE(prompter.askedOf("message")[0].text == "Stack \"" + shown + "\" has been modified.");
  EXPECT_TRUE(stack.getName() == name);
  EXPECT_TRUE(stack.getSlice(0)->getName() == name);
  stack.setModified(false);
}

// Without the stack or section they need, commands do nothing and ask
// nothing, also when reached other than through their (disabled) action.
TEST_F(RootCommands, CommandsWithoutTheirObjectDoNothing) {
  VDXRootMediator& mediator = window.getMediator();
  mediator.deleteSlice();
  mediator.insertSlice();
  mediator.setFirstSlice();
  mediator.setNextSlice();
  mediator.setPreviousSlice();
  mediator.setLastSlice();
  mediator.undo();
  mediator.redo();
  mediator.saveStack();
  mediator.saveStackAs();
  mediator.closeStack();
  mediator.runStackPropertiesDialog();
  mediator.runSlicePropertiesDialog();
  mediator.runStackAnnotationDialog();
  mediator.runSliceAnnotationDialog();
  mediator.runStackModelsDialog();
  mediator.runSpotExtraction();
  mediator.lockRequest(true);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(mediator.getStack(), nullptr);
  EXPECT_TRUE(window.isEnabled());
}

// The navigation commands walk the sections and stop at the ends; the
// status bar, the editor and the list follow.
TEST_F(RootCommands, NavigationWalksTheSections) {
  VDXRootMediator& mediator = window.getMediator();
  VDXStack& stack = openStack("n", 3);
  stack.setLastSegmentedSlice("n2");
  mediator.setStack(stack);
  EXPECT_EQ(mediator.getSlice(), stack.getSlice(2)) << "last segmented section first";
  command("Select previous slice").trigger();
  command("Select previous slice").trigger();
  EXPECT_EQ(mediator.getSlice(), stack.getSlice(0));
  EXPECT_FALSE(command("Select previous slice").isEnabled());
  EXPECT_FALSE(command("Select first slice").isEnabled());
  command("Select last slice").trigger();
  EXPECT_EQ(&window.getRootWidget().getSlice(), stack.getSlice(2));
  EXPECT_EQ(window.getStatusBar().getSlice(), "n2");
  EXPECT_EQ(window.getStatusBar().getStack(), "n");
  EXPECT_FALSE(command("Select next slice").isEnabled());
}

// Closing the current stack leaves the window without one; the other
// stacks stay listed, and picking one makes it current.
TEST_F(RootCommands, ClosingTheCurrentStackLeavesNoneCurrent) {
  VDXRootMediator& mediator = window.getMediator();
  VDXStack& kept = openStack("kept", 1);
  VDXStack& closed = openStack("closed", 2);
  closed.setFilename(dir / "closed.sdf");
  mediator.setStack(closed);
  EXPECT_EQ(window.windowTitle().toStdString(), "Veldra - " + (dir / "closed.sdf") + "[*]");
  command("Close stack").trigger();
  EXPECT_EQ(mediator.getStack(), nullptr);
  EXPECT_EQ(window.windowTitle(), "Veldra");
  EXPECT_EQ(window.getStatusBar().getStack(), "");
  EXPECT_EQ(window.getStatusBar().getSlice(), "");
  EXPECT_FALSE(command("Close stack").isEnabled());
  EXPECT_TRUE(command("Close all").isEnabled());

  QListWidget& stacks = *window.getBrowser().getStackListWidget().findChild<QListWidget*>();
  ASSERT_EQ(stacks.count(), 1);
  stacks.item(0)->setSelected(true);
  EXPECT_EQ(mediator.getStack(), &kept);
  EXPECT_EQ(mediator.getSlice(), kept.getSlice(0));
}

// The recent stacks are listed afresh each time the menu opens, each
// shown by its whole name ("&" is no mnemonic there); a listed file that
// is gone is named in the Error box.
TEST_F(RootCommands, RecentStacksAreListedWhenTheMenuOpens) {
  const QStringList files{QString::fromStdString(dir / "gone.sdf"),
                          QString::fromStdString(dir / "R&D && b&.sdf")};
  VDXSettings::getRecentFilesList() = files;
  VDXMenu& recent = window.getMediator().getRecentStacksMenu();
  emit recent.aboutToShow();
  ASSERT_EQ(recent.actions().size(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(files[k].toStdString());
    // The text a menu shows, mnemonic marks taken out.
    EXPECT_EQ(recent.actions()[k]->iconText(), files[k]);
    prompter.asked.clear();
    recent.actions()[k]->trigger();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Error: cannot read " + files[k] + "\nNo such file.");
  }
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  VDXSettings::getRecentFilesList().clear();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The File menu's "Recent stacks..." as the user meets it on the screen:
// hovered before any stack was ever opened, it pops up as a real menu
// saying so (a menu shown empty is kept off the screen by Qt for good);
// once a stack has been opened, hovering it again shows that stack.
TEST_F(RootCommands, RecentStacksShowOnTheScreenAfterBeingHoveredEmpty) {
  VDXSettings::getRecentFilesList().clear();
  QMenu* file = nullptr;
  for (QMenu* const menu : window.findChildren<QMenu*>())
    if (menu->title() == "File") file = menu;
  ASSERT_NE(file, nullptr);
  VDXMenu& recent = window.getMediator().getRecentStacksMenu();
  const auto hoverRecent = [&] {
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    file->setActiveAction(recent.menuAction());
    ASSERT_TRUE(recent.isVisible());
    // Qt's window, the one the X server maps.
    EXPECT_TRUE(recent.windowHandle()->isVisible());
  };
  // Each entry as its text, marked when disabled.
  const auto entries = [&recent] {
    QStringList texts;
    for (const QAction* const entry : recent.actions())
      texts.append(entry->iconText() + (entry->isEnabled() ? "" : " (disabled)"));
    return texts;
  };

  hoverRecent();
  EXPECT_EQ(entries(), QStringList{"No recent stacks (disabled)"});
  file->hide();

  const std::string stackFile = dir / "s.sdf";
  writeBytes(stackFile, "FileFormatVersion 1.03;\nSTACK \"s\";\n");
  prompter.dialogs.push_back(acceptFiles({stackFile}));
  command("Open stack").trigger();
  ASSERT_NE(window.getMediator().getStack(), nullptr);

  hoverRecent();
  EXPECT_EQ(entries(), QStringList{QString::fromStdString(stackFile)});
  file->hide();
}

// What the reader logs of statements of garbage is shown with every byte
// that prints nothing (control characters, broken UTF-8, invisible formats)
// written as \xhh; readable text, accented letters included, stays.
TEST_F(RootCommands, ReaderLogShowsUnprintableBytesEscaped) {
  writeBytes(dir / "garbage.sdf",
             "FileFormatVersion 1.03;\n\x01\x02" "ab;\n\xff\xfe\x7f;\ncaf\xc3\xa9;\nx\xc3;\nzero\xe2\x80\x8bwidth;\n"
             "\x1b[2J;\n");
  QStringList lines;
  prompter.dialogs.push_back(takeShownLog(lines));
  window.getMediator().openStack(QString::fromStdString(dir / "garbage.sdf"));
  EXPECT_EQ(lines, (QStringList{"Error on \\x01\\x02ab: unknown keyword (ignored).",
                                "Error on \\xff\\xfe\\x7f: unknown keyword (ignored).",
                                "Error on caf\u00e9: unknown keyword (ignored).",
                                "Error on x\\xc3: unknown keyword (ignored).",
                                "Error on zero\\xe2\\x80\\x8bwidth: unknown keyword (ignored).",
                                "Error on \\x1b[2J: unknown keyword (ignored)."}));
}

// Stacks of the same name are told apart by their files, each row of the
// stack list showing its stack's file as its tool tip, as typed (a tag in
// it shows as a tag), also after a save under another name; a stack never
// saved has none.
TEST_F(RootCommands, StackListRowsShowTheirFilesAsToolTips) {
  VDXStack& first = openStack("same", 1);
  VDXStack& second = openStack("same", 1);
  first.setFilename(dir / "<b>first</b>.sdf");
  QListWidget& rows = *window.getBrowser().getStackListWidget().findChild<QListWidget*>();
  ASSERT_EQ(rows.count(), 2);
  const auto shownFile = [&](int row) {
    const QLabel* const tip =
        shownToolTip(*rows.viewport(), rows.visualItemRect(rows.item(row)).center());
    return tip == nullptr ? std::string() : shownPlainText(*tip).toStdString();
  };
  EXPECT_EQ(shownFile(0), dir / "<b>first</b>.sdf");
  EXPECT_EQ(rows.item(1)->toolTip(), "");

  window.getMediator().setStack(second);
  prompter.dialogs.push_back(acceptFiles({dir / "second.sdf"}));
  command("Save stack as...").trigger();
  EXPECT_EQ(second.getFilename(), dir / "second.sdf");
  EXPECT_EQ(shownFile(0), dir / "<b>first</b>.sdf");
  EXPECT_EQ(shownFile(1), dir / "second.sdf");
}

// In "New stack", the quantity the calibration mode derives shows what
// the user's entries give.
TEST_F(RootCommands, NewStackShowsTheDerivedPixelHeight) {
  QString height;
  prompter.dialogs.push_back([&height](QDialog& dialog) {
    auto* width = dialog.findChild<QLineEdit*>("pixelWidth");
    width->selectAll();
    QTest::keyClicks(width, "0.8");
    height = dialog.findChild<QLineEdit*>("pixelHeight")->text();
    return static_cast<int>(QDialog::Rejected);
  });
  command("New stack").trigger();
  EXPECT_EQ(height, "0.8");
}

// The models of the distance listing: contour items of model "cell" (circles
// of radius 10 about (50, 40) on five sections) and points of
// "spotBarycenters" on the middle section.
// The sections lie 20 apart, so the surface's caps are farther from the
// points than its wall.
void addQuentaModels(VDXStack& stack, MPrimitive cellGeometry) {
  stack.setDefaultRelativePosition(20.0f);
  Model& cell = appendModel(stack, cellGeometry, "cell");
  Model& spots = appendModel(stack, MPrimitive::Polypoint, "spotBarycenters");
  for (int i = 0; i < stack.getNumSlices(); ++i)
    addItem(cell, *stack.getSlice(i), circlePixels(40, 10.0, 50.0, 40.0));
  addItem(spots, *stack.getSlice(2), Pixels{{150, 40}, {50, 40}});
}

// Each stack without a usable "cell" or without "spotBarycenters" gets one
// line saying so; the others list one distance per point, numbered on
// from one listing to the next.
TEST_F(RootCommands, QuentaListsDistancesAndNamesStacksItCannotUse) {
  VDXStack& noCell = openStack("noCell", 1);
  appendModel(noCell, MPrimitive::Polypoint, "spotBarycenters");
  VDXStack& pointCell = openStack("pointCell", 5);
  addQuentaModels(pointCell, MPrimitive::Polypoint);
  VDXStack& noSpots = openStack("noSpots", 1);
  appendModel(noSpots, MPrimitive::Polygon, "cell");
  VDXStack& good = openStack("good", 5);
  addQuentaModels(good, MPrimitive::Polygon);

  QTextEdit first;
  QTextEdit second;
  VDXRootMediator& mediator = window.getMediator();
  for (VDXStack* stack : {&noCell, &pointCell, &noSpots, &good})
    mediator.runQuentaAction1(*stack, first);
  mediator.runQuentaAction1(good, second);
  const QStringList lines = first.toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 5) << first.toPlainText().toStdString();
  EXPECT_EQ(lines[0], "noCell: no model \"cell\"; skipped");
  EXPECT_EQ(lines[1], "pointCell: model \"cell\" has no contours; skipped");
  EXPECT_EQ(lines[2], "noSpots: no model \"spotBarycenters\"; skipped");
  // The surface's wall is about 10 pixels from the axis (the 40-gon and
  // its resampling cut a little inside the circle), the point 100 pixels
  // out is about 90 from it; the axis point is nearest to the wall.
  const QStringList far = lines[3].split(' ');
  const QStringList inside = lines[4].split(' ');
  ASSERT_EQ(far.size(), 2);
  ASSERT_EQ(inside.size(), 2);
  EXPECT_EQ(far[0], "1");
  EXPECT_NEAR(far[1].toDouble(), 90.0, 0.5);
  EXPECT_EQ(inside[0], "2");
  EXPECT_NEAR(inside[1].toDouble(), 10.0, 0.5);
  EXPECT_TRUE(second.toPlainText().startsWith("3 ")) << second.toPlainText().toStdString();
}

// The contour stack of five circles of radius 10 (40 vertices each) about
// the z axis, at z = 0, 20, ..., 80.
CurveStack<float> quentaCell() {
  VertexStack<float> levels(3, 0, 0, 0, 0);
  for (int level = 0; level < 5; ++level) {
    Vertices<float> circle;
    circle.setServer(*levels.getServer());
    for (int k = 0; k < 40; ++k) {
      const double angle = 2.0 * M_PI * k / 40.0;
      circle.append(Vector<float>{static_cast<float>(10.0 * std::cos(angle)),
                                  static_cast<float>(10.0 * std::sin(angle)), 20.0f * level});
    }
    levels.append(circle);
  }
  return CurveStack<float>(levels, false);
}

// The listing of two shapes measures each point against the closed
// surface of the contours: the wall for points beside it (90 beyond the
// circle's vertex at angle 0, 10 on the axis, a little less as the
// polygon cuts inside the circle), the top cap for a point above it; the
// lines number on from the process's last one. A cell that is no contour
// stack is refused and lists nothing.
TEST_F(RootCommands, QuentaListsTheDistancesOfTwoShapes) {
  const CurveStack<float> cell = quentaCell();
  Vertices<float> spots(3, 3, 0, 0);
  spots[0] = Vector<float>{100.0f, 0.0f, 40.0f};
  spots[1] = Vector<float>{0.0f, 0.0f, 40.0f};
  spots[2] = Vector<float>{0.0f, 0.0f, 100.0f};
  QTextEdit text;
  window.getMediator().runQuentaAction1(cell, spots, text);
  const QStringList lines = text.toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3) << text.toPlainText().toStdString();
  const double expected[] = {90.0, 10.0, 20.0};
  const int first = lines[0].split(' ')[0].toInt();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QStringList fields = lines[k].split(' ');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].toInt(), first + k);
    EXPECT_NEAR(fields[1].toDouble(), expected[k], 0.05);
  }

  QTextEdit refused;
  spots.setName("spots");
  expectErrorCase({"points as the cell",
                   [&] { window.getMediator().runQuentaAction1(spots, spots, refused); },
                   typeid(TypeError), std::nullopt, "The shape \"spots\" is not a contour stack"});
  EXPECT_TRUE(refused.toPlainText().isEmpty());
}

// Each command of the window and each of its other entry points is a slot
// of the mediator's meta-object, so that it can be reached by its name.
TEST_F(RootCommands, EveryCommandIsASlotReachedByName) {
  const char* const signatures[] = {
      "createStack()",
      "createStackFromFile()",
      "openStack()",
      "openStack(QString)",
      "saveStack()",
      "saveStackAs()",
      "closeStack()",
      "closeAllStacks()",
      "setStack(VDXStack&,StackSlice*)",
      "setStack(VDXStack&)",
      "setSlice(StackSlice&)",
      "setFirstSlice()",
      "setNextSlice()",
      "setPreviousSlice()",
      "setLastSlice()",
      "insertSlice()",
      "deleteSlice()",
      "setCanvasMode(CanvasMode)",
      "showPlainview()",
      "showPlainview(StackSlice&)",
      "showPanorama()",
      "undo()",
      "redo()",
      "stackHistoryChange()",
      "runStackModelsDialog()",
      "runStackModelExchangeDialog()",
      "runModelFilterDialog()",
      "runStackPropertiesDialog()",
      "runSlicePropertiesDialog()",
      "runPreferencesDialog()",
      "registerCurrentStack()",
      "renderCurrentStack()",
      "runSpotExtraction()",
      "runFusion()",
      "runAnalysis()",
      "runStackAnnotationDialog()",
      "runSliceAnnotationDialog()",
      "sliceSelectionChange()",
      "stackSelectionChange()",
      "updateRecentFilesMenu()",
      "lockRequest(bool)",
      "runQuentaAction1()",
      "runQuentaAction1(Stack const&, QTextEdit&)",
      "runQuentaAction1(Shape<float> const&, Shape<float> const&, QTextEdit&)",
  };
  const QMetaObject& meta = *window.getMediator().metaObject();
  for (const char* const signature : signatures)
    EXPECT_GE(meta.indexOfSlot(QMetaObject::normalizedSignature(signature).constData()), 0)
        << signature;
}

// "Normalize" opens a normalisation window, shown, as its slot does when
// reached by name.
TEST_F(RootCommands, NormalizeOpensANormalisationWindowAsRunFusionDoes) {
  openStack("a", 1);
  openStack("b", 1);
  const auto fusionWindows = [] {
    std::vector<QPointer<VDXFusionWindow>> found;
    for (QWidget* const widget : QApplication::topLevelWidgets())
      if (auto* const fusion = qobject_cast<VDXFusionWindow*>(widget))
        if (fusion->isVisible()) found.emplace_back(fusion);
    return found;
  };
  ASSERT_TRUE(fusionWindows().empty());
  ASSERT_TRUE(QMetaObject::invokeMethod(&window.getMediator(), "runFusion"));
  EXPECT_EQ(fusionWindows().size(), 1u);
  ASSERT_TRUE(command("Normalize").isEnabled());
  command("Normalize").trigger();
  const std::vector<QPointer<VDXFusionWindow>> opened = fusionWindows();
  EXPECT_EQ(opened.size(), 2u);
  for (const QPointer<VDXFusionWindow>& fusion : opened) delete fusion.data();
}

}  // namespace
