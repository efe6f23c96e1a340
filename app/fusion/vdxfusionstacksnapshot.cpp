// The copy of a stack that a normalisation's worker reads.
#include "app/fusion/vdxfusionstacksnapshot.h"

#include "geometry/curvestack.h"
#include "stack/model.h"
#include "stack/stack.h"
#include "stack/stackreconstruction.h"

// One reconstruction, with its maps computed once for this stack, serves every model. Records are
// appended in model index order, which findModel's first-match rule relies on.
VDXFusionStackSnapshot::VDXFusionStackSnapshot(const Stack& stack) : name_(stack.getName()) {
  StackReconstruction<float> maps;
  maps.setStack(stack);
  for (int m = 0; m < stack.getNumModels(); ++m) {
    const Model& model = *stack.getModel(m);
    const ModelProperties& properties = model.getProperties();
    ModelRecord record;
    record.name = model.getName();
    // The geometry falls back to Unknown, and each mesh size to 100, independently of one another,
    // so a model may define one size and not the other.
    record.geometry =
        properties.definesGeometry() ? properties.getGeometry() : MPrimitive::Unknown;
    record.quadMeshHeight =
        properties.definesQuadMeshHeight() ? properties.getQuadMeshHeight() : 100u;
    record.quadMeshWidth = properties.definesQuadMeshWidth() ? properties.getQuadMeshWidth() : 100u;
    record.itemProperties = model.getItemProperties();
    record.reconstruction = reconstruct(maps, model);
    models_.push_back(std::move(record));
  }
}

VDXFusionStackSnapshot::VDXFusionStackSnapshot(VDXFusionStackSnapshot&&) noexcept = default;
VDXFusionStackSnapshot& VDXFusionStackSnapshot::operator=(VDXFusionStackSnapshot&&) noexcept =
    default;
VDXFusionStackSnapshot::~VDXFusionStackSnapshot() = default;

const VDXFusionStackSnapshot::ModelRecord* VDXFusionStackSnapshot::findModel(
    const std::string& name) const {
  // A linear search in model order. With duplicate names the first wins, and later ones are never
  // returned.
  for (const ModelRecord& record : models_)
    if (record.name == name) return &record;
  return nullptr;
}

std::unique_ptr<VertexStack<float>> VDXFusionStackSnapshot::reconstruct(
    const StackReconstruction<float>& maps, const Model& model) {
  std::unique_ptr<VertexStack<float>> levels = maps.apply(model);
  // Walking down from the top keeps the indices still to visit valid after each remove. For
  // example, with levels 0 and 2 empty out of three, 2 goes, 1 stays and 0 goes, leaving height 1.
  if (auto* const contours = dynamic_cast<CurveStack<float>*>(levels.get())) {
    // An item whose vertices were all removed stays as an empty level.
    for (int i = contours->getHeight() - 1; i >= 0; --i)
      if (contours->level(i).getNumVertices() == 0) contours->remove(static_cast<unsigned int>(i));
    if (contours->getHeight() == 0) return nullptr;
  }
  levels->detach();
  return levels;
}
