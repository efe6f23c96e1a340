// The thresholding tool driven through the editor's real canvas: a model
// chosen in "Draw" > "Automatic", a rectangle dragged across a dark disc of
// known radius, the level dialogs answered through the prompter; the
// contour found (also on 16-bit and colour sections), the refusals, the
// remembered levels, and the progress dialog of a large section with its
// Cancel.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRubberBand>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"
#include "app/widgets/vdxprogressdialog.h"
#include "support/addressspacelimit.h"
#include "support/discimage.h"
#include "support/editedstack.h"
#include "support/menupathprompter.h"
#include "support/qtprinting.h"
#include "support/screenshot.h"
#include "support/sliceeditordriver.h"
#include "support/whileaskedprompter.h"

namespace {

// Also records what each number dialog offered.
class LevelPrompter : public WhileAskedPrompter<MenuPathPrompter> {
 public:
  struct Offer {
    QString label;
    int value, minimum, maximum, step;
  };
  std::vector<Offer> offers;

  bool getInt(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
              int maximum, int step, int& result) override {
    offers.push_back({label, value, minimum, maximum, step});
    return WhileAskedPrompter::getInt(parent, title, label, value, minimum, maximum, step, result);
  }
};

class Thresholding : public testing::Test {
 protected:
  // A section of the picture, shown at zoom 1 (canvas point = pixel).
  StackSlice& showPicture(const DiscPicture& picture, const std::string& name = "disc.tif") {
    const ImageSourceFile source = discImageSource(edited.path(name), picture);
    StackSlice& slice = appendSlice(edited.stack, &source);
    slice.setName(name);
    EXPECT_TRUE(editor.show(slice));
    return slice;
  }

  // A 50 x 50 section dark along the line from (x0, y0) to (x1, y1), not
  // shown.
  StackSlice& lineSection(const std::string& name, int x0, int y0, int x1, int y1) {
    const ImageSourceFile source = lineImageSource(edited.path(name), 50, 50, x0, y0, x1, y1);
    StackSlice& slice = appendSlice(edited.stack, &source);
    slice.setName(name);
    return slice;
  }

  VDXSliceEditWidgetMediatorThresholdingDelegate& tool() {
    return editor.tool<VDXSliceEditWidgetMediatorThresholdingDelegate>();
  }

  // Chooses the model's entry in "Draw" > "Automatic" (the occurrence-th
  // of those of its name), presses at one corner, moves to the other and
  // presses there, with the levels queued.
  void threshold(const QString& model, QPoint from, QPoint to, int smoothing, int decimation,
                 int occurrence = 0) {
    prompter.menuPaths.push_back({"Draw/Automatic/" + model, occurrence});
    prompter.inputs.push_back(smoothing);
    prompter.inputs.push_back(decimation);
    editor.contextMenu(from.x(), from.y());
    editor.press(from.x(), from.y());
    editor.move(to.x(), to.y());
    editor.press(to.x(), to.y());
    prompter.inputs.clear();
  }

  std::vector<ScriptedPrompter::Question> messages() const { return prompter.askedOf("message"); }

  EditedStack edited{200, 200, 0};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  LevelPrompter prompter;
};

// |twice the shoelace area| / 2 of the item's vertices.
double enclosedArea(const ModelItem& item) {
  const Vertices<int>& v = item.getVertices();
  long long twice = 0;
  for (int k = 0; k < v.getSize(); ++k) {
    const int j = (k + 1) % v.getSize();
    twice += static_cast<long long>(v[k][0]) * v[j][1] - static_cast<long long>(v[j][0]) * v[k][1];
  }
  return std::abs(twice) / 2.0;
}

// Every vertex is a pixel of the disc's boundary, and the contour turns
// counter-clockwise.
void expectOnDiscBoundary(const ModelItem& item, const DiscPicture& disc) {
  EXPECT_FALSE(item.isClockwise());
  for (int k = 0; k < item.getSize(); ++k) {
    const double d = std::hypot(item.getVertices()[k][0] - disc.centreX,
                                item.getVertices()[k][1] - disc.centreY);
    EXPECT_LE(std::abs(d - disc.radius), 1.0) << "vertex " << k;
  }
}

// An outline through the centres of every boundary pixel: its area lies
// within one pixel-wide band of the disc's, |A - pi r^2| below the
// perimeter.
void expectDiscContour(const ModelItem& item, const DiscPicture& disc) {
  const double pi = 3.141592653589793;
  EXPECT_NEAR(enclosedArea(item), pi * disc.radius * disc.radius, 2 * pi * disc.radius);
  expectOnDiscBoundary(item, disc);
}

// Across the disc's left edge; the middle row is the disc's centre row.
const QPoint kFrom(50, 90);
const QPoint kTo(90, 110);

TEST_F(Thresholding, ADarkDiscGivesItsContourAsOneStep) {
  struct Case {
    const char* name;
    DiscPicture picture;
  };
  DiscPicture grey;
  DiscPicture sixteen;
  sixteen.depth = 16;
  sixteen.inside = 10000;
  sixteen.outside = 50000;
  DiscPicture colour;
  colour.depth = 24;
  const Case cases[] = {{"8-bit grey", grey},
                        {"16-bit, beyond the default bins", sixteen},
                        {"colour: its red channel", colour}};
  int shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StackSlice& slice = showPicture(c.picture, "disc" + std::to_string(shown++) + ".tif");
    UndoTimeline& timeline = edited.startTimeline();
    threshold("contours", kFrom, kTo, 0, 0);
    EXPECT_FALSE(tool().isActive());
    ASSERT_EQ(slice.getNumItems(), 1);
    const ModelItem& item = *slice.getItem(0);
    EXPECT_EQ(item.getModel(), edited.contours);
    expectDiscContour(item, c.picture);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title, "Automatic thresholding result");
    EXPECT_EQ(messages().back().text,
              QString("Curve created with %1 vertices").arg(item.getSize()));
    EXPECT_EQ(edited.stack.history()->getUndoDescription(false), "Item creation");
    timeline.stepRecorded();
    EXPECT_TRUE(timeline.undoAndRedoAll());
    edited.stack.history()->clear();
  }
}

TEST_F(Thresholding, TheLevelsAcceptedLastAreOfferedNextAndCancelChangesNothing) {
  const DiscPicture disc;
  StackSlice& slice = showPicture(disc);
  threshold("contours", kFrom, kTo, 3, 20);
  ASSERT_EQ(slice.getNumItems(), 1);
  // Smoothing keeps the disc; decimation keeps fewer of its boundary
  // pixels than an outline of every one.
  expectOnDiscBoundary(*slice.getItem(0), disc);
  EXPECT_LT(slice.getItem(0)->getSize(), 60);
  prompter.offers.clear();

  // Cancelled at the smoothing level: no decimation dialog, nothing stored.
  prompter.menuPaths.push_back("Draw/Automatic/contours");
  editor.contextMenu(kFrom.x(), kFrom.y());
  editor.press(kFrom.x(), kFrom.y());
  editor.move(kTo.x(), kTo.y());
  editor.press(kTo.x(), kTo.y());
  EXPECT_FALSE(tool().isActive());
  // Then both accepted with what they offer.
  prompter.inputs = {3, 20};
  prompter.menuPaths.push_back("Draw/Automatic/contours");
  editor.contextMenu(kFrom.x(), kFrom.y());
  editor.press(kFrom.x(), kFrom.y());
  editor.move(kTo.x(), kTo.y());
  editor.press(kTo.x(), kTo.y());

  ASSERT_EQ(prompter.offers.size(), 3u);
  const auto offered = [&](int k) {
    const LevelPrompter::Offer& o = prompter.offers[k];
    return std::vector<int>{o.value, o.minimum, o.maximum, o.step};
  };
  EXPECT_EQ(prompter.offers[0].label, "Enter smoothing level:");
  EXPECT_EQ(offered(0), std::vector<int>({3, 0, 50, 1}));
  EXPECT_EQ(prompter.offers[1].label, "Enter smoothing level:");
  EXPECT_EQ(offered(1), std::vector<int>({3, 0, 50, 1})) << "a cancel keeps the value";
  EXPECT_EQ(prompter.offers[2].label, "Enter decimation level:");
  EXPECT_EQ(offered(2), std::vector<int>({20, 0, 100, 5}));
  EXPECT_EQ(slice.getNumItems(), 2);
}

TEST_F(Thresholding, WithoutADarkPixelOnTheMiddleRowOrAnAreaNothingIsStored) {
  DiscPicture spot;
  spot.radius = 0;  // one dark pixel at (100, 100)
  StackSlice& slice = showPicture(spot);
  // A dark 7 x 7 square (columns and rows 97 to 103) beside the spot.
  DiscPicture square;
  square.radius = 3;
  square.square = true;
  StackSlice& squareSlice = showPicture(square, "square.tif");
  // Dark lines one pixel wide: traced out and back, their outlines enclose
  // nothing.
  StackSlice& horizontal = lineSection("horizontal.tif", 10, 25, 40, 25);
  StackSlice& vertical = lineSection("vertical.tif", 25, 10, 25, 40);
  StackSlice& diagonal = lineSection("diagonal.tif", 10, 10, 40, 40);
  StackSlice& short3 = lineSection("short.tif", 24, 25, 26, 25);
  struct Case {
    const char* name;
    StackSlice* section;
    QPoint from, to;
    QString title, text;
    int levelDialogs;
  };
  const QString noStart = "No starting point found. Retry with another ROI.";
  const QString tooFew =
      "The detected contour does not contain enough points\n"
      "Hint: try using a smaller decimation level";
  const Case cases[] = {
      {"a rectangle over the background",
       &slice,
       {10, 10},
       {60, 40},
       "Automatic thresholding",
       noStart,
       1},
      // Two presses at the image's corner: a rubber band never moved ends a
      // pixel up and left of its start, off the image, and is clipped to
      // the corner pixel, which is background.
      {"two presses at the corner", &slice, {0, 0}, {0, 0}, "Automatic thresholding", noStart, 1},
      {"a one-pixel spot",
       &slice,
       {90, 95},
       {110, 105},
       "Automatic thresholding result",
       tooFew,
       2},
      // Started at the square's top-right outline pixel, whose left
      // neighbour is an outline pixel too, the trace circles without
      // meeting it again.
      {"a trace that cannot close",
       &squareSlice,
       {103, 95},
       {107, 99},
       "Automatic thresholding result",
       tooFew,
       2},
      {"a horizontal line one pixel wide",
       &horizontal,
       {5, 20},
       {45, 30},
       "Automatic thresholding result",
       tooFew,
       2},
      {"a vertical line one pixel wide",
       &vertical,
       {20, 5},
       {30, 45},
       "Automatic thresholding result",
       tooFew,
       2},
      {"a diagonal line one pixel wide",
       &diagonal,
       {5, 20},
       {45, 30},
       "Automatic thresholding result",
       tooFew,
       2},
      {"a line of 3 pixels",
       &short3,
       {5, 20},
       {45, 30},
       "Automatic thresholding result",
       tooFew,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t offers = prompter.offers.size();
    const std::size_t shown = messages().size();
    ASSERT_TRUE(editor.show(*c.section));
    prompter.menuPaths.push_back("Draw/Automatic/contours");
    prompter.inputs = {0, 0};
    editor.contextMenu(c.from.x(), c.from.y());
    editor.press(c.from.x(), c.from.y());
    // The rectangle starts where the first press was.
    const QList<QRubberBand*> bands = editor.canvas().findChildren<QRubberBand*>();
    ASSERT_EQ(bands.size(), 1);
    EXPECT_EQ(bands[0]->geometry().topLeft(), editor.at(c.from.x(), c.from.y()));
    if (c.from != c.to) editor.move(c.to.x(), c.to.y());
    editor.press(c.to.x(), c.to.y());
    EXPECT_FALSE(tool().isActive());
    EXPECT_EQ(static_cast<int>(prompter.offers.size() - offers), c.levelDialogs);
    ASSERT_EQ(messages().size(), shown + 1);
    EXPECT_EQ(messages().back().title, c.title);
    EXPECT_EQ(messages().back().text, c.text);
    EXPECT_EQ(c.section->getNumItems(), 0);
    EXPECT_FALSE(edited.stack.history()->isUndoable());
  }
}

// The trace that cannot close, on a 4000 x 4000 section: the walk stops
// once it repeats a state, so the run takes the section's matrix and little
// besides. It runs under an address-space limit of three such matrices,
// which an outline growing for 4 steps per pixel of the section (hundreds
// of megabytes) overruns.
TEST_F(Thresholding, ATraceThatCannotCloseOnALargeSectionCostsItsOutlineOnly) {
  DiscPicture square;
  square.width = square.height = 4000;
  square.radius = 3;
  square.square = true;
  StackSlice& slice = showPicture(square, "large.tif");
  prompter.menuPaths.push_back("Draw/Automatic/contours");
  prompter.inputs = {0, 0};
  editor.contextMenu(103, 95);
  editor.press(103, 95);
  editor.move(107, 99);
  {
    const AddressSpaceLimit limit(std::uint64_t(3) * sizeof(int) * 4000 * 4000);
    editor.press(107, 99);
  }
  EXPECT_FALSE(tool().isActive());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages().back().title, "Automatic thresholding result");
  EXPECT_EQ(messages().back().text,
            "The detected contour does not contain enough points\n"
            "Hint: try using a smaller decimation level");
  EXPECT_EQ(slice.getNumItems(), 0);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

TEST_F(Thresholding, PressesOutsideTheImageAreIgnored) {
  const DiscPicture disc;
  StackSlice& slice = showPicture(disc);
  editor.setZoom(0.5f);  // the 200-pixel image fills half the canvas
  prompter.menuPaths.push_back("Draw/Automatic/contours");
  prompter.inputs = {0, 0};
  editor.contextMenu(20, 40);
  ASSERT_TRUE(tool().isActive());
  QTest::mousePress(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_TRUE(prompter.offers.empty()) << "a press off the image starts no rectangle";
  editor.press(kFrom.x(), kFrom.y());
  editor.move(kTo.x(), kTo.y());
  QTest::mousePress(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
  EXPECT_TRUE(tool().isActive()) << "nor ends it";
  editor.press(kTo.x(), kTo.y());
  EXPECT_EQ(slice.getNumItems(), 1);
}

// Each entry of "Automatic" gives the contour found to its own model: one
// of two models of one name, or one whose name is not valid UTF-8 (its
// entry shows a replacement character).
TEST_F(Thresholding, EachEntryGivesTheContourFoundToItsOwnModel) {
  Model& first = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& second = appendModel(edited.stack, MPrimitive::Polygon, "zz");
  Model& latin1 = appendModel(edited.stack, MPrimitive::Polygon, "zz \xe4");
  const DiscPicture disc;
  StackSlice& slice = showPicture(disc);
  const struct {
    const char* name;
    QString entry;
    int occurrence;
    Model* model;
  } cases[] = {{"the second of a name", "zz", 1, &second},
               {"the first of a name", "zz", 0, &first},
               {"a name not in UTF-8", "zz \uFFFD", 0, &latin1}};
  int found = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    threshold(c.entry, kFrom, kTo, 0, 0, c.occurrence);
    EXPECT_FALSE(tool().isActive());
    ASSERT_EQ(slice.getNumItems(), ++found);
    EXPECT_EQ(slice.getItem(found - 1)->getModel(), c.model);
    EXPECT_EQ(c.model->getNumItems(), 1);
  }
}

// The rectangle keeps both corners whichever way it is dragged: from
// inside a dark square to its left side (and over the background above
// it, for the threshold), its middle row starts at the side's column,
// which a band one pixel short would miss.
TEST_F(Thresholding, ARectangleDraggedUpOrLeftKeepsBothCorners) {
  DiscPicture square;
  square.square = true;  // columns and rows 70 to 130
  const struct {
    const char* name;
    QPoint from, to;
  } cases[] = {{"up and left", {110, 100}, {70, 60}}, {"down and left", {110, 60}, {70, 100}}};
  int shown = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StackSlice& slice = showPicture(square, "square" + std::to_string(shown++) + ".tif");
    threshold("contours", c.from, c.to, 0, 0);
    ASSERT_EQ(slice.getNumItems(), 1) << "no start on the middle row";
    const ModelItem& found = *slice.getItem(0);
    EXPECT_GE(found.getSize(), 4);
    for (int k = 0; k < found.getSize(); ++k) {
      const int x = found.getVertices()[k][0], y = found.getVertices()[k][1];
      EXPECT_TRUE(x == 70 || x == 130 || y == 70 || y == 130) << x << "," << y;
    }
  }
}

// The tool holds no lock: the model dialog may delete the model while a
// level dialog or the progress dialog is open, and the run then asks
// nothing more and stores nothing. Before the section's image has arrived,
// presses do nothing.
TEST_F(Thresholding, AModelDeletedDuringTheRunOrAnImageStillLoadingGetsNothing) {
  const QString smoothing = "Enter smoothing level:";
  const QString decimation = "Enter decimation level:";
  const struct {
    const char* name;
    int size;
    // The level dialog inside which the model goes; none for the progress
    // dialog, which only a large section shows.
    QString dialog;
    std::vector<QString> asked;
  } cases[] = {{"smoothing level", 200, smoothing, {smoothing}},
               {"progress dialog", 1024, QString(), {smoothing}},
               {"decimation level", 200, decimation, {smoothing, decimation}}};
  int shown = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiscPicture disc;
    disc.width = disc.height = c.size;
    StackSlice& slice = showPicture(disc, "doomed" + std::to_string(shown++) + ".tif");
    Model& doomed = appendModel(edited.stack, MPrimitive::Polygon, "doomed");
    const auto discard = [&] { edited.stack.discardModel(doomed); };
    prompter.whileAsked = [&](const QString& label) {
      if (label == c.dialog) discard();
    };
    // At the first report of the run, as the progress dialog processes
    // events.
    if (c.dialog.isEmpty()) QTimer::singleShot(0, &editor.canvas(), discard);
    prompter.offers.clear();
    threshold("doomed", kFrom, kTo, 0, 0);
    prompter.whileAsked = nullptr;
    std::vector<QString> asked;
    for (const LevelPrompter::Offer& offer : prompter.offers) asked.push_back(offer.label);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(edited.stack.findModel("doomed"), -1);
    EXPECT_FALSE(tool().isActive());
    EXPECT_EQ(slice.getNumItems(), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(edited.stack.history()->isUndoable());
  }

  // A section whose image file has gone never gets an image.
  const ImageSourceFile gone = discImageSource(edited.path("gone.tif"), DiscPicture());
  StackSlice& loading = appendSlice(edited.stack, &gone);
  std::remove(edited.path("gone.tif").c_str());
  editor.widget().setSlice(loading);
  ASSERT_FALSE(editor.canvas().getImageProxy().hasImage());
  tool().activate(*edited.contours);
  ASSERT_TRUE(tool().isActive());
  const std::size_t offers = prompter.offers.size();
  for (int press = 0; press < 2; ++press)
    QTest::mousePress(&editor.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  EXPECT_TRUE(tool().isActive());
  EXPECT_EQ(prompter.offers.size(), offers);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(loading.getNumItems(), 0);
}

// Clicks the Cancel of the progress dialog the first time it processes
// events, that is at the first report of the run.
void cancelProgressSoon(QWidget& canvas) {
  QTimer::singleShot(0, &canvas, [&canvas] {
    auto* const dialog = canvas.findChild<VDXProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Automatic thresholding");
    dialog->findChild<QPushButton*>()->click();
  });
}

TEST_F(Thresholding, ALargeSectionShowsTheProgressAndItsCancelLeavesTheStackAsItWas) {
  DiscPicture large;
  large.width = large.height = 1024;
  ASSERT_GE(static_cast<long long>(large.width) * large.height,
            VDXSliceEditWidgetMediatorThresholdingDelegate::progressPixels);
  StackSlice& slice = showPicture(large);
  const std::string before = edited.startTimeline().described();
  for (const int smoothing : {0, 2}) {
    SCOPED_TRACE(smoothing);
    cancelProgressSoon(editor.canvas());
    threshold("contours", kFrom, kTo, smoothing, 0);
    EXPECT_FALSE(tool().isActive());
    EXPECT_EQ(prompter.offers.back().label, "Enter smoothing level:");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(slice.getNumItems(), 0);
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    EXPECT_EQ(edited.timeline->described(), before);
    EXPECT_EQ(editor.canvas().findChild<VDXProgressDialog*>(), nullptr);
  }
  // Not cancelled, the large section gives the disc as the small one does.
  threshold("contours", kFrom, kTo, 2, 0);
  ASSERT_EQ(slice.getNumItems(), 1);
  expectDiscContour(*slice.getItem(0), large);

  // A small section shows no progress dialog.
  showPicture(DiscPicture(), "small.tif");
  bool dialogMade = false;
  QTimer::singleShot(0, &editor.canvas(), [&] {
    dialogMade = editor.canvas().findChild<VDXProgressDialog*>() != nullptr;
  });
  threshold("contours", kFrom, kTo, 2, 0);
  EXPECT_FALSE(dialogMade);
}

// The rectangle stays on the screen while the levels are asked and leaves
// it once the result box has been answered, without waiting for another
// cause of repaint.
TEST_F(Thresholding, TheRectangleLeavesTheScreenWithTheResultBox) {
  const DiscPicture disc;
  StackSlice& slice = showPicture(disc);
  const QRect band(kFrom, kTo);
  const QImage painted = grabWidget(editor.canvas());
  prompter.menuPaths.push_back("Draw/Automatic/contours");
  prompter.inputs = {0, 0};
  bool shownWhileAsked = false;
  prompter.whileAsked = [&](const QString&) {
    shownWhileAsked = grabShown(editor.canvas()).copy(band) != painted.copy(band);
  };
  editor.contextMenu(kFrom.x(), kFrom.y());
  editor.press(kFrom.x(), kFrom.y());
  editor.move(kTo.x(), kTo.y());
  ASSERT_TRUE(waitUntilShown(editor.canvas(), [&](const QImage& shown) {
    return shown.copy(band) != painted.copy(band);
  })) << "the rectangle never reached the screen";
  editor.press(kTo.x(), kTo.y());
  prompter.whileAsked = nullptr;
  EXPECT_TRUE(shownWhileAsked);
  ASSERT_EQ(slice.getNumItems(), 1);
  EXPECT_EQ(messages().back().title, "Automatic thresholding result");
  EXPECT_TRUE(waitUntilShownAsPainted(editor.canvas(), band));
}

}  // namespace
