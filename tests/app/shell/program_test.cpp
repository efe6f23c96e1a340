// The program from end to end, in the test's own process: stacks named on
// the command line with the demo's images and contours in the panorama and
// the section editor; a stack made, annotated, saved with a backup,
// changed, given sections and reopened the same; the event loop run and
// quit; the report of an error that escapes.
#include "app/shell/vdxprogram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/core/vdxsettings.h"
#include "app/shell/vdxrootbrowser.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/shell/vdxstackannotationdialog.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxmenu.h"
#include "demo/demostack.h"
#include "foundation/filereaderror.h"
#include "image/imagesourcefile.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "support/coutcapture.h"
#include "support/filedialoganswer.h"
#include "support/newstackanswer.h"
#include "support/panoramacells.h"
#include "support/panoramathumbnails.h"
#include "support/rootwindows.h"
#include "support/screenshot.h"
#include "support/signalwait.h"

namespace {

using Section = DemoStack::Section;
using Program = RootWindowTest;

// Waits until the canvas's proxy holds an image or knows why it has none.
void waitForImage(VDXImageWidgetCanvas& canvas) {
  VDXImageProxy& proxy = canvas.getImageProxy();
  QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
  ASSERT_TRUE(waitUntil(arrivals, [&] { return proxy.hasImage() || proxy.hasLoadError(); }));
  EXPECT_FALSE(proxy.hasLoadError()) << proxy.loadError().toStdString();
}

// Where a point of the section's image is drawn in the window: the centre
// of its pixel on the canvas (zoom, pixel aspect and origin applied).
QPoint drawnAt(const VDXImageWidgetCanvas& canvas, QWidget& window, DemoStack::Point p) {
  const double z = canvas.getZoomFactor();
  const QPoint origin = canvas.getViewOrigin();
  const QPoint onCanvas(static_cast<int>((p.x - origin.x() + 0.5) * z * canvas.betaWidth()),
                        static_cast<int>((p.y - origin.y() + 0.5) * z * canvas.betaHeight()));
  return canvas.mapTo(&window, onCanvas);
}

// The first point (u, v) of the ellipse's frame, among the candidates, that
// lies well away from every spot.
DemoStack::Point awayFromSpots(const Section& s, const std::vector<std::pair<double, double>>& uv) {
  for (const auto& [u, v] : uv) {
    const DemoStack::Point p = s.ellipsePoint(u, v);
    bool clear = true;
    for (const DemoStack::Point& spot : s.spots)
      clear = clear && std::hypot(p.x - spot.x, p.y - spot.y) > 4 * DemoStack::kSpotRadius;
    if (clear) return p;
  }
  return s.centre;
}

// The section drawn as the demo made it: core and body in their grey
// ranges and the outline's green at eight points of the ellipse.
void expectDrawnSection(const QImage& shot, const VDXImageWidgetCanvas& canvas, QWidget& window,
                        const Section& s) {
  const QPoint core = drawnAt(canvas, window, awayFromSpots(s, {{0.15, 0.15}, {-0.15, 0.15}}));
  const QPoint body = drawnAt(canvas, window, awayFromSpots(s, {{0.7, 0.0}, {-0.7, 0.0}}));
  EXPECT_GE(greyAt(shot, core.x(), core.y()), DemoStack::kCore.low - 4);
  EXPECT_LE(greyAt(shot, core.x(), core.y()), DemoStack::kCore.high + 4);
  EXPECT_GE(greyAt(shot, body.x(), body.y()), DemoStack::kBody.low - 4);
  EXPECT_LE(greyAt(shot, body.x(), body.y()), DemoStack::kBody.high + 4);
  int green = 0;
  for (int k = 0; k < 8; ++k) {
    const double t = 6.283185307179586 * k / 8;
    const QPoint p = drawnAt(canvas, window, s.ellipsePoint(std::cos(t), std::sin(t)));
    green += countColor(shot, QColor(0, 255, 0), 60, QRect(p - QPoint(2, 2), QSize(5, 5))) > 0;
  }
  EXPECT_EQ(green, 8);
}

VDXImageWidgetCanvas& canvasOf(QWidget& view) { return *view.findChild<VDXImageWidgetCanvas*>(); }

// Stacks named on the command line open in order, the last current; one
// that cannot be read is named and skipped. The panorama shows every
// section's thumbnail with its contours; a double click opens the section
// in the editor.
TEST_F(Program, ShowsTheStacksOfTheCommandLineInThePanoramaAndTheEditor) {
  const DemoStack demo;
  const QString demoFile = QString::fromStdString(demo.write(dir / "demo"));
  const QString otherFile = QString::fromStdString(demo.write(dir / "other"));
  const QString missing = QString::fromStdString(dir / "missing.sdf");
  VDXRootWindow& shown = program().openWindow({otherFile, missing, demoFile});

  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(prompter.asked[0].text, "Error: cannot read " + missing + "\nNo such file.");
  VDXStackServer& stacks = VDXStackServer::stackServer;
  ASSERT_EQ(stacks.getNumStacks(), 2);
  VDXStack& current = *stacks.getStack(1);
  EXPECT_EQ(shown.getMediator().getStack(), &current);
  EXPECT_EQ(shown.windowTitle(), "Veldra - " + demoFile + "[*]");
  EXPECT_FALSE(shown.isWindowModified());
  EXPECT_EQ(&shown.getRootWidget().getSlice(), shown.getMediator().getSlice());

  command(shown, "Display stack panorama").trigger();
  VDXPanorama& panorama = shown.getPanorama();
  EXPECT_TRUE(panorama.isVisible());
  EXPECT_FALSE(shown.getRootWidget().isVisible());
  const QList<VDXPanoramaItem*> cells =
      panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(cells.size(), 12);
  ASSERT_TRUE(waitForThumbnails(panorama));
  panorama.ensureWidgetVisible(cells[7]);
  expectDrawnSection(grabWidget(shown), canvasOf(*cells[7]), shown, demo.sections()[7]);

  QTest::mouseDClick(&canvasOf(*cells[7]), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(shown.getMediator().getSlice(), current.getSlice(7));
  EXPECT_TRUE(command(shown, "Display single slice").isChecked());
  ASSERT_TRUE(shown.getRootWidget().isVisible());
  VDXImageWidgetCanvas& editor = canvasOf(shown.getRootWidget());
  waitForImage(editor);
  expectDrawnSection(grabWidget(shown), editor, shown, demo.sections()[7]);
}

// The demo's last section chosen in the panorama of a root window as a
// user chooses it: by the navigation command while the panorama is shown,
// or in the editor before the panorama is shown. Its whole cell comes into
// view, with its label and its sunken frame, and so does the first one's
// when the user goes back to it.
TEST_F(Program, ChoosingTheLastSectionInThePanoramaShowsItsWholeCell) {
  const DemoStack demo;
  VDXRootWindow& shown = program().openWindow({QString::fromStdString(demo.write(dir / "demo"))});
  const VDXStack& stack = *shown.getMediator().getStack();
  VDXPanorama& panorama = shown.getPanorama();
  command(shown, "Display stack panorama").trigger();
  ASSERT_TRUE(waitForThumbnails(panorama));
  // The grid is higher than the panorama: the last row is out of view.
  ASSERT_GT(panorama.verticalScrollBar()->maximum(), 0);

  command(shown, "Select last slice").trigger();
  EXPECT_EQ(shown.getMediator().getSlice(), stack.getSlice(11));
  EXPECT_TRUE(showsWholeSelectedCell(panorama, *stack.getSlice(11)));
  command(shown, "Select first slice").trigger();
  EXPECT_TRUE(showsWholeSelectedCell(panorama, *stack.getSlice(0)));

  command(shown, "Display single slice").trigger();
  command(shown, "Select last slice").trigger();
  command(shown, "Display stack panorama").trigger();
  ASSERT_TRUE(waitForThumbnails(panorama));
  EXPECT_TRUE(showsWholeSelectedCell(panorama, *stack.getSlice(11)));
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a stack file keeps of a stack, as text, field by field; image
// file names in their plain form (the reader joins the images path and the
// name with one more "/").
std::vector<std::string> stackFields(const Stack& stack) {
  const auto calibration = [](const PixelCalibration& c) {
    return std::to_string(c.getPixelWidth()) + " x " + std::to_string(c.getPixelHeight()) +
           " aspect " + std::to_string(c.getAspectRatio()) + " unit " +
           std::to_string(c.getLengthUnit().getScale());
  };
  std::vector<std::string> fields = {
      "name " + stack.getName(), "annotation " + stack.getAnnotation(),
      "spacing " + std::to_string(stack.getDefaultRelativePosition()),
      "unit " + std::to_string(stack.getLengthUnit().getScale()),
      "calibration " + calibration(stack.getDefaultPixelCalibration()),
      "absolute paths " + std::to_string(stack.getAbsoluteImagesPathPolicy())};
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& s = *stack.getSlice(i);
    fields.push_back("section " + s.getName() + " annotation " + s.getAnnotation() + " image " +
                     std::filesystem::path(
                         dynamic_cast<const ImageSourceFile&>(s.getImageSource()).getFilename())
                         .lexically_normal()
                         .string() +
                     " position " + std::to_string(s.getRelativePosition()) + " calibration " +
                     calibration(s.getPixelCalibration()));
  }
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    fields.push_back("model " + model.getName() + " geometry " +
                     std::to_string(static_cast<int>(model.getProperties().getGeometry())));
    for (int i = 0; i < stack.getNumSlices(); ++i)
      for (int k = 0; k < stack.getSlice(i)->getNumItems(); ++k) {
        const ModelItem& item = *stack.getSlice(i)->getItem(k);
        if (item.getModel() != &model) continue;
        std::string vertices;
        for (int v = 0; v < item.getVertices().getNumVertices(); ++v)
          vertices += " " + std::to_string(item.getVertices()[v][0]) + "," +
                      std::to_string(item.getVertices()[v][1]);
        fields.push_back("item on " + stack.getSlice(i)->getName() + ":" + vertices);
      }
  }
  return fields;
}

// Runs a dialog of the program by the user's hand: the callback fills it
// and presses its buttons.
void answer(ScriptedPrompter& prompter, std::function<void(QDialog&)> fill) {
  prompter.dialogs.push_back([fill](QDialog& dialog) {
    fill(dialog);
    return dialog.result();
  });
}

QPushButton& buttonOf(QDialog& dialog, const QString& text) {
  for (QPushButton* const button : dialog.findChildren<QPushButton*>())
    if (button->text() == text) return *button;
  throw std::logic_error("no button " + text.toStdString());
}

// A stack made from the demo's images with a calibration, annotated and
// given models, saved, respaced and saved again (the backup keeps the
// first file), given two sections taken back by Undo, closed with Save and
// reopened: every field as it was.
TEST_F(Program, AStackMadeSavedChangedAndReopenedKeepsEverything) {
  const DemoStack demo;
  demo.write(dir / "demo");
  const auto image = [&](int section) {
    return QString::fromStdString(dir / ("demo/" + demo.sections()[section].fileName));
  };
  VDXRootMediator& mediator = window.getMediator();

  prompter.dialogs.push_back(
      fillNewStack(prompter, "made", "4", -6, QStringList{image(0), image(1), image(2), image(3)},
                   "0.5"));
  command("New stack").trigger();
  VDXStack* stack = mediator.getStack();
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->getNumSlices(), 4);
  EXPECT_EQ(stack->getDefaultPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(mediator.getSlice(), stack->getSlice(0));

  answer(prompter, [](QDialog& d) {
    d.findChild<QPlainTextEdit*>()->setPlainText("Made from the demo");
    buttonOf(d, "OK").click();
  });
  command("Annotate stack...").trigger();
  EXPECT_EQ(command("Annotate stack...").icon().cacheKey(),
            VDXIcon::get("textplus").cacheKey());
  command("Select next slice").trigger();
  answer(prompter, [](QDialog& d) {
    d.findChild<QPlainTextEdit*>()->setPlainText("second section");
    buttonOf(d, "OK").click();
  });
  command("Annotate slice...").trigger();
  EXPECT_EQ(stack->getSlice(1)->getAnnotation(), "second section");
  Model& outline = appendModel(*stack, MPrimitive::Polygon, "Outline");
  addItem(outline, *stack->getSlice(1), circlePixels(24, 100.0, 500.0, 400.0));
  Model& spots = appendModel(*stack, MPrimitive::Polypoint, "Spots");
  addItem(spots, *stack->getSlice(2), Pixels{{10, 20}, {30, 40}});

  const std::string file = dir / "made.sdf";
  prompter.dialogs.push_back(acceptFiles({file}));
  command("Save stack as...").trigger();
  EXPECT_FALSE(stack->isModified());
  EXPECT_EQ(window.windowTitle(), QString::fromStdString("Veldra - " + file + "[*]"));
  const std::string first = fileText(file);
  EXPECT_NE(first.find("Made from the demo"), std::string::npos);

  // The first section stays at depth 0.
  prompter.buttons = {QMessageBox::No};
  answer(prompter, [](QDialog& d) {
    auto* const spacing = d.findChild<QLineEdit*>("sliceSpacing");
    spacing->selectAll();
    QTest::keyClicks(spacing, "6");
    buttonOf(d, "Apply").click();
    buttonOf(d, "Close").click();
  });
  command("Stack properties...").trigger();
  EXPECT_EQ(stack->getDefaultRelativePosition(), 6.0f);
  EXPECT_TRUE(stack->isModified());
  EXPECT_TRUE(window.isWindowModified());
  command("Save stack").trigger();
  EXPECT_FALSE(stack->isModified());
  EXPECT_EQ(fileText(file + "~1"), first);
  EXPECT_NE(fileText(file), first);

  const std::vector<std::string> saved = stackFields(*stack);
  prompter.dialogs.push_back(acceptFiles(QStringList{image(7), image(8)}));
  command("Insert slice...").trigger();
  ASSERT_EQ(stack->getNumSlices(), 6);
  EXPECT_EQ(stack->getSlice(1)->getName(), "s08");
  EXPECT_EQ(window.getBrowser().getSliceListWidget().findChild<QListWidget*>()->count(), 6);
  command("Undo").trigger();
  EXPECT_EQ(stackFields(*stack), saved);
  EXPECT_TRUE(command("Redo").isEnabled());

  // Insertion and undo leave the stack modified: closing asks, and Save
  // writes it where it came from, without another backup.
  prompter.buttons = {QMessageBox::Save};
  const std::size_t asked = prompter.asked.size();
  command("Close stack").trigger();
  ASSERT_EQ(prompter.asked.size(), asked + 1);
  EXPECT_EQ(prompter.asked.back().title, "Closing stack...");
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  EXPECT_EQ(mediator.getStack(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file + "~2"));

  prompter.dialogs.push_back(acceptFiles({file}));
  command("Open stack").trigger();
  ASSERT_NE(mediator.getStack(), nullptr);
  EXPECT_EQ(stackFields(*mediator.getStack()), saved);
  std::vector<QString> boxes;
  for (const auto& question : prompter.askedOf("message")) boxes.push_back(question.title);
  EXPECT_EQ(boxes, (std::vector<QString>{"Changing slice spacing", "Closing stack..."}));
}

// The event loop runs until "Quit" is confirmed; every root window is then
// gone and the status is the loop's.
TEST_F(Program, QuitEndsTheEventLoopAndTheWindows) {
  QPointer<VDXRootWindow> first = &window;
  openStack("s", 1).setModified(true);
  prompter.buttons = {QMessageBox::Ignore};
  QMetaObject::invokeMethod(
      &window, [this] { command("Quit").trigger(); }, Qt::QueuedConnection);
  EXPECT_EQ(program().run({}), 0);
  // The windows' end leaves a quit request posted; delivered later, it
  // would end every event loop of the tests that follow at once.
  QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(VDXRootWindow::__numRootWindows, 0);
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  EXPECT_EQ(prompter.asked.size(), 1u);
}

// A quit, or "Close all", that the user cancels at a stack leaves that
// stack current, shown as when it is picked: its sections listed, its
// first section in the editor, its file and modified mark in the title.
// The stacks opened after it are closed, those before it stay.
TEST_F(Program, ACancelledQuitLeavesTheStackItStoppedAtCurrent) {
  VDXRootMediator& mediator = window.getMediator();
  VDXStackServer& stacks = VDXStackServer::stackServer;
  for (const QString entry : {"Quit", "Close all"}) {
    SCOPED_TRACE(entry.toStdString());
    VDXStack& first = openStack("first", 1);
    VDXStack& kept = openStack("kept", 3);
    VDXStack& last = openStack("last", 2);
    for (VDXStack* const stack : {&first, &kept, &last}) {
      stack->setFilename(dir / (stack->getName() + ".sdf"));
      stack->setModified(true);
    }
    mediator.setStack(last);
    prompter.asked.clear();
    prompter.buttons = {QMessageBox::Ignore, QMessageBox::Cancel};
    command(entry).trigger();

    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, "Stack \"kept\" has been modified.");
    ASSERT_EQ(stacks.getNumStacks(), 2);
    EXPECT_EQ(stacks.getStack(0), &first);
    ASSERT_EQ(mediator.getStack(), &kept);
    EXPECT_EQ(mediator.getSlice(), kept.getSlice(0));
    EXPECT_EQ(&window.getRootWidget().getSlice(), kept.getSlice(0));
    EXPECT_EQ(window.getBrowser().getSliceListWidget().findChild<QListWidget*>()->count(), 3);
    EXPECT_EQ(window.windowTitle().toStdString(), "Veldra - " + dir / "kept.sdf" + "[*]");
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.getStatusBar().getStack(), "kept");
    while (stacks.getNumStacks() > 0) stacks.removeStack(*stacks.getStack(0));
  }
}

// A stack file that reads with a line in its log, so that opening it shows
// the "Stack error messages" dialog: the seam at which a test makes the
// opening fail, as a log too large for the memory made it fail.
std::string loggedStackFile(const TempDir& dir) {
  const std::string file = dir / "logged.sdf";
  std::ofstream(file, std::ios::binary) << "FileFormatVersion 1.03;\nFOO;\n";
  return file;
}

// A dialog answer that throws what the test asks for.
template <class E>
std::function<int(QDialog&)> throwing(E error) {
  return [error](QDialog&) -> int { throw error; };
}

// Whatever is thrown while a stack named on the command line opens, the
// Error box names the file and why (plainly, for memory that ran out); the
// program goes on with the stacks that opened, the last of them current.
TEST_F(Program, AStackOfTheCommandLineThatFailsToOpenIsNamedAndTheProgramGoesOn) {
  const std::string demoFile = DemoStack().write(dir / "demo");
  const std::string failing = loggedStackFile(dir);
  prompter.dialogs.push_back(throwing(std::bad_alloc()));
  VDXRootWindow* started = nullptr;
  const CoutCapture out;
  // The program's start as run() makes it, short of the event loop.
  EXPECT_EQ(VDXProgram::reportingErrors([&] {
              started = &program().openWindow(
                  {QString::fromStdString(demoFile), QString::fromStdString(failing)});
              return 0;
            }),
            0);
  EXPECT_EQ(out.text(), "");
  const std::vector<ScriptedPrompter::Question> boxes = prompter.askedOf("message");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].text.toStdString(),
            "Error: cannot read " + failing + "\nNot enough memory to open it.");
  ASSERT_NE(started, nullptr);
  ASSERT_EQ(VDXStackServer::stackServer.getNumStacks(), 1);
  EXPECT_EQ(started->getMediator().getStack(), VDXStackServer::stackServer.getStack(0));
  EXPECT_EQ(started->windowTitle().toStdString(), "Veldra - " + demoFile + "[*]");
  EXPECT_EQ(VDXSettings::getRecentFilesList(), QStringList{QString::fromStdString(demoFile)});
}

// "Open stack", a drop and "Recent stacks..." name a stack that fails to
// open the same way, whatever is thrown, and the current stack stays.
TEST_F(Program, AStackThatFailsToOpenFromAnyEntryIsNamedWithTheReason) {
  const std::string demoFile = DemoStack().write(dir / "demo");
  const std::string failing = loggedStackFile(dir);
  VDXRootMediator& mediator = window.getMediator();
  mediator.openStack(QString::fromStdString(demoFile));
  VDXStack* const demo = mediator.getStack();
  ASSERT_NE(demo, nullptr);
  FileReadError unreadable;
  unreadable.setWhat("Cannot open file for reading");
  unreadable.setFile(dir / "s01.tif");
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(failing))});
  VDXSettings::getRecentFilesList().append(QString::fromStdString(failing));

  const struct {
    const char* entry;
    std::function<int(QDialog&)> failure;
    std::string reason;
    std::function<void()> open;
  } cases[] = {
      {"Open stack", throwing(std::bad_alloc()), "Not enough memory to open it.",
       [&] {
         prompter.dialogs.push_front(acceptFiles({failing}));
         command("Open stack").trigger();
       }},
      {"drop", throwing(std::runtime_error("boom")), "boom",
       [&] {
         QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton,
                               Qt::NoModifier);
         QCoreApplication::sendEvent(&window, &enter);
         QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(&window, &drop);
         QCoreApplication::sendPostedEvents();
       }},
      {"Recent stacks...", throwing(unreadable), "Cannot open file for reading: " + dir / "s01.tif",
       [&] {
         VDXMenu& recent = mediator.getRecentStacksMenu();
         emit recent.aboutToShow();
         for (QAction* const entry : recent.actions())
           if (entry->iconText().toStdString() == failing) entry->trigger();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    prompter.asked.clear();
    prompter.dialogs = {c.failure};
    c.open();
    const std::vector<ScriptedPrompter::Question> boxes = prompter.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text.toStdString(), "Error: cannot read " + failing + "\n" + c.reason);
    EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 1);
    EXPECT_EQ(mediator.getStack(), demo);
  }
}

// What escapes the program's steps is reported and ends it with status 1,
// so that a script sees the failure; the steps' own status passes through
// otherwise.
TEST(VDXProgram, ReportsAnEscapedErrorAndEndsWithStatusOne) {
  FileReadError fileError;
  fileError.setWhere("void f()");
  fileError.setWhat("Cannot open file for reading");
  fileError.setFile("a.sdf");
  struct Case {
    std::function<int()> steps;
    std::string report;
    int status;
  };
  std::ostringstream fileReport;
  fileReport << "*** Exception ***\n" << static_cast<const Exception&>(fileError);
  for (const Case& c : {
           Case{[&]() -> int { throw fileError; }, fileReport.str(), 1},
           Case{[]() -> int { throw std::runtime_error("boom"); }, "*** Exception ***\nboom\n", 1},
           Case{[]() -> int { throw 7; }, "*** Exception ***\nNo details available\n", 1},
           Case{[] { return 3; }, "", 3},
       }) {
    const CoutCapture out;
    EXPECT_EQ(VDXProgram::reportingErrors(c.steps), c.status);
    EXPECT_EQ(out.text(), c.report);
  }
}

}  // namespace
