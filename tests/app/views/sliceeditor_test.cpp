// The slice editor's frame, driven through its real canvas with keys and
// clicks: commands enabled by the section's selection, the context menu
// through the prompter, shortcuts without a section, the lock of a running
// tool, and the tools started, stopped and ended through stand-ins.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/core/vdxeventserver.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxshowntext.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/widgets/vdxmenu.h"
#include "foundation/progresssubject.h"
#include "support/activewindow.h"
#include "support/coutcapture.h"
#include "support/qtprinting.h"
#include "support/recordingmonitor.h"
#include "support/scriptedprompter.h"
#include "support/shownmenu.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

// A stand-in for one of the editor's tools: it logs its runs, and one that
// must keep its section asks the editor for the lock while it runs, as the
// drawing, snake, vertex and split tools do; the drawing tool also sets a
// cursor for its run.
class StandInTool : public VDXSliceEditWidgetMediatorDelegate {
 public:
  StandInTool(VDXSliceEditWidgetMediator& mediator, QString name, QStringList& log, bool locks,
              bool cursor = false)
      : VDXSliceEditWidgetMediatorDelegate(mediator),
        name_(std::move(name)),
        log_(log),
        locks_(locks),
        cursor_(cursor) {}

  void activate() override {
    VDXSliceEditWidgetMediatorDelegate::activate();
    log_ << name_ + " on";
    if (cursor_) QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    if (locks_) getMediator().requestLock(true);
  }
  void deactivate() override {
    VDXSliceEditWidgetMediatorDelegate::deactivate();
    log_ << name_ + " off";
    if (cursor_) QGuiApplication::restoreOverrideCursor();
    if (locks_) getMediator().requestLock(false);
  }
  void stop() {
    if (isActive()) deactivate();
  }

 private:
  QString name_;
  QStringList& log_;
  bool locks_;
  bool cursor_;
};

// Every entry of a menu and of its submenus as "Menu/Submenu/Entry", with
// " [off]" after a disabled one. The menu and each enabled submenu are
// announced as shown, as a user opening them would; a disabled one is
// read as it stands.
QStringList menuLines(QMenu& menu, const QString& prefix = QString(), bool shown = true) {
  QStringList lines;
  for (QAction* const action : shown ? shownEntries(menu) : menu.actions()) {
    const QString path = prefix + action->text();
    lines << path + (action->isEnabled() ? "" : " [off]");
    if (action->menu() != nullptr)
      lines << menuLines(*action->menu(), path + "/", shown && action->isEnabled());
  }
  return lines;
}

// Answers a context menu by recording what it offers and choosing the
// entry at a path ("Draw/Manual/poly"; the last of the entries showing a
// text), as a user would click through it. `beforeChoice`, if set, runs
// once the entry is found, before it is chosen.
class MenuPrompter : public ScriptedPrompter {
 public:
  std::vector<QStringList> shown;
  QString choice;
  std::function<void()> beforeChoice;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    ScriptedPrompter::exec(menu, at);
    shown.push_back(menuLines(menu));
    QAction* entry = nullptr;
    QMenu* level = &menu;
    for (const QString& step : choice.split('/', Qt::SkipEmptyParts)) {
      entry = nullptr;
      for (QAction* const action : shownEntries(*level))
        if (action->text() == step && action->isEnabled()) entry = action;
      if (entry == nullptr) return nullptr;
      level = entry->menu();
    }
    if (entry == nullptr) return nullptr;
    if (beforeChoice) beforeChoice();
    entry->trigger();
    return entry;
  }
};

// The lines of one menu level: the entries directly under the path.
QStringList entriesUnder(const QStringList& lines, const QString& path) {
  QStringList entries;
  for (const QString& line : lines)
    if (line.startsWith(path + "/") && !line.mid(path.size() + 1).contains('/'))
      entries << line.mid(path.size() + 1);
  return entries;
}

// Reads the context menu as it stands, opening no submenu.
class UnshownMenuPrompter : public ScriptedPrompter {
 public:
  std::vector<QStringList> seen;

  QAction* exec(QMenu& menu, const QPoint&) override {
    seen.push_back(menuLines(menu, QString(), false));
    return nullptr;
  }
};

// Pops the context menu up on the screen and lets the test drive it with
// the pointer and the keyboard, then closes it.
class OnScreenMenuPrompter : public ScriptedPrompter {
 public:
  std::function<void(QMenu&)> drive;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    menu.popup(at);
    if (drive) drive(menu);
    menu.hide();
    return nullptr;
  }
};

// Opens the submenu of the entry with this text as the pointer resting on
// the entry does; null when the entry has none.
QMenu* openSubmenu(QMenu& menu, const QString& text) {
  for (QAction* const entry : menu.actions())
    if (entry->text() == text && entry->menu() != nullptr) {
      menu.setActiveAction(entry);
      return entry->menu();
    }
  return nullptr;
}

// Whether the menu is on the screen: Qt's widget and the window the X
// server maps.
bool onScreen(const QMenu& menu) {
  return menu.isVisible() && menu.windowHandle() != nullptr && menu.windowHandle()->isVisible();
}

// An editor with stand-ins for its ten tools, shown on a section of a
// 100 x 100 image holding two contours, a line and a point item; the stack
// also has a contour model without items on the section.
class SliceEditor : public testing::Test {
 protected:
  void SetUp() override {
    registerVeldraMetaTypes();
    editor->setStatusBar(statusBar);
    editor->setToolMaker([this](VDXSliceEditWidgetMediator& m) { return standIns(m); });
    editor->initialize();
    editor->setImageServer(server);
    const ImageSourceFile source = imageSource(dir.path() + "/section.tif", 100, 100);
    slice = &appendSlice(stack, &source);
    other = &appendSlice(stack, &source);
    Model& contours = appendModel(stack, MPrimitive::Polygon, "poly");
    Model& lines = appendModel(stack, MPrimitive::Polyline, "line");
    Model& points = appendModel(stack, MPrimitive::Polypoint, "dots");
    appendModel(stack, MPrimitive::Polygon, "Apoly");
    first = &addItem(contours, *slice, {{10, 10}, {40, 10}, {40, 40}, {10, 40}});
    second = &addItem(contours, *slice, {{60, 10}, {90, 10}, {90, 40}});
    line = &addItem(lines, *slice, {{10, 60}, {50, 60}, {50, 90}});
    dots = &addItem(points, *slice, {{70, 70}, {80, 80}});
  }
  void TearDown() override {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }

  VDXSliceEditTools standIns(VDXSliceEditWidgetMediator& m) {
    VDXSliceEditTools tools;
    const auto tool = [&](const char* name, bool locks, bool cursor = false) {
      return new StandInTool(m, name, log, locks, cursor);
    };
    // The selection commands read the section first, as the tools do.
    const auto onSlice = [&m, this](const QString& name) {
      return [&m, this, name] {
        m.getCanvas().getSlice();
        log << name;
      };
    };
    const auto withModel = [this](const QString& name) {
      return [this, name](Model& model) { log << name + " " + modelText(model); };
    };
    StandInTool* const selection = tool("selection", false);
    StandInTool* const creation = tool("creation", true, true);
    StandInTool* const snake = tool("snake", true);
    tools.selection = selection;
    tools.creation = creation;
    tools.snake = snake;
    tools.fourier = tool("fourier", false);
    tools.reorigin = tool("reorigin", false);
    tools.resampling = tool("resampling", false);
    tools.split = tool("split", true);
    tools.douglasPeucker = tool("douglasPeucker", false);
    tools.thresholding = tool("thresholding", false);
    StandInTool* const edition = tool("edition", true);
    tools.edition = edition;
    tools.snakeProgress = &snakeProgress;
    tools.cancelSelection = onSlice("cancelSelection");
    tools.removeSelection = onSlice("removeSelection");
    tools.decimateSelection = onSlice("decimateSelection");
    tools.selectAllModelItems = onSlice("selectAllModelItems");
    tools.editSelectionProperties = onSlice("editSelectionProperties");
    tools.selectModelItems = withModel("selectModelItems");
    tools.convertSelection = withModel("convertSelection");
    tools.startCreation = [this, creation](Model& model) {
      log << "startCreation " + modelText(model);
      creation->activate();
    };
    tools.startThresholding = withModel("startThresholding");
    tools.cancelCreation = [this, creation] {
      log << "cancelCreation";
      creation->stop();
    };
    tools.cancelEdition = [this, edition] {
      log << "cancelEdition";
      edition->stop();
    };
    tools.cancelSnake = [this, snake] {
      log << "cancelSnake";
      snake->stop();
    };
    return tools;
  }

  // How the log names a model: its name, and its place in the stack when
  // another model has that name.
  QString modelText(const Model& model) const {
    QString text = QString::fromStdString(model.getName());
    int named = 0;
    for (int k = 0; k < stack.getNumModels(); ++k)
      if (stack.getModel(k)->getName() == model.getName()) ++named;
    if (named > 1) text += QString("#%1").arg(stack.findModel(model));
    return text;
  }

  VDXSliceEditWidgetMediator& mediator() { return editor->getMediator(); }
  VDXSliceEditWidgetCanvas& canvas() { return mediator().getCanvas(); }
  QAction& command(const QString& text) { return *findAction(mediator(), text); }

  // Shows the section with its image and makes the editor the active
  // window, so that its shortcuts work.
  void show(StackSlice& shown) {
    editor->setSlice(shown);
    ASSERT_TRUE(waitForImage(canvas().getImageProxy()));
    showUp();
  }
  void showUp() {
    showWithCanvasSize(*editor, canvas(), QSize(200, 200));
    ASSERT_TRUE(activateWindowAndWait(*editor));
  }
  // Announces the section's selections on the bus, as the tools do.
  void announceSelection(StackSlice& changed) {
    StackSliceSelectionInfo info;
    info.setSlice(changed);
    VDXSliceItemSelectionEvent event(changed);
    event.setSelectionInfo(info);
    VDXEventServer::notifyEvent(event);
  }
  void select(ModelItem& item) {
    item.getSelection().set(true);
    announceSelection(*item.getSlice());
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&canvas(), static_cast<Qt::Key>(key), modifiers);
  }
  // A right click on the canvas, through the window system's path.
  void rightClick() {
    QTest::mouseClick(editor->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      canvas().mapTo(editor.get(), QPoint(100, 100)));
  }
  // The names of the commands and menus enabled now, among those that
  // follow the selection.
  QStringList enabledEntries() {
    QStringList names;
    for (const char* const text :
         {"Delete", "Edit points", "Decimate", "Decimate (Douglas-Peucker)", "Change origin",
          "Resample", "Smooth (Fourier)", "Run Snake", "Split contour", "Properties..."})
      if (command(text).isEnabled()) names << text;
    MenuPrompter prompter;
    rightClick();
    if (!prompter.shown.empty())
      for (const QString& line : prompter.shown.front())
        if (!line.contains('/') && !line.endsWith("[off]") && line != "Delete") names << line;
    return names;
  }

  QStringList log;
  ProgressSubject snakeProgress;
  TempDir dir;
  Stack stack;
  StackSlice* slice = nullptr;
  StackSlice* other = nullptr;
  ModelItem* first = nullptr;
  ModelItem* second = nullptr;
  ModelItem* line = nullptr;
  ModelItem* dots = nullptr;
  VDXImageServer server;
  VDXSliceEditWidgetStatusBar statusBar{nullptr};
  std::unique_ptr<VDXSliceEditWidget> editor = std::make_unique<VDXSliceEditWidget>(nullptr);
};

TEST_F(SliceEditor, CommandsAndMenusFollowTheSelectionOfTheShownSection) {
  show(*slice);
  struct Case {
    const char* name;
    std::vector<std::pair<ModelItem*, int>> selected;  // a vertex, or -1 for all
    QStringList enabled;  // the commands, then the menus; "Cancel" and "Select all" always
  };
  const QStringList polygonTools = {"Decimate (Douglas-Peucker)", "Change origin", "Resample",
                                    "Smooth (Fourier)",           "Run Snake",     "Split contour"};
  const Case cases[] = {
      {"nothing", {}, {"Properties...", "Draw", "Select"}},
      {"a whole contour",
       {{first, -1}},
       QStringList{"Delete", "Edit points", "Decimate"} + polygonTools +
           QStringList{"Properties...", "Draw", "Edit", "Convert"}},
      {"part of a contour",
       {{first, 1}},
       {"Delete", "Edit points", "Decimate", "Properties...", "Draw", "Edit", "Convert"}},
      {"a whole line",
       {{line, -1}},
       {"Delete", "Edit points", "Decimate", "Decimate (Douglas-Peucker)", "Properties...", "Draw",
        "Edit", "Convert"}},
      {"two contours",
       {{first, -1}, {second, -1}},
       {"Delete", "Decimate", "Draw", "Edit", "Convert"}},
      {"a contour and a line", {{first, -1}, {line, -1}}, {"Delete", "Decimate", "Draw", "Edit"}},
      {"points", {{dots, -1}}, {"Delete", "Edit points", "Decimate", "Draw", "Edit", "Convert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ModelItem* const item : {first, second, line, dots}) item->getSelection().set(false);
    for (const auto& [item, vertex] : c.selected) {
      if (vertex < 0)
        item->getSelection().set(true);
      else
        item->getSelection().set(true, vertex, false);
    }
    announceSelection(*slice);
    EXPECT_EQ(enabledEntries(), c.enabled);
    EXPECT_TRUE(command("Cancel").isEnabled());
    EXPECT_TRUE(command("Select all").isEnabled());
  }

  // The summary of another section leaves the commands alone.
  for (ModelItem* const item : {first, second, line, dots}) item->getSelection().set(false);
  announceSelection(*slice);
  addItem(*stack.getModel(0), *other, {{1, 1}, {5, 1}, {5, 5}}).getSelection().set(true);
  announceSelection(*other);
  EXPECT_FALSE(command("Delete").isEnabled());
  // Showing a section takes its summary afresh; clearing the view empties
  // it, so that no section command stays on without a section.
  editor->setSlice(*other);
  EXPECT_TRUE(command("Delete").isEnabled());
  editor->clear();
  EXPECT_FALSE(command("Delete").isEnabled());
}

TEST_F(SliceEditor, TheContextMenuOffersTheModelsAndTheOwnersCommands) {
  QAction properties("Slice properties...");
  QAction annotate("Annotate slice...");
  mediator().addContextualMenuAction(&properties);
  mediator().addContextualMenuAction(&annotate);
  MenuPrompter prompter;
  showUp();
  rightClick();
  EXPECT_TRUE(prompter.shown.empty()) << "no menu without a section";

  show(*slice);
  first->getSelection().set(true);
  announceSelection(*slice);
  rightClick();
  ASSERT_EQ(prompter.shown.size(), 1u);
  const QStringList lines = prompter.shown.back();
  QStringList top;
  for (const QString& l : lines)
    if (!l.contains('/')) top << l;
  EXPECT_EQ(top, QStringList({"Draw", "Edit", "Select [off]", "Convert", "Delete",
                              "Slice properties...", "Annotate slice..."}));
  EXPECT_EQ(entriesUnder(lines, "Draw/Manual"), QStringList({"Apoly", "dots", "line", "poly"}));
  EXPECT_EQ(entriesUnder(lines, "Draw/Automatic"), QStringList({"Apoly", "poly"}));
  EXPECT_EQ(
      entriesUnder(lines, "Edit"),
      QStringList({"Properties...", "Edit points", "Decimate", "Decimate (Douglas-Peucker)",
                   "Resample", "Change origin", "Split contour", "Smooth (Fourier)", "Run Snake"}));
  EXPECT_EQ(entriesUnder(lines, "Convert"),
            QStringList({"Apoly", "dots [off]", "line [off]", "poly"}));

  // Without a selection, "Select" lists the models on the section, once
  // each.
  first->getSelection().set(false);
  announceSelection(*slice);
  rightClick();
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Select"), QStringList({"dots", "line", "poly"}));

  // Choosing a model to draw first drops the selection, then starts the
  // tool; the other lists go to their commands.
  log.clear();
  for (const char* const choice : {"Draw/Automatic/Apoly", "Select/line", "Draw/Manual/dots"}) {
    prompter.choice = choice;
    rightClick();
  }
  EXPECT_EQ(log, QStringList({"cancelSelection", "startThresholding Apoly", "selectModelItems line",
                              "cancelSelection", "startCreation dots", "creation on"}));
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

// Each "Convert" entry follows its own model's geometry, also when the
// name does not come back from UTF-8; "Select" lists nothing of a section
// without items.
TEST_F(SliceEditor, ConvertEntriesFollowTheirOwnModelAndSelectCanBeEmpty) {
  appendModel(stack, MPrimitive::Polygon,
              "\xff"
              "bad");
  show(*other);
  addItem(*stack.getModel(0), *other, {{1, 1}, {5, 1}, {5, 5}}).getSelection().set(true);
  announceSelection(*other);
  MenuPrompter prompter;
  rightClick();
  const QStringList lines = prompter.shown.back();
  EXPECT_EQ(entriesUnder(lines, "Convert"),
            QStringList({"Apoly", "dots [off]", "line [off]", "poly", "\uFFFDbad"}));

  delete other->getItem(0);
  announceSelection(*other);
  rightClick();
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Select"), QStringList());
}

// Models of one name each have an entry in every model list, handing over
// its own model; a model deleted while its menu was open is not reached.
TEST_F(SliceEditor, EachEntryHandsOverItsOwnModelAndAModelGoneMeanwhileIsNotReached) {
  Model& again = appendModel(stack, MPrimitive::Polygon, "poly");
  addItem(again, *slice, {{20, 60}, {30, 60}, {30, 70}});
  show(*slice);
  MenuPrompter prompter;
  rightClick();
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Draw/Manual"),
            QStringList({"Apoly", "dots", "line", "poly", "poly"}));
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Select"),
            QStringList({"dots", "line", "poly", "poly"}));
  // The prompter takes the last entry of a text: the second model.
  const struct {
    const char* choice;
    bool selected;
    QStringList logged;
  } chosen[] = {
      {"Draw/Manual/poly", false, {"cancelSelection", "startCreation poly#4", "creation on"}},
      {"Draw/Automatic/poly", false, {"cancelSelection", "startThresholding poly#4"}},
      {"Select/poly", false, {"selectModelItems poly#4"}},
      {"Convert/poly", true, {"convertSelection poly#4"}},
  };
  for (const auto& c : chosen) {
    SCOPED_TRACE(c.choice);
    first->getSelection().set(c.selected);
    announceSelection(*slice);
    log.clear();
    prompter.choice = c.choice;
    rightClick();
    EXPECT_EQ(log, c.logged);
    key(Qt::Key_Escape);
  }

  log.clear();
  const struct {
    const char* choice;
    bool selected;
  } gone[] = {{"Draw/Manual/doomed", false},
              {"Draw/Automatic/doomed", false},
              {"Select/doomed", false},
              {"Convert/doomed", true}};
  for (const auto& c : gone) {
    SCOPED_TRACE(c.choice);
    addItem(appendModel(stack, MPrimitive::Polygon, "doomed"), *slice, {{1, 1}, {5, 1}, {5, 5}});
    first->getSelection().set(c.selected);
    announceSelection(*slice);
    prompter.choice = c.choice;
    prompter.beforeChoice = [this] { stack.deleteModel(stack.findModel("doomed")); };
    rightClick();
    EXPECT_EQ(stack.findModel("doomed"), -1);
  }
  EXPECT_EQ(log, QStringList());
}

// A model name too long to lay out shows cut, with the cut mark, in every
// list of models; choosing it reaches the tools with its model.
TEST_F(SliceEditor, LongModelNamesShowCutAndChooseTheirModel) {
  const std::string name = "Z" + std::string(100'000, 'z');
  Model& model = appendModel(stack, MPrimitive::Polygon, name);
  addItem(model, *slice, {{20, 20}, {30, 20}, {30, 30}});
  MenuPrompter prompter;
  show(*slice);
  first->getSelection().set(true);
  announceSelection(*slice);
  rightClick();
  ASSERT_EQ(prompter.shown.size(), 1u);
  QString shown;
  for (const QString& entry : entriesUnder(prompter.shown.back(), "Draw/Manual"))
    if (entry.startsWith("Zz")) shown = entry;
  EXPECT_TRUE(shown.endsWith(QChar(VDXShownText::kCutMark))) << shown.toStdString();
  for (const char* const list : {"Draw/Manual", "Draw/Automatic", "Convert"}) {
    SCOPED_TRACE(list);
    const QStringList entries = entriesUnder(prompter.shown.back(), list);
    EXPECT_TRUE(entries.contains(shown)) << entries.size() << " entries";
    for (const QString& entry : entries) EXPECT_LE(entry.size(), VDXShownText::kNameLength + 1);
  }
  log.clear();
  prompter.choice = "Convert/" + shown;
  rightClick();
  first->getSelection().set(false);
  announceSelection(*slice);
  prompter.choice.clear();
  rightClick();
  EXPECT_TRUE(entriesUnder(prompter.shown.back(), "Select").contains(shown));
  for (const QString& choice : {"Draw/Automatic/" + shown, "Select/" + shown}) {
    prompter.choice = choice;
    rightClick();
  }
  const QString whole = QString::fromStdString(name);
  EXPECT_TRUE(log == QStringList({"convertSelection " + whole, "cancelSelection",
                                  "startThresholding " + whole, "selectModelItems " + whole}))
      << log.join(" | ").left(300).toStdString();
}

// A right-click lists no model: each list is taken when its menu is about
// to show, and taken afresh each time, so a model added since is offered.
TEST_F(SliceEditor, ModelListsAreTakenWhenTheirMenusShow) {
  show(*slice);
  {
    UnshownMenuPrompter unshown;
    rightClick();
    ASSERT_EQ(unshown.seen.size(), 1u);
    for (const char* const list : {"Draw/Manual", "Draw/Automatic", "Select"})
      EXPECT_EQ(entriesUnder(unshown.seen[0], list), QStringList()) << list;
  }
  MenuPrompter prompter;
  rightClick();
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Draw/Manual"),
            QStringList({"Apoly", "dots", "line", "poly"}));
  appendModel(stack, MPrimitive::Polygon, "bpoly");
  stack.getModel(1)->setName("lines");
  rightClick();
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Draw/Manual"),
            QStringList({"Apoly", "bpoly", "dots", "lines", "poly"}));
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Draw/Automatic"),
            QStringList({"Apoly", "bpoly", "poly"}));
  EXPECT_EQ(entriesUnder(prompter.shown.back(), "Select"), QStringList({"dots", "lines", "poly"}));
}

// On the screen, a list of 1,205 models comes in submenus of 500
// consecutive names, each within the screen, scrolling where taller, and
// the keyboard reaches a model far down and chooses it.
TEST_F(SliceEditor, ALongModelListStaysWithinTheScreenAndTheKeyboardReachesEveryModel) {
  for (int k = 0; k <= 1200; ++k)
    appendModel(stack, MPrimitive::Polygon, QString::asprintf("m%04d", k).toStdString());
  show(*slice);
  OnScreenMenuPrompter prompter;
  QStringList pages;
  QString reached;
  prompter.drive = [&](QMenu& menu) {
    QMenu* const manual = openSubmenu(*openSubmenu(menu, "Draw"), "Manual");
    ASSERT_TRUE(manual != nullptr && onScreen(*manual));
    for (const QAction* const page : manual->actions()) pages << page->text();
    const QRect screen = manual->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(manual->geometry()));
    // The middle page, opened from the keyboard.
    QTest::keyClick(manual, Qt::Key_End);
    QTest::keyClick(manual, Qt::Key_Up);
    QTest::keyClick(manual, Qt::Key_Right);
    ASSERT_NE(manual->activeAction(), nullptr);
    QMenu* const page = manual->activeAction()->menu();
    ASSERT_TRUE(page != nullptr && onScreen(*page));
    EXPECT_EQ(page->actions().size(), 500);
    EXPECT_TRUE(screen.contains(page->geometry()))
        << page->width() << " x " << page->height() << " on a screen of " << screen.width() << " x "
        << screen.height();
    EXPECT_TRUE(page->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, page));
    QTest::keyClick(page, Qt::Key_End);
    QTest::keyClick(page, Qt::Key_Up);
    ASSERT_NE(page->activeAction(), nullptr);
    reached = page->activeAction()->text();
    QTest::keyClick(page, Qt::Key_Return);
  };
  log.clear();
  rightClick();
  EXPECT_EQ(pages, QStringList({"Apoly \u2013 m0496", "m0497 \u2013 m0996", "m0997 \u2013 poly"}));
  EXPECT_EQ(reached, "m0995");
  EXPECT_EQ(log, QStringList({"cancelSelection", "startCreation m0995", "creation on"}));
}

// On the screen, a page of long model names (5,000 characters each) shows
// them cut, no wider than a name is shown, and opens beside the menus it
// came from instead of over them.
TEST_F(SliceEditor, APageOfLongNamesOpensBesideTheMenusItCameFrom) {
  for (int k = 0; k < 600; ++k)
    appendModel(stack, MPrimitive::Polygon,
                QString::asprintf("m%04d", k).toStdString() + std::string(4995, 'x'));
  show(*slice);
  OnScreenMenuPrompter prompter;
  bool driven = false;
  prompter.drive = [&](QMenu& menu) {
    QMenu* const draw = openSubmenu(menu, "Draw");
    ASSERT_NE(draw, nullptr);
    QMenu* const manual = openSubmenu(*draw, "Manual");
    ASSERT_TRUE(manual != nullptr && onScreen(*manual));
    ASSERT_EQ(manual->actions().size(), 2);
    manual->setActiveAction(manual->actions().front());
    QMenu* const page = manual->actions().front()->menu();
    ASSERT_TRUE(page != nullptr && onScreen(*page));
    const int widest = page->fontMetrics().averageCharWidth() * VDXMenu::kShownCharacters;
    for (const QAction* const entry : page->actions())
      ASSERT_LE(page->fontMetrics().horizontalAdvance(entry->text()), widest);
    // Qt lays a submenu over its opener's frame, not over its entries.
    for (QMenu* const opener : {&menu, draw, manual}) {
      const QRect entry = opener->actionGeometry(opener->actions().front());
      const int left = opener->mapToGlobal(entry.topLeft()).x();
      const int right = opener->mapToGlobal(entry.topRight()).x();
      EXPECT_TRUE(page->geometry().left() >= right || page->geometry().right() <= left)
          << "a page from x " << page->geometry().left() << " to " << page->geometry().right()
          << " over entries from x " << left << " to " << right;
    }
    driven = true;
  };
  rightClick();
  EXPECT_TRUE(driven);
}

// A submenu opened while it lists nothing ("Select" on a section without
// items) still shows once it has entries: Qt keeps a menu that popped up
// with no size off the screen for good.
TEST_F(SliceEditor, ASubmenuOpenedEmptyShowsItsEntriesLater) {
  show(*other);
  OnScreenMenuPrompter prompter;
  bool shown = false;
  QStringList entries;
  prompter.drive = [&](QMenu& menu) {
    QMenu* const select = openSubmenu(menu, "Select");
    ASSERT_NE(select, nullptr);
    shown = onScreen(*select);
    entries.clear();
    for (const QAction* const entry : select->actions()) entries << entry->text();
  };
  rightClick();
  EXPECT_EQ(entries, QStringList());
  addItem(*stack.getModel(0), *other, {{1, 1}, {5, 1}, {5, 5}});
  rightClick();
  EXPECT_TRUE(shown);
  EXPECT_EQ(entries, QStringList({"poly"}));
}

TEST_F(SliceEditor, EscapeAndCtrlAWithoutASectionShowNoBox) {
  ScriptedPrompter prompter;
  showUp();
  key(Qt::Key_Escape);
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(prompter.askedOf("message").empty());
  EXPECT_EQ(log, QStringList({"cancelCreation", "cancelEdition", "cancelSnake"}));

  log.clear();
  show(*slice);
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_Escape);
  EXPECT_EQ(log, QStringList({"selection on", "selectAllModelItems", "cancelSelection",
                              "cancelCreation", "cancelEdition", "cancelSnake"}));
  EXPECT_TRUE(prompter.askedOf("message").empty());
}

TEST_F(SliceEditor, ShortcutsStartToolsOnlyWhileTheirCommandsAreOn) {
  show(*slice);
  log.clear();
  for (const int k : {Qt::Key_E, Qt::Key_R, Qt::Key_S, Qt::Key_Delete}) key(k);
  EXPECT_EQ(log, QStringList()) << "nothing selected";

  select(*first);
  key(Qt::Key_R);
  findAction(mediator(), "Decimate")->trigger();
  EXPECT_EQ(log, QStringList({"resampling on", "decimateSelection"}));
}

// A running tool that keeps its section takes every command but "Cancel"
// away: shortcuts reach the commands before any tool sees the key.
TEST_F(SliceEditor, TheLockOfARunningToolLeavesOnlyCancel) {
  show(*slice);
  QSignalSpy locks(&mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  select(*first);
  log.clear();
  key(Qt::Key_E);
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE(locks[0][0].toBool());
  EXPECT_EQ(enabledEntries(), QStringList());
  EXPECT_TRUE(command("Cancel").isEnabled());
  EXPECT_FALSE(command("Select all").isEnabled());

  // A selection announced meanwhile does not bring them back.
  second->getSelection().set(true);
  announceSelection(*slice);
  for (const int k : {Qt::Key_Delete, Qt::Key_S, Qt::Key_R, Qt::Key_E}) key(k);
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(log, QStringList({"edition on"})) << "the Delete key deleted nothing";

  // Escape ends the edition, and the lock goes with it: the commands
  // follow the section's selection as it is now.
  second->getSelection().set(false);
  key(Qt::Key_Escape);
  ASSERT_EQ(locks.size(), 2);
  EXPECT_FALSE(locks[1][0].toBool());
  EXPECT_TRUE(command("Run Snake").isEnabled());
  key(Qt::Key_Delete);
  EXPECT_EQ(log.mid(1), QStringList({"cancelSelection", "cancelCreation", "cancelEdition",
                                     "edition off", "cancelSnake", "removeSelection"}));
}

TEST_F(SliceEditor, TheSelectionToolRunsWhileASectionIsShownAndTheSnakeProgressIsRelayed) {
  RecordingMonitor monitor;
  mediator().addMonitor(monitor);
  snakeProgress.notifyProgressed(1, 4);
  EXPECT_EQ(monitor.events, std::vector<std::string>({"1/4"}));

  EXPECT_EQ(log, QStringList());
  show(*slice);
  editor->setSlice(*other);
  editor->clear();
  editor->clear();
  EXPECT_EQ(log, QStringList({"selection on", "selection off"}));
  mediator().removeMonitor(monitor);
}

// Closing the editor in the middle of a drawing ends it first: the drawing
// is dropped, its cursor and its lock are given back, and no tool goes
// while it runs.
TEST_F(SliceEditor, ClosingTheEditorWhileDrawingEndsTheDrawing) {
  show(*slice);
  MenuPrompter prompter;
  prompter.choice = "Draw/Manual/poly";
  rightClick();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  QSignalSpy locks(&mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  log.clear();
  const CoutCapture errors(std::cerr);
  editor.reset();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(log, QStringList({"cancelCreation", "creation off", "selection off"}));
  ASSERT_EQ(locks.size(), 1);
  EXPECT_FALSE(locks[0][0].toBool());
  EXPECT_EQ(errors.text(), "");
}

}  // namespace
