// The STL export of a stack's models: file names and folders, the models
// that give no file, the overwrite flag, and names that would leave the
// folder.
#include "stack/stackexporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/fileexistserror.h"
#include "foundation/filewriteerror.h"
#include "geometry/quadmesh.h"
#include "stackfiletesting.h"
#include "support/asciistl.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/workingdirectory.h"

namespace {

const char* const kWhere = "void StackExporter::export2AsciiSTL(...)";

// Three sections 2 units apart, with a model of a circle on each.
class StackExporterTest : public ::testing::Test {
 protected:
  StackExporterTest() {
    stack.setName("s");
    stack.setDefaultSliceSpacing(2.0f);
    const SizedImageSource source(200, 200);
    for (int i = 0; i < 3; ++i) sections[i] = &appendSlice(stack, &source);
  }

  Model& contourModel(const std::string& name, int items = 3) {
    Model& model = appendModel(stack, MPrimitive::Polygon, name);
    model.getProperties().setQuadMeshWidth(12);
    model.getProperties().setQuadMeshHeight(5);
    for (int i = 0; i < items; ++i)
      addItem(model, *sections[i], circlePixels(20, 30 + i, 100, 100));
    return model;
  }

  void exportAll(const std::string& directory, bool overwrite = false) {
    StackExporter().export2AsciiSTL(stack, directory, overwrite);
  }

  Stack stack;
  StackSlice* sections[3];
  TempDir dir;
};

TEST_F(StackExporterTest, WritesTheQuadMeshAndTheSurfaceOfEachContourModel) {
  contourModel("m");
  contourModel("single", 1);
  exportAll(dir.path());
  std::ifstream in(dir / "s-m.stl");
  const StlSolid solid = readAsciiStl(in);
  EXPECT_EQ(solid.name, "m");
  EXPECT_EQ(solid.facets.size(), 2u * 12 * 4);
  EXPECT_EQ(QuadMesh<float>(dir / "s-m.qm").getHeight(), 5);
  EXPECT_EQ(QuadMesh<float>(dir / "s-single.qm").getHeight(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "s-single.stl"));
}

TEST_F(StackExporterTest, NamesFilesWithoutFolderOrStackName) {
  contourModel("m");
  stack.setName("");
  exportAll(dir.path());
  EXPECT_TRUE(std::filesystem::exists(dir / "m.stl"));
  stack.setName("s");
  {
    const WorkingDirectory inDir(dir.path());
    exportAll("");
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "s-m.stl"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s-m.qm"));
}

TEST_F(StackExporterTest, SkipsPointModelsBranchingModelsAndEmptyContours) {
  addItem(appendModel(stack, MPrimitive::Polypoint, "points"), *sections[0], Pixels{{1, 1}});
  Model& branching = contourModel("branching", 2);
  addItem(branching, *sections[1], circlePixels(10, 5, 50, 50));
  Model& empty = appendModel(stack, MPrimitive::Polygon, "empty");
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
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"s-gap.qm", "s-gap.stl", "s-last.qm", "s-last.stl"}));
  EXPECT_EQ(QuadMesh<float>(dir / "s-gap.qm").getHeight(), 5);
}

TEST_F(StackExporterTest, StopsAtAnExistingFileWithoutOverwrite) {
  contourModel("a");
  contourModel("b");
  contourModel("c");
  writeText(dir / "s-b.stl", "old");
  expectFileError<FileExistsError>([&] { exportAll(dir.path()); }, kWhere,
                                  dir / "s-b.stl" + " : file exists", dir / "s-b.stl");
  EXPECT_TRUE(std::filesystem::exists(dir / "s-a.stl"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s-b.qm"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s-c.stl"));
  EXPECT_EQ(fileText(dir / "s-b.stl"), "old");

  // An existing quad mesh alone also stops it, before the surface.
  for (const char* name : {"s-a.stl", "s-a.qm", "s-b.stl"}) std::filesystem::remove(dir / name);
  writeText(dir / "s-b.qm", "old");
  expectFileError<FileExistsError>([&] { exportAll(dir.path()); },
                                  "void Shape::save(const string&,const bool) const",
                                  "File already exists", dir / "s-b.qm");
}

// Two models that name the same files: the second is refused, in either
// mode, and the first one's files stay as it wrote them.
TEST_F(StackExporterTest, RefusesToReplaceTheFilesOfAnEarlierModel) {
  contourModel("m");
  contourModel("m", 1);
  addItem(appendModel(stack, MPrimitive::Polypoint, "m"), *sections[0], Pixels{{1, 1}});
  const std::string what = "The model \"m\" would replace the files of an earlier model";
  expectFileError<FileWriteError>([&] { exportAll(dir.path(), true); }, kWhere, what,
                                  dir / "s-m.stl");
  EXPECT_EQ(QuadMesh<float>(dir / "s-m.qm").getHeight(), 5);

  std::filesystem::create_directories(dir / "names");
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
  contourModel("../../x");
  stack.setName("a/b");
  exportAll(dir / "out");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a_b-___.._x.stl"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a_b-___.._x.qm"));
  stack.setName("");
  stack.getModel(0)->setName("..");
  exportAll(dir / "out");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/__.stl"));
}

TEST_F(StackExporterTest, ReportsASurfaceThatCannotBeWritten) {
  contourModel("m");
  expectFileError<FileWriteError>([&] { exportAll(dir / "missing"); }, "",
                                  "Cannot open file for writing", dir / "missing/s-m.qm");
}

}  // namespace
