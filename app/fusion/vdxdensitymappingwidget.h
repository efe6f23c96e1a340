// VDXDensityMappingWidget: the "Density maps" panel of the normalisation
// window: density maps computed from the result shapes, their views in
// the viewer, and saving a map with its iso-surfaces.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "app/fusion/vdxdensitymapviewconfig.h"
#include "foundation/progressproxy.h"
#include "geometry/boundingbox.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class VDXDensityMap;
class VDXDensityMapViewAttributesEditor;
class VDXDensityMappingConfig;
class VDXFusionShapeViewerPainterGL;
class ViewerCanvasGL;
template <class T>
class BoundingBoxPainterGL;
template <class T>
class PainterGL;
template <class T>
class TriMesh;
template <class T>
class VoxelMatrix;

// A tree "Density maps": one top-level item per map (its name, the map in
// the user role), one child per view (its name, its painter). "New" asks
// the density mapping dialog (the grid's outline in yellow in the viewer
// while it is open) and computes the map on this thread, a Poisson map
// reporting its progress through the panel, itself a progress relay.
// "View" adds a view of the one selected map: its values as points
// ("Counts"), or the closed iso-surface at a threshold ("Isosurfaces") or
// at a percentile of the densities at the map's shape vertices
// ("Percentile"); each view in a colour of its own (drawn from the clock's
// second). Counts stand at the cells' centres of a histogram map and at
// the nodes of a Poisson map, and iso-surfaces are placed the same way,
// so a map's views agree. "Delete" removes the selected views, then the
// selected maps with theirs. "Save" writes the one selected map as a
// voxel-matrix file and its iso-surfaces beside it as NAME-NN.tm (NN the
// view's position); existing iso-surface files are replaced only when the
// user agrees, and then each file is replaced whole. The attribute panel
// edits the selected iso-surface views. "Info" does nothing.
//
// The panel owns its maps, their views and the outline; the canvas and
// the result painters are the window's. When the results change
// (setPainters) the maps forget their shapes, which the old results owned:
// no percentile view can be made of them afterwards. GUI thread only;
// every command runs through the GUI guard.
class VDXDensityMappingWidget : public QWidget, public ProgressProxy {
  Q_OBJECT

 public:
  explicit VDXDensityMappingWidget(QWidget* parent);
  ~VDXDensityMappingWidget() override;

  void setCanvas(ViewerCanvasGL& canvas) { canvas_ = &canvas; }
  void setPainters(const std::vector<VDXFusionShapeViewerPainterGL*>& painters);

  void runHistogramDensityMapping(const VDXDensityMappingConfig& config);
  void runPoissonDensityMapping(const VDXDensityMappingConfig& config);

  // The maps in tree order.
  std::vector<VDXDensityMap*> maps() const;
  QTreeWidget& tree() const { return *tree_; }
  VDXDensityMapViewAttributesEditor& attributeEditor() const { return *editor_; }
  QPushButton& newButton() const { return *newButton_; }
  QPushButton& deleteButton() const { return *deleteButton_; }
  QPushButton& infoButton() const { return *infoButton_; }
  QPushButton& viewButton() const { return *viewButton_; }
  QPushButton& saveButton() const { return *saveButton_; }
  const VDXDensityMapViewConfig& lastViewConfig() const { return lastViewConfig_; }

 public slots:
  void boundingBoxChange(const BoundingBox<float>& box);
  void mapSelectionChange();
  void viewAttributesChange();
  void newButtonClick();
  void deleteButtonClick();
  void infoButtonClick() {}
  void viewButtonClick();
  void saveButtonClick();

 private:
  void addMap(const VoxelMatrix<float>& matrix, const VDXDensityMappingConfig& config);
  // The closed iso-surface of the map at the level, in the map's space.
  std::unique_ptr<TriMesh<float>> isoSurface(const VDXDensityMap& map, float level) const;
  // Removes the view's painter from the viewer and destroys it.
  void deleteView(QTreeWidgetItem& item);
  void deleteMap(QTreeWidgetItem& item);
  void refreshCanvas();

  QTreeWidget* tree_;
  VDXDensityMapViewAttributesEditor* editor_;
  QPushButton* newButton_;
  QPushButton* deleteButton_;
  QPushButton* infoButton_;
  QPushButton* viewButton_;
  QPushButton* saveButton_;
  ViewerCanvasGL* canvas_;
  std::vector<VDXFusionShapeViewerPainterGL*> painters_;
  VDXDensityMapViewConfig lastViewConfig_;
  std::vector<std::unique_ptr<VDXDensityMap>> maps_;
  std::unique_ptr<BoundingBoxPainterGL<float>> outline_;
};
