// Surfaces of a stack's models as STL and quad mesh files.
#include "stack/stackexporter.h"

#include "foundation/atomicfilewriter.h"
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
  for (int m = 0; m < stack.getNumModels(); ++m)
    export2AsciiSTL(*stack.getModel(m), reconstruction, directory, stack.getName(), overwrite);
}

void StackExporter::export2AsciiSTL(const Model& model, StackReconstruction<float>& reconstruction,
                                    const std::string& directory, const std::string& stackName,
                                    bool overwrite) {
  std::string prefix = directory.empty() ? "" : directory + "/";
  if (!stackName.empty()) prefix += PathComponent::of(stackName) + "-";
  if (model.getProperties().getGeometry() == MPrimitive::Polypoint) return;
  const std::string base = prefix + PathComponent::of(model.getName());
  const std::string stlFile = base + ".stl";
  const std::string folder = directory.empty() ? "." : directory;
  if (!PathComponent::liesInside(stlFile, folder))
    throwFileError<FileWriteError>(kWhere, "File name leaves the export folder", stlFile);
  if (FileInfo::fileExists(stlFile) && !overwrite)
    throwFileError<FileWriteError>(kWhere, stlFile + " : file exists", stlFile);

  const std::unique_ptr<VertexStack<float>> shape = reconstruction.apply(model);
  auto& contours = dynamic_cast<CurveStack<float>&>(*shape);
  detail::dropEmptyLevels(contours);
  if (contours.getHeight() == 0 || contours.isBranching()) return;
  const int height =
      model.getNumItems() > 1 ? static_cast<int>(model.getProperties().getQuadMeshHeight()) : 1;
  const int width = static_cast<int>(model.getProperties().getQuadMeshWidth());
  const std::unique_ptr<QuadMesh<float>> mesh = contours.resample(height, width);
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
