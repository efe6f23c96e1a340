// VDXDensityMappingDialog: "Density mapping", where the user defines one
// density map of a normalisation's results: the point shapes, the mask
// surfaces, the name, the method and the grid.
#pragma once

#include <QDialog>
#include <vector>

#include "app/fusion/vdxdensitymappingconfig.h"
#include "geometry/boundingbox.h"

class QLineEdit;
class QPushButton;
class VDXDensityMappingConfigEditor;
class VDXFusionShapeViewerPainterGL;
class VDXFusionWindowShapeTable;

// The left table lists the result shapes that are point lists or vertex
// stacks (type codes 6 and 7), the right one the closed quad meshes (4);
// others are not listed. Every change of the left selection makes the
// grid's minimum box the union of the selected shapes' boxes (the point at
// the origin without one), and "OK" is enabled exactly when a shape is
// selected and the grid is usable; the neighbour rank goes no higher than
// the fewest vertices of the selected shapes. The mask selection affects
// neither. The grid's box is announced by boundingBoxChanged. Its position
// and size are kept under "densityMappingDialog/pos" and
// "densityMappingDialog/size" and restored when the store holds them.
class VDXDensityMappingDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXDensityMappingDialog(QWidget* parent);

  void setPainters(const std::vector<VDXFusionShapeViewerPainterGL*>& painters);
  void addExistingConfig(const VDXDensityMappingConfig& config);
  // The editor's configuration, named after the name field, with the
  // selected shapes and masks in selection order.
  VDXDensityMappingConfig config() const;

  VDXFusionWindowShapeTable& shapeTable() const { return *shapes_; }
  VDXFusionWindowShapeTable& maskTable() const { return *masks_; }
  QLineEdit& nameEdit() const { return *name_; }
  VDXDensityMappingConfigEditor& configEditor() const { return *editor_; }
  QPushButton& okButton() const { return *ok_; }

 public slots:
  void shapeSelectionChange();

 signals:
  void boundingBoxChanged(const BoundingBox<float>& box);

 private:
  void updateOkButton();

  VDXFusionWindowShapeTable* shapes_;
  VDXFusionWindowShapeTable* masks_;
  QLineEdit* name_;
  VDXDensityMappingConfigEditor* editor_;
  QPushButton* ok_;
};
