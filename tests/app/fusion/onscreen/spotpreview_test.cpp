// The spot extraction's threshold previewed on the slice editor's canvas:
// the shown section's voxels at or above the threshold as yellow dots that
// follow the dialog's value, on the image's own pixels, no preview for a
// canvas that shows no section of the stack, and none left behind when the
// run ends, is cancelled or fails.
#include <gtest/gtest.h>

#include <QDialog>
#include <QInputDialog>
#include <QSize>
#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxstack.h"
#include "app/fusion/vdxspotextractionprocess.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "stack/modelitem.h"
#include "support/scriptedprompter.h"
#include "support/spotstacks.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

const QColor kPreviewYellow(255, 255, 0);

// Section 2 holds (10, 10) and (11, 10) at 50, (20, 30) at 120 and (30, 5)
// at 200; section 3 holds (40, 40) at 250, the volume's maximum.
int previewLevel(int x, int y, int k) {
  if (k == 2 && y == 10 && (x == 10 || x == 11)) return 50;
  if (k == 2 && x == 20 && y == 30) return 120;
  if (k == 2 && x == 30 && y == 5) return 200;
  if (k == 3 && x == 40 && y == 40) return 250;
  return 0;
}

using PreviewPoints = std::vector<std::array<int, 2>>;

// The points of the canvas's extra item; none without one.
PreviewPoints previewOf(const VDXSliceEditWidgetCanvas& canvas) {
  PreviewPoints points;
  if (const ModelItem* item = canvas.getExtraItem())
    for (int k = 0; k < item->getSize(); ++k)
      points.push_back({item->getVertices()[k][0], item->getVertices()[k][1]});
  return points;
}

class SpotPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    registerVeldraMetaTypes();
    VDXSpotExtractionConfig unfiltered;
    unfiltered.setSmoothingFilterEnabled(false);
    unfiltered.setTophatFilterEnabled(false);
    unfiltered.setIsotropyFilterEnabled(false);
    unfiltered.setBasename("spot");
    settings = unfiltered;
    editor.initialize();
    editor.setImageServer(server);
  }

  // The editor shows the section at zoom 2.
  void show(StackSlice& slice) {
    editor.setSlice(slice);
    ASSERT_TRUE(waitForImage(canvas().getImageProxy()));
    showWithCanvasSize(editor, canvas(), QSize(96, 96));
  }

  // A run on `stack` with the canvas, the settings answered and the
  // threshold dialog answered by `threshold`.
  void run(VDXStack& on, const std::function<int(QDialog&)>& threshold) {
    VDXSpotExtractionProcess::__config = VDXSpotExtractionConfig();
    prompter.dialogs.push_back(runSpotSettings(settings));
    prompter.dialogs.push_back(threshold);
    VDXSpotExtractionProcess process(&editor);
    process.setCanvas(canvas());
    process.addMonitor(monitor);
    process.run(on);
    process.removeMonitor(monitor);
  }

  VDXSliceEditWidgetCanvas& canvas() { return editor.getMediator().getCanvas(); }

  bool errorShown() const {
    for (const auto& q : prompter.asked)
      if (q.kind == "message") return true;
    return false;
  }

  TempDir dir;
  VDXStack stack;
  VDXImageServer server;
  VDXSliceEditWidget editor{nullptr};
  ScriptedPrompter prompter;
  VDXSpotExtractionConfig settings;
  ProgressMonitor monitor;
};

TEST_F(SpotPreview, TheShownSectionsSpotsFollowTheThreshold) {
  appendSpotSections(stack, dir.path(), 48, 48, 4, previewLevel);
  ASSERT_NO_FATAL_FAILURE(show(*stack.getSlice(2)));
  std::vector<PreviewPoints> seen;
  int yellowAt100 = 0;
  int yellowAbove = 0;
  run(stack, [&](QDialog& dialog) {
    auto& input = dynamic_cast<QInputDialog&>(dialog);
    // Opened at the first rise of the histogram: 50 (after none from 1).
    EXPECT_EQ(input.intValue(), 50);
    seen.push_back(previewOf(canvas()));
    input.setIntValue(100);
    seen.push_back(previewOf(canvas()));
    yellowAt100 = countColor(grabWidget(canvas()), kPreviewYellow, 40);
    input.setIntValue(201);
    seen.push_back(previewOf(canvas()));
    EXPECT_EQ(canvas().getExtraItem(), nullptr) << "above every value of the shown plane";
    yellowAbove = countColor(grabWidget(canvas()), kPreviewYellow, 40);
    input.setIntValue(100);
    return static_cast<int>(QDialog::Accepted);
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (PreviewPoints{{30, 5}, {10, 10}, {11, 10}, {20, 30}}));
  EXPECT_EQ(seen[1], (PreviewPoints{{30, 5}, {20, 30}}));
  EXPECT_EQ(seen[2], PreviewPoints{});
  EXPECT_GT(yellowAt100, 0);
  EXPECT_EQ(yellowAbove, 0);
  EXPECT_EQ(canvas().getExtraItem(), nullptr) << "nothing left once the run ends";
  EXPECT_EQ(stack.getNumModels(), 3);
  EXPECT_FALSE(errorShown());

  // Cancelled with the preview shown: it goes too.
  stack.history()->undo();
  run(stack, [&](QDialog& dialog) {
    dynamic_cast<QInputDialog&>(dialog).setIntValue(100);
    EXPECT_NE(canvas().getExtraItem(), nullptr);
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_EQ(canvas().getExtraItem(), nullptr);
  EXPECT_EQ(stack.getNumModels(), 0);
}

TEST_F(SpotPreview, OnSectionsWithTallPixelsThePreviewLiesOnTheImagesPixels) {
  // 64 x 32 images of pixels twice as tall as wide, shown 32 x 32: the
  // bright pair of columns 40 and 41 on row 10 is one shown voxel.
  appendSpotSections(
      stack, dir.path(), 64, 32, 3,
      [](int x, int y, int k) { return k == 1 && y == 10 && (x == 40 || x == 41) ? 200 : 0; }, 1.0f,
      2.0f);
  ASSERT_NO_FATAL_FAILURE(show(*stack.getSlice(1)));
  PreviewPoints seen;
  run(stack, [&](QDialog& dialog) {
    dynamic_cast<QInputDialog&>(dialog).setIntValue(100);
    seen = previewOf(canvas());
    return static_cast<int>(QDialog::Rejected);
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GE(seen[0][0], 40);
  EXPECT_LE(seen[0][0], 41);
  EXPECT_EQ(seen[0][1], 10);
}

TEST_F(SpotPreview, ACanvasShowingNoSectionOfTheStackShowsNoPreview) {
  appendSpotSections(stack, dir.path(), 48, 48, 4, previewLevel);
  // Another stack of eight sections, whose later ones have no plane in
  // this stack's volume.
  VDXStack other;
  std::filesystem::create_directory(dir / "other");
  appendSpotSections(other, dir / "other", 48, 48, 8, previewLevel);
  struct Case {
    const char* name;
    StackSlice* shown;
  };
  const Case cases[] = {
      {"no section", nullptr},
      {"a section of another stack beyond this volume", other.getSlice(6)},
      {"a section of another stack within this volume", other.getSlice(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shown != nullptr) {
      ASSERT_NO_FATAL_FAILURE(show(*c.shown));
    }
    bool previewed = true;
    run(stack, [&](QDialog& dialog) {
      dynamic_cast<QInputDialog&>(dialog).setIntValue(40);
      previewed = canvas().getExtraItem() != nullptr;
      return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_FALSE(previewed);
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(stack.getNumModels(), 4) << "the run goes on";
    stack.history()->undo();
  }
}

TEST_F(SpotPreview, AnErrorLeavesNoPreviewOnTheCanvas) {
  appendSpotSections(stack, dir.path(), 48, 48, 4, previewLevel);
  ASSERT_NO_FATAL_FAILURE(show(*stack.getSlice(2)));
  struct Case {
    const char* name;
    bool inLabelling;
  };
  for (const Case c :
       {Case{"while the threshold dialog is open", false}, Case{"in the labelling", true}}) {
    SCOPED_TRACE(c.name);
    prompter.asked.clear();
    struct FailingMonitor : ProgressMonitor {
      bool armed = false;
      void subjectProgressed(const std::string& text) override {
        if (armed && text == "Labelling connected components...")
          throw std::runtime_error("failed");
      }
      using ProgressMonitor::subjectProgressed;
    } failing;
    failing.armed = c.inLabelling;
    VDXSpotExtractionProcess::__config = VDXSpotExtractionConfig();
    prompter.dialogs.push_back(runSpotSettings(settings));
    prompter.dialogs.push_back([&](QDialog& dialog) -> int {
      dynamic_cast<QInputDialog&>(dialog).setIntValue(100);
      EXPECT_NE(canvas().getExtraItem(), nullptr);
      if (!c.inLabelling) throw std::runtime_error("failed");
      return QDialog::Accepted;
    });
    {
      VDXSpotExtractionProcess process(&editor);
      process.setCanvas(canvas());
      process.addMonitor(failing);
      process.run(stack);
      EXPECT_EQ(canvas().getExtraItem(), nullptr);
    }
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().title, "Error");
    EXPECT_EQ(prompter.asked.back().text, "failed");
    EXPECT_EQ(stack.getNumModels(), 0);
    // The canvas paints on without the item.
    EXPECT_EQ(countColor(grabWidget(canvas()), kPreviewYellow, 40), 0);
  }
}

}  // namespace
