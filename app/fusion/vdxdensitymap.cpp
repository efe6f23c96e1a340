// A density map and its views.
#include "app/fusion/vdxdensitymap.h"

#include <algorithm>

#include "geometry/trimesh.h"

// The mesh is null for a counts view.
struct VDXDensityMap::View {
  std::unique_ptr<PainterGL<float>> painter;
  std::unique_ptr<TriMesh<float>> mesh;
};

VDXDensityMap::VDXDensityMap() = default;

// The painters go before their meshes.
VDXDensityMap::~VDXDensityMap() {
  // The loop runs before the members are destroyed; owned_ then destroys the meshes.
  for (View& view : owned_) view.painter.reset();
}

void VDXDensityMap::setVoxelMatrix(const VoxelMatrix<float>& matrix) {
  matrix_ = matrix;
  // The cached range is dropped, so the next getDensityRange() measures the new matrix.
  range_.reset();
}

const Vector<float>& VDXDensityMap::getDensityRange() const {
  // The const getter caches through the mutable optional. If range() throws, the cache stays empty
  // and the next call measures again.
  if (!range_) range_ = matrix_.range();
  return *range_;
}

void VDXDensityMap::forgetShapes() {
  // Only the references are dropped; the shapes themselves are not destroyed here.
  config_.setShapes({});
  config_.setMaskShapes({});
}

bool VDXDensityMap::valuesAtNodes() const {
  return config_.getMethod() == DensityMappingMethod::Poisson;
}

void VDXDensityMap::addView(std::unique_ptr<PainterGL<float>> painter,
                            std::unique_ptr<TriMesh<float>> mesh) {
  // views_ keeps the painters in creation order for getViews(); owned_ holds the same painters
  // with their meshes.
  views_.push_back(painter.get());
  owned_.push_back({std::move(painter), std::move(mesh)});
}

void VDXDensityMap::removeView(PainterGL<float>& painter) {
  // The painter is taken out of views_ first, whether or not this map owns it.
  views_.erase(std::remove(views_.begin(), views_.end(), &painter), views_.end());
  const auto view = std::find_if(owned_.begin(), owned_.end(),
                                 [&](const View& v) { return v.painter.get() == &painter; });
  // A painter this map does not own is left alone.
  if (view == owned_.end()) return;
  // The painter goes before its mesh, which erase() then destroys.
  view->painter.reset();
  owned_.erase(view);
}
