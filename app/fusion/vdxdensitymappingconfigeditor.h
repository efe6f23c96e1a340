// VDXDensityMappingConfigEditor: the method and grid of a density map,
// optionally taken from an earlier map's settings ("Configure as").
#pragma once

#include <QWidget>

#include "app/fusion/vdxdensitymappingconfig.h"
#include "geometry/boundingbox.h"

class QComboBox;
class VDXDensityMappingConfigEditorKdTree;
class VDXDensityMappingConfigEditorKernel;
class VDXDensityMappingGridEditor;

// "Configure as" lists "Default" (histogram at resolution 10), then the
// earlier maps by name, each carrying its configuration; choosing one
// takes its method and grid (node for node), not its name, rank or shapes.
// "Method" lists "Histogram", "Kernel" and "Poisson" at positions 0, 1
// and 2; "Kernel" cannot be chosen, since there is no kernel estimator.
// The kernel settings show only with the kernel method, the neighbour rank
// only with Poisson.
class VDXDensityMappingConfigEditor : public QWidget {
  Q_OBJECT

 public:
  explicit VDXDensityMappingConfigEditor(QWidget* parent);

  void setMinimumBoundingBox(const BoundingBox<float>& box);
  void addExistingConfig(const VDXDensityMappingConfig& config);
  // A default configuration with the method, the grid and the rank shown.
  VDXDensityMappingConfig getConfig() const;
  // Its method and grid.
  void setConfig(const VDXDensityMappingConfig& config);

  QComboBox& existingConfigBox() const { return *existing_; }
  QComboBox& methodBox() const { return *method_; }
  VDXDensityMappingGridEditor& gridEditor() const { return *grid_; }
  VDXDensityMappingConfigEditorKernel& kernelEditor() const { return *kernel_; }
  VDXDensityMappingConfigEditorKdTree& kdTreeEditor() const { return *kdTree_; }

 public slots:
  void methodActivated(int method);
  void existingConfigActivated(int index);

 signals:
  void boundingBoxChanged(const BoundingBox<float>& box);

 private:
  QComboBox* existing_;
  QComboBox* method_;
  VDXDensityMappingGridEditor* grid_;
  VDXDensityMappingConfigEditorKernel* kernel_;
  VDXDensityMappingConfigEditorKdTree* kdTree_;
};
