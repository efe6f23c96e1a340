// The snake tool driven from the editor: a contour selected on the real
// canvas around a dark disc, "Run Snake", the settings dialog answered
// through the prompter; the fitted contour on the section or on a range of
// sections in one undo step, the settings the model keeps, the refusals,
// and Cancel on one section and over a range.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/widgets/vdxprogressdialog.h"
#include "app/widgets/vdxsnakeconfigdialog.h"
#include "support/discimage.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"
#include "support/sliceeditordriver.h"

namespace {

// Records the tool's texts: the start of a run and each section of a range.
class SnakeTexts : public ProgressMonitor {
 public:
  using ProgressMonitor::subjectProgressed;
  void subjectProgressed(const std::string& text) override {
    texts.push_back(text);
    if (onText) onText(text);
  }
  std::vector<std::string> texts;
  std::function<void(const std::string&)> onText;
};

// The settings a dialog offered, and what the test answered.
struct SnakeOffer {
  VDXSnakeConfig offered;
  QString mode;
};

class Snakes : public testing::Test {
 protected:
  // `sections` sections on the disc picture; the start contour, a circle of
  // radius 40 about the disc's centre, on section `on`, selected by a click.
  void makeSections(int sections, int on, float pixelHeight = 1.0f) {
    const ImageSourceFile source = discImageSource(edited.path("disc.tif"), disc);
    for (int k = 0; k < sections; ++k)
      appendSlice(edited.stack, &source, 1.0f, pixelHeight).setName("s" + std::to_string(k));
    start = &addItem(*edited.contours, edited.slice(on), circlePixels(40, 40.0, 100, 100));
    ASSERT_TRUE(editor.show(edited.slice(on)));
    editor.click(140, 100);
    ASSERT_TRUE(start->getSelection().isComplete());
    edited.startTimeline();
  }

  VDXSliceEditWidgetMediatorSnakeDelegate& snake() {
    return editor.tool<VDXSliceEditWidgetMediatorSnakeDelegate>();
  }

  // Queues an answer to the settings dialog: records what it offers, then
  // `edit` changes the settings (as the user would) and the dialog is
  // accepted, or rejected without `edit`.
  void answerSettings(std::function<void(VDXSnakeConfig&)> edit) {
    prompter.dialogs.push_back([this, edit](QDialog& dialog) {
      auto& settings = dynamic_cast<VDXSnakeConfigDialog&>(dialog);
      offers.push_back({settings.getConfig(), editor.statusBar().getEditModeInfo()});
      if (!edit) return static_cast<int>(QDialog::Rejected);
      VDXSnakeConfig config = settings.getConfig();
      edit(config);
      settings.setConfig(config);
      return static_cast<int>(QDialog::Accepted);
    });
  }

  void runSnake() { findAction(editor.mediator(), "Run Snake")->trigger(); }

  // The items of the section other than the start contour.
  std::vector<const ModelItem*> found(int section) { return edited.itemsBesides(section, start); }

  // The tool has ended: "READY", the lock given back, the normal cursor.
  void expectEnded(const QSignalSpy& locks) {
    EXPECT_FALSE(snake().isActive());
    EXPECT_EQ(editor.statusBar().getEditModeInfo(), "READY");
    ASSERT_EQ(locks.size(), 2);
    EXPECT_TRUE(locks[0][0].toBool());
    EXPECT_FALSE(locks[1][0].toBool());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  }

  DiscPicture disc;
  EditedStack edited{200, 200, 0};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  ScriptedPrompter prompter;
  std::vector<SnakeOffer> offers;
  ModelItem* start = nullptr;
};

// The fitted contour lies on the disc's edge: its mean distance to the
// centre is the radius within 2 pixels, and it closes around the centre.
void expectOnDisc(const ModelItem& item, const DiscPicture& disc) {
  ASSERT_GE(item.getSize(), 3);
  double mean = 0;
  for (int k = 0; k < item.getSize(); ++k)
    mean += std::hypot(item.getVertices()[k][0] - disc.centreX,
                       item.getVertices()[k][1] - disc.centreY);
  mean /= item.getSize();
  EXPECT_NEAR(mean, disc.radius, 2.0);
  double sx = 0, sy = 0;
  for (int k = 0; k < item.getSize(); ++k) {
    sx += item.getVertices()[k][0];
    sy += item.getVertices()[k][1];
  }
  EXPECT_NEAR(sx / item.getSize(), disc.centreX, 2.0);
  EXPECT_NEAR(sy / item.getSize(), disc.centreY, 2.0);
}

TEST_F(Snakes, OneSectionGetsTheFittedContourAsOneStepAndTheModelKeepsTheSettings) {
  makeSections(1, 0);
  const Pixels startPixels = itemPixels(*start);
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  answerSettings([](VDXSnakeConfig& c) { c.setAlpha(1.5f); });
  editor.key(Qt::Key_S);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].mode, "SNAKE");
  // A model without settings: the tool's own with these four.
  EXPECT_EQ(offers[0].offered.getAlpha(), 1.0f);
  EXPECT_EQ(offers[0].offered.getGradThreshold(), 7.0f);
  EXPECT_EQ(offers[0].offered.getRegMax(), 2.5f);
  EXPECT_EQ(offers[0].offered.getScale(), 1u);
  expectEnded(locks);
  ASSERT_EQ(found(0).size(), 1u);
  const ModelItem& fitted = *found(0)[0];
  EXPECT_EQ(fitted.getModel(), edited.contours);
  expectOnDisc(fitted, disc);
  EXPECT_EQ(itemPixels(*start), startPixels) << "the start contour stays";
  EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
  edited.timeline->stepRecorded();

  // The model keeps what the run used: the dialog's values, distance 50 and
  // reg. min half reg. max.
  ASSERT_TRUE(edited.contours->hasSnakeConfig());
  const SnakeConfig& kept = *edited.contours->getSnakeConfig();
  EXPECT_EQ(kept.getAlpha(), 1.5f);
  EXPECT_EQ(kept.getDistance(), 50);
  EXPECT_EQ(kept.getRegMin(), 1.25f);

  // The next run offers them, with the run options off; at scale 2 the
  // snake runs on a 100 x 100 image and its result comes back at full
  // size.
  answerSettings([](VDXSnakeConfig& c) { c.setScale(2); });
  runSnake();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1].offered.getAlpha(), 1.5f);
  EXPECT_FALSE(offers[1].offered.getRunOverStack());
  ASSERT_EQ(found(0).size(), 2u);
  expectOnDisc(*found(0)[1], disc);
  edited.timeline->stepRecorded();
  EXPECT_TRUE(edited.timeline->undoAndRedoAll());
}

TEST_F(Snakes, ARangeRunsDownThenUpWithOrWithoutPropagationInOneStep) {
  makeSections(7, 3);
  SnakeTexts texts;
  snake().ProgressSubject::addMonitor(texts);
  struct Case {
    const char* name;
    int sides;
    bool propagation;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"two on each side, propagated", 2, true, {"s3", "s2", "s1", "s4", "s5"}},
      {"two on each side", 2, false, {"s3", "s2", "s1", "s4", "s5"}},
      {"every section", 0, true, {"s3", "s2", "s1", "s0", "s4", "s5", "s6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texts.texts.clear();
    answerSettings([&c](VDXSnakeConfig& config) {
      config.setRunOverStack(true);
      config.setPropagationEnabled(c.propagation);
    });
    prompter.inputs.push_back(c.sides);
    std::vector<std::size_t> before;
    for (int k = 0; k < edited.stack.getNumSlices(); ++k) before.push_back(found(k).size());
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    runSnake();
    expectEnded(locks);
    EXPECT_EQ(prompter.asked.back().title, "nSlices");
    std::vector<std::string> order;
    for (const std::string& text : texts.texts)
      if (text.rfind("Running snake on slice ", 0) == 0)
        order.push_back(text.substr(23, text.size() - 26));
    EXPECT_EQ(order, c.order);
    for (int k = 0; k < edited.stack.getNumSlices(); ++k) {
      const std::string name = "s" + std::to_string(k);
      const bool ran = std::find(c.order.begin(), c.order.end(), name) != c.order.end();
      ASSERT_EQ(found(k).size(), before[k] + (ran ? 1 : 0)) << name;
      if (ran) expectOnDisc(*found(k).back(), disc);
    }
    edited.timeline->stepRecorded();
    // One undo takes the whole run back.
    edited.stack.history()->undo();
    for (int k = 0; k < edited.stack.getNumSlices(); ++k) EXPECT_EQ(found(k).size(), before[k]);
    edited.stack.history()->redo();
  }
  EXPECT_TRUE(edited.timeline->undoAndRedoAll());
  snake().ProgressSubject::removeMonitor(texts);
}

TEST_F(Snakes, RejectedSettingsOrACancelledRangeChangeNothing) {
  makeSections(3, 1);
  const std::string before = edited.timeline->described();
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  answerSettings(nullptr);
  runSnake();
  expectEnded(locks);
  EXPECT_FALSE(edited.contours->hasSnakeConfig());

  locks.clear();
  answerSettings([](VDXSnakeConfig& c) { c.setRunOverStack(true); });
  runSnake();  // "nSlices" is cancelled: no input queued
  expectEnded(locks);
  EXPECT_EQ(prompter.asked.back().title, "nSlices");
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_EQ(edited.timeline->described(), before);
}

TEST_F(Snakes, AFailingSnakeShowsItsBoxAndLeavesNoItem) {
  makeSections(1, 0);
  std::remove(edited.path("disc.tif").c_str());
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  answerSettings([](VDXSnakeConfig&) {});
  runSnake();
  expectEnded(locks);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message")[0].title, "Snake");
  EXPECT_EQ(prompter.askedOf("message")[0].text,
            "The snake has aborted. Suggestions:\n- change the original contour;\n"
            "- change the snake parameters.");
  EXPECT_TRUE(found(0).empty());
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_FALSE(edited.stack.history()->isStepOpen());
}

// A section smaller than the snake's scale leaves its reduced image without
// a row or a column: the run ends with the box, and nothing changes.
TEST_F(Snakes, ASectionSmallerThanTheScaleAbortsTheRunWithTheBox) {
  const struct {
    const char* name;
    int width, height;
    unsigned int scale;
  } cases[] = {{"1 x 1 at scale 10", 1, 1, 10},
               {"3 x 3 at scale 10", 3, 3, 10},
               {"1 x 200 at scale 2", 1, 200, 2},
               {"200 x 1 at scale 2", 200, 1, 2}};
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSourceFile source =
        imageSource(edited.path("small" + std::to_string(made) + ".tif"), c.width, c.height, {60});
    StackSlice& slice = appendSlice(edited.stack, &source);
    slice.setName("small" + std::to_string(made++));
    start = &addItem(*edited.contours, slice, Pixels{{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    ASSERT_TRUE(editor.show(slice));
    editor.click(0, 0);  // the section's one pixel or its first
    ASSERT_TRUE(start->getSelection().isComplete());
    // The model holds the settings the run will store, so that the stack
    // shows any other change.
    SnakeConfig kept;
    kept.setAlpha(1.0f);
    kept.setGradThreshold(7.0f);
    kept.setRegMax(2.5f);
    kept.setRegMin(1.25f);
    kept.setDistance(50);
    kept.setScale(c.scale);
    edited.contours->setSnakeConfig(kept);
    const std::string before = edited.startTimeline().described();
    const std::size_t boxes = prompter.askedOf("message").size();
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    answerSettings([&c](VDXSnakeConfig& config) { config.setScale(c.scale); });
    runSnake();
    expectEnded(locks);
    ASSERT_EQ(prompter.askedOf("message").size(), boxes + 1);
    EXPECT_EQ(prompter.askedOf("message").back().title, "Snake");
    EXPECT_EQ(prompter.askedOf("message").back().text,
              "The snake has aborted. Suggestions:\n- change the original contour;\n"
              "- change the snake parameters.");
    EXPECT_EQ(slice.getNumItems(), 1) << "the start contour alone";
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    EXPECT_FALSE(edited.stack.history()->isStepOpen());
    EXPECT_EQ(edited.timeline->described(), before);
  }
}

// Contours are drawn in the frame of the section's image file, whatever
// the pixel aspect: the snake must run in that frame too.
TEST_F(Snakes, ASectionOfPixelAspectTwoIsFittedInItsImageFrame) {
  makeSections(1, 0, 2.0f);
  answerSettings([](VDXSnakeConfig&) {});
  runSnake();
  ASSERT_EQ(found(0).size(), 1u);
  expectOnDisc(*found(0)[0], disc);
}

TEST_F(Snakes, EscapeDuringARunLeavesNoItemAndNoMessage) {
  makeSections(1, 0);
  // The running contour is shown, and pending events processed, at step 5.
  bool shown = false;
  QTimer::singleShot(0, &editor.canvas(), [&] {
    shown = editor.canvas().getExtraItem() != nullptr;
    editor.key(Qt::Key_Escape);
  });
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  answerSettings([](VDXSnakeConfig&) {});
  runSnake();
  EXPECT_TRUE(shown);
  expectEnded(locks);
  EXPECT_TRUE(found(0).empty());
  EXPECT_TRUE(prompter.askedOf("message").empty());
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// Over a range the progress dialog processes the events: its Cancel, while
// the second section runs, abandons that section and starts no other; the
// first keeps its item, as one undo step.
TEST_F(Snakes, CancelInTheProgressDialogOfARangeKeepsTheSectionsDone) {
  makeSections(5, 2);
  SnakeTexts texts;
  texts.onText = [this](const std::string& text) {
    auto* const dialog = editor.canvas().findChild<VDXProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    // Every report processes the pending events, so the click below lands
    // at the next one.
    dialog->setEventInterval(0);
    if (text == "Running snake on slice s1...")
      QTimer::singleShot(0, dialog, [dialog] { dialog->findChild<QPushButton*>()->click(); });
  };
  snake().ProgressSubject::addMonitor(texts);
  answerSettings([](VDXSnakeConfig& c) { c.setRunOverStack(true); });
  prompter.inputs.push_back(0);
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  runSnake();
  snake().ProgressSubject::removeMonitor(texts);
  expectEnded(locks);
  EXPECT_EQ(texts.texts.back(), "Running snake on slice s1...") << "no section after";
  EXPECT_EQ(found(2).size(), 1u);
  for (const int k : {0, 1, 3, 4}) EXPECT_TRUE(found(k).empty()) << k;
  edited.timeline->stepRecorded();
  EXPECT_TRUE(edited.timeline->undoAndRedoAll());
  EXPECT_EQ(editor.canvas().findChild<VDXProgressDialog*>(), nullptr);
}

}  // namespace
