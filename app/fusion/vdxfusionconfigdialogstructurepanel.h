// VDXFusionConfigDialogStructurePanel: the group "Reference structures and
// resampling" of the configuration dialog: the structure table and the
// button that computes resampling errors.
#pragma once

#include <QGroupBox>
#include <vector>

#include "app/fusion/vdxfusionsurfacestructure.h"

class QPushButton;
class VDXFusionStructureTable;

// Relays the table's signals. "Compute resampling error" starts disabled;
// new resampling values enable it, a new target error disables it, and a
// change of the table's selection or a refreshed structure enables it
// exactly when a selected structure has no error computed (below 0).
class VDXFusionConfigDialogStructurePanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit VDXFusionConfigDialogStructurePanel(QWidget* parent);

  // Empties the table.
  void clear();
  void appendStructure(VDXFusionSurfaceStructure<float>& structure);
  // Refreshes the structure's rows, then applies the button rule.
  void updateStructure(VDXFusionSurfaceStructure<float>& structure);
  std::vector<VDXFusionSurfaceStructure<float>*> selectedStructures() const;

  VDXFusionStructureTable& table() const { return *table_; }
  QPushButton& errorButton() const { return *errorButton_; }

 public slots:
  void selectedStructuresChange();
  void resamplingValuesChange(VDXFusionSurfaceStructure<float>& structure);
  void resamplingErrorChange(VDXFusionSurfaceStructure<float>& structure);

 signals:
  void referenceFlagChanged(VDXFusionSurfaceStructure<float>& structure);
  void resamplingValuesChanged(VDXFusionSurfaceStructure<float>& structure);
  void resamplingErrorChanged(VDXFusionSurfaceStructure<float>& structure);
  void errorButtonClicked();

 private:
  VDXFusionStructureTable* table_;
  QPushButton* errorButton_;
};
