// VDXModelAnalysisTable: the measures of every model of one geometry of a
// stack, reconstructed in three dimensions, one model per row.
#pragma once

#include "app/models/vdxmeasurementtable.h"
#include "stack/modelproperties.h"

class VDXStack;

// Columns: "Model", "Vertices", "AverageX", "AverageY", "AverageZ" (the
// centroid of the model's vertices in the stack's 3-D frame, lengths),
// then for lines and contours "Contours" and "Area", and for contours
// "Volume": 8 columns for Polygon models, 7 for Polyline, 5 for
// Polypoint. A negative area or volume (the contours do not make one
// surface) shows "NA". Rows follow the stack's model order; the models of
// other geometries are left out.
//
// The contents are computed when the table has both its stack and its
// geometry, with one ModelMorphometry per model (a surface tiling for
// contour models): long for large stacks, hence under VDXSheetProgress.
// They do not follow later edits of the stack.
class VDXModelAnalysisTable : public VDXMeasurementTable {
  Q_OBJECT

 public:
  // No stack, no geometry (MPrimitive::Unknown).
  explicit VDXModelAnalysisTable(QWidget* parent);
  ~VDXModelAnalysisTable() override;

  // The stack must stay alive while the table is filled; clears the table
  // and, when it has a geometry, fills it.
  void setStack(const VDXStack& stack);
  // Clears the table and, when it has a stack, fills it.
  void setModelGeometry(const MPrimitive& geometry);

  void updateHeaders() override;
  void updateContents() override;

 private:
  const VDXStack* stack_;
  MPrimitive geometry_;
};
