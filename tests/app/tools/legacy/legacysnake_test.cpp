// The software-painted editor's snake driven on the real canvas: a click
// selects the start contour around a dark disc, "Edit" > "Run snake" from
// the context menu, the settings dialog answered through the prompter. The
// stored contour on the disc's edge as one exact undo step, its vertices
// every second one of the snake's final contour, a run over every section
// as one step per section, and the refusals and Escape changing nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/tools/vdxslicecanvastoolmaker.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "app/widgets/vdxsnakeconfigdialog.h"
#include "foundation/progressmonitor.h"
#include "numeric/maths.h"
#include "processing/snake.h"
#include "processing/snakedriver.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "support/discimage.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"

namespace {

// Calls back on each start the canvas relays from the tool.
class SnakeStarts : public ProgressMonitor {
 public:
  void subjectStarted(const std::string& text) override { onStart(text); }
  void subjectFinished(const std::string&) override {}
  void subjectCanceled(const std::string&) override {}
  void subjectProgressed(unsigned int, unsigned int) override {}
  void subjectProgressed(const std::string&) override {}
  std::function<void(const std::string&)> onStart;
};

// A stack whose sections all show the disc, the start contour (a circle
// of radius 40 about the disc's centre) on the first, shown on a canvas at
// 1:1.
class LegacySnakeScene {
 public:
  LegacySnakeScene(const DiscPicture& picture, int sections) : disc(picture) {
    const ImageSourceFile source = discImageSource(edited.path("disc.tif"), disc);
    for (int k = 0; k < sections; ++k)
      appendSlice(edited.stack, &source).setName("s" + std::to_string(k));
    start = &addItem(*edited.contours, edited.slice(0), circlePixels(40, 40.0, 100, 100));
    canvas.setTools(sliceCanvasTools(nullptr, nullptr));
    const QRect contents = canvas.contentsRect();
    canvas.resize(200 + canvas.width() - contents.width(),
                  200 + canvas.height() - contents.height());
    canvas.setSlice(edited.slice(0));
    canvas.show();
  }

  QPoint at(int x, int y) const { return canvas.contentsRect().topLeft() + QPoint(x, y); }

  // Selects the start contour, unless it is, with a click on its rightmost
  // vertex, then "Edit" > "Run snake"; the settings dialog is answered by
  // `edit` on the offered settings and accepted, or rejected without `edit`.
  void runSnake(std::function<void(VDXSnakeConfig&)> edit) {
    if (!start->getSelection().isComplete()) {
      QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, at(140, 100));
      settle();
    }
    ASSERT_TRUE(start->getSelection().isComplete());
    prompter.dialogs.push_back([this, edit](QDialog& dialog) {
      auto& settings = dynamic_cast<VDXSnakeConfigDialog&>(dialog);
      offered.push_back(settings.getConfig());
      if (!edit) return static_cast<int>(QDialog::Rejected);
      VDXSnakeConfig config = settings.getConfig();
      edit(config);
      settings.setConfig(config);
      return static_cast<int>(QDialog::Accepted);
    });
    prompter.menuPaths.push_back(QStringLiteral("Edit/Run snake"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at(100, 190),
                            canvas.mapToGlobal(at(100, 190)));
    QCoreApplication::sendEvent(&canvas, &event);
    settle();
  }

  // Lets ended tools go.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The items of the section other than the start contour.
  std::vector<const ModelItem*> found(int section) { return edited.itemsBesides(section, start); }

  // The run has ended: no tool, the lock given back, the normal cursor.
  void expectEnded() {
    EXPECT_EQ(canvas.currentTool(), nullptr);
    EXPECT_FALSE(canvas.isLocked());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  DiscPicture disc;
  EditedStack edited{200, 200, 0};
  MenuPathPrompter prompter;
  VDXSliceEditCanvas canvas;
  ModelItem* start = nullptr;
  std::vector<VDXSnakeConfig> offered;
};

// The mean distance of the vertices to the disc's centre is its radius
// within 2 pixels, and they surround the centre.
void expectOnDiscEdge(const ModelItem& item, const DiscPicture& disc) {
  ASSERT_GE(item.getSize(), 3);
  double mean = 0, sx = 0, sy = 0;
  for (int k = 0; k < item.getSize(); ++k) {
    const int x = item.getVertices()[k][0], y = item.getVertices()[k][1];
    mean += std::hypot(x - disc.centreX, y - disc.centreY);
    sx += x;
    sy += y;
  }
  EXPECT_NEAR(mean / item.getSize(), disc.radius, 2.0);
  EXPECT_NEAR(sx / item.getSize(), disc.centreX, 2.0);
  EXPECT_NEAR(sy / item.getSize(), disc.centreY, 2.0);
}

// The final contour of the snake run from `start` on the picture with the
// settings, as the tool runs it on one section (at most 2000 steps).
Curve<float> snakeContour(const DiscPicture& picture, const ModelItem& start,
                          const SnakeConfig& config) {
  PixelMatrix<float> image;
  image.convertFromImage(discImage(picture), ChannelRed);
  Curve<float> contour(2, start.getSize(), 0, 0, false);
  for (int k = 0; k < start.getSize(); ++k) {
    contour[k][0] = static_cast<float>(start.getVertices()[k][0]);
    contour[k][1] = static_cast<float>(start.getVertices()[k][1]);
  }
  Snake<float, float> snake;
  snake.setPixelMatrix(image);
  snake.setConfig(config, true);
  snake.setCurve(contour);
  snake.init();
  SnakeDriver<float, float>().run(snake, 2000);
  return snake.getCurve();
}

// The model without settings offers the tool's own (alpha 1, threshold 1,
// reg. max 3); the contour found lies on the disc's edge, is an item of the
// start contour's model, and is one step that undo and redo give back
// exactly; the start contour stays.
TEST(LegacySnake, OneSectionGetsAContourOnTheEdgeAsOneExactStep) {
  LegacySnakeScene scene(DiscPicture{}, 1);
  const Pixels startPixels = itemPixels(*scene.start);
  UndoTimeline& timeline = scene.edited.startTimeline();
  QSignalSpy locks(&scene.canvas, &VDXSliceEditCanvas::locked);
  scene.runSnake([](VDXSnakeConfig&) {});
  ASSERT_EQ(scene.offered.size(), 1u);
  EXPECT_EQ(scene.offered[0].getAlpha(), 1.0f);
  EXPECT_EQ(scene.offered[0].getGradThreshold(), 1.0f);
  EXPECT_EQ(scene.offered[0].getRegMax(), 3.0f);
  scene.expectEnded();
  ASSERT_GE(locks.size(), 2);
  EXPECT_TRUE(locks.front()[0].toBool());
  EXPECT_FALSE(locks.back()[0].toBool());
  EXPECT_TRUE(scene.prompter.askedOf("message").empty());
  ASSERT_EQ(scene.found(0).size(), 1u);
  EXPECT_EQ(scene.found(0)[0]->getModel(), scene.edited.contours);
  expectOnDiscEdge(*scene.found(0)[0], scene.disc);
  EXPECT_EQ(itemPixels(*scene.start), startPixels);
  timeline.stepRecorded();
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// The stored contour keeps the vertices of even index of the snake's final
// contour (0, 2, 4, ...), ceil(n / 2) of them, each rounded half up: the
// snake is run again here from the same contour on the same image with the
// settings the model kept. The disc radii give final contours of odd and of
// even length n.
TEST(LegacySnake, TheStoredContourKeepsEveryEvenVertexOfTheSnakes) {
  struct Case {
    int radius;
    bool oddLength;
  };
  const Case cases[] = {{30, true}, {32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("disc of radius " + std::to_string(c.radius));
    DiscPicture picture;
    picture.radius = c.radius;
    LegacySnakeScene scene(picture, 1);
    scene.runSnake([](VDXSnakeConfig&) {});
    ASSERT_EQ(scene.found(0).size(), 1u);
    ASSERT_TRUE(scene.edited.contours->hasSnakeConfig());
    const Curve<float> contour =
        snakeContour(picture, *scene.start, *scene.edited.contours->getSnakeConfig());
    const int n = contour.getSize();
    EXPECT_EQ(n % 2 == 1, c.oddLength) << n << " vertices: choose another radius for this row";
    const ModelItem& stored = *scene.found(0)[0];
    ASSERT_EQ(stored.getSize(), (n + 1) / 2);
    for (int k = 0; k < stored.getSize(); ++k) {
      EXPECT_EQ(stored.getVertices()[k][0], Maths::fround(contour[2 * k][0])) << k;
      EXPECT_EQ(stored.getVertices()[k][1], Maths::fround(contour[2 * k][1])) << k;
    }
  }
}

// "Run on every slice" fits a contour on every section, from the first,
// each a step of its own on the stack's history; each state is recorded as
// the next section starts (the driver's "Starting snake"), and undo and redo
// give them back exactly. The adaptive snake changes its settings while it
// runs, so each section hands the settings over again on a new image.
TEST(LegacySnake, EverySectionGetsItsContourAsAStepOfItsOwn) {
  LegacySnakeScene scene(DiscPicture{}, 3);
  UndoTimeline& timeline = scene.edited.startTimeline();
  int starts = 0;
  SnakeStarts notices;
  notices.onStart = [&](const std::string& text) {
    if (text != "Starting snake") return;
    if (starts++ > 0) timeline.stepRecorded();
  };
  scene.canvas.addMonitor(notices);
  scene.runSnake([](VDXSnakeConfig& config) {
    config.setRunOverStack(true);
    config.setAdaptive(true);
  });
  scene.canvas.removeMonitor(notices);
  timeline.stepRecorded();
  scene.expectEnded();
  EXPECT_EQ(starts, 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("section " + std::to_string(k));
    ASSERT_EQ(scene.found(k).size(), 1u);
    expectOnDiscEdge(*scene.found(k)[0], scene.disc);
  }
  EXPECT_EQ(timeline.steps(), 3);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// A rejected settings dialog, Escape while the snake runs, and a section
// whose image cannot be read (the aborted box) store nothing and leave the
// stack file and the history as they were; the tool ends each time.
TEST(LegacySnake, RefusalsAndEscapeLeaveTheStackAsItWas) {
  LegacySnakeScene scene(DiscPicture{}, 1);
  const std::string before = scene.edited.startTimeline().described();
  const auto unchanged = [&] {
    scene.expectEnded();
    EXPECT_TRUE(scene.found(0).empty());
    EXPECT_FALSE(scene.edited.stack.history()->isUndoable());
    EXPECT_EQ(scene.edited.timeline->described(), before);
  };
  {
    SCOPED_TRACE("settings rejected");
    scene.runSnake(nullptr);
    ASSERT_EQ(scene.offered.size(), 1u);
    unchanged();
    EXPECT_FALSE(scene.edited.contours->hasSnakeConfig());
  }
  {
    SCOPED_TRACE("Escape during the run");
    // Pending events are processed every fifth step of the run.
    bool running = false;
    QTimer::singleShot(0, &scene.canvas, [&] {
      running = scene.canvas.currentTool() != nullptr && scene.canvas.isLocked();
      QTest::keyClick(&scene.canvas, Qt::Key_Escape);
    });
    scene.runSnake([](VDXSnakeConfig&) {});
    EXPECT_TRUE(running);
    unchanged();
    EXPECT_TRUE(scene.prompter.askedOf("message").empty());
  }
  {
    SCOPED_TRACE("image unreadable");
    std::remove(scene.edited.path("disc.tif").c_str());
    scene.runSnake([](VDXSnakeConfig&) {});
    unchanged();
    ASSERT_EQ(scene.prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(scene.prompter.askedOf("message")[0].title, "Snake");
    EXPECT_EQ(scene.prompter.askedOf("message")[0].text,
              "The snake has aborted. Suggestions:\n- change the original contour;\n"
              "- change the snake parameters.");
  }
}

// A contour on a 3 x 3 section, run at scale 10: the reduced image has no
// row and no column, and the run ends with the aborted box, storing
// nothing.
TEST(LegacySnake, ASectionSmallerThanTheScaleEndsWithTheAbortedBox) {
  DiscPicture small;
  small.width = small.height = 3;
  LegacySnakeScene scene(small, 1);
  scene.start->setVertices(pixelList(Pixels{{0, 0}, {40, 0}, {40, 40}, {0, 40}}));
  const std::string before = scene.edited.startTimeline().described();
  // Selected with Ctrl+A: the section's 3 pixels fill the canvas, where a
  // click reaches less than a pixel.
  QTest::keyClick(&scene.canvas, Qt::Key_A, Qt::ControlModifier);
  LegacySnakeScene::settle();
  scene.runSnake([](VDXSnakeConfig& config) { config.setScale(10); });
  scene.expectEnded();
  EXPECT_TRUE(scene.found(0).empty());
  EXPECT_FALSE(scene.edited.stack.history()->isUndoable());
  EXPECT_EQ(scene.edited.timeline->described(), before);
  ASSERT_EQ(scene.prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(scene.prompter.askedOf("message")[0].title, "Snake");
  EXPECT_EQ(scene.prompter.askedOf("message")[0].text,
            "The snake has aborted. Suggestions:\n- change the original contour;\n"
            "- change the snake parameters.");
}

// Another window discards the start contour's model while the snake runs
// (at its processing of pending events) or while the settings dialog is
// open: the run stops or never starts, stores nothing, asks nothing, and
// the tool ends and goes without reaching the freed contour or model.
TEST(LegacySnake, AModelDiscardedDuringTheRunOrItsDialogStopsIt) {
  for (const bool inDialog : {false, true}) {
    SCOPED_TRACE(inDialog ? "inside the settings dialog" : "during the run");
    LegacySnakeScene scene(DiscPicture{}, 2);
    const auto discard = [&] { scene.edited.stack.discardModel(*scene.edited.contours); };
    bool running = false;
    if (!inDialog)
      QTimer::singleShot(0, &scene.canvas, [&] {
        running = scene.canvas.currentTool() != nullptr;
        discard();
        static_cast<void>(scene.canvas.grab());
      });
    scene.runSnake([&](VDXSnakeConfig&) {
      if (inDialog) discard();
    });
    EXPECT_EQ(running, !inDialog);
    EXPECT_EQ(scene.edited.stack.findModel("contours"), -1);
    scene.expectEnded();
    for (int k = 0; k < 2; ++k) EXPECT_EQ(scene.edited.slice(k).getNumItems(), 0) << k;
    EXPECT_FALSE(scene.edited.stack.history()->isUndoable());
    EXPECT_TRUE(scene.prompter.askedOf("message").empty());
    static_cast<void>(scene.canvas.grab());
  }
}

}  // namespace
