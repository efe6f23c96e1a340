// The 3-D measures of a model.
#include "stack/modelmorphometry.h"

#include <cmath>

#include "foundation/usageerror.h"
#include "geometry/curvestack.h"
#include "geometry/curvestacktriangulation.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackreconstruction.h"
#include "stack/surfacelevels.h"

namespace {

// The contour area of each section of the stack: the signed areas of the
// model's contours on it, summed.
double sectionArea(const StackReconstruction<double>& reconstruction, const StackSlice& slice,
                   const Model& model) {
  // The cast assumes the reconstructed item is a curve; run() calls this only for Polygon models.
  // Signed areas are added, so contours of opposite orientation on one section subtract.
  double area = 0.0;
  for (int k = 0; k < slice.getNumItems(); ++k) {
    const ModelItem& item = *slice.getItem(k);
    if (item.getModel() != &model) continue;
    const auto contour = reconstruction.apply(item);
    area += 0.5 * dynamic_cast<const Curve<double>&>(*contour).twiceArea(0, 1);
  }
  return area;
}

}  // namespace

ModelMorphometry::ModelMorphometry() : model_(nullptr) { clear(); }

void ModelMorphometry::setModel(const Model& m) {
  if (&m == model_) return;
  model_ = &m;
  clear();
}

void ModelMorphometry::clear() {
  numVertices_ = 0;
  numContours_ = 0;
  isobarycenter_ = Vector<double>{0.0, 0.0, 0.0};
  area_ = 0.0;
  volume_ = 0.0;
}

void ModelMorphometry::run() {
  if (model_ == nullptr)
    throwError<UsageError>("void ModelMorphometry::run()", "No model to measure");
  // Results are cleared before anything is counted, so an early return or a later throw leaves
  // clear()'s values beside the counts made below.
  clear();
  const Model& model = *model_;
  numContours_ = model.getNumItems();
  for (int k = 0; k < numContours_; ++k) numVertices_ += model.getItem(k)->getSize();
  // With no vertices the method returns before any section or stack is needed.
  if (numVertices_ < 1) return;

  const StackSlice* slice = model.getItem(0)->getSlice();
  if (slice == nullptr || slice->getStack() == nullptr)
    throwError<UsageError>("void ModelMorphometry::run()",
                           "The model's first item lies on no section of a stack");
  const Stack& stack = *slice->getStack();
  const StackReconstruction<double> reconstruction(stack);
  const std::unique_ptr<VertexStack<double>> shape = reconstruction.apply(model);
  if (shape->getNumVertices() == 0) return;
  isobarycenter_ = shape->cog();

  const MPrimitive geometry = model.getProperties().getGeometry();
  if (geometry != MPrimitive::Polygon && geometry != MPrimitive::Polyline) return;
  // For Polygon and Polyline the code takes the reconstruction to be a CurveStack.
  auto& contours = dynamic_cast<CurveStack<double>&>(*shape);
  detail::dropEmptyLevels(contours);
  if (contours.getHeight() >= 2 && contours.isBranching()) {
    area_ = -1.0;
    volume_ = -1.0;
    return;
  }
  // A single remaining level has nothing to tile, so the area stays 0.
  if (contours.getHeight() >= 2) {
    CurveStackTriangulation<double> tiling(contours, 2);
    area_ = tiling.getTriMesh().area();
  }
  if (geometry != MPrimitive::Polygon) return;

  // Slabs between contoured sections, the last one as thick as its own
  // spacing.
  const Stack::Positions positions = stack.resolvePositions();
  // Example: contoured sections at depths 0, 2 and 5 with areas 10, 20 and 30, the last with
  // spacing 1, give 0 + 2 × 10 + 3 × 20 + 1 × 30 = 110.
  double previousDepth = 0.0;
  double previousArea = 0.0;
  double lastSpacing = 0.0;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const double area = sectionArea(reconstruction, *stack.getSlice(i), model);
    // A section without this model's contours, or whose signed areas cancel to 0, adds no slab.
    if (area == 0.0) continue;
    const double depth = positions.absolute[i];
    // The first contoured section adds nothing, since previousArea starts at 0.
    volume_ += std::fabs((depth - previousDepth) * previousArea);
    lastSpacing = positions.relative[i];
    previousDepth = depth;
    previousArea = area;
  }
  volume_ += std::fabs(lastSpacing * previousArea);
}
