// A model drawn as one surface or one stack of contours.
#include "app/render/vdxmodelpaintergl.h"

#include "app/core/vdxstack.h"
#include "app/render/convertproperties.h"
#include "app/render/curvestackpaintergl.h"
#include "app/render/quadmeshpaintergl.h"
#include "geometry/quadmesh.h"
#include "stack/model.h"
#include "stack/modelitem.h"

VDXModelPainterGL::VDXModelPainterGL() : model_(nullptr) {}

VDXModelPainterGL::~VDXModelPainterGL() = default;

void VDXModelPainterGL::setModel(const Model& model) {
  model_ = &model;
  // The stack is reached through item 0, so the model needs at least one item.
  const auto& stack = dynamic_cast<const VDXStack&>(*model.getItem(0)->getSlice()->getStack());
  std::unique_ptr<VertexStack<float>> levels = stack.getReconstruction().apply(model);
  // The old painter and shape go only after the new reconstruction is built, the painter first
  // because it refers to the shape.
  painter_.reset();
  shape_.reset();
  auto* const contours = dynamic_cast<CurveStack<float>*>(levels.get());
  // A reconstruction that is not a curve stack leaves nothing to draw.
  if (contours == nullptr) return;
  // Empty items exist (a contour whose vertices were all removed); no
  // surface goes through them.
  for (int i = contours->getHeight() - 1; i >= 0; --i)
    if (contours->level(i).getNumVertices() == 0) contours->remove(static_cast<unsigned int>(i));
  // Levels are removed from the top index down so that lower indexes stay valid; if every level
  // was empty, nothing is drawn.
  if (contours->getHeight() == 0) return;

  const ModelProperties& properties = model.getProperties();
  ShapePainterAttributesGL attributes =
      convertProperties(properties, model.getItemProperties(), model.getItemProperties());
  // The curve painter draws the reconstruction itself, which shape_ then owns.
  if (!simpleCurveStack(*contours)) {
    auto painter = std::make_unique<CurveStackPainterGL<float>>();
    painter->setShape(*contours);
    attributes.setDisplayMode(DisplayModeGL::Curve);
    painter->setAttributes(attributes);
    shape_ = std::move(levels);
    painter_ = std::move(painter);
    return;
  }
  const int height =
      contours->getHeight() >= 2 ? static_cast<int>(properties.getQuadMeshHeight()) : 1;
  auto mesh = std::make_unique<QuadMesh<float>>(3, height, static_cast<int>(properties.getQuadMeshWidth()),
                                                0, 0, false);
  // Only the mesh is kept in this branch; the contours are freed when the call returns.
  contours->resample(*mesh);
  mesh->buildCaps();
  auto painter = std::make_unique<QuadMeshPainterGL<float>>();
  painter->setShape(*mesh);
  attributes.setDisplayMode(properties.getRenderingMode() == RenderingMode::Wireframe
                                ? DisplayModeGL::Mesh
                                : DisplayModeGL::Surface);
  painter->setAttributes(attributes);
  shape_ = std::move(mesh);
  painter_ = std::move(painter);
}

void VDXModelPainterGL::glDraw() const {
  if (painter_ != nullptr) painter_->glDraw();
}

// With no painter there is nothing translucent to draw.
bool VDXModelPainterGL::isOpaque() const { return painter_ == nullptr || painter_->isOpaque(); }

bool VDXModelPainterGL::simpleCurveStack(const CurveStack<float>& contours) const {
  for (int i = 1; i < contours.getHeight(); ++i)
    if (contours.level(i)[0][2] == contours.level(i - 1)[0][2]) return false;
  return true;
}
