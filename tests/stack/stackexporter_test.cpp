// The STL export of a stack's models: file names and folders, the models
// that give no file and the report of them, the overwrite flag, and names
// that would leave the folder.
#include "stack/stackexporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/fileexistserror.h"
#include "foundation/filewriteerror.h"
#include "geometry/quadmesh.h"
#include "stack/stackexportreport.h"
#include "stackfiletesting.h"
#include "support/asciistl.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

// The location carried by every error raised inside export2AsciiSTL itself.
const char* const kWhere = "void StackExporter::export2AsciiSTL(...)";

// Three sections 2 units apart, with a model of a circle on each.
class StackExporterTest : public ::testing::Test {
 protected:
  // Spacing 2 puts the three 200 x 200 sections at depths 0, 2 and 4; their names s0, s1 and s2
  // are what the report repeats.
  StackExporterTest() {
    stack.setName("s");
    stack.setDefaultSliceSpacing(2.0f);
    const SizedImageSource source(200, 200);
    for (int i = 0; i < 3; ++i) {
      // sections holds pointers to the stack's own sections, valid while the stack keeps them.
      sections[i] = &appendSlice(stack, &source);
      sections[i]->setName("s" + std::to_string(i));
    }
  }

  // A polygon model with a 12 x 5 quad mesh and one circle on each of the first items sections,
  // each circle slightly different; items can be at most 3.
  Model& contourModel(const std::string& name, int items = 3) {
    Model& model = appendModel(stack, MPrimitive::Polygon, name);
    model.getProperties().setQuadMeshWidth(12);
    model.getProperties().setQuadMeshHeight(5);
    for (int i = 0; i < items; ++i)
      addItem(model, *sections[i], circlePixels(20, 30 + i, 100, 100));
    return model;
  }

  // Exports without a report; overwrite decides whether existing files may be replaced.
  void exportAll(const std::string& directory, bool overwrite = false) {
    StackExporter().export2AsciiSTL(stack, directory, overwrite);
  }
  // The same export with a report that lists the written files and the skipped models.
  StackExportReport exportReported(const std::string& directory) {
    StackExportReport report;
    StackExporter().export2AsciiSTL(stack, directory, false, report);
    return report;
  }

  Stack stack;
  StackSlice* sections[3];
  TempDir dir;
};

TEST_F(StackExporterTest, WritesTheQuadMeshAndTheSurfaceOfEachContourModel) {
  contourModel("m");
  contourModel("single", 1);
  exportAll(dir.path());
  // Files are named stack name, dash, model name; the STL solid itself takes the model name only.
  std::ifstream in(dir / "s-m.stl");
  const StlSolid solid = readAsciiStl(in);
  EXPECT_EQ(solid.name, "m");
  // Two triangles per quad, 12 quads across and 5 - 1 = 4 between mesh rows: 96 facets, whatever
  // the number of contours (3 here).
  EXPECT_EQ(solid.facets.size(), 2u * 12 * 4);
  EXPECT_EQ(QuadMesh<float>(dir / "s-m.qm").getHeight(), 5);
  // A one-contour model still writes both files, its mesh one row high.
  EXPECT_EQ(QuadMesh<float>(dir / "s-single.qm").getHeight(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "s-single.stl"));
}

TEST_F(StackExporterTest, NamesFilesWithoutFolderOrStackName) {
  contourModel("m");
  stack.setName("");
  // With no stack name the dash is left out too.
  exportAll(dir.path());
  EXPECT_TRUE(std::filesystem::exists(dir / "m.stl"));
  stack.setName("s");
  {
    const WorkingDirectory inDir(dir.path());
    // An empty folder name writes into the working directory, which is dir while inDir lives.
    exportAll("");
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "s-m.stl"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s-m.qm"));
}

TEST_F(StackExporterTest, SkipsPointModelsBranchingModelsAndEmptyContours) {
  addItem(appendModel(stack, MPrimitive::Polypoint, "points"), *sections[0], Pixels{{1, 1}});
  Model& branching = contourModel("branching", 2);
  // A second contour on s1 gives the model two contours at one depth, so it writes nothing.
  addItem(branching, *sections[1], circlePixels(10, 5, 50, 50));
  Model& empty = appendModel(stack, MPrimitive::Polygon, "empty");
  // A model whose only contour has no pixels gives no surface and no files.
  addItem(empty, *sections[0], Pixels{});
  // An empty contour is left out of the surface; the mesh height still
  // counts it as an item.
  Model& gap = contourModel("gap");
  addItem(gap, *sections[2], Pixels{});
  contourModel("last");
  exportAll(dir.path());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files.push_back(entry.path().filename().string());
  // directory_iterator visits in no fixed order, so the names are sorted before comparing.
  std::sort(files.begin(), files.end());
  // Only gap and last are written; none of the refused models leaves a partial file.
  EXPECT_EQ(files, (std::vector<std::string>{"s-gap.qm", "s-gap.stl", "s-last.qm", "s-last.stl"}));
  EXPECT_EQ(QuadMesh<float>(dir / "s-gap.qm").getHeight(), 5);
}

// Every model that gives no file is reported with its reason, in model
// order, beside the files written; for contours at one depth, the sections
// of the first two.
TEST_F(StackExporterTest, ReportsTheFilesWrittenAndEachModelWithoutAFile) {
  using Reason = StackExportReport::Reason;
  // Point models are reported as such even without items, so geometry is judged before the item
  // count.
  addItem(appendModel(stack, MPrimitive::Polypoint, "points"), *sections[0], Pixels{{1, 1}});
  appendModel(stack, MPrimitive::Polypoint, "no points");
  Model& cell = contourModel("cell and nucleus");
  // Two more circles on s1 and s2 put two contours on s1, reported as section s1 twice at index 1.
  addItem(cell, *sections[1], circlePixels(10, 5, 100, 100));
  addItem(cell, *sections[2], circlePixels(10, 5, 100, 100));
  appendModel(stack, MPrimitive::Polygon, "none");
  // A polyline whose only contour is empty counts as an empty-contours model, not a point model.
  addItem(appendModel(stack, MPrimitive::Polyline, "blank"), *sections[1], Pixels{});
  contourModel("m");
  const StackExportReport report = exportReported(dir.path());
  // For a written model the mesh comes before the surface in the list.
  EXPECT_EQ(report.files, (std::vector<std::string>{dir / "s-m.qm", dir / "s-m.stl"}));
  const std::vector<std::tuple<std::string, Reason, std::string, std::string>> expected = {
      {"points", Reason::PointModel, "", ""},
      {"no points", Reason::PointModel, "", ""},
      {"cell and nucleus", Reason::ContoursAtOneDepth, "s1", "s1"},
      {"none", Reason::NoItems, "", ""},
      {"blank", Reason::EmptyContours, "", ""},
  };
  std::vector<std::tuple<std::string, Reason, std::string, std::string>> skipped;
  // Both indices are -1 when the reason involves no section.
  std::vector<std::pair<int, int>> places;
  for (const StackExportReport::Skipped& s : report.skipped) {
    skipped.emplace_back(s.model, s.reason, s.section, s.otherSection);
    places.emplace_back(s.sectionIndex, s.otherSectionIndex);
  }
  EXPECT_EQ(skipped, expected);
  // The places in the stack tell one section from two of one name.
  EXPECT_EQ(places,
            (std::vector<std::pair<int, int>>{{-1, -1}, {-1, -1}, {1, 1}, {-1, -1}, {-1, -1}}));

  // Two sections at one depth: each holds one contour, and the pair is
  // named in stack order.
  std::filesystem::create_directories(dir / "flat");
  // s2 moves to absolute depth 2, the depth of s1, so m is refused too and becomes the sixth
  // entry, naming s1 then s2 at 1 and 2.
  sections[2]->setAbsolutePosition(2.0f);
  const StackExportReport flat = exportReported(dir / "flat");
  // Nothing is written, since m, the only model exported before, is now refused.
  EXPECT_TRUE(flat.files.empty());
  ASSERT_EQ(flat.skipped.size(), 6u);
  EXPECT_EQ(flat.skipped[5].model, "m");
  EXPECT_EQ(flat.skipped[5].reason, Reason::ContoursAtOneDepth);
  EXPECT_EQ(flat.skipped[5].section, "s1");
  EXPECT_EQ(flat.skipped[5].otherSection, "s2");
  EXPECT_EQ(flat.skipped[5].sectionIndex, 1);
  EXPECT_EQ(flat.skipped[5].otherSectionIndex, 2);
}

TEST_F(StackExporterTest, StopsAtAnExistingFileWithoutOverwrite) {
  contourModel("a");
  contourModel("b");
  contourModel("c");
  // Only b's surface exists: a is written in full, the clash is found before b's mesh is written,
  // and c is never reached.
  writeText(dir / "s-b.stl", "old");
  StackExportReport report;
  expectFileError<FileExistsError>(
      [&] { StackExporter().export2AsciiSTL(stack, dir.path(), false, report); }, kWhere,
      dir / "s-b.stl" + " : file exists", dir / "s-b.stl");
  // The report tells what was written before the error.
  EXPECT_EQ(report.files, (std::vector<std::string>{dir / "s-a.qm", dir / "s-a.stl"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "s-a.stl"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s-b.qm"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s-c.stl"));
  EXPECT_EQ(fileText(dir / "s-b.stl"), "old");

  // An existing quad mesh alone also stops it, before the surface.
  for (const char* name : {"s-a.stl", "s-a.qm", "s-b.stl"}) std::filesystem::remove(dir / name);
  writeText(dir / "s-b.qm", "old");
  // This clash is raised by the mesh save itself, with its own location and message.
  expectFileError<FileExistsError>([&] { exportAll(dir.path()); },
                                   "void Shape::save(const string&,const bool) const",
                                   "File already exists", dir / "s-b.qm");
}

// Two models that name the same files: the second is refused, in either
// mode, and the first one's files stay as it wrote them.
TEST_F(StackExporterTest, RefusesToReplaceTheFilesOfAnEarlierModel) {
  contourModel("m");
  // The second m has a one-row mesh, so the first's mesh still having 5 rows shows its files were
  // not replaced, even with overwrite on.
  contourModel("m", 1);
  addItem(appendModel(stack, MPrimitive::Polypoint, "m"), *sections[0], Pixels{{1, 1}});
  const std::string what = "The model \"m\" would replace the files of an earlier model";
  expectFileError<FileWriteError>([&] { exportAll(dir.path(), true); }, kWhere, what,
                                  dir / "s-m.stl");
  EXPECT_EQ(QuadMesh<float>(dir / "s-m.qm").getHeight(), 5);

  std::filesystem::create_directories(dir / "names");
  // "a/b" becomes a_b in the file name, the same files as "a_b", so the clash is found after names
  // are cleaned.
  stack.getModel(0)->setName("a/b");
  stack.getModel(1)->setName("a_b");
  expectFileError<FileWriteError>([&] { exportAll(dir / "names"); }, kWhere,
                                  "The model \"a_b\" would replace the files of an earlier model",
                                  dir / "names/s-a_b.stl");
  EXPECT_EQ(QuadMesh<float>(dir / "names/s-a_b.qm").getHeight(), 5);
}

TEST_F(StackExporterTest, ReplacesBothFilesWithOverwrite) {
  contourModel("m");
  writeText(dir / "s-m.stl", "old");
  writeText(dir / "s-m.qm", "old");
  exportAll(dir.path(), true);
  std::ifstream in(dir / "s-m.stl");
  EXPECT_EQ(readAsciiStl(in).name, "m");
  EXPECT_EQ(QuadMesh<float>(dir / "s-m.qm").getHeight(), 5);
}

TEST_F(StackExporterTest, KeepsNamesInsideTheFolder) {
  std::filesystem::create_directories(dir / "out");
  // Slashes turn into underscores and so do the dots that open a name: "../../x" gives ___.._x and
  // the stack "a/b" gives a_b, so no file lands outside out.
  contourModel("../../x");
  stack.setName("a/b");
  exportAll(dir / "out");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a_b-___.._x.stl"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a_b-___.._x.qm"));
  stack.setName("");
  // ".." alone becomes __, and with no stack name that is the whole file name.
  stack.getModel(0)->setName("..");
  exportAll(dir / "out");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/__.stl"));
}

TEST_F(StackExporterTest, ReportsASurfaceThatCannotBeWritten) {
  contourModel("m");
  // The folder is not created; the first file tried, the mesh, fails, with an empty location.
  expectFileError<FileWriteError>([&] { exportAll(dir / "missing"); }, "",
                                  "Cannot open file for writing", dir / "missing/s-m.qm");
}

}  // namespace
