// The viewer mediator on a canvas and a pose panel: defaults, the two-way
// link, the motions, the animation, the keys it filters, the standard
// poses and the start of a recording.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/render/curvepaintergl.h"
#include "app/render/shapeviewerpaintergl.h"
#include "app/render/vdxrenderingvideo.h"
#include "app/render/vieweranimation.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewermediator.h"
#include "app/render/viewerposepanel.h"
#include "app/render/viewerrandommotion.h"
#include "app/render/viewerspinningmotion.h"
#include "app/widgets/qinputbox.h"
#include "support/fakeffmpeg.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// A parent that records the keys reaching it.
class KeyRecordingWidget : public QWidget {
 public:
  // Key codes in arrival order of every key press that reaches this widget; a key the canvas and
  // mediator pass on arrives here, so the test reads which keys were consumed from this list.
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The window owns the canvas and the panel as Qt children; the mediator is held apart so a test
// can destroy it early, and as it is declared after window_ it is destroyed before the window
// deletes its children.
class MediatorTest : public ::testing::Test {
 protected:
  MediatorTest() {
    // Clears the canvas's stored settings so a background saved by an earlier test cannot reach
    // this canvas; initialize() is left to each test, after canvas and panel are set.
    QSettings().remove("viewerCanvas");
    canvas_ = new ViewerCanvasGL(&window_);
    panel_ = new ViewerPosePanel(&window_);
    mediator_ = std::make_unique<ViewerMediator>(&window_);
    mediator_->setCanvas(*canvas_);
    mediator_->setPosePanel(*panel_);
  }

  // Looks up one of the mediator's child actions by its shown text, taking the first match, or
  // nullptr when no action has that text.
  QAction* action(const QString& text) const {
    for (QAction* const a : mediator_->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }

  void press(int key) {
    // Sent straight to the canvas, with no focus needed; whatever the mediator's filter does not
    // take goes on to window_.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(canvas_, &event);
  }

  KeyRecordingWidget window_;
  ViewerCanvasGL* canvas_;
  ViewerPosePanel* panel_;
  std::unique_ptr<ViewerMediator> mediator_;
};

TEST_F(MediatorTest, InitializeGivesBothTheDefaultsAndLinksThem) {
  mediator_->initialize();
  const Pose pose = canvas_->getPose();
  EXPECT_EQ(pose.getZoom(), 100);
  EXPECT_EQ(pose.getAmbientLight(), 80);
  EXPECT_EQ(pose.getDiffuseLight(), 128);
  EXPECT_EQ(pose.getSpecularLight(), 128);
  // The zoom input is found by its current value of 100 and by the title of its parent group,
  // since the panel names none of its inputs.
  const QList<QInputBox*> inputs = panel_->findChildren<QInputBox*>();
  // The panel's zoom input drives the canvas; a drag on the canvas shows
  // in the panel and tells the motions.
  for (QInputBox* const box : inputs)
    if (box->getValue() == 100 && box->parentWidget()->inherits("QGroupBox") &&
        static_cast<QGroupBox*>(box->parentWidget())->title() == "Zoom")
      box->findChild<QSpinBox*>()->setValue(250);
  EXPECT_EQ(canvas_->getPose().getZoom(), 250);
  canvas_->setRotation(Vector<float>{0, 0, 0});
  // Emitting poseChanged by hand stands in for a drag; the mediator must pass its rotation to both
  // motions.
  emit canvas_->poseChanged([] {
    Pose turned;
    turned.setRotation(Vector<float>{0, 30, 0});
    return turned;
  }());
  EXPECT_EQ(mediator_->randomMotion().getRotation(), (Vector<float>{0, 30, 0}));
  EXPECT_EQ(mediator_->spinningMotion().getRotation(), (Vector<float>{0, 30, 0}));
  // A motion's step turns the canvas and the other motion.
  mediator_->spinningMotion().setAngle(10);
  // From a rotation of 30 about y, one step of 10 degrees gives 40 on the canvas and in the random
  // motion, within float error.
  mediator_->spinningMotion().step();
  EXPECT_NEAR(canvas_->getPose().getRotation()[1], 40, 1e-3);
  EXPECT_NEAR(mediator_->randomMotion().getRotation()[1], 40, 1e-3);
}

// The panel starts from the canvas's background: a stored uniform black
// stays black when the user picks "Gradient".
TEST_F(MediatorTest, ThePanelSendsTheCanvassBackgroundBack) {
  // A uniform black is set before initialize(), so the panel starts from it rather than from the
  // default gradient.
  BackgroundGL black;
  black.setColor(Vector<int>{0, 0, 0});
  black.setGradientEnabled(false);
  canvas_->setBackground(black);
  mediator_->initialize();
  QComboBox* type = nullptr;
  for (QGroupBox* const group : panel_->findChildren<QGroupBox*>())
    if (group->title() == "Background") type = group->findChild<QComboBox*>();
  // Emitted by hand as if the user picked the entry; the colour comes back black with its alpha of
  // 255 filled in, now as a gradient.
  emit type->textActivated(QStringLiteral("Gradient"));
  EXPECT_EQ(canvas_->getBackground().getColor(), (Vector<int>{0, 0, 0, 255}));
  EXPECT_TRUE(canvas_->getBackground().isGradientEnabled());
}

TEST_F(MediatorTest, AtMostOneMotionRunsAndRTogglesTheRandomOne) {
  mediator_->initialize();
  action("Toggle random motion")->trigger();
  EXPECT_TRUE(mediator_->randomMotion().isActive());
  // Starting the spinning motion stops the random one.
  action("Toggle spinning motion")->trigger();
  EXPECT_TRUE(mediator_->spinningMotion().isActive());
  EXPECT_FALSE(mediator_->randomMotion().isActive());
  action("Toggle spinning motion")->trigger();
  EXPECT_FALSE(mediator_->spinningMotion().isActive());

  // R toggles the random motion through the mediator's key filter; Delete is consumed as well, so
  // of the three keys only A reaches the parent.
  press(Qt::Key_R);
  EXPECT_TRUE(mediator_->randomMotion().isActive());
  press(Qt::Key_R);
  EXPECT_FALSE(mediator_->randomMotion().isActive());
  press(Qt::Key_Delete);
  press(Qt::Key_A);
  EXPECT_EQ(window_.keys, std::vector<int>{Qt::Key_A});
}

TEST_F(MediatorTest, MotionDialogsSetBothMotions) {
  mediator_->initialize();
  ScriptedPrompter prompter;
  // Each input dialog takes the next scripted value: -5 for the angle, 120 for the timeout; the
  // third dialog finds none left and counts as cancelled, so the angle stays -5.
  prompter.inputs = {-5, 120};
  action("Set motion angle...")->trigger();
  action("Set motion timeout...")->trigger();
  action("Set motion angle...")->trigger();  // cancelled
  EXPECT_EQ(mediator_->randomMotion().getAngle(), -5);
  EXPECT_EQ(mediator_->spinningMotion().getAngle(), -5);
  // The random motion's timeout is read from the mediator, the spinning one's from the motion
  // itself.
  EXPECT_EQ(mediator_->getRandomMotionTimeout(), 120);
  EXPECT_EQ(mediator_->spinningMotion().getTimeout(), 120);
  ASSERT_EQ(prompter.askedOf("input").size(), 3u);
  EXPECT_EQ(prompter.askedOf("input")[0].text, "Enter motion angle (in degrees):");
  EXPECT_EQ(prompter.askedOf("input")[1].text, "Enter motion interval (msec):");
}

TEST_F(MediatorTest, StandardPosesKeepTheLights) {
  mediator_->initialize();
  canvas_->setAmbientLight(50);
  canvas_->setDiffuseLight(60);
  canvas_->setSpecularLight(70);
  // Zoom 300 must be reset to 100 by every standard pose, while the three lights stay at 50, 60
  // and 70.
  canvas_->setZoom(300);
  const struct {
    const char* entry;
    std::vector<float> rotation;
  } cases[] = {{"Standard pose 1", {0, 180, 0}},         {"Standard pose 2", {0, 90, 0}},
               {"Standard pose 3", {90, 0, 0}},          {"Reverse standard pose 1", {0, 0, 0}},
               {"Reverse standard pose 2", {0, -90, 0}}, {"Reverse standard pose 3", {-90, 0, 0}}};
  for (const auto& c : cases) {
    action(c.entry)->trigger();
    const Pose pose = canvas_->getPose();
    EXPECT_EQ(pose.getRotation(), (Vector<float>{c.rotation[0], c.rotation[1], c.rotation[2]}))
        << c.entry;
    EXPECT_EQ(pose.getZoom(), 100);
    EXPECT_EQ(pose.getAmbientLight(), 50);
    EXPECT_EQ(pose.getDiffuseLight(), 60);
    EXPECT_EQ(pose.getSpecularLight(), 70);
  }
  QMenu menu;
  // Fills a fresh menu; separators are listed as "-" so the whole order is compared.
  mediator_->populatePoseMenu(menu);
  QStringList texts;
  for (QAction* const a : menu.actions()) texts.append(a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, (QStringList{"Standard pose 1", "Standard pose 2", "Standard pose 3",
                                "Reverse standard pose 1", "Reverse standard pose 2",
                                "Reverse standard pose 3", "-", "Toggle animation",
                                "Toggle random motion", "Toggle spinning motion",
                                "Set motion angle...", "Set motion timeout..."}));
}

TEST_F(MediatorTest, TheAnimationStepsThroughTheSelectedShapes) {
  mediator_->initialize();
  const Curve<float> curve(3, 2, 0, 0, true);
  CurvePainterGL<float> proxies[3];
  ShapeViewerPainterGL entries[3];
  for (int k = 0; k < 3; ++k) {
    proxies[k].setShape(curve);
    entries[k].setProxy(&proxies[k]);
    canvas_->addPainter(entries[k]);
  }
  ScriptedPrompter prompter;
  // Nothing selected: the entered values are not taken.
  prompter.inputs = {1, 300};
  action("Toggle animation")->trigger();
  EXPECT_TRUE(mediator_->animation().isRunning());
  EXPECT_TRUE(mediator_->animation().getPainters().empty());
  EXPECT_EQ(mediator_->animation().getStepSize(), 2);
  EXPECT_EQ(mediator_->animation().getTimeout(), 1000);
  action("Toggle animation")->trigger();
  EXPECT_FALSE(mediator_->animation().isRunning());

  // Only entries 1 and 2 are animated; entry 0, not selected, keeps its proxy visible.
  entries[1].setSelected(true);
  entries[2].setSelected(true);
  prompter.inputs = {1, 300};
  action("Toggle animation")->trigger();
  EXPECT_EQ(mediator_->animation().getPainters(),
            (std::vector<PainterGL<float>*>{&entries[1], &entries[2]}));
  EXPECT_EQ(mediator_->animation().getStepSize(), 1);
  EXPECT_EQ(mediator_->animation().getTimeout(), 300);
  EXPECT_TRUE(proxies[0].isVisible());
  // With step size 1 the first selected shape is shown and the second hidden.
  EXPECT_TRUE(proxies[1].isVisible());
  EXPECT_FALSE(proxies[2].isVisible());
  EXPECT_EQ(prompter.askedOf("input")[2].title, "Animation step size");
  EXPECT_EQ(prompter.askedOf("input")[3].title, "Animation timeout");
  // The mediator goes before the painters it animated.
  canvas_->removePainters();
  mediator_.reset();
}

// Also notes the icon and the buttons each message box offers.
class BoxRecordingPrompter : public ScriptedPrompter {
 public:
  std::vector<std::pair<QMessageBox::Icon, QMessageBox::StandardButtons>> boxes;

  QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget* parent,
                                      const QString& title, const QString& text,
                                      QMessageBox::StandardButtons choices,
                                      QMessageBox::StandardButton defaultButton,
                                      Qt::TextFormat format) override {
    // Records each box's icon and offered buttons in call order, then answers as the scripted
    // prompter would, so askedOf still lists the message.
    boxes.emplace_back(icon, choices);
    return ScriptedPrompter::message(icon, parent, title, text, choices, defaultButton, format);
  }
};

// Without ffmpeg, or with one that fails, a critical box with one Abort
// button names the software and, after two blanks, where to download it.
TEST_F(MediatorTest, RecordingNeedsARunnableEncoder) {
  mediator_->initialize();
  // PATH is pointed at an empty folder so no ffmpeg can be found, and restored right after the
  // first Record.
  const QByteArray path = qgetenv("PATH");
  TempDir empty;
  qputenv("PATH", QByteArray::fromStdString(empty.path()));
  BoxRecordingPrompter prompter;
  action("Record")->trigger();
  qputenv("PATH", path);
  {
    // A fake ffmpeg that fails, scoped so it is gone before the runnable fake below is made.
    FakeFfmpeg broken(1);
    action("Record")->trigger();
  }
  ASSERT_EQ(prompter.askedOf("message").size(), 2u);
  for (const auto& question : prompter.askedOf("message")) {
    EXPECT_EQ(question.title, "Video");
    EXPECT_EQ(question.text,
              "Please install ffmpeg software  https://ffmpeg.org/download.html");
  }
  for (const auto& [icon, buttons] : prompter.boxes) {
    EXPECT_EQ(icon, QMessageBox::Critical);
    // Compared as an integer so Abort must be the only button offered.
    EXPECT_EQ(buttons.toInt(), static_cast<int>(QMessageBox::Abort));
  }
  // Neither failure opens the recording dialog.
  EXPECT_EQ(mediator_->video().dialog(), nullptr);

  FakeFfmpeg present;
  action("Record")->trigger();
  VDXCreateVideoDialog* const dialog = mediator_->video().dialog();
  ASSERT_NE(dialog, nullptr);
  // A second Record keeps the dialog the first one opened instead of making another.
  action("Record")->trigger();
  EXPECT_EQ(mediator_->video().dialog(), dialog);
}

}  // namespace
