// The normalisation engine as logic on the test thread: the shape sets,
// each step of the strategy on specimens moved by known rigid motions,
// the log, cancellation and the failures that end a run.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionsummarydialog.h"
#include "foundation/progressmonitor.h"
#include "geometry/quadmesh.h"
#include "geometry/vertexstack.h"
#include "support/movedspecimens.h"

namespace {

// Three specimens of one structure: the first in place, the others turned,
// shifted, started further down and drawn at other pixel sizes.
const SpecimenMotion kRunMotions[] = {
    {0.0, 0.0, 0.0, 0, 0.1},
    {25.0, 14.0, -9.0, 2, 0.125},
    {-40.0, -11.0, 7.0, 5, 0.08},
};

}  // namespace

class FusionRunTest : public ::testing::Test {
 protected:
  VDXStack& addSpecimen(const std::string& name, const SpecimenMotion& motion, int structures = 1) {
    stacks_.push_back(makeSpecimenStack(name, motion, structures));
    return *stacks_.back();
  }
  void addSpecimens(int count, int structures = 1) {
    for (int k = 0; k < count; ++k)
      addSpecimen("specimen" + std::to_string(k), kRunMotions[k], structures);
  }

  // The configuration of every stack added, with structure "s0" (10 x 16,
  // a reference) and the strategy.
  VDXFusionConfig<float> configWith(const VDXFusionStrategy& strategy) const {
    VDXFusionConfig<float> config;
    config.setName("normalization1");
    std::vector<VDXStack*> stacks;
    for (const auto& stack : stacks_) stacks.push_back(stack.get());
    config.setStacks(stacks);
    VDXFusionSurfaceStructure<float> structure;
    structure.setName("s0");
    structure.setReference(true);
    structure.setResamplingHeight(10);
    structure.setResamplingWidth(16);
    config.setStructures({structure});
    config.setStrategy(strategy);
    return config;
  }

  std::vector<std::unique_ptr<VDXStack>> stacks_;
};

namespace {

// A row of an error table: its label, then the cells of the mean and of
// the standard error.
QString runTestErrorRow(const QString& label, const QString& mean, const QString& error) {
  const QString number = "<td align=\"right\" style=\"padding-left: 1em\">";
  return "<tr><td>" + label + "</td>" + number + mean + "</td>" + number + error + "</td></tr>";
}

// The two numbers of the row labelled `label` in the log ("n/a" reads as
// NaN; {-1, -1} without such a row).
std::pair<double, double> runTestErrorPair(const QString& log, const QString& label) {
  const QRegularExpression pattern(QRegularExpression::escape("<tr><td>" + label + "</td>") +
                                   "<td[^>]*>([^<]+)</td><td[^>]*>([^<]+)</td></tr>");
  const QRegularExpressionMatch match = pattern.match(log);
  if (!match.hasMatch()) return {-1.0, -1.0};
  const auto number = [](const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
  };
  return {number(match.captured(1)), number(match.captured(2))};
}

// The means of the registration's steps, in order, checking their numbers.
std::vector<double> runTestStepErrors(const QString& log) {
  std::vector<double> means;
  for (int k = 0;; ++k) {
    const auto pair =
        runTestErrorPair(log, "Registration error at step " + QString::number(k) + ": ");
    if (pair.first < 0) return means;
    means.push_back(pair.first);
  }
}

VDXFusionStrategy runTestStrategy(bool alignment, bool registration, bool warping) {
  VDXFusionStrategy strategy;
  strategy.setAlignment(alignment);
  strategy.setRegistration(registration);
  strategy.setWarping(warping);
  return strategy;
}

// Alignment, registration of each stack on the template stack named, and
// warping when asked.
VDXFusionStrategy runTestTemplateStrategy(const QString& templateStack, bool warping) {
  VDXFusionStrategy strategy = runTestStrategy(true, true, warping);
  strategy.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::PairwiseRegistration);
  strategy.setReferenceStack(templateStack);
  return strategy;
}

const QString kRunTestHeader =
    "<b>Spatial normalization summary</b><br >Name: <i>normalization1</i><br >"
    "<br ><b>Stacks</b><br >";

}  // namespace

// The specimens coincide up to the rounding of their contours to pixels
// (at most half a pixel, 0.0625 units, off the traced curve), so once
// aligned and registered the reference meshes lie within 0.1 units of each
// other on average, against more than 10 units before.
TEST_F(FusionRunTest, AlignmentAndGlobalRegistrationBringTheSpecimensTogether) {
  addSpecimens(3);
  VDXFusion engine;
  engine.setConfig(configWith(runTestStrategy(true, true, false)));
  QSignalSpy completed(&engine, &VDXFusion::completed);
  QSignalSpy finished(&engine, &VDXFusion::finished);
  engine.run();
  ASSERT_EQ(completed.count(), 1);
  EXPECT_EQ(finished.count(), 1);

  const QString& log = engine.getLog();
  EXPECT_TRUE(log.startsWith(kRunTestHeader +
                             "<i>specimen0</i><br ><i>specimen1</i><br >"
                             "<i>specimen2</i><br >Total 3 stacks<br >"
                             "<br ><b>Reference structures</b><br >"
                             "<i>s0</i> - Resampling: 10 x 16<br >Total 1 references<br >"))
      << log.toStdString();
  EXPECT_TRUE(
      log.contains("<br ><b>Alignment</b><br >Method: principal axes alignement<br ><br ><table "
                   "cellspacing=\"0\" cellpadding=\"2\"><tr><th></th>"
                   "<th align=\"right\" style=\"padding-left: 1em\">Mean</th>"
                   "<th align=\"right\" style=\"padding-left: 1em\">Standard error</th></tr>"
                   "<tr><td>Error before alignment: </td>"));
  const auto before = runTestErrorPair(log, "Error before alignment: ");
  const auto aligned = runTestErrorPair(log, "Error after alignment: ");
  EXPECT_GT(before.first, 10.0);
  EXPECT_LT(aligned.first, before.first);
  EXPECT_TRUE(
      log.contains("<br ><b>Rigid registration</b><br >Method: joint registration/"
                   "averaging global registration<br >Convergence reached at iteration "));
  const std::vector<double> steps = runTestStepErrors(log);
  ASSERT_FALSE(steps.empty());
  EXPECT_LT(steps.back(), 0.1) << log.toStdString();

  // Every specimen's mesh lies on the mean's, vertex for vertex.
  const ShapeSet<float>* const mean = engine.getMeanShapeSet();
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean->getName(), "mean");
  const auto& meanMesh = dynamic_cast<const QuadMesh<float>&>(*(*mean)[0]);
  for (const ShapeSet<float>* const set : engine.getShapeSets()) {
    const auto& mesh = dynamic_cast<const QuadMesh<float>&>(*(*set)[0]);
    EXPECT_LT(mesh.rmsDistance(meanMesh), 0.1f) << set->getName();
  }
}

// Two byte-identical specimens: every error is 0 from the start, and each
// registration ends at once without moving a set, so the sets stay equal.
TEST_F(FusionRunTest, IdenticalSpecimensEndAtOnceWithErrorZero) {
  const struct {
    VDXFusionRegistrationAlgorithm algorithm;
    std::vector<QString> lines;
  } cases[] = {
      {VDXFusionRegistrationAlgorithm::GlobalRegistration,
       {runTestErrorRow("Error before alignment: ", "0", "n/a"),
        runTestErrorRow("Error after alignment: ", "0", "n/a"),
        "Convergence reached at iteration 0<br ><br >",
        runTestErrorRow("Registration error at step 0: ", "0", "0")}},
      {VDXFusionRegistrationAlgorithm::PairwiseRegistration,
       {runTestErrorRow("Error before registration ", "0", "0"),
        runTestErrorRow("Error after registration  ", "0", "0")}},
  };
  addSpecimen("twin0", kRunMotions[1]);
  addSpecimen("twin1", kRunMotions[1]);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.algorithm));
    VDXFusionStrategy strategy = runTestStrategy(true, true, false);
    strategy.setRegistrationAlgorithm(c.algorithm);
    strategy.setReferenceStack("twin0");
    VDXFusion engine;
    engine.setConfig(configWith(strategy));
    QSignalSpy completed(&engine, &VDXFusion::completed);
    engine.run();
    ASSERT_EQ(completed.count(), 1);
    for (const QString& line : c.lines)
      EXPECT_TRUE(engine.getLog().contains(line)) << line.toStdString() << "\n"
                                                  << engine.getLog().toStdString();
    EXPECT_FALSE(engine.getLog().contains("Registration error at step 1"));
    const auto& first = dynamic_cast<const QuadMesh<float>&>(*(*engine.getShapeSets()[0])[0]);
    const auto& second = dynamic_cast<const QuadMesh<float>&>(*(*engine.getShapeSets()[1])[0]);
    EXPECT_EQ(first.rmsDistance(second), 0.0f);
  }
}

// Specimens equal up to a turn about the stacking axis and a shift: the run
// ends below the error it started from, and the registration converges in
// a few sweeps instead of wandering with the rounding of the coordinates
// (the sweep that stops it may have moved the sets by rounding only).
TEST_F(FusionRunTest, RegistrationEndsAtOrBelowWhereItStarted) {
  addSpecimen("upright", kRunMotions[0]);
  addSpecimen("turned", SpecimenMotion{90.0, 14.0, -9.0, 2, 0.125});
  VDXFusionConfig<float> config = configWith(runTestStrategy(true, true, false));
  std::vector<VDXFusionSurfaceStructure<float>> structures = config.getStructures();
  structures[0].setResamplingHeight(20);
  structures[0].setResamplingWidth(32);
  config.setStructures(structures);
  VDXFusion engine;
  engine.setConfig(config);
  engine.run();
  const QString& log = engine.getLog();
  EXPECT_TRUE(log.contains("Convergence reached at iteration ")) << log.toStdString();
  const std::vector<double> errors = runTestStepErrors(log);
  ASSERT_FALSE(errors.empty());
  EXPECT_LT(errors.size(), 20u);
  EXPECT_LE(errors.back(), errors.front() + 1e-5);
  EXPECT_LT(errors.back(), runTestErrorPair(log, "Error before alignment: ").first);
}

TEST_F(FusionRunTest, WithEveryStepOffTheRunBuildsAndAveragesTheSetsOnly) {
  addSpecimens(2);
  VDXFusion engine;
  engine.setConfig(configWith(VDXFusionStrategy()));
  QSignalSpy completed(&engine, &VDXFusion::completed);
  engine.run();
  EXPECT_EQ(completed.count(), 1);
  EXPECT_FALSE(engine.getLog().contains("<br ><b>Alignment"));
  EXPECT_TRUE(engine.getLog().endsWith("Total 1 references<br >"));
  ASSERT_EQ(engine.getShapeSets().size(), 2u);
  EXPECT_EQ(engine.getShapeSets()[1]->getName(), "specimen1");
  ASSERT_NE(engine.getMeanShapeSet(), nullptr);
  const Shape<float>* const shape = (*engine.getShapeSets()[0])[0];
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getName(), "s0");
  const auto& mesh = dynamic_cast<const QuadMesh<float>&>(*shape);
  EXPECT_EQ(mesh.getHeight(), 10);
  EXPECT_EQ(mesh.getWidth(), 16);
  EXPECT_TRUE(mesh.hasBeginCap() && mesh.hasEndCap());
  EXPECT_TRUE(engine.getShapeSets()[0]->isReference(0));
}

// Slots follow the sorted names of all models: a model of one stack only
// is null elsewhere and its mean is its own mesh; a point model gives a
// vertex stack and no mean; a structure named in no stack gives no slot.
TEST_F(FusionRunTest, SlotsFollowTheSortedModelNamesOfAllStacks) {
  VDXStack& first = addSpecimen("a", kRunMotions[0]);
  VDXStack& second = addSpecimen("b", kRunMotions[1]);
  Model& only = appendModel(first, MPrimitive::Polygon, "only");
  only.getProperties().setQuadMeshHeight(5);
  only.getProperties().setQuadMeshWidth(12);
  for (int s = 0; s < 3; ++s)
    addItem(only, *first.getSlice(s), specimenContour(2, 0.3 + 0.1 * s, 20, kRunMotions[0]));
  Model& points = appendModel(second, MPrimitive::Polypoint, "dots");
  addItem(points, *second.getSlice(3), Pixels{{1000, 1000}, {1010, 1000}});
  first.updateReconstruction();
  second.updateReconstruction();

  VDXFusionConfig<float> config = configWith(VDXFusionStrategy());
  std::vector<VDXFusionSurfaceStructure<float>> structures = config.getStructures();
  structures.emplace_back();
  structures.back().setName("absent");
  config.setStructures(structures);
  VDXFusion engine;
  engine.setConfig(config);
  engine.run();

  // Sorted byte-wise: "dots", "only", "s0".
  const ShapeSet<float>& a = *engine.getShapeSets()[0];
  const ShapeSet<float>& b = *engine.getShapeSets()[1];
  ASSERT_EQ(a.getSize(), 3);
  ASSERT_EQ(b.getSize(), 3);
  EXPECT_EQ(a[0], nullptr);
  ASSERT_NE(b[0], nullptr);
  EXPECT_EQ(b[0]->getShapeType(), ShapeType::LevelStack);
  EXPECT_EQ(b[0]->getName(), "dots");
  EXPECT_EQ(b[0]->getNumVertices(), 2);
  ASSERT_NE(a[1], nullptr);
  const auto& mesh = dynamic_cast<const QuadMesh<float>&>(*a[1]);
  EXPECT_EQ(mesh.getHeight(), 5);
  EXPECT_EQ(mesh.getWidth(), 12);
  EXPECT_FALSE(a.isReference(1));
  EXPECT_EQ(b[1], nullptr);

  const ShapeSet<float>& mean = *engine.getMeanShapeSet();
  ASSERT_EQ(mean.getSize(), 3);
  EXPECT_EQ(mean[0], nullptr);
  ASSERT_NE(mean[1], nullptr);
  EXPECT_LT(dynamic_cast<const QuadMesh<float>&>(*mean[1]).rmsDistance(mesh), 1e-6f);
}

// Two stacks with one reference give one distance: its mean is logged and
// its standard error, which needs two, reads "n/a"; the run completes.
TEST_F(FusionRunTest, OneDistanceLogsItsMeanAndNoStandardError) {
  addSpecimens(2);
  VDXFusion engine;
  engine.setConfig(configWith(runTestStrategy(true, false, false)));
  QSignalSpy completed(&engine, &VDXFusion::completed);
  QSignalSpy failed(&engine, &VDXFusion::failed);
  engine.run();
  EXPECT_EQ(completed.count(), 1);
  EXPECT_EQ(failed.count(), 0);
  const auto before = runTestErrorPair(engine.getLog(), "Error before alignment: ");
  EXPECT_GT(before.first, 0.0) << engine.getLog().toStdString();
  EXPECT_TRUE(std::isnan(before.second));
}

TEST_F(FusionRunTest, PairwiseRegistrationNamesItsTemplateAndLogsTwoErrors) {
  addSpecimens(3);
  VDXFusion engine;
  engine.setConfig(configWith(runTestTemplateStrategy("specimen1", false)));
  engine.run();
  const QString& log = engine.getLog();
  EXPECT_TRUE(
      log.contains("Method: registration of each stack on a template<br >"
                   "Template stack: <i>specimen1</i><br ><br ><table"));
  const auto before = runTestErrorPair(log, "Error before registration ");
  const auto after = runTestErrorPair(log, "Error after registration  ");
  EXPECT_LE(after.first, before.first);
  EXPECT_LT(after.first, 0.1) << log.toStdString();
  EXPECT_EQ(log.count("Error before registration "), 1);
  EXPECT_EQ(log.count("Error after registration  "), 1);
}

TEST_F(FusionRunTest, WarpingLogsItsMethodAndErrors) {
  addSpecimens(3);
  const VDXFusionStrategy polynomial = runTestTemplateStrategy("specimen0", true);
  VDXFusion engine;
  engine.setConfig(configWith(polynomial));
  QSignalSpy completed(&engine, &VDXFusion::completed);
  engine.run();
  ASSERT_EQ(completed.count(), 1);
  const QString& log = engine.getLog();
  EXPECT_TRUE(log.contains(QRegularExpression(
      "<br ><b>Warping</b><br >Method: polynomial deformations of degree 2<br >"
      "Evaluations: \\d+<br>Jacobian errors: \\d+<br>Percentage error: [^<]+<br><br>"
      "<table[^>]*><tr><th></th><th[^>]*>Mean</th><th[^>]*>Standard error</th></tr>"
      "<tr><td>Error before warping: </td><td[^>]*>[^<]+</td><td[^>]*>[^<]+</td></tr>"
      "<tr><td>Error after warping: </td><td[^>]*>[^<]+</td><td[^>]*>[^<]+</td></tr>"
      "</table>$")))
      << log.toStdString();

  VDXFusionStrategy spline = polynomial;
  spline.setWarpingModel(VDXFusionWarpingModel::ThinPlateSplineWarping);
  VDXFusion splineEngine;
  splineEngine.setConfig(configWith(spline));
  splineEngine.run();
  EXPECT_TRUE(splineEngine.getLog().endsWith("<br ><b>Warping</b><br >"));
  EXPECT_EQ(splineEngine.getLog().count("Warping"), 1);
}

// In the summary, every column of the error tables stands at least an em
// clear of the column before it, headings and numbers alike: right-aligned
// side by side, "Mean" and "Standard error" would read as one heading.
TEST_F(FusionRunTest, TheSummarySetsTheErrorColumnsApart) {
  addSpecimens(3);
  VDXFusion engine;
  engine.setConfig(configWith(runTestTemplateStrategy("specimen0", true)));
  engine.run();
  VDXFusionSummaryDialog summary(nullptr);
  summary.setLog(engine.getLog());
  summary.show();
  QApplication::processEvents();

  const QTextDocument& document = *summary.textView().document();
  QAbstractTextDocumentLayout& layout = *document.documentLayout();
  const double em = QFontMetricsF(summary.textView().font()).horizontalAdvance(QLatin1Char('M'));
  // The left and right ends of the cell's text in the document.
  const auto textSpan = [&layout](const QTextTableCell& cell) {
    const QTextBlock block = cell.firstCursorPosition().block();
    const QRectF text = block.layout()->lineAt(0).naturalTextRect();
    const double left = layout.blockBoundingRect(block).left() + text.left();
    return std::make_pair(left, left + text.width());
  };
  std::vector<std::string> headings;
  int tables = 0;
  for (QTextFrame* const frame : document.rootFrame()->childFrames()) {
    const auto* const table = qobject_cast<const QTextTable*>(frame);
    if (table == nullptr) continue;
    ++tables;
    for (int row = 0; row < table->rows(); ++row) {
      std::pair<double, double> before{0.0, 0.0};
      QString previous;
      for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        const QString text = cell.firstCursorPosition().block().text().trimmed();
        if (row == 0) headings.push_back(text.toStdString());
        if (text.isEmpty()) continue;
        const std::pair<double, double> span = textSpan(cell);
        if (!previous.isEmpty()) {
          EXPECT_GE(span.first - before.second, em)
              << "\"" << previous.toStdString() << "\" then \"" << text.toStdString() << "\"";
        }
        before = span;
        previous = text;
      }
    }
  }
  EXPECT_EQ(tables, 3);
  EXPECT_EQ(headings, (std::vector<std::string>{"", "Mean", "Standard error", "", "Mean",
                                                "Standard error", "", "Mean", "Standard error"}));
}

// Markup in a name shows literally in the summary.
TEST_F(FusionRunTest, NamesInTheLogAreEscaped) {
  addSpecimen("<b>x</b>", kRunMotions[0]);
  VDXFusionConfig<float> config = configWith(VDXFusionStrategy());
  config.setName("a<i>b");
  VDXFusion engine;
  engine.setConfig(config);
  engine.run();
  EXPECT_TRUE(engine.getLog().contains("Name: <i>a&lt;i&gt;b</i>"));
  EXPECT_TRUE(engine.getLog().contains("<i>&lt;b&gt;x&lt;/b&gt;</i><br >"));
}

// An error ends the run as a cancel does, results deleted, and is told by
// failed() instead of leaving the run.
TEST_F(FusionRunTest, AnErrorEndsTheRunWithItsTextAndNoResult) {
  addSpecimens(2);
  struct Case {
    VDXFusionStrategy strategy;
    QString text;
  };
  VDXFusionStrategy noTemplate = runTestStrategy(false, true, false);
  noTemplate.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::PairwiseRegistration);
  noTemplate.setReferenceStack("no such stack");
  // A warp of degree 99 in 3-D has 171,700 terms: its matrices would take
  // hundreds of gigabytes, so the fit refuses before allocating.
  VDXFusionStrategy hugeDegree = runTestStrategy(false, false, true);
  hugeDegree.setPolynomialDegree(99);
  const Case cases[] = {{noTemplate, "No target shape set"},
                        {hugeDegree, "Polynomial degree too high for the available memory"}};
  for (const Case& c : cases) {
    VDXFusion engine;
    engine.setConfig(configWith(c.strategy));
    QSignalSpy completed(&engine, &VDXFusion::completed);
    QSignalSpy failed(&engine, &VDXFusion::failed);
    QSignalSpy finished(&engine, &VDXFusion::finished);
    engine.run();
    EXPECT_EQ(completed.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(c.text))
        << failed.at(0).at(0).toString().toStdString();
    EXPECT_TRUE(engine.getShapeSets().empty());
    EXPECT_EQ(engine.getMeanShapeSet(), nullptr);
    EXPECT_TRUE(engine.getLog().isEmpty());
  }
}

// What keeps a normalisation from running is told with the stack and the
// structure it concerns and what to do, before any step runs; an error
// that a step still raises is told with the step (and the stack where
// one is at fault).
TEST_F(FusionRunTest, AFailureNamesItsStackStructureOrStep) {
  const auto fix = [](const QString& stack) {
    return "\nCheck the pixel size and the section positions of \"" + stack +
           "\" (\"Stack properties...\", \"Slice properties...\").";
  };
  const QString noContour =
      "Stack \"specimen1\" has no contour of the reference structure \"s0\".\n"
      "Draw its contours in that stack, leave the stack out, or uncheck \"s0\" "
      "among the reference structures.";
  const QString oneStack =
      "The registration needs two stacks or more, and only \"specimen0\" was chosen.\n"
      "Choose more stacks, or turn \"Step 2. Registration\" off.";
  VDXFusionStrategy hugeDegree = runTestStrategy(false, false, true);
  hugeDegree.setPolynomialDegree(99);
  const struct {
    const char* what;
    VDXFusionStrategy strategy;
    std::function<void(VDXFusionConfig<float>&)> change;
    QString message;
  } cases[] = {
      {"a reference structure without its model", runTestStrategy(true, false, false),
       [this](VDXFusionConfig<float>&) { stacks_[1]->deleteModel(0); }, noContour},
      {"a reference structure of no contour", runTestStrategy(false, true, false),
       [this](VDXFusionConfig<float>&) {
         appendModel(*stacks_[1], MPrimitive::Polygon, "s0");
         stacks_[1]->deleteModel(0);
       },
       noContour},
      {"one stack registered", runTestStrategy(true, true, false),
       [this](VDXFusionConfig<float>& config) { config.setStacks({stacks_[0].get()}); }, oneStack},
      {"one stack registered on itself", runTestTemplateStrategy("specimen0", false),
       [this](VDXFusionConfig<float>& config) { config.setStacks({stacks_[0].get()}); }, oneStack},
      {"pixel sizes 10^15 times too large", runTestStrategy(true, true, false),
       [this](VDXFusionConfig<float>&) {
         for (const auto& stack : stacks_) scaleSpecimenPixelSize(*stack, 1e15f);
       },
       "Structure \"s0\" of stack \"specimen0\" lies more than 1e+08 units from the "
       "origin, too far for the normalization to compute with." +
           fix("specimen0")},
      {"a pixel size beyond the floating range", runTestStrategy(false, false, true),
       [this](VDXFusionConfig<float>&) { scaleSpecimenPixelSize(*stacks_[1], 1e38f); },
       "Structure \"s0\" of stack \"specimen1\" has coordinates that are not finite "
       "numbers." +
           fix("specimen1")},
      {"a structure without its resampling", runTestStrategy(true, false, false),
       [](VDXFusionConfig<float>& config) {
         std::vector<VDXFusionSurfaceStructure<float>> structures = config.getStructures();
         structures[0].setResamplingHeight(-1);
         config.setStructures(structures);
       },
       "Building the shape of \"s0\" in stack \"specimen0\" failed: Invalid size"},
      {"a template that is not chosen", runTestTemplateStrategy("no such stack", false),
       [](VDXFusionConfig<float>&) {}, "Registration failed: No target shape set"},
      {"a warp too large for the memory", hugeDegree, [](VDXFusionConfig<float>&) {},
       "Warping failed: Polynomial degree too high for the available memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stacks_.clear();
    addSpecimens(2);
    VDXFusionConfig<float> config = configWith(c.strategy);
    c.change(config);
    VDXFusion engine;
    engine.setConfig(config);
    QSignalSpy completed(&engine, &VDXFusion::completed);
    QSignalSpy failed(&engine, &VDXFusion::failed);
    engine.run();
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(engine.getShapeSets().empty());
    ASSERT_LE(failed.count(), 1);
    EXPECT_EQ(
        failed.isEmpty() ? std::string("no failure") : failed.at(0).at(0).toString().toStdString(),
        c.message.toStdString());
  }
}

namespace {

// Cancels the engine at the first step the registration reports, and
// counts the steps reported after that.
class CancelAtRegistrationStep : public ProgressMonitor {
 public:
  explicit CancelAtRegistrationStep(VDXFusion& engine) : engine_(engine) {}
  int stepsAfterCancel = 0;
  bool canceled = false;

  using ProgressMonitor::subjectProgressed;
  void subjectProgressed(const std::string& message) override {
    registering_ = message == "Registering shapes...";
  }
  void subjectProgressed(unsigned int, unsigned int) override {
    if (!registering_) return;
    if (canceled) {
      ++stepsAfterCancel;
      return;
    }
    canceled = true;
    engine_.cancel();
  }

 private:
  VDXFusion& engine_;
  bool registering_ = false;
};

}  // namespace

// A cancel during the registration reaches it: it stops after the set it
// is working on, instead of sweeping on until it settles, and the run then
// ends with nothing kept and no signal.
TEST_F(FusionRunTest, ACancelStopsTheRegistrationUnderWayAndDeletesTheResults) {
  addSpecimens(3);
  VDXFusion engine;
  engine.setConfig(configWith(runTestStrategy(true, true, true)));
  CancelAtRegistrationStep monitor(engine);
  engine.addMonitor(monitor);
  QSignalSpy completed(&engine, &VDXFusion::completed);
  QSignalSpy finished(&engine, &VDXFusion::finished);
  engine.run();
  EXPECT_TRUE(monitor.canceled);
  EXPECT_LE(monitor.stepsAfterCancel, 1);
  EXPECT_EQ(completed.count(), 0);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(engine.getShapeSets().empty());
  EXPECT_EQ(engine.getMeanShapeSet(), nullptr);
  EXPECT_TRUE(engine.getLog().isEmpty());
}
