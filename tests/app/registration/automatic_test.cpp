// Automatic registration in the registration window: a turned and shifted
// section brought back, the errors that store nothing, and the run over
// all sections with its cancel, a stack closed under it, and the saved
// result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationcanvas.h"
#include "app/registration/vdxregistrationmediator.h"
#include "app/registration/vdxregistrationpanel.h"
#include "app/registration/vdxregistrationstatusbar.h"
#include "app/registration/vdxregistrationwindow.h"
#include "stack/stackreader.h"
#include "support/openstacks.h"
#include "support/recordingmonitor.h"
#include "support/registrationstack.h"
#include "support/scriptedprompter.h"
#include "support/sectiondeletion.h"
#include "support/tempdir.h"

namespace automatic_test {

QPushButton* buttonOf(QWidget& parent, const QString& text) {
  for (QPushButton* button : parent.findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// A registration window on a stack of shape sections; the window is gone
// (deleted) by the end of each test.
class AutomaticRegistration : public testing::Test {
 protected:
  void TearDown() override {
    if (!window.isNull()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  VDXRegistrationWindow& open(VDXStack& stack) {
    window = new VDXRegistrationWindow;
    window->setStack(stack);
    return *window;
  }
  void click(const QString& text) {
    QPushButton* button = buttonOf(*window, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void runAll() {
    for (QCheckBox* box : window->automaticPanel().findChildren<QCheckBox*>())
      box->setChecked(true);
    click("Run");
  }
  // Five sections s0..s4, each turned 5 degrees further than its
  // predecessor.
  VDXStack& openTurningStack() {
    return openShapeStack(
        dir.path(), {{}, {5.0, 2.0, 1.0}, {10.0, 2.0, 1.0}, {15.0, 2.0, 1.0}, {20.0, 2.0, 1.0}}, 96,
        96);
  }
  // Section i's pixels become twice as wide as before.
  static void widenPixels(VDXStack& stack, int i) {
    PixelCalibration c = stack.getSlice(i)->getPixelCalibration();
    c.setPixelWidth(2.0f * c.getPixelWidth());
    stack.getSlice(i)->setPixelCalibration(c);
  }
  static Registration registrationOf(VDXStack& stack, int i) {
    return stack.getSlice(i)->getRegistration();
  }

  OpenStacksScope stacks;
  TempDir dir;
  ScriptedPrompter prompter;
  QPointer<VDXRegistrationWindow> window;
};

// The second section is the first turned by 12.5 degrees and shifted by
// (17, -9) pixels; "Run" stores the registration that undoes it, within a
// pixel and half a degree, also for pixels twice as high as wide (the fit
// then runs on images brought to square pixels, half as wide).
TEST_F(AutomaticRegistration, BringsATurnedAndShiftedSectionBack) {
  struct Case {
    double pw, ph;
    int width, height;
  };
  const SectionMotion motion{12.5, 17.0, -9.0};
  for (const Case& c : {Case{1, 1, 256, 256}, Case{1, 2, 256, 128}}) {
    SCOPED_TRACE(c.ph);
    VDXStack& stack = openShapeStack(dir.path(), {{}, motion}, c.width, c.height, c.pw, c.ph);
    open(stack).mediator().setFirstSlice();
    click("Run");
    const Registration r = registrationOf(stack, 1);
    const ExpectedRegistration expected = registrationUndoing(motion, c.pw, c.ph);
    EXPECT_NEAR(r.getRotationAngle(), expected.degrees, 0.5);
    EXPECT_NEAR(r.getHorShift(), expected.horShift, 1.0);
    EXPECT_NEAR(r.getVerShift(), expected.verShift, 1.0);
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(window->mediator().pendingRegistration(), r);
    EXPECT_TRUE(prompter.asked.empty());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stacks.server().removeStack(stack);
  }
}

// Sections of different sizes are registered centre to centre, as the
// view and the reconstruction place them: the shape shifted by (10, 5) on
// a larger image needs the shift (-10, -5), not the offset between the
// images' corners.
TEST_F(AutomaticRegistration, SectionsOfDifferentSizes) {
  VDXStack& stack = openShapeStack(dir.path(), {{}}, 256, 256);
  const ImageSourceFile larger =
      writeShapeSection(dir / "larger.tif", 300, 240, 1.0, 1.0, SectionMotion{0.0, 10.0, 5.0});
  appendSlice(stack, &larger).setName("larger");
  open(stack).mediator().setFirstSlice();
  click("Run");
  const Registration r = registrationOf(stack, 1);
  EXPECT_NEAR(r.getRotationAngle(), 0.0, 0.5);
  EXPECT_NEAR(r.getHorShift(), -10.0, 1.0);
  EXPECT_NEAR(r.getVerShift(), -5.0, 1.0);
}

// Each failure shows one warning box titled "Veldra" and stores nothing.
TEST_F(AutomaticRegistration, FailuresStoreNothing) {
  struct Case {
    const char* label;
    std::function<void(VDXStack&)> spoil;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"all black",
       [&](VDXStack& s) {
         const ImageSourceFile black = imageSource(dir / "black.tif", 256, 256);
         s.getSlice(1)->setImageSource(black);
       },
       "The image intensities sum to zero."},
      {"unequal pixel sizes", [](VDXStack& s) { widenPixels(s, 1); },
       "Automatic registration requires both slices to have the same pixel size (s0 \u2192 s1)."},
      {"unreadable image", [&](VDXStack&) { std::filesystem::remove(dir / "s0.tif"); },
       "Cannot load image of slice s0: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VDXStack& stack = openShapeStack(dir.path(), {{}, {5.0, 3.0, 2.0}}, 256, 256);
    Registration stored;
    stored.setHorShift(4);
    stack.getSlice(1)->setRegistration(stored);
    open(stack).mediator().setFirstSlice();
    c.spoil(stack);
    prompter.asked.clear();
    click("Run");
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Veldra");
    EXPECT_EQ(prompter.asked[0].text.left(static_cast<int>(c.text.size())).toStdString(), c.text);
    EXPECT_EQ(registrationOf(stack, 1), stored);
    EXPECT_EQ(window->mediator().pendingRegistration(), stored);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stacks.server().removeStack(stack);
  }
}

// A 2-section stack: the second section once, progress (2, 2), and the
// last section current.
TEST_F(AutomaticRegistration, AllSlicesOfTwoSections) {
  VDXStack& stack = openShapeStack(dir.path(), {{}, {-8.0, 4.0, 6.0}}, 128, 128);
  open(stack);
  RecordingMonitor monitor;
  window->mediator().addMonitor(monitor);
  runAll();
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "2/2", "finished"}));
  EXPECT_FALSE(registrationOf(stack, 1).isNull());
  EXPECT_EQ(window->mediator().currentSlice(), stack.getSlice(1));
  window->mediator().removeMonitor(monitor);
}

// The run over all sections goes past every pair it cannot register: each
// section that can be is registered on its predecessor, the refused ones
// keep their registrations, one warning at the end names every refused
// pair, and the window shows the first refused pair with the stored
// registration of its section.
TEST_F(AutomaticRegistration, AllSlicesGoesPastEveryRefusedPair) {
  struct Case {
    const char* label;
    std::function<void(VDXStack&)> spoil;
    // The warning's lines, each compared up to the length given here.
    std::vector<std::string> lines;
    std::vector<int> registered;
    int current;
  };
  const std::string unequal =
      "Automatic registration requires both slices to have the same pixel size ";
  const std::vector<Case> cases = {
      {"unequal pixel sizes",
       [](VDXStack& s) { widenPixels(s, 2); },
       {unequal + "(s1 \u2192 s2, s2 \u2192 s3)."},
       {1, 4},
       2},
      {"an unreadable image",
       [&](VDXStack&) { std::filesystem::remove(dir / "s2.tif"); },
       {"s1 \u2192 s2: Cannot load image of slice s2: ",
        "s2 \u2192 s3: Cannot load image of slice s2: "},
       {1, 4},
       2},
      {"both",
       [&](VDXStack& s) {
         widenPixels(s, 1);
         std::filesystem::remove(dir / "s4.tif");
       },
       {unequal + "(s0 \u2192 s1, s1 \u2192 s2).", "s3 \u2192 s4: Cannot load image of slice s4: "},
       {3},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VDXStack& stack = openTurningStack();
    c.spoil(stack);
    open(stack);
    prompter.asked.clear();
    runAll();
    ASSERT_EQ(prompter.askedOf("message").size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Veldra");
    const QStringList lines = prompter.asked[0].text.split('\n');
    ASSERT_EQ(lines.size(), static_cast<int>(c.lines.size()))
        << prompter.asked[0].text.toStdString();
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      EXPECT_EQ(lines[static_cast<int>(k)]
                    .left(static_cast<int>(QString::fromStdString(c.lines[k]).size()))
                    .toStdString(),
                c.lines[k]);
    // Each section is turned 5 degrees further than the one before, so a
    // section registered on its own predecessor is turned back by 5 (within
    // what the small images allow), one registered on the section before
    // that by 10.
    for (int i = 1; i < 5; ++i) {
      const bool registered = std::count(c.registered.begin(), c.registered.end(), i) > 0;
      EXPECT_EQ(registrationOf(stack, i).isNull(), !registered) << i;
      if (registered) {
        EXPECT_NEAR(registrationOf(stack, i).getRotationAngle(), -5.0, 1.5) << i;
      }
    }
    EXPECT_EQ(window->mediator().currentSlice(), stack.getSlice(c.current));
    EXPECT_TRUE(window->mediator().pendingRegistration().isNull());
    const QList<QLineEdit*> fields = window->panel().findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 5);
    EXPECT_EQ(fields[1]->text().toStdString(), "s" + std::to_string(c.current - 1)) << "background";
    EXPECT_EQ(fields[2]->text().toStdString(), "s" + std::to_string(c.current)) << "foreground";
    EXPECT_EQ(fields[3]->text().toStdString(), "0");
    EXPECT_EQ(fields[4]->text().toStdString(), "0");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stacks.server().removeStack(stack);
  }
}

// However a registration ends, the progress bar is left empty: a single
// section done or refused, a run over all sections done, refused part way
// or cancelled.
TEST_F(AutomaticRegistration, TheProgressBarEmptiesWhenARegistrationEnds) {
  struct Case {
    const char* label;
    bool all;
    // The section whose pixels are widened before the window opens; -1
    // none.
    int unequalSection;
    // The bar's value at which "Cancel" is clicked; 0 never.
    int cancelAt;
  };
  const Case cases[] = {
      {"one section done", false, -1, 0}, {"one section refused", false, 1, 0},
      {"all done", true, -1, 0},          {"all with refused pairs", true, 3, 0},
      {"all cancelled", true, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VDXStack& stack = openTurningStack();
    if (c.unequalSection >= 0) widenPixels(stack, c.unequalSection);
    open(stack);
    const QProgressBar& bar = *window->statusBar().progressBar();
    QPushButton* cancel = buttonOf(window->automaticPanel(), "Cancel");
    ASSERT_NE(cancel, nullptr);
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) {
      if (value == c.cancelAt) QTest::mouseClick(cancel, Qt::LeftButton);
    });
    if (c.all) {
      runAll();
    } else {
      window->mediator().setFirstSlice();
      click("Run");
    }
    EXPECT_LT(bar.value(), bar.minimum());
    EXPECT_TRUE(bar.text().isEmpty()) << bar.text().toStdString();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stacks.server().removeStack(stack);
  }
}

// Running over all sections stores what registering section after section
// by hand stores: "Run" on each with "Next" in between.
TEST_F(AutomaticRegistration, AllSlicesAsSectionBySection) {
  const std::vector<SectionMotion> motions = {
      {}, {6.0, 5.0, -3.0}, {-4.0, -7.0, 2.0}, {9.0, 3.0, 8.0}};
  TempDir other;
  VDXStack& all = openShapeStack(dir.path(), motions, 128, 128);
  VDXStack& steps = openShapeStack(other.path(), motions, 128, 128);
  open(all);
  runAll();
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  open(steps).mediator().setFirstSlice();
  for (int i = 1; i < 4; ++i) {
    click("Run");
    click("Next");
  }
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(registrationOf(all, i), registrationOf(steps, i)) << i;
    EXPECT_FALSE(registrationOf(all, i).isNull()) << i;
  }
  EXPECT_EQ(window->mediator().currentSlice(), steps.getSlice(3));
}

// "Cancel" of the automatic panel, enabled only while all sections run,
// stops after the section under way: the sections done keep their
// registrations, the others stay untouched, and the window goes on.
TEST_F(AutomaticRegistration, CancelBetweenSections) {
  VDXStack& stack = openTurningStack();
  open(stack);
  QPushButton* cancel = buttonOf(window->automaticPanel(), "Cancel");
  QPushButton* run = buttonOf(window->automaticPanel(), "Run");
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isEnabled());
  bool enabledWhileRunning = false;
  QObject::connect(window->statusBar().progressBar(), &QProgressBar::valueChanged, [&](int value) {
    if (value != 3) return;
    enabledWhileRunning = cancel->isEnabled() && !run->isEnabled() &&
                          !window->panel().isEnabled() && !window->canvas().isEnabled();
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  runAll();
  EXPECT_TRUE(enabledWhileRunning);
  EXPECT_FALSE(registrationOf(stack, 1).isNull());
  EXPECT_FALSE(registrationOf(stack, 2).isNull());
  EXPECT_TRUE(registrationOf(stack, 3).isNull());
  EXPECT_TRUE(registrationOf(stack, 4).isNull());
  EXPECT_EQ(window->mediator().currentSlice(), stack.getSlice(2));
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_TRUE(run->isEnabled());
  EXPECT_TRUE(window->panel().isEnabled());
  EXPECT_TRUE(window->isVisible());
}

// The stack closed in the middle of the run (its sections destroyed at
// once): the run returns without touching them, and the window closes and
// goes once it has (AddressSanitizer checks that nothing freed is read).
TEST_F(AutomaticRegistration, StackClosedDuringTheRun) {
  VDXStack& stack =
      openShapeStack(dir.path(), {{}, {5.0, 2.0, 1.0}, {5.0, 2.0, 1.0}, {5.0, 2.0, 1.0}}, 96, 96);
  open(stack);
  QObject::connect(window->statusBar().progressBar(), &QProgressBar::valueChanged, [&](int value) {
    if (value == 2) stacks.server().removeStack(stack);
  });
  runAll();
  EXPECT_EQ(stacks.server().getNumStacks(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// A section deleted by the root window in the middle of the run (and let
// go at once, as when the history is cleared): the run stops after the
// section under way and never reaches past the stack's end; the window
// stays on a section of the stack.
TEST_F(AutomaticRegistration, SectionDeletedDuringTheRun) {
  VDXStack& stack =
      openShapeStack(dir.path(), {{}, {5.0, 2.0, 1.0}, {5.0, 2.0, 1.0}, {5.0, 2.0, 1.0}}, 96, 96);
  open(stack);
  QObject::connect(window->statusBar().progressBar(), &QProgressBar::valueChanged, [&](int value) {
    if (value != 2) return;
    deleteSectionAsRoot(stack, 3);
    stack.history()->clear();
  });
  runAll();
  EXPECT_EQ(stack.getNumSlices(), 3);
  EXPECT_FALSE(registrationOf(stack, 1).isNull());
  EXPECT_TRUE(registrationOf(stack, 2).isNull()) << "stopped after the section under way";
  ASSERT_FALSE(window.isNull());
  EXPECT_GE(stack.findSlice(*window->mediator().currentSlice()), 1);
  static_cast<void>(window->canvas().grab());
}

// The refused section deleted once the run has passed it: the warning still
// names the pair, and the window stays on a section of the stack instead
// of the refused one's old place.
TEST_F(AutomaticRegistration, RefusedSectionDeletedDuringTheRun) {
  VDXStack& stack = openTurningStack();
  widenPixels(stack, 4);
  open(stack);
  QObject::connect(window->statusBar().progressBar(), &QProgressBar::valueChanged, [&](int value) {
    if (value != 5) return;
    deleteSectionAsRoot(stack, 4);
    stack.history()->clear();
  });
  runAll();
  EXPECT_EQ(stack.getNumSlices(), 4);
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked[0].text.toStdString(),
            "Automatic registration requires both slices to have the same pixel size "
            "(s3 \u2192 s4).");
  ASSERT_FALSE(window.isNull());
  EXPECT_GE(stack.findSlice(*window->mediator().currentSlice()), 1);
  static_cast<void>(window->canvas().grab());
}

// The registrations stored by the run are written with the stack and read
// back from its file.
TEST_F(AutomaticRegistration, SavedAndReopened) {
  VDXStack& stack = openShapeStack(dir.path(), {{}, {7.0, 3.0, -4.0}, {-6.0, -5.0, 2.0}}, 128, 128);
  open(stack);
  runAll();
  ASSERT_TRUE(stack.write(dir / "aligned.sdf"));
  EXPECT_FALSE(stack.isModified());
  Stack reopened;
  ASSERT_TRUE(StackReader().read(reopened, dir / "aligned.sdf"));
  ASSERT_EQ(reopened.getNumSlices(), 3);
  for (int i = 1; i < 3; ++i) {
    EXPECT_FALSE(registrationOf(stack, i).isNull()) << i;
    EXPECT_EQ(reopened.getSlice(i)->getRegistration(), registrationOf(stack, i)) << i;
  }
}

}  // namespace automatic_test
