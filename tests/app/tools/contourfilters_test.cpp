// The contour filters of the editor (Fourier smoothing, resampling,
// Douglas-Peucker decimation, change of origin) started by their commands
// on a contour selected with a click on the real canvas, their dialogs
// answered through the prompter: the preview while the dialog is open, the
// ranges offered, the refusals, and one undo step per accepted dialog.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QSpinBox>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxmodelitemevent.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatordouglaspeuckerdecimationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorfourierdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorreorigindelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorresamplingdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorselectiondelegate.h"
#include "app/widgets/vdxcurveresamplingdialog.h"
#include "app/widgets/vdxfourierdialog.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"
#include "support/sliceeditordriver.h"

namespace {

// The value boxes of a dialog, in the order the dialog lays them out.
QSpinBox& valueBox(QDialog& dialog, int k = 0) { return *dialog.findChildren<QSpinBox*>().at(k); }

// What a dialog showed while it was open.
struct DialogSeen {
  int minimum = -1, maximum = -1, value = -1;
  Pixels preview;
  bool previewSelected = false;
  bool originalShown = false;

  // The range and the first value of the value box.
  std::vector<int> offered() const { return {minimum, maximum, value}; }
};

class ContourFilters : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor.show(edited.slice())); }

  // A contour of the model on the section, selected wholly by a click on
  // its first edge, as the user selects it.
  ModelItem& selectedContour(const Pixels& vertices, Model* model = nullptr) {
    ModelItem& item = addItem(model ? *model : *edited.contours, edited.slice(), vertices);
    const auto& [x0, y0] = vertices[0];
    const auto& [x1, y1] = vertices[1];
    editor.click((x0 + x1) / 2, (y0 + y1) / 2);
    EXPECT_TRUE(item.getSelection().isComplete());
    return item;
  }

  // Runs the command; the prompter's dialog answer first records what the
  // dialog offers and shows, then lets `act` change its value box k (as
  // the user would type into it), and returns `result`.
  DialogSeen run(const QString& command, int result,
                 const std::function<void(QDialog&)>& act = nullptr) {
    DialogSeen seen;
    prompter.dialogs.push_back([&, act, result](QDialog& dialog) {
      QSpinBox& box = valueBox(dialog);
      seen = {box.minimum(), box.maximum(), box.value(), {}, false, false};
      if (act) act(dialog);
      const ModelItem* preview = editor.canvas().getExtraItem();
      if (preview != nullptr) {
        seen.preview = itemPixels(*preview);
        seen.previewSelected = preview->getSelection().isComplete();
      }
      seen.originalShown = contour != nullptr && contour->getSlice()->holds(*contour);
      return result;
    });
    findAction(editor.mediator(), command)->trigger();
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr) << "the preview goes with the dialog";
    return seen;
  }

  int dialogsAsked() const { return static_cast<int>(prompter.askedOf("dialog").size()); }

  EditedStack edited{200, 200, 1};
  SliceEditorDriver editor{sliceEditToolMaker({})};
  ScriptedPrompter prompter;
  ModelItem* contour = nullptr;
};

// The 8-vertex square of corners and midpoints used across the tests.
const Pixels kSquare = {{150, 50}, {150, 100}, {150, 150}, {100, 150},
                        {50, 150}, {50, 100},  {50, 50},   {100, 50}};

TEST_F(ContourFilters, FourierPreviewsOverTheContourAndStoresOneStep) {
  contour = &selectedContour(kSquare);
  UndoTimeline& timeline = edited.startTimeline();

  // Accepted untouched: fidelity 100% needs the descriptors up to 3 (the
  // square's 8 points carry nothing at frequency 4), which the dialog then
  // shows, and the square comes back as it was, as a step of its own.
  int descriptorsMost = -1, descriptorsFirst = -1;
  const DialogSeen untouched = run("Smooth (Fourier)", QDialog::Accepted, [&](QDialog& dialog) {
    descriptorsMost = valueBox(dialog, 1).maximum();
    descriptorsFirst = valueBox(dialog, 1).value();
  });
  EXPECT_EQ(prompter.asked.back().title, "Contour smoothing");
  EXPECT_EQ(untouched.value, 100) << "fidelity 100%";
  EXPECT_EQ(descriptorsMost, 4) << "descriptors up to half the vertex count";
  EXPECT_EQ(descriptorsFirst, 3);
  EXPECT_TRUE(untouched.originalShown) << "the contour stays drawn under its preview";
  EXPECT_FALSE(untouched.previewSelected);
  EXPECT_EQ(untouched.preview, kSquare);
  EXPECT_EQ(itemPixels(*contour), kSquare);
  timeline.stepRecorded();

  // One descriptor: the square becomes its first harmonic, a circle about
  // its centre through the 8 directions; the fidelity box follows.
  int fidelityShown = -1;
  const DialogSeen smoothed = run("Smooth (Fourier)", QDialog::Accepted, [&](QDialog& dialog) {
    valueBox(dialog, 1).setValue(1);
    fidelityShown = valueBox(dialog, 0).value();
  });
  EXPECT_GT(fidelityShown, 50);
  EXPECT_LT(fidelityShown, 100);
  ASSERT_EQ(smoothed.preview.size(), kSquare.size());
  EXPECT_EQ(itemPixels(*contour), smoothed.preview);
  double radius = 0;
  for (const auto& [x, y] : smoothed.preview) radius += std::hypot(x - 100.0, y - 100.0) / 8;
  for (const auto& [x, y] : smoothed.preview)
    EXPECT_NEAR(std::hypot(x - 100.0, y - 100.0), radius, 1.0);
  EXPECT_TRUE(contour->getSelection().isComplete());
  timeline.stepRecorded();

  // Cancelled after a change: nothing stored.
  run("Smooth (Fourier)", QDialog::Rejected,
      [](QDialog& dialog) { valueBox(dialog, 0).setValue(10); });
  EXPECT_EQ(itemPixels(*contour), smoothed.preview);
  EXPECT_EQ(timeline.steps(), 2);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

TEST_F(ContourFilters, ResamplingOffersThreeToTheLengthAndPreviewsInPlaceOfTheContour) {
  ModelItem& diamond = addItem(*edited.contours, edited.slice(),
                               Pixels{{120, 100}, {140, 120}, {120, 140}, {100, 120}});
  // A 10 x 10 square: length 40.
  contour = &selectedContour({{20, 20}, {30, 20}, {30, 30}, {20, 30}});
  UndoTimeline& timeline = edited.startTimeline();
  const int listed = edited.slice().getNumItems();

  const DialogSeen eight =
      run("Resample", QDialog::Accepted, [](QDialog& dialog) { valueBox(dialog).setValue(8); });
  EXPECT_EQ(prompter.asked.back().title, "Contour resampling");
  EXPECT_EQ(eight.offered(), std::vector<int>({3, 40, 4}))
      << "the contour's own vertex count first";
  EXPECT_FALSE(eight.originalShown) << "only the preview is drawn";
  EXPECT_TRUE(eight.previewSelected);
  const Pixels octagon = {{20, 20}, {25, 20}, {30, 20}, {30, 25},
                          {30, 30}, {25, 30}, {20, 30}, {20, 25}};
  EXPECT_EQ(itemPixels(*contour), octagon);
  EXPECT_EQ(edited.slice().getNumItems(), listed) << "back on its section";
  timeline.stepRecorded();

  // Along a diagonal, samples about a pixel apart move 0.7 pixel on each
  // axis, so some round onto the pixel before them: a diamond of length
  // 113.1 resampled to 113 vertices keeps fewer.
  editor.click(5, 195);
  contour = &diamond;
  editor.click(130, 110);
  ASSERT_TRUE(contour->getSelection().isComplete());
  const DialogSeen resampled =
      run("Resample", QDialog::Accepted, [](QDialog& dialog) { valueBox(dialog).setValue(113); });
  EXPECT_EQ(resampled.maximum, 113);
  EXPECT_LT(contour->getSize(), 113);
  EXPECT_GT(contour->getSize(), 3);
  for (int k = 1; k < contour->getSize(); ++k)
    EXPECT_NE(itemPixels(*contour)[k], itemPixels(*contour)[k - 1]);
  timeline.stepRecorded();
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// A cancelled resampling keeps the contour and records nothing; the contour,
// taken off its section while its preview showed, comes back at the end of
// the section's list (a listing and file order only).
TEST_F(ContourFilters, ACancelledResamplingKeepsTheContourAndListsItLast) {
  contour = &selectedContour(kSquare);
  ModelItem& other = addItem(*edited.contours, edited.slice(),
                             Pixels{{20, 20}, {30, 20}, {30, 30}, {20, 30}});
  ASSERT_EQ(edited.slice().getItem(0), contour);
  run("Resample", QDialog::Rejected, [](QDialog& dialog) { valueBox(dialog).setValue(20); });
  EXPECT_EQ(itemPixels(*contour), kSquare);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  ASSERT_EQ(edited.slice().getNumItems(), 2);
  EXPECT_EQ(edited.slice().getItem(0), &other);
  EXPECT_EQ(edited.slice().getItem(1), contour);
}

// Contours that give the resampling tool no work, or a preview it must
// refuse: too few vertices, too short, or rounded onto fewer than three.
TEST_F(ContourFilters, ResamplingRefusesWhatWouldNotBeAContour) {
  struct Case {
    const char* name;
    Pixels vertices;
    int dialogs;  // the dialog shown, or not
    bool warned;  // "Cannot resample to less than 3 vertices"
  };
  const Case cases[] = {
      {"two vertices", {{20, 20}, {40, 20}}, 0, false},
      {"two pixels long", {{20, 20}, {21, 20}, {20, 20}}, 0, false},
      // Length 4: three vertices at steps of 4/3 round onto two pixels.
      {"a sliver", {{10, 10}, {12, 10}, {11, 10}}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    contour = &selectedContour(c.vertices);
    const int asked = dialogsAsked();
    const std::size_t messages = prompter.askedOf("message").size();
    run("Resample", QDialog::Accepted, [](QDialog& dialog) { valueBox(dialog).setValue(3); });
    if (c.dialogs == 0) prompter.dialogs.clear();
    EXPECT_EQ(dialogsAsked() - asked, c.dialogs);
    ASSERT_EQ(prompter.askedOf("message").size() - messages, c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(prompter.askedOf("message").back().title, "Contour resampling");
      EXPECT_EQ(prompter.askedOf("message").back().text, "Cannot resample to less than 3 vertices");
    }
    EXPECT_EQ(itemPixels(*contour), c.vertices);
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    editor.click(5, 195);  // clears the selection
  }
}

TEST_F(ContourFilters, DouglasPeuckerDecimatesALineAsOpenAndAContourAsClosed) {
  // The last vertex lies on the chord from vertex 0 to the one before it:
  // a contour loses it, a line keeps its ends.
  const Pixels shape = {{10, 10}, {50, 50}, {90, 10}, {50, 10}};
  const Pixels lower = {{10, 110}, {50, 150}, {90, 110}, {50, 110}};
  ModelItem& lowerContour = addItem(*edited.contours, edited.slice(), lower);
  contour = &selectedContour(shape, edited.lines);
  UndoTimeline& timeline = edited.startTimeline();
  const DialogSeen line = run("Decimate (Douglas-Peucker)", QDialog::Accepted);
  EXPECT_EQ(prompter.asked.back().title, "Douglas-Peucker decimation");
  EXPECT_EQ(line.offered(), std::vector<int>({0, 100, 1}));
  EXPECT_FALSE(line.originalShown);
  EXPECT_TRUE(line.previewSelected);
  EXPECT_EQ(itemPixels(*contour), shape);
  timeline.stepRecorded();

  editor.click(5, 195);
  contour = &lowerContour;
  editor.click(30, 130);
  ASSERT_TRUE(contour->getSelection().isComplete());
  run("Decimate (Douglas-Peucker)", QDialog::Accepted);
  EXPECT_EQ(itemPixels(*contour), Pixels({{10, 110}, {50, 150}, {90, 110}}));
  timeline.stepRecorded();

  // A tolerance that leaves fewer than three vertices is refused on OK.
  run("Decimate (Douglas-Peucker)", QDialog::Accepted,
      [](QDialog& dialog) { valueBox(dialog).setValue(100); });
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.askedOf("message").back().title, "Douglas-Peucker decimation");
  EXPECT_EQ(prompter.askedOf("message").back().text, "Cannot decimate to less than 3 vertices");
  EXPECT_EQ(contour->getSize(), 3);
  EXPECT_EQ(timeline.steps(), 2);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

TEST_F(ContourFilters, ChangeOfOriginListsTheContourFromTheChosenVertex) {
  contour = &selectedContour(kSquare);
  UndoTimeline& timeline = edited.startTimeline();
  // Origin 0, accepted: the same order, still a step of its own.
  const DialogSeen first = run("Change origin", QDialog::Accepted);
  EXPECT_EQ(prompter.asked.back().title, "Contour reparameterization");
  EXPECT_EQ(first.offered(), std::vector<int>({0, 7, 0}));
  EXPECT_FALSE(first.originalShown);
  EXPECT_EQ(itemPixels(*contour), kSquare);
  timeline.stepRecorded();

  const DialogSeen third = run("Change origin", QDialog::Accepted,
                               [](QDialog& dialog) { valueBox(dialog).setValue(3); });
  const Pixels rotated(kSquare.begin() + 3, kSquare.end());
  Pixels expected = rotated;
  expected.insert(expected.end(), kSquare.begin(), kSquare.begin() + 3);
  EXPECT_EQ(third.preview, expected);
  EXPECT_EQ(itemPixels(*contour), expected);
  timeline.stepRecorded();

  run("Change origin", QDialog::Rejected, [](QDialog& dialog) { valueBox(dialog).setValue(5); });
  EXPECT_EQ(itemPixels(*contour), expected);
  EXPECT_TRUE(timeline.undoAndRedoAll());
}

// The dialogs' fields reach the tools through their change slots, which a
// caller may also invoke by name while the dialog is open: the preview is
// then the one the field gives.
TEST_F(ContourFilters, ChangeSlotsInvokedByNameShowTheirPreview) {
  contour = &selectedContour(kSquare);
  const struct {
    const char* command;
    QObject& tool;
    const char* slot;
    int box;
    int value;
  } cases[] = {
      {"Smooth (Fourier)", editor.tool<VDXSliceEditWidgetMediatorFourierDelegate>(),
       "fidelityChange", 0, 60},
      {"Smooth (Fourier)", editor.tool<VDXSliceEditWidgetMediatorFourierDelegate>(),
       "numDescriptorsChange", 1, 1},
      {"Resample", editor.tool<VDXSliceEditWidgetMediatorResamplingDelegate>(), "numVerticesChange",
       0, 12},
      {"Decimate (Douglas-Peucker)",
       editor.tool<VDXSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate>(), "toleranceChange",
       0, 80},
      {"Change origin", editor.tool<VDXSliceEditWidgetMediatorReoriginDelegate>(), "originChange",
       0, 3},
  };
  const auto preview = [this] { return itemPixels(*editor.canvas().getExtraItem()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    Pixels first, typed, invoked;
    run(c.command, QDialog::Rejected, [&](QDialog& dialog) {
      first = preview();
      valueBox(dialog, c.box).setValue(c.value);
      typed = preview();
    });
    run(c.command, QDialog::Rejected, [&](QDialog&) {
      ASSERT_TRUE(QMetaObject::invokeMethod(&c.tool, c.slot, Q_ARG(int, c.value)));
      invoked = preview();
    });
    EXPECT_NE(typed, first);
    EXPECT_EQ(invoked, typed);
  }
  EXPECT_EQ(itemPixels(*contour), kSquare);
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

// Squares at the ends of the int range, as a damaged file may hold them:
// float positions there are 128 or 256 apart and may round past the range,
// which must saturate rather than wrap to the other end.
TEST_F(ContourFilters, FourierSmoothingAtTheEndsOfTheIntRangeKeepsTheContourInPlace) {
  const int low = 2147483000, high = 2147483600;
  for (const int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    const Pixels square = {{sign * low, sign * low},
                           {sign * high, sign * low},
                           {sign * high, sign * high},
                           {sign * low, sign * high}};
    contour = &addItem(*edited.contours, edited.slice(), square);
    contour->getSelection().set(true);
    editor.announceSelection(edited.slice());
    run("Smooth (Fourier)", QDialog::Accepted);
    const Pixels smoothed = itemPixels(*contour);
    ASSERT_EQ(smoothed.size(), square.size());
    for (std::size_t k = 0; k < square.size(); ++k) {
      EXPECT_NEAR(smoothed[k].first, square[k].first, 512.0) << "vertex " << k;
      EXPECT_NEAR(smoothed[k].second, square[k].second, 512.0) << "vertex " << k;
    }
    contour->getSelection().set(false);
  }
}

// The Fourier and origin tools need a contour of three vertices or more.
TEST_F(ContourFilters, AContourOfTwoVerticesEndsTheSmoothingAndOriginToolsAtOnce) {
  contour = &selectedContour({{20, 20}, {60, 20}});
  for (const char* command : {"Smooth (Fourier)", "Change origin"}) {
    SCOPED_TRACE(command);
    findAction(editor.mediator(), command)->trigger();
    EXPECT_EQ(dialogsAsked(), 0);
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  }
  EXPECT_TRUE(edited.slice().holds(*contour));
  EXPECT_FALSE(edited.stack.history()->isUndoable());
}

}  // namespace

namespace {

// A view of the bus that fails on every vertex change, as a faulty view
// would while a filter stores its result.
class FailingVertexView : public VDXEventClient {
 public:
  void modelItemVertexEvent(VDXModelItemVertexEvent&) override {
    throw std::runtime_error("view failed");
  }
};

TEST_F(ContourFilters, AnErrorWhileStoringLeavesTheContourTheHistoryAndTheCanvasAsTheyWere) {
  const Pixels square = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
  contour = &selectedContour(square);
  const std::string before = edited.startTimeline().described();
  {
    const FailingVertexView failing;
    run("Resample", QDialog::Accepted, [](QDialog& dialog) { valueBox(dialog).setValue(8); });
  }
  ASSERT_FALSE(prompter.askedOf("message").empty());
  EXPECT_EQ(prompter.askedOf("message").back().title, "Error");
  EXPECT_EQ(prompter.askedOf("message").back().text, "view failed");
  EXPECT_FALSE(edited.stack.history()->isStepOpen());
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_EQ(itemPixels(*contour), square);
  EXPECT_TRUE(edited.slice().holds(*contour));
  EXPECT_EQ(edited.timeline->described(), before);
  EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  // Only the resting selection tool runs.
  for (QObject* const child : editor.mediator().children()) {
    if (auto* const tool = dynamic_cast<VDXSliceEditWidgetMediatorDelegate*>(child)) {
      EXPECT_EQ(tool->isActive(),
                tool == &editor.tool<VDXSliceEditWidgetMediatorSelectionDelegate>());
    }
  }
}

}  // namespace
