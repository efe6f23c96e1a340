// VDXFusionStackSnapshot: what a normalisation reads of one stack, copied
// on the GUI thread before its worker starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"

class Model;
class Stack;
template <class T>
class StackReconstruction;
template <class T>
class VertexStack;

// The worker of a normalisation runs while the user goes on editing, and
// may even close, the stacks it normalises; it therefore never reads a
// stack. The GUI thread copies, per stack, its name and, per model in
// model order, the name, geometry, quad-mesh sizes, default item
// properties and 3-D reconstruction; the worker and the completion read
// only these copies. The reconstructions stand on stores of their own.
// Move-only.
class VDXFusionStackSnapshot {
 public:
  struct ModelRecord {
    std::string name;
    // Unknown when the model does not define it.
    MPrimitive geometry;
    // The model's own mesh sizes; 100 where it does not define one (the
    // default of a new model).
    unsigned int quadMeshHeight;
    unsigned int quadMeshWidth;
    ModelItemProperties itemProperties;
    // The model in 3-D (reconstruct below); null when nothing is left.
    std::unique_ptr<VertexStack<float>> reconstruction;
  };

  // Copies the stack with a reconstruction bound to it (the maps computed
  // now; a section without image source throws the ProgramError of the
  // reconstruction).
  explicit VDXFusionStackSnapshot(const Stack& stack);
  VDXFusionStackSnapshot(VDXFusionStackSnapshot&&) noexcept;
  VDXFusionStackSnapshot& operator=(VDXFusionStackSnapshot&&) noexcept;
  ~VDXFusionStackSnapshot();

  const std::string& getName() const { return name_; }
  const std::vector<ModelRecord>& getModels() const { return models_; }
  // The first model of that name, as Stack::findModel finds it; null when
  // there is none.
  const ModelRecord* findModel(const std::string& name) const;

  // The model in 3-D through the reconstruction: a contour model (Polygon
  // or Polyline) without its empty levels, which no resampling can take,
  // and null when no level is left; a point model as it comes. Detached.
  static std::unique_ptr<VertexStack<float>> reconstruct(const StackReconstruction<float>& maps,
                                                          const Model& model);

 private:
  std::string name_;
  std::vector<ModelRecord> models_;
};
