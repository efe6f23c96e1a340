// Surfaces of a stack's models as STL and quad mesh files.
#include "stack/stackexporter.h"

#include <algorithm>
#include <set>

#include "foundation/atomicfilewriter.h"
#include "foundation/fileexistserror.h"
#include "foundation/fileinfo.h"
#include "foundation/filewriteerror.h"
#include "foundation/pathcomponent.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/surfacelevels.h"

namespace {

const char* const kExportWhere = "void StackExporter::export2AsciiSTL(...)";

using Reason = StackExportReport::Reason;

// The first two consecutive contours of the model's surface at one depth,
// as the reconstruction orders its levels (sections in stack order, on each
// its items in order) and places them (the section's entry of the depth
// map), contours without vertices left out: their sections, named and
// placed into `skipped`, which stays as it is when no two lie at one depth.
void nameContoursAtOneDepth(const Model& model, const StackReconstruction<float>& reconstruction,
                            StackExportReport::Skipped& skipped) {
  const Stack* const stack = model.getNumItems() > 0 && model.getItem(0)->getSlice() != nullptr
                                 ? model.getItem(0)->getSlice()->getStack()
                                 : nullptr;
  if (stack == nullptr) return;
  const Vector<float>& depths = reconstruction.getZMap();
  const int rows = std::min(stack->getNumSlices(), depths.getSize());
  int previous = -1;  // the row of the contour before
  for (int row = 0; row < rows; ++row) {
    const StackSlice& slice = *stack->getSlice(row);
    for (int k = 0; k < slice.getNumItems(); ++k) {
      const ModelItem& item = *slice.getItem(k);
      if (item.getModel() != &model || item.getSize() == 0) continue;
      if (previous >= 0 && depths[previous] == depths[row]) {
        skipped.section = stack->getSlice(previous)->getName();
        skipped.otherSection = slice.getName();
        skipped.sectionIndex = previous;
        skipped.otherSectionIndex = row;
        return;
      }
      previous = row;
    }
  }
}

}  // namespace

StackExporter::StackExporter() = default;

void StackExporter::export2AsciiSTL(const Stack& stack, const std::string& directory,
                                    bool overwrite) {
  StackExportReport report;
  export2AsciiSTL(stack, directory, overwrite, report);
}

void StackExporter::export2AsciiSTL(const Stack& stack, const std::string& directory,
                                    bool overwrite, StackExportReport& report) {
  StackReconstruction<float> reconstruction(stack);
  std::set<std::string> written;
  for (int m = 0; m < stack.getNumModels(); ++m)
    exportModel(*stack.getModel(m), reconstruction, directory, stack.getName(), overwrite, written,
                report);
}

void StackExporter::export2AsciiSTL(const Model& model, StackReconstruction<float>& reconstruction,
                                    const std::string& directory, const std::string& stackName,
                                    bool overwrite) {
  std::set<std::string> written;
  StackExportReport report;
  exportModel(model, reconstruction, directory, stackName, overwrite, written, report);
}

void StackExporter::exportModel(const Model& model, StackReconstruction<float>& reconstruction,
                                const std::string& directory, const std::string& stackName,
                                bool overwrite, std::set<std::string>& written,
                                StackExportReport& report) {
  const auto skip = [&](Reason reason) -> StackExportReport::Skipped& {
    report.skipped.push_back({model.getName(), reason, {}, {}, -1, -1});
    return report.skipped.back();
  };
  std::string prefix = directory.empty() ? "" : directory + "/";
  if (!stackName.empty()) prefix += PathComponent::of(stackName) + "-";
  if (model.getProperties().getGeometry() == MPrimitive::Polypoint) {
    skip(Reason::PointModel);
    return;
  }
  const std::string base = prefix + PathComponent::of(model.getName());
  const std::string stlFile = base + ".stl";
  const std::string folder = directory.empty() ? "." : directory;
  if (!PathComponent::liesInside(stlFile, folder))
    throwFileError<FileWriteError>(kExportWhere, "File name leaves the export folder", stlFile);
  // Models of one name (or of names that become the same file name) would
  // each replace the files of the one before.
  if (written.count(stlFile) != 0)
    throwFileError<FileWriteError>(
        kExportWhere,
        "The model \"" + model.getName() + "\" would replace the files of an earlier model",
        stlFile);
  if (FileInfo::fileExists(stlFile) && !overwrite)
    throwFileError<FileExistsError>(kExportWhere, stlFile + " : file exists", stlFile);

  const std::unique_ptr<VertexStack<float>> shape = reconstruction.apply(model);
  auto& contours = dynamic_cast<CurveStack<float>&>(*shape);
  detail::dropEmptyLevels(contours);
  if (contours.getHeight() == 0) {
    skip(model.getNumItems() == 0 ? Reason::NoItems : Reason::EmptyContours);
    return;
  }
  if (contours.isBranching()) {
    // The same test made on the items, so as to name their sections.
    nameContoursAtOneDepth(model, reconstruction, skip(Reason::ContoursAtOneDepth));
    return;
  }
  const int height =
      model.getNumItems() > 1 ? static_cast<int>(model.getProperties().getQuadMeshHeight()) : 1;
  const int width = static_cast<int>(model.getProperties().getQuadMeshWidth());
  const std::unique_ptr<QuadMesh<float>> mesh = contours.resample(height, width);
  written.insert(stlFile);
  mesh->save(base + ".qm", overwrite);
  report.files.push_back(base + ".qm");

  const std::unique_ptr<TriMesh<float>> surface = mesh->toTriMesh(false);
  surface->setName(model.getName());
  AtomicFileWriter writer(
      stlFile, kExportWhere, "Cannot write file", "Cannot open file for writing",
      overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep);
  try {
    surface->export2AsciiSTL(writer.stream());
  } catch (FileError& e) {
    e.setFile(stlFile);
    throw;
  }
  writer.commit();
  report.files.push_back(stlFile);
}
