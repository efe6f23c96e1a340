// Surfaces of a stack's models as STL and quad mesh files.
#include "stack/stackexporter.h"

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
#include "stack/stack.h"
#include "stack/surfacelevels.h"

namespace {

const char* const kWhere = "void StackExporter::export2AsciiSTL(...)";

}  // namespace

StackExporter::StackExporter() = default;

void StackExporter::export2AsciiSTL(const Stack& stack, const std::string& directory,
                                    bool overwrite) {
  StackReconstruction<float> reconstruction(stack);
  std::set<std::string> written;
  for (int m = 0; m < stack.getNumModels(); ++m)
    exportModel(*stack.getModel(m), reconstruction, directory, stack.getName(), overwrite, written);
}

void StackExporter::export2AsciiSTL(const Model& model, StackReconstruction<float>& reconstruction,
                                    const std::string& directory, const std::string& stackName,
                                    bool overwrite) {
  std::set<std::string> written;
  exportModel(model, reconstruction, directory, stackName, overwrite, written);
}

void StackExporter::exportModel(const Model& model, StackReconstruction<float>& reconstruction,
                                const std::string& directory, const std::string& stackName,
                                bool overwrite, std::set<std::string>& written) {
  std::string prefix = directory.empty() ? "" : directory + "/";
  if (!stackName.empty()) prefix += PathComponent::of(stackName) + "-";
  if (model.getProperties().getGeometry() == MPrimitive::Polypoint) return;
  const std::string base = prefix + PathComponent::of(model.getName());
  const std::string stlFile = base + ".stl";
  const std::string folder = directory.empty() ? "." : directory;
  if (!PathComponent::liesInside(stlFile, folder))
    throwFileError<FileWriteError>(kWhere, "File name leaves the export folder", stlFile);
  // Models of one name (or of names that become the same file name) would
  // each replace the files of the one before.
  if (written.count(stlFile) != 0)
    throwFileError<FileWriteError>(
        kWhere, "The model \"" + model.getName() + "\" would replace the files of an earlier model",
        stlFile);
  if (FileInfo::fileExists(stlFile) && !overwrite)
    throwFileError<FileExistsError>(kWhere, stlFile + " : file exists", stlFile);

  const std::unique_ptr<VertexStack<float>> shape = reconstruction.apply(model);
  auto& contours = dynamic_cast<CurveStack<float>&>(*shape);
  detail::dropEmptyLevels(contours);
  if (contours.getHeight() == 0 || contours.isBranching()) return;
  const int height =
      model.getNumItems() > 1 ? static_cast<int>(model.getProperties().getQuadMeshHeight()) : 1;
  const int width = static_cast<int>(model.getProperties().getQuadMeshWidth());
  const std::unique_ptr<QuadMesh<float>> mesh = contours.resample(height, width);
  written.insert(stlFile);
  mesh->save(base + ".qm", overwrite);

  const std::unique_ptr<TriMesh<float>> surface = mesh->toTriMesh(false);
  surface->setName(model.getName());
  AtomicFileWriter writer(
      stlFile, kWhere, "Cannot write file", "Cannot open file for writing",
      overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep);
  try {
    surface->export2AsciiSTL(writer.stream());
  } catch (FileError& e) {
    e.setFile(stlFile);
    throw;
  }
  writer.commit();
}
