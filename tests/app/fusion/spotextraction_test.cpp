// The spot extraction run on stacks of drawn volumes, its dialogs answered
// through the prompter: the stacks it refuses, three Gaussian blobs found at
// their centres, the steps in their order under the progress dialog, the
// threshold offered, the models and items made (names, colours, sphere
// sizes, one item per section), one undo step saved in the stack file and
// announced in one event batch, Cancel and errors that leave the stack as
// it was, and spots on sections whose pixels are not square.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/vdxmodelevent.h"
#include "app/core/vdxstack.h"
#include "app/fusion/vdxspotextractionprocess.h"
#include "app/widgets/vdxprogressdialog.h"
#include "stack/modelitem.h"
#include "stack/stackreader.h"
#include "support/recordingclient.h"
#include "support/scriptedprompter.h"
#include "support/spotstacks.h"
#include "support/stackfile.h"
#include "support/tempdir.h"
#include "support/widgetdriving.h"

namespace {

// The blobs of the synthetic volume: 64 x 64 pixels, 16 sections.
const std::vector<SpotBlob> kThreeBlobs{
    {16, 20, 5, 1.5, 200}, {44, 18, 9, 1.5, 200}, {30, 46, 11, 1.5, 200}};

// Records the texts the process shows; a hook may act on each.
class SpotTextMonitor : public ProgressMonitor {
 public:
  // Every text the process reports, in the order reported. Each test clears it before a run and
  // compares it with the step list that run should produce.
  std::vector<std::string> texts;
  // An optional hook that a test uses to click Cancel or to throw at a chosen step. An exception
  // it throws leaves through subjectProgressed into the running process, which the error test
  // relies on.
  std::function<void(const std::string&)> onText;

  // The text is recorded before the hook runs, so a text that makes the hook cancel or throw still
  // appears in texts.
  void subjectProgressed(const std::string& text) override {
    texts.push_back(text);
    if (onText) onText(text);
  }
  using ProgressMonitor::subjectProgressed;
};

// Lit voxels (x, y, section, grey level) on a black volume.
SpotGreyLevel litVoxels(const std::vector<std::array<int, 4>>& voxels) {
  // Keyed by (x, y, section). When a voxel is listed twice, the later entry's grey level wins
  // because operator[] overwrites it.
  std::map<std::array<int, 3>, int> levels;
  for (const auto& v : voxels) levels[{v[0], v[1], v[2]}] = v[3];
  // The map is captured by value, so the returned function stays valid after the argument vector
  // is gone. Any voxel not listed reads 0, so an empty list gives an all-black volume.
  return [levels](int x, int y, int k) {
    const auto found = levels.find({x, y, k});
    return found == levels.end() ? 0 : found->second;
  };
}

// The three filters are switched on or off together; their types and radii keep the config's
// defaults. separate chooses one model per spot or one model for all spots. spheres chooses one
// equivalent-sphere point per spot instead of voxel points.
VDXSpotExtractionConfig spotSettings(bool filters, bool separate, bool spheres,
                                     const std::string& basename = "spot") {
  VDXSpotExtractionConfig config;
  config.setSmoothingFilterEnabled(filters);
  config.setTophatFilterEnabled(filters);
  config.setIsotropyFilterEnabled(filters);
  config.setSeparateModelsEnabled(separate);
  config.setEquivalentSpheresEnabled(spheres);
  config.setBasename(basename);
  return config;
}

// Only the x and y of each vertex are kept. An item's section is checked apart from its points,
// through sectionOf.
std::vector<std::array<int, 2>> pointsOf(const ModelItem& item) {
  std::vector<std::array<int, 2>> points;
  for (int k = 0; k < item.getSize(); ++k)
    points.push_back({item.getVertices()[k][0], item.getVertices()[k][1]});
  return points;
}

// The model's item colour as three ints, so it can be compared with brace-initialised vectors.
std::vector<int> colorOf(const Model& model) {
  const Vector<int>& c = model.getItemProperties().getColor();
  return {c[0], c[1], c[2]};
}

// The model and item creations and deletions and the batch ends of the log.
std::vector<std::string> modelNews(const std::vector<std::string>& log) {
  // Matching is by exact string. Lines from other clients or with other numbers are dropped, so
  // the expected sequences list only these four kinds.
  std::vector<std::string> kept;
  for (const std::string& line : log)
    if (line == "c:14" || line == "c:15" || line == "c:17" || line == "c:end") kept.push_back(line);
  return kept;
}

// A stack in a folder of its own, the prompter that answers the run's
// questions and the window the run opens its dialogs over.
class SpotRun {
 public:
  // The process keeps its settings in a static member between runs. Resetting it here stops
  // settings accepted in an earlier test from reaching this test's dialog.
  SpotRun() { VDXSpotExtractionProcess::__config = VDXSpotExtractionConfig(); }

  void draw(int width, int height, int planes, const SpotGreyLevel& grey, float pw = 1.0f,
            float ph = 1.0f) {
    // Appends the sections to the stack and writes their images into the temporary folder. pw and
    // ph are the pixel width and height; both default to 1, which gives square pixels.
    appendSpotSections(stack, dir.path(), width, height, planes, grey, pw, ph);
  }

  // One run: the settings dialog answered with the settings, then the
  // threshold dialog with `threshold` (when given).
  void extract(const VDXSpotExtractionConfig& config,
               const std::function<int(QDialog&)>& threshold = nullptr) {
    // Answers are queued in the order the run asks: the settings dialog first, then the threshold
    // dialog.
    prompter.dialogs.push_back(runSpotSettings(config));
    if (threshold) prompter.dialogs.push_back(threshold);
    // The window is the parent the process opens its dialogs over. This is why tests look for the
    // progress dialog with window.findChild.
    VDXSpotExtractionProcess process(&window);
    // The monitor is attached for this run only, so texts collects the reports of one run at a
    // time.
    process.addMonitor(texts);
    process.run(stack);
    process.removeMonitor(texts);
  }

  // The stack's file but its LASTSEGMENTEDSLICE line: an item entering a
  // section makes that section the last worked on, also when undo or redo
  // brings it back.
  std::string file() {
    // Writes the stack to spots.sdf in the test folder and reads the text back. rfind with
    // position 0 is a prefix test, so every other line is kept unchanged, in order.
    std::istringstream lines(stackFileText(stack, dir / "spots.sdf"));
    std::string text;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("LASTSEGMENTEDSLICE ", 0) != 0) text += line + '\n';
    return text;
  }
  // Dereferences whatever findModel returns, so the name must belong to a model of the stack.
  Model& model(const std::string& name) { return *stack.getModel(stack.findModel(name)); }
  // The index in the stack of the section that holds the item.
  int sectionOf(const ModelItem& item) const { return stack.findSlice(*item.getSlice()); }

  // Gives "kind title" plus ": text" when the question has text, for example "dialog Find spots"
  // or "message Find spots: ..." for a message box.
  std::vector<std::string> questions() const {
    std::vector<std::string> asked;
    for (const auto& q : prompter.asked)
      asked.push_back(q.kind.toStdString() + " " + q.title.toStdString() +
                      (q.text.isEmpty() ? "" : ": " + q.text.toStdString()));
    return asked;
  }

  TempDir dir;
  VDXStack stack;
  ScriptedPrompter prompter;
  QWidget window;
  SpotTextMonitor texts;
};

// The state lives in SpotRun, so a case that needs its own empty stack can build another SpotRun
// beside the fixture's.
class SpotExtraction : public ::testing::Test, public SpotRun {};

TEST_F(SpotExtraction, StacksThatAreNoRegularVolumeAreRefusedWithABox) {
  // Every case expects this message box as the only question asked, so the settings dialog never
  // opens for a refused stack.
  const std::string refusal =
      "message Find spots: Spot extraction needs a regular stack of at least 2 sections.";
  struct Case {
    const char* name;
    std::function<void(SpotRun&)> make;
  };
  // Each case fills a fresh SpotRun. The third case follows two 16 x 16 sections with one 16 x 20
  // section, whose images go into the "other" folder.
  const Case cases[] = {
      {"no section", [](SpotRun&) {}},
      {"one section",
       [](SpotRun& t) {
         t.draw(16, 16, 1, litVoxels({{5, 5, 0, 200}}));
       }},
      {"sections of two sizes",
       [](SpotRun& t) {
         t.draw(16, 16, 2, litVoxels({{5, 5, 0, 200}}));
         appendSpotSections(t.stack, t.dir / "other", 16, 20, 1, litVoxels({}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpotRun t;
    // The folder is made in every case because appendSpotSections writes into it; only the third
    // case does that.
    std::filesystem::create_directory(t.dir / "other");
    c.make(t);
    const std::string before = t.file();
    // Both answers are queued as for a real run, so a run that slipped past the check would reach
    // the settings dialog and show up in questions().
    t.extract(spotSettings(false, true, false), acceptSpotThreshold(100));
    EXPECT_EQ(t.questions(), std::vector<std::string>{refusal});
    // A refused run leaves the saved text unchanged and adds no undo step.
    EXPECT_EQ(t.file(), before);
    EXPECT_FALSE(t.stack.history()->isUndoable());
  }
}

TEST_F(SpotExtraction, ThreeGaussianBlobsAreFoundAtTheirCentres) {
  // Three blobs centred on sections 5, 9 and 11 of a 64 x 64 x 16 volume.
  draw(64, 64, 16, blobGreyLevels(kThreeBlobs, 10));
  VDXSpotExtractionConfig config;  // median 1, spherical top-hat 3, isotropy 4
  config.setBasename("spot");
  config.setEquivalentSpheresEnabled(true);
  SpotThresholdOffer offer;
  // The threshold answer fills offer with what the dialog shows, then accepts 20.
  extract(config, acceptSpotThreshold(20, &offer));
  EXPECT_EQ(offer.title, "Spot extraction");
  EXPECT_EQ(offer.minimum, 0);
  EXPECT_GT(offer.maximum, 20);

  // One model per blob, because one model per spot is the default setting.
  ASSERT_EQ(stack.getNumModels(), 3);
  // Models take the palette's colours in creation order; these are the same first three colours
  // that the sixteen-spot test checks.
  const std::vector<std::vector<int>> colours{{255, 0, 0}, {85, 0, 255}, {0, 170, 0}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Model& spot = *stack.getModel(k);
    // The basename plus a three-digit index: spot000, spot001, spot002.
    EXPECT_EQ(spot.getName(), "spot00" + std::to_string(k));
    EXPECT_EQ(spot.getProperties().getGeometry(), MPrimitive::Polypoint);
    EXPECT_EQ(spot.getItemProperties().getVertexSymbol(), VertexSymbol::Sphere);
    EXPECT_EQ(colorOf(spot), colours[k]);
    ASSERT_EQ(spot.getNumItems(), 1);
    const ModelItem& centre = *spot.getItem(0);
    const SpotBlob& blob = kThreeBlobs[k];
    // The sphere's single point is the blob centre, with the centre's x and y cast to int.
    EXPECT_EQ(
        pointsOf(centre),
        (std::vector<std::array<int, 2>>{{static_cast<int>(blob.x), static_cast<int>(blob.y)}}));
    EXPECT_EQ(sectionOf(centre), static_cast<int>(blob.z));
    // Sizes below one voxel are not allowed: a sphere's point size is at least 1.
    EXPECT_GE(centre.getProperties().getPointSize(), 1.0f);
  }

  // The same spots as voxels: one model, every point near its blob's
  // centre, each spot on the sections it spans, its centre among them.
  stack.history()->undo();
  // Filters on, one model for every spot, and voxel points rather than spheres.
  extract(spotSettings(true, false, false, "blobs"), acceptSpotThreshold(20));
  ASSERT_EQ(stack.getNumModels(), 1);
  const Model& blobs = model("blobs");
  // Voxel output is drawn as cubes, while sphere output above is drawn as spheres.
  EXPECT_EQ(blobs.getItemProperties().getVertexSymbol(), VertexSymbol::Cube);
  EXPECT_EQ(colorOf(blobs), (std::vector<int>{255, 0, 0}));
  std::set<std::array<int, 3>> centresFound;
  std::set<int> sections;
  for (int i = 0; i < blobs.getNumItems(); ++i) {
    const ModelItem& item = *blobs.getItem(i);
    sections.insert(sectionOf(item));
    for (const auto& p : pointsOf(item)) {
      bool nearABlob = false;
      for (const SpotBlob& b : kThreeBlobs) {
        const double dx = p[0] - b.x, dy = p[1] - b.y, dz = sectionOf(item) - b.z;
        // A point counts as near when its squared distance in voxel units is at most 9, that is
        // within 3 of some blob centre.
        nearABlob |= dx * dx + dy * dy + dz * dz <= 9.0;
        // A centre is recorded only when a point lies exactly on it. The set drops repeats, so a
        // size of 3 means every centre was found.
        if (dx == 0 && dy == 0 && dz == 0) centresFound.insert({p[0], p[1], sectionOf(item)});
      }
      EXPECT_TRUE(nearABlob) << p[0] << ", " << p[1] << " on " << sectionOf(item);
    }
  }
  EXPECT_EQ(centresFound.size(), 3u);
  // The centres alone cover three sections, so more than three distinct sections shows that the
  // spots extend beyond their centre sections.
  EXPECT_GT(sections.size(), 3u) << "each spot spans several sections";
}

TEST_F(SpotExtraction, TheSpotsAreOneUndoStepThatTheStackFileKeeps) {
  draw(64, 64, 16, blobGreyLevels(kThreeBlobs, 10));
  // The text before the run; undoing the run must bring it back exactly.
  const std::string before = file();
  extract(spotSettings(true, true, false), acceptSpotThreshold(20));
  ASSERT_EQ(stack.getNumModels(), 3);
  const std::string after = file();
  EXPECT_NE(after, before);
  // The whole run is one history step named Find spots.
  EXPECT_EQ(stack.history()->getUndoDescription(false), "Find spots");

  // Undo restores the exact earlier text and leaves nothing further to undo. Redo, and a second
  // undo and redo, give back the same text each time.
  stack.history()->undo();
  EXPECT_EQ(stack.getNumModels(), 0);
  EXPECT_EQ(file(), before);
  EXPECT_FALSE(stack.history()->isUndoable());
  stack.history()->redo();
  EXPECT_EQ(file(), after);
  stack.history()->undo();
  stack.history()->redo();
  EXPECT_EQ(file(), after);

  // Saved and read back: the same models, items and points.
  ASSERT_TRUE(stack.write(dir / "saved.sdf"));
  Stack read;
  ASSERT_TRUE(StackReader().read(read, dir / "saved.sdf"));
  ASSERT_EQ(read.getNumModels(), 3);
  for (int m = 0; m < 3; ++m) {
    const Model& original = *stack.getModel(m);
    const Model& copy = *read.getModel(m);
    EXPECT_EQ(copy.getName(), original.getName());
    EXPECT_EQ(copy.getProperties().getGeometry(), MPrimitive::Polypoint);
    EXPECT_EQ(colorOf(copy), colorOf(original));
    ASSERT_EQ(copy.getNumItems(), original.getNumItems());
    for (int i = 0; i < copy.getNumItems(); ++i) {
      // The section index in the read stack must match the section of the original item.
      EXPECT_EQ(read.findSlice(*copy.getItem(i)->getSlice()), sectionOf(*original.getItem(i)));
      EXPECT_EQ(pointsOf(*copy.getItem(i)), pointsOf(*original.getItem(i)));
    }
  }
  // Writing the read stack again gives the saved file's text, so a second save changes nothing.
  EXPECT_EQ(stackFileText(read, dir / "again.sdf"), fileText(dir / "saved.sdf"));
}

TEST_F(SpotExtraction, TheChosenStepsRunInOrderUnderTheProgressDialog) {
  // One blob in a 32 x 32 x 4 volume, so every case finds exactly one spot.
  draw(32, 32, 4, blobGreyLevels({{16, 16, 2, 1.5, 200}}, 10));
  const std::string thresholding = "Thresholding...";
  const std::string labelling = "Labelling connected components...";
  // Builds on the defaults, with every filter on; only the two types and the isotropy switch
  // change.
  const auto configured = [](VDXSpotExtractionSmoothing smoothing, VDXSpotExtractionTopHat tophat,
                             bool isotropy) {
    VDXSpotExtractionConfig config;
    config.setSmoothingFilterType(smoothing);
    config.setTophatFilterType(tophat);
    config.setIsotropyFilterEnabled(isotropy);
    return config;
  };
  struct Case {
    const char* name;
    VDXSpotExtractionConfig config;
    std::vector<std::string> texts;
  };
  // Smoothing is named by its type. The top-hat is reported as erosion then dilatation for both
  // spherical and flat. Thresholding and labelling come last in every case.
  const Case cases[] = {
      {"the defaults",
       VDXSpotExtractionConfig(),
       {"Running: median filter...", "Running: erosion...", "Running: dilatation...",
        "Running: isotropy filter...", thresholding, labelling}},
      {"average and a flat top-hat",
       configured(VDXSpotExtractionSmoothing::Average, VDXSpotExtractionTopHat::Flat, true),
       {"Running: average filter...", "Running: erosion...", "Running: dilatation...",
        "Running: isotropy filter...", thresholding, labelling}},
      {"Gaussian alone",
       [&] {
         VDXSpotExtractionConfig config =
             configured(VDXSpotExtractionSmoothing::Gaussian, VDXSpotExtractionTopHat::Flat, false);
         // configured sets only the top-hat type, so the top-hat is switched off separately here.
         config.setTophatFilterEnabled(false);
         return config;
       }(),
       {"Running: Gaussian filter...", thresholding, labelling}},
      {"no filter", spotSettings(false, true, false), {thresholding, labelling}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists are cleared, so each case compares only what its own run reported and asked.
    texts.texts.clear();
    prompter.asked.clear();
    bool dialogShown = false;
    // The threshold answer runs while the progress dialog is up. It records whether the dialog is
    // visible, modal, titled Find spots and has a Cancel button, then accepts 20.
    extract(c.config, [&](QDialog& dialog) {
      const auto* progress = window.findChild<VDXProgressDialog*>();
      dialogShown = progress != nullptr && progress->isVisible() && progress->isModal() &&
                    progress->windowTitle() == "Find spots" &&
                    childWithText<QPushButton>(*progress, "Cancel") != nullptr;
      return acceptSpotThreshold(20)(dialog);
    });
    EXPECT_EQ(texts.texts, c.texts);
    EXPECT_TRUE(dialogShown);
    // The progress dialog must no longer be a child of the window once run returns.
    EXPECT_EQ(window.findChild<VDXProgressDialog*>(), nullptr) << "gone after the run";
    EXPECT_EQ(stack.getNumModels(), 1);
    // Undo, so the next case's run again ends with exactly one model.
    stack.history()->undo();
  }
}

TEST_F(SpotExtraction, TheThresholdOfferedStartsWhereTheHistogramRisesAgain) {
  // Unfiltered grey levels with these counts (the rest 0 on a 16 x 16 x 2
  // volume): falling from 0 to 6, rising first at 7.
  const std::vector<std::pair<int, int>> rising{{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2},
                                                {6, 1}, {7, 3}, {8, 2}, {9, 1}};
  const std::vector<std::pair<int, int>> falling{{1, 6}, {2, 5}, {3, 4}};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> counts;
    int start, maximum;
  };
  // Each case builds its own SpotRun. The rising counts place 27 voxels: six of level 1 down to
  // one of level 6, then three of 7, two of 8 and one of 9.
  for (const Case& c : {Case{"rising at 7", rising, 7, 9}, Case{"never rising", falling, 0, 3}}) {
    SCOPED_TRACE(c.name);
    SpotRun t;
    std::vector<int> levels;
    // Expands the pairs into a flat list, for example {7, 3} adds three entries of level 7.
    for (const auto& [level, count] : c.counts) levels.insert(levels.end(), count, level);
    t.draw(16, 16, 2, [levels](int x, int y, int k) {
      // Voxel index n = k * 256 + y * 16 + x, so the list fills section 0 row by row from (0, 0).
      // Every voxel past the end of the list is 0.
      const std::size_t n = static_cast<std::size_t>(k * 256 + y * 16 + x);
      return n < levels.size() ? levels[n] : 0;
    });
    SpotThresholdOffer offer;
    // The offer is recorded, and returning Rejected then stops the run, so no models are made.
    t.extract(spotSettings(false, true, false), [&](QDialog& dialog) {
      acceptSpotThreshold(c.start, &offer)(dialog);
      return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(offer.title, "Spot extraction");
    // The label shows 0 and the highest level present, 9 or 3, above the threshold prompt.
    EXPECT_EQ(offer.label, QString("Minimum: 0\nMaximum: %1\n\nThreshold:").arg(c.maximum));
    EXPECT_EQ(offer.minimum, 0);
    EXPECT_EQ(offer.maximum, c.maximum);
    // The falling counts never rise again, so the offered start is 0.
    EXPECT_EQ(offer.value, c.start);
  }
}

TEST_F(SpotExtraction, AVolumeWithoutACandidateGetsABoxAndNoThresholdDialog) {
  // An all-black volume, since no voxel is listed.
  draw(16, 16, 3, litVoxels({}));
  const std::string before = file();
  // Default filters. The threshold answer is queued but must stay unused.
  extract(VDXSpotExtractionConfig(), acceptSpotThreshold(1));
  // The settings dialog, then the message box, and no threshold dialog in between.
  EXPECT_EQ(questions(),
            (std::vector<std::string>{
                "dialog Find spots",
                "message Find spots: No spot candidate: every filtered value is below 0.5."}));
  EXPECT_EQ(stack.getNumModels(), 0);
  EXPECT_EQ(file(), before);
  EXPECT_FALSE(stack.history()->isUndoable());
}

TEST_F(SpotExtraction, AThresholdNoVoxelReachesMakesOneEmptyModelOrNone) {
  // Averaged over its 27 neighbours, one voxel of 14 peaks at 0.52: the
  // dialog offers 0 to 1, and 1 is reached by no voxel.
  draw(8, 8, 3, litVoxels({{4, 4, 1, 14}}));
  VDXSpotExtractionConfig config = spotSettings(false, true, false, "cells");
  config.setSmoothingFilterEnabled(true);
  config.setSmoothingFilterType(VDXSpotExtractionSmoothing::Average);
  SpotThresholdOffer offer;
  // Accepts 1, the top of the offered range.
  extract(config, acceptSpotThreshold(1, &offer));
  EXPECT_EQ(offer.maximum, 1);
  // With one model per spot, a threshold that no voxel reaches leaves no model and no undo step.
  EXPECT_EQ(stack.getNumModels(), 0) << "one model per spot: none";
  EXPECT_FALSE(stack.history()->isUndoable());

  // With one model for all spots, the same threshold still makes an empty model named cells, and
  // that model can be undone.
  config.setSeparateModelsEnabled(false);
  extract(config, acceptSpotThreshold(1));
  ASSERT_EQ(stack.getNumModels(), 1);
  EXPECT_EQ(stack.getModel(0)->getName(), "cells");
  EXPECT_EQ(stack.getModel(0)->getNumItems(), 0);
  EXPECT_TRUE(stack.history()->isUndoable());
}

TEST_F(SpotExtraction, SpotModelsAreNamedAndColouredInTurnAndSpheresSizedByVolume) {
  // A spot of 33 voxels about (20, 20) on section 2 (a 3 x 3 x 3 cube and
  // the centres of its six faces), and 15 single voxels on section 5.
  std::vector<std::array<int, 4>> voxels;
  // The 3 x 3 x 3 cube spans x and y 19 to 21 on sections 1 to 3, which is 27 voxels; the six face
  // centres below bring it to 33.
  for (int k = 1; k <= 3; ++k)
    for (int y = 19; y <= 21; ++y)
      for (int x = 19; x <= 21; ++x) voxels.push_back({x, y, k, 200});
  for (const auto& face : std::vector<std::array<int, 3>>{
           {18, 20, 2}, {22, 20, 2}, {20, 18, 2}, {20, 22, 2}, {20, 20, 0}, {20, 20, 4}})
    voxels.push_back({face[0], face[1], face[2], 200});
  // x = 2, 4, ..., 30 on row 2 of section 5. Each voxel is two columns from the next, so none
  // touch and each is its own spot.
  for (int s = 1; s <= 15; ++s) voxels.push_back({2 * s, 2, 5, 200});
  draw(32, 32, 6, litVoxels(voxels));

  // No filters, and a threshold of 100 that lies below the 200 of every lit voxel.
  extract(spotSettings(false, true, true), acceptSpotThreshold(100));
  // One large spot plus 15 single voxels make 16 models.
  ASSERT_EQ(stack.getNumModels(), 16);
  const std::vector<std::vector<int>> flagColours{
      {255, 0, 0},   {85, 0, 255},  {0, 170, 0},     {255, 170, 0}, {170, 255, 127},
      {170, 170, 0}, {0, 170, 255}, {255, 170, 255}, {170, 0, 255}, {170, 170, 255},
      {255, 255, 0}, {170, 85, 0},  {0, 255, 255},   {255, 0, 255}};
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const Model& spot = *stack.getModel(k);
    // Three-digit indices: spot000 to spot009, then spot010 to spot015.
    EXPECT_EQ(spot.getName(), (k < 10 ? "spot00" : "spot0") + std::to_string(k));
    // The palette has fourteen colours and repeats, so model 14 gets the first colour again.
    EXPECT_EQ(colorOf(spot), flagColours[k % 14]);
    ASSERT_EQ(spot.getNumItems(), 1);
    const ModelItem& sphere = *spot.getItem(0);
    // The first label is the large spot, met first on section 0.
    const bool large = k == 0;
    // Single voxel k, for k from 1 to 15, sits at (2k, 2), so the labels of these voxels follow x.
    EXPECT_EQ(pointsOf(sphere),
              (std::vector<std::array<int, 2>>{large ? std::array<int, 2>{20, 20}
                                                     : std::array<int, 2>{2 * k, 2}}));
    // The large spot spans sections 0 to 4, and its centre lies on section 2.
    EXPECT_EQ(sectionOf(sphere), large ? 2 : 5);
    // Radii 1.99 and 0.62 voxels; only the size is the item's own.
    EXPECT_EQ(sphere.getProperties().getPointSize(), large ? 2.0f : 1.0f);
    EXPECT_FALSE(sphere.getProperties().definesColor());
    EXPECT_FALSE(sphere.getProperties().definesVertexSymbol());
  }

  // An empty basename: the numbers alone.
  stack.history()->undo();
  extract(spotSettings(false, true, true, ""), acceptSpotThreshold(100));
  ASSERT_EQ(stack.getNumModels(), 16);
  // With no basename, names are just the three-digit index.
  EXPECT_EQ(stack.getModel(0)->getName(), "000");
  EXPECT_EQ(stack.getModel(15)->getName(), "015");
}

TEST_F(SpotExtraction, AsVoxelsEachSpotGetsOneItemPerSectionItSpans) {
  // A 2 x 2 column through sections 1 to 4, and one voxel on section 0.
  std::vector<std::array<int, 4>> voxels{{3, 7, 0, 90}};
  for (int k = 1; k <= 4; ++k)
    for (const auto& p : std::vector<std::array<int, 2>>{{10, 5}, {11, 5}, {10, 6}, {11, 6}})
      voxels.push_back({p[0], p[1], k, 150});
  draw(16, 16, 6, litVoxels(voxels));
  // Voxel output, one model for both spots.
  extract(spotSettings(false, false, false, "cells"), acceptSpotThreshold(50));
  ASSERT_EQ(stack.getNumModels(), 1);
  const Model& cells = model("cells");
  // One item for the single voxel plus one item for each of sections 1 to 4 of the column.
  ASSERT_EQ(cells.getNumItems(), 5);
  // The section-0 voxel comes first, as item 0.
  EXPECT_EQ(sectionOf(*cells.getItem(0)), 0);
  EXPECT_EQ(pointsOf(*cells.getItem(0)), (std::vector<std::array<int, 2>>{{3, 7}}));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const ModelItem& item = *cells.getItem(k);
    EXPECT_EQ(sectionOf(item), k);
    EXPECT_EQ(pointsOf(item),
              (std::vector<std::array<int, 2>>{{10, 5}, {11, 5}, {10, 6}, {11, 6}}));
    // Each section of the column holds exactly one item: the column's four voxels on a section
    // share that item.
    EXPECT_EQ(stack.getSlice(k)->getNumItems(), 1);
  }
}

TEST_F(SpotExtraction, SpotsAreAnnouncedInOneEventBatch) {
  draw(64, 64, 16, blobGreyLevels(kThreeBlobs, 10));
  std::vector<std::string> log;
  // A client named "c" that writes the events it receives into log, which modelNews then filters.
  RecordingClient client("c", log);
  int outsideBatch = 0;
  // Counts every event delivered while batching is off. The count must stay 0 through the run, the
  // undo and the redo.
  client.onEvent = [&](VDXEvent&) { outsideBatch += VDXEventClient::eventBatchEnabled() ? 0 : 1; };
  extract(spotSettings(true, true, true), acceptSpotThreshold(20));
  // All announcements of the run come before a single batch end: three of 14 and three of 17.
  EXPECT_EQ(modelNews(log),
            (std::vector<std::string>{"c:14", "c:14", "c:14", "c:17", "c:17", "c:17", "c:end"}));
  EXPECT_EQ(outsideBatch, 0);

  log.clear();
  stack.history()->undo();
  // Undo gives three of 15 and one end. Redo gives three of 14 and one end, with no 17.
  EXPECT_EQ(modelNews(log), (std::vector<std::string>{"c:15", "c:15", "c:15", "c:end"}));
  log.clear();
  stack.history()->redo();
  EXPECT_EQ(modelNews(log), (std::vector<std::string>{"c:14", "c:14", "c:14", "c:end"}));
  EXPECT_EQ(outsideBatch, 0);
}

// Clicks the progress dialog's Cancel.
void clickSpotCancel(QWidget& window) {
  // Fails the test when the window has no progress dialog; ASSERT only returns from this void
  // function.
  auto* const progress = window.findChild<VDXProgressDialog*>();
  ASSERT_NE(progress, nullptr);
  // Expects a Cancel button on the dialog and dereferences it without a check.
  childWithText<QPushButton>(*progress, "Cancel")->click();
}

TEST_F(SpotExtraction, CancelAnywhereLeavesTheStackAsItWas) {
  draw(64, 64, 16, blobGreyLevels(kThreeBlobs, 10));
  const std::string before = file();
  struct Case {
    const char* name;
    std::function<void(SpotRun&)> prepare;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"the settings dialog",
       [](SpotRun& t) { t.prompter.dialogs.push_back([](QDialog&) { return 0; }); },
       {"dialog Find spots"}},
      {"the threshold dialog",
       [](SpotRun& t) { t.prompter.dialogs.push_back(runSpotSettings(VDXSpotExtractionConfig())); },
       {"dialog Find spots", "dialog Spot extraction"}},
      // The first report processes the events: the click lands in the
      // smoothing, which ends, and the run stops there.
      {"the progress dialog while smoothing",
       [](SpotRun& t) {
         t.prompter.dialogs.push_back(runSpotSettings(VDXSpotExtractionConfig()));
         // The zero-delay timer fires only once events are processed. The run's first report
         // processes them, so the click lands in the smoothing step.
         QTimer::singleShot(0, &t.window, [&t] { clickSpotCancel(t.window); });
       },
       {"dialog Find spots"}},
      {"the progress dialog while labelling",
       [](SpotRun& t) {
         t.prompter.dialogs.push_back(runSpotSettings(VDXSpotExtractionConfig()));
         t.prompter.dialogs.push_back(acceptSpotThreshold(20));
         // The hook clicks Cancel when the labelling text arrives, after the threshold has already
         // been accepted.
         t.texts.onText = [&t](const std::string& text) {
           if (text == "Labelling connected components...") clickSpotCancel(t.window);
         };
       },
       {"dialog Find spots", "dialog Spot extraction"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.asked.clear();
    // Cleared so that an earlier case's hook cannot fire during this run.
    texts.onText = nullptr;
    // The fixture is itself a SpotRun, so prepare can queue answers and hooks on it.
    c.prepare(*this);
    // extract is not used here because each case queues its own answers in prepare.
    VDXSpotExtractionProcess process(&window);
    process.addMonitor(texts);
    process.run(stack);
    EXPECT_EQ(questions(), c.asked);
    EXPECT_EQ(stack.getNumModels(), 0);
    EXPECT_FALSE(stack.history()->isUndoable());
    EXPECT_EQ(file(), before);
    EXPECT_EQ(window.findChild<VDXProgressDialog*>(), nullptr);
  }
}

TEST_F(SpotExtraction, AnErrorShowsTheErrorBoxAndLeavesTheStackAsItWas) {
  draw(64, 64, 16, blobGreyLevels(kThreeBlobs, 10));
  const std::string before = file();
  std::vector<std::string> log;
  // A second client, whose hook throws in the third case.
  RecordingClient failingView("view", log);
  int modelsAnnounced = 0;
  struct Case {
    const char* name;
    std::function<void(SpotRun&)> prepare;
  };
  const Case cases[] = {
      {"while the threshold dialog is open",
       [](SpotRun& t) {
         // Records and accepts the threshold, then throws instead of returning a result.
         t.prompter.dialogs.push_back([](QDialog& dialog) -> int {
           acceptSpotThreshold(20)(dialog);
           throw std::runtime_error("failed");
         });
       }},
      {"in the labelling",
       [](SpotRun& t) {
         t.prompter.dialogs.push_back(acceptSpotThreshold(20));
         t.texts.onText = [](const std::string& text) {
           // Throws from the monitor hook as the labelling step begins.
           if (text == "Labelling connected components...") throw std::runtime_error("failed");
         };
       }},
      // After the first model was added and announced.
      {"in a view told of the second model",
       [&](SpotRun& t) {
         t.prompter.dialogs.push_back(acceptSpotThreshold(20));
         modelsAnnounced = 0;
         // Throws on the second type-14 event. modelsAnnounced lives outside the loop, so its
         // final value is checked after all cases.
         failingView.onEvent = [&](VDXEvent& e) {
           if (e.type() == 14 && ++modelsAnnounced == 2) throw std::runtime_error("failed");
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.asked.clear();
    texts.onText = nullptr;
    failingView.onEvent = nullptr;
    // Every case first answers the settings dialog with filters on and one model per spot; prepare
    // then queues the rest.
    prompter.dialogs.push_back(runSpotSettings(spotSettings(true, true, false)));
    c.prepare(*this);
    {
      // The block makes the process end before the stack is checked.
      VDXSpotExtractionProcess process(&window);
      process.addMonitor(texts);
      process.run(stack);
      // The progress dialog is no longer among the process's monitors.
      std::ostringstream monitors;
      // After an error, texts must be the only monitor left on the process.
      process.print(monitors, "process");
      EXPECT_NE(monitors.str().find("Monitors: 1"), std::string::npos) << monitors.str();
    }
    // Cleared so that the undo checks below cannot set off another throw.
    failingView.onEvent = nullptr;
    ASSERT_FALSE(prompter.asked.empty());
    // The last question is the Error box, showing the exception's message.
    EXPECT_EQ(prompter.asked.back().title, "Error");
    EXPECT_EQ(prompter.asked.back().text, "failed");
    EXPECT_EQ(stack.getNumModels(), 0);
    EXPECT_FALSE(stack.history()->isUndoable());
    EXPECT_EQ(file(), before);
    EXPECT_EQ(window.findChild<VDXProgressDialog*>(), nullptr);
  }
  // Only the third case counts type-14 events, and it stops counting at the throw on the second
  // one.
  EXPECT_EQ(modelsAnnounced, 2);
}

TEST_F(SpotExtraction, SpotsOfSectionsWithTallPixelsLieOnTheImagesPixels) {
  // Pixels twice as tall as wide: the 64 x 32 images show 32 x 32, each
  // shown column covering two image columns. The spot is the 2 x 2 square
  // of columns 40 and 41, rows 10 and 11, on sections 1 and 2.
  const auto square = [](int x, int y, int k) {
    // Lit in image columns 40 and 41, rows 10 and 11, on sections 1 and 2 only.
    return x >= 40 && x <= 41 && y >= 10 && y <= 11 && (k == 1 || k == 2) ? 200 : 0;
  };
  // Pixel width 1 and pixel height 2.
  draw(64, 32, 4, square, 1.0f, 2.0f);
  const auto onSquare = [](const std::array<int, 2>& p) {
    return p[0] >= 40 && p[0] <= 41 && p[1] >= 10 && p[1] <= 11;
  };

  // Voxel points, one model for all spots.
  extract(spotSettings(false, false, false), acceptSpotThreshold(100));
  ASSERT_EQ(stack.getNumModels(), 1);
  const Model& voxels = *stack.getModel(0);
  // One item for each of sections 1 and 2.
  ASSERT_EQ(voxels.getNumItems(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sectionOf(*voxels.getItem(i)), i + 1);
    for (const auto& p : pointsOf(*voxels.getItem(i)))
      EXPECT_TRUE(onSquare(p)) << p[0] << ", " << p[1];
  }

  // Its sphere: 4 shown voxels of 2 x 2 x 1 hold the square's 16 cubic
  // units (radius 1.56 pixel widths).
  stack.history()->undo();
  // Sphere output, one model per spot.
  extract(spotSettings(false, true, true), acceptSpotThreshold(100));
  ASSERT_EQ(stack.getNumModels(), 1);
  const ModelItem& sphere = *stack.getModel(0)->getItem(0);
  ASSERT_EQ(sphere.getSize(), 1);
  EXPECT_TRUE(onSquare(pointsOf(sphere)[0]));
  // The sphere is placed on section 2, one of the two sections the square spans.
  EXPECT_EQ(sectionOf(sphere), 2);
  EXPECT_EQ(sphere.getProperties().getPointSize(), 2.0f);
}

}  // namespace
