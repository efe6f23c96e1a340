// The program from end to end as a user traces: on the demo stack, opened
// in the root window, a model made with "Edit models...", a contour drawn
// with clicks on the window's editor, a vertex moved and the contour
// resampled, every step undone and redone with the window's commands,
// saved and read back; "Find spots" refused on the demo stack and run on a
// regular stack of three blobs, undone, redone, saved and read back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QSpinBox>
#include <array>
#include <string>
#include <vector>

#include "app/fusion/vdxspotextractionprocess.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "demo/demostack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackreader.h"
#include "stack/stackwriter.h"
#include "support/activewindow.h"
#include "support/filedialoganswer.h"
#include "support/rootwindows.h"
#include "support/signalwait.h"
#include "support/slicecanvasdriver.h"
#include "support/spotstacks.h"
#include "support/tracingsteps.h"
#include "support/undotimeline.h"
#include "support/viewtesting.h"

namespace {

using Tracing = RootWindowTest;

// The editor of a root window, driven at image pixels.
class RootEditorDriver : public SliceCanvasDriver {
 public:
  explicit RootEditorDriver(const VDXRootWindow& window) : window_(window) {}
  VDXSliceEditWidgetCanvas& canvas() override {
    return static_cast<VDXSliceEditWidget&>(window_.getRootWidget()).getMediator().getCanvas();
  }

 private:
  const VDXRootWindow& window_;
};

// The vertices of the first item of the model named, in a stack read from
// its file, with the name of its section.
struct ReadItem {
  Pixels vertices;
  std::string section;
};
std::vector<ReadItem> itemsReadBack(const std::string& file, const std::string& model) {
  Stack read;
  if (!StackReader().read(read, file)) throw std::runtime_error("unreadable " + file);
  const int found = read.findModel(model);
  if (found < 0) return {};
  std::vector<ReadItem> items;
  const Model& m = *read.getModel(found);
  for (int k = 0; k < m.getNumItems(); ++k)
    items.push_back({itemPixels(*m.getItem(k)), m.getItem(k)->getSlice()->getName()});
  return items;
}

TEST_F(Tracing, AUserTracesEditsAndFindsSpotsWithEveryStepUndoneRedoneAndSaved) {
  MenuPathPrompter user;
  VDXSpotExtractionProcess::__config = VDXSpotExtractionConfig();
  const DemoStack demo;
  const std::string demoFile = demo.write(dir / "demo");
  user.dialogs.push_back(acceptFiles({demoFile}));
  command("Open stack").trigger();
  VDXStack* const stack = window.getMediator().getStack();
  ASSERT_NE(stack, nullptr);
  command("Select first slice").trigger();
  StackSlice& section = *stack->getSlice(0);
  ASSERT_EQ(window.getMediator().getSlice(), &section);

  // "Edit models...": a new contour model.
  user.dialogs.push_back(newModelInDialog("Nuclei"));
  command("Edit models...").trigger();
  const int found = stack->findModel("Nuclei");
  ASSERT_GE(found, 0);
  Model& nuclei = *stack->getModel(found);
  EXPECT_EQ(nuclei.getProperties().getGeometry(), MPrimitive::Polygon);
  UndoTimeline timeline(*stack, dir / "states.sdf");

  // The window's editor on the first section at zoom 1, the specimen's
  // centre in view.
  RootEditorDriver editor(window);
  ASSERT_TRUE(window.getRootWidget().isVisible());
  ASSERT_TRUE(waitForImage(editor.canvas().getImageProxy()));
  ASSERT_TRUE(activateWindowAndWait(window));
  ASSERT_GE(editor.canvas().width(), 320);
  ASSERT_GE(editor.canvas().height(), 270);
  editor.canvas().setBestFitMode(false, true);
  editor.canvas().setZoomFactor(1.0f);
  const DemoStack::Section& shape = demo.sections().front();
  editor.canvas().setViewOrigin(
      QPoint(static_cast<int>(shape.centre.x) - 160, static_cast<int>(shape.centre.y) - 135));
  const QPoint origin = editor.canvas().getViewOrigin();
  const auto near = [origin](int dx, int dy) {
    return std::make_pair(origin.x() + dx, origin.y() + dy);
  };

  // Drawn with clicks, from the editor's "Draw" menu.
  const Pixels triangle = {near(60, 60), near(260, 60), near(160, 210)};
  ASSERT_TRUE(drawWithClicks(editor, user, "Nuclei", triangle, near(160, 135)));
  ASSERT_EQ(nuclei.getNumItems(), 1);
  ModelItem& contour = *nuclei.getItem(0);
  EXPECT_EQ(contour.getSlice(), &section);
  EXPECT_EQ(itemPixels(contour), triangle);
  timeline.stepRecorded();

  // Selected with a click on its top side, a vertex dragged in the vertex
  // edition the E key starts.
  editor.click(near(160, 61).first, near(160, 61).second);
  ASSERT_TRUE(contour.getSelection().isComplete());
  dragVertex(editor, {near(160, 210), near(170, 200), near(180, 230)});
  const Pixels edited = {near(60, 60), near(260, 60), near(180, 230)};
  EXPECT_EQ(itemPixels(contour), edited);
  timeline.stepRecorded();

  // Resampled to twelve vertices from the editor's "Edit" menu.
  editor.click(near(160, 61).first, near(160, 61).second);
  ASSERT_TRUE(contour.getSelection().isComplete());
  user.dialogs.push_back([](QDialog& dialog) {
    dialog.findChild<QSpinBox*>()->setValue(12);
    return static_cast<int>(QDialog::Accepted);
  });
  user.menuPaths = {"Edit/Resample"};
  ASSERT_TRUE(editor.contextMenu(near(160, 61).first, near(160, 61).second));
  EXPECT_EQ(user.asked.back().title, "Contour resampling");
  EXPECT_EQ(contour.getSize(), 12);
  const Pixels resampled = itemPixels(contour);
  timeline.stepRecorded();

  // The window's Undo takes the three steps back, its Redo brings them
  // again; the history then gives back the very files of every state.
  for (int k = 0; k < 3; ++k) command("Undo").trigger();
  EXPECT_EQ(nuclei.getNumItems(), 0);
  EXPECT_FALSE(command("Undo").isEnabled());
  for (int k = 0; k < 3; ++k) command("Redo").trigger();
  EXPECT_FALSE(command("Redo").isEnabled());
  ASSERT_EQ(nuclei.getNumItems(), 1);
  EXPECT_EQ(itemPixels(*nuclei.getItem(0)), resampled);
  EXPECT_TRUE(timeline.undoAndRedoAll());

  // Saved where it came from and read back.
  EXPECT_TRUE(stack->isModified());
  command("Save stack").trigger();
  EXPECT_FALSE(stack->isModified());
  const std::vector<ReadItem> traced = itemsReadBack(demoFile, "Nuclei");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].vertices, resampled);
  EXPECT_EQ(traced[0].section, section.getName());

  // The demo stack mixes pixel sizes: no spot extraction there.
  const std::size_t asked = user.asked.size();
  command("Find spots").trigger();
  ASSERT_EQ(user.asked.size(), asked + 1);
  EXPECT_EQ(user.asked.back().title, "Find spots");
  EXPECT_EQ(user.asked.back().text,
            "Spot extraction needs a regular stack of at least 2 sections.");
  EXPECT_FALSE(stack->isModified());

  // A regular stack of three blobs: "Find spots" puts one spot model at
  // each blob's centre, as one step of the window's history.
  const std::vector<SpotBlob> blobs{
      {16, 20, 5, 1.5, 200}, {44, 18, 9, 1.5, 200}, {30, 46, 11, 1.5, 200}};
  const std::string spotsFile = dir / "spots.sdf";
  {
    Stack spots;
    spots.setName("blobs");
    appendSpotSections(spots, dir.path(), 64, 64, 16, blobGreyLevels(blobs, 10));
    StackWriter().write(spots, spotsFile);
  }
  user.dialogs.push_back(acceptFiles({spotsFile}));
  command("Open stack").trigger();
  VDXStack* const volume = window.getMediator().getStack();
  ASSERT_NE(volume, stack);
  ASSERT_NE(volume, nullptr);
  VDXSpotExtractionConfig settings;
  settings.setBasename("spot");
  settings.setEquivalentSpheresEnabled(true);
  user.dialogs.push_back(runSpotSettings(settings));
  user.dialogs.push_back(acceptSpotThreshold(20));
  command("Find spots").trigger();
  ASSERT_EQ(volume->getNumModels(), 3);
  const auto spotAt = [](const VDXStack& s, int k) {
    const ModelItem& item = *s.getModel(k)->getItem(0);
    return std::make_pair(itemPixels(item), s.findSlice(*item.getSlice()));
  };
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(volume->getModel(k)->getName(), "spot00" + std::to_string(k));
    EXPECT_EQ(spotAt(*volume, k),
              std::make_pair(Pixels{{static_cast<int>(blobs[k].x), static_cast<int>(blobs[k].y)}},
                             static_cast<int>(blobs[k].z)));
  }
  command("Undo").trigger();
  EXPECT_EQ(volume->getNumModels(), 0);
  command("Redo").trigger();
  ASSERT_EQ(volume->getNumModels(), 3);

  command("Save stack").trigger();
  EXPECT_FALSE(volume->isModified());
  for (int k = 0; k < 3; ++k) {
    const std::vector<ReadItem> spot = itemsReadBack(spotsFile, "spot00" + std::to_string(k));
    ASSERT_EQ(spot.size(), 1u);
    EXPECT_EQ(spot[0].vertices, spotAt(*volume, k).first);
    EXPECT_EQ(spot[0].section, volume->getSlice(static_cast<int>(blobs[k].z))->getName());
  }
}

}  // namespace
