// VDXDensityMap: one computed density map: its values, the settings it
// was computed from and the painters of its views.
#pragma once

#include <QMetaType>
#include <memory>
#include <optional>
#include <vector>

#include "app/fusion/vdxdensitymappingconfig.h"
#include "app/render/paintergl.h"
#include "image/voxelmatrix.h"

template <class T>
class TriMesh;

// The matrix holds one value per grid cell (histogram) or node (Poisson),
// rows along x, columns along y, planes along z. The map owns the painters
// of its views, in creation order, and the iso-surface mesh each may draw;
// a counts view refers to the map's own matrix. The shapes named in the
// settings belong to the normalisation's results; forgetShapes() drops
// them when those results go.
class VDXDensityMap {
 public:
  VDXDensityMap();
  ~VDXDensityMap();
  VDXDensityMap(const VDXDensityMap&) = delete;
  VDXDensityMap& operator=(const VDXDensityMap&) = delete;

  const VoxelMatrix<float>& getVoxelMatrix() const { return matrix_; }
  void setVoxelMatrix(const VoxelMatrix<float>& matrix);
  // The smallest and largest value, measured once per matrix; the
  // matrix's SizeError "This matrix is empty." for an empty one.
  const Vector<float>& getDensityRange() const;
  const VDXDensityMappingConfig& getConfig() const { return config_; }
  void setConfig(const VDXDensityMappingConfig& config) { config_ = config; }
  // The shapes and masks of the settings are no longer there.
  void forgetShapes();
  // Whether the values stand at the grid's nodes (Poisson) rather than at
  // its cell centres (histogram).
  bool valuesAtNodes() const;

  const std::vector<PainterGL<float>*>& getViews() const { return views_; }
  // Takes the painter and the mesh it draws (none for a counts view).
  void addView(std::unique_ptr<PainterGL<float>> painter, std::unique_ptr<TriMesh<float>> mesh);
  // Destroys the painter with its mesh; the others keep their order.
  void removeView(PainterGL<float>& painter);

 private:
  struct View;

  VoxelMatrix<float> matrix_;
  mutable std::optional<Vector<float>> range_;
  VDXDensityMappingConfig config_;
  std::vector<PainterGL<float>*> views_;
  std::vector<View> owned_;
};

Q_DECLARE_METATYPE(VDXDensityMap*)
Q_DECLARE_METATYPE(PainterGL<float>*)
