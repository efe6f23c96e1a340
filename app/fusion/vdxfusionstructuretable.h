// VDXFusionStructureTable: the surface structures of a normalisation, one
// row each: name with its reference check box, resampling height, width
// and error.
#pragma once

#include <QMetaType>
#include <QTableWidget>
#include <vector>

#include "app/fusion/vdxfusionsurfacestructure.h"

Q_DECLARE_METATYPE(VDXFusionSurfaceStructure<float>*)

// Columns "Name" (the check box marks a reference; the text is not
// editable), "Height", "Width" and "Error" ('g' with 6 digits, empty while
// not computed). Each row's first item carries its structure in the user
// role; the table does not own the structures. Filled and refreshed with
// its signals blocked, so only the user's edits reach cellChange:
// - the check box: the structure's reference flag, then
//   referenceFlagChanged;
// - a height (2 to 1000) or width (3 to 1000): both taken, the error
//   emptied and set to -1, then resamplingValuesChanged; a value out of
//   range, or text that is not a number, puts the structure's value back;
// - an error above 0: the target error, with "Wait..." for the height and
//   width (both -1 in the structure), then resamplingErrorChanged; 0 or
//   less, or text, puts the structure's error back.
// Filling or refreshing sizes the columns to their headings and cells, and
// keeps the table at least as wide as they need, so that the dialog
// holding it makes room for them.
class VDXFusionStructureTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit VDXFusionStructureTable(QWidget* parent);

  void appendStructure(VDXFusionSurfaceStructure<float>& structure);
  // Refreshes every row of this structure.
  void updateStructure(VDXFusionSurfaceStructure<float>& structure);
  // The structures of the selected rows, in the order the table reports
  // its selected items.
  std::vector<VDXFusionSurfaceStructure<float>*> selectedStructures() const;

  // The text of an error cell: empty below 0.
  static QString errorText(float error);

 public slots:
  void cellChange(int row, int column);

 signals:
  void referenceFlagChanged(VDXFusionSurfaceStructure<float>& structure);
  void resamplingValuesChanged(VDXFusionSurfaceStructure<float>& structure);
  void resamplingErrorChanged(VDXFusionSurfaceStructure<float>& structure);

 private:
  VDXFusionSurfaceStructure<float>* structureAt(int row) const;
  // Writes the cell's text with the signals blocked.
  void setCellText(int row, int column, const QString& text);
  void showStructure(int row, const VDXFusionSurfaceStructure<float>& structure);
  // Sizes the columns to their headings and cells, and sets the table's
  // least width to what they need (with room for a vertical scroll bar).
  void fitColumns();
};
