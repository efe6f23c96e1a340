// VDXModelItemAnalysisTable: the measures of the items of one model, each
// in its own section, one item (or, for a point model, one point) per row.
#pragma once

#include "app/models/vdxmeasurementtable.h"

class Model;
class VDXStack;

// Columns after the model's geometry:
//   Polygon    "Slice", "Vertices", "Length", "Area", "AverageX",
//              "AverageY", "Z";
//   Polyline   "Slice", "Vertices", "Length", "AverageX", "AverageY", "Z";
//   Polypoint  "Slice", "X", "Y", "Z", one row per point.
// Items are measured in their own section by ModelItemGeometry: pixel
// (column, row) becomes (column x pixel width, row x pixel height), no
// registration; Z is the section's depth; the area is signed (negative for
// a contour drawn clockwise). Rows follow the sections in stack order and
// each section's items in its own order. The user selects one rectangular
// block at a time.
//
// The table is computed under the wait cursor and VDXSheetProgress, item
// by item, when it gets its model; it does not follow later edits.
class VDXModelItemAnalysisTable : public VDXMeasurementTable {
  Q_OBJECT

 public:
  explicit VDXModelItemAnalysisTable(QWidget* parent);
  ~VDXModelItemAnalysisTable() override;

  // Keeps the stack and empties the table (no model).
  void setStack(const VDXStack& stack);
  // Keeps the model (one of the stack's) and fills the table.
  void setModel(const Model& model);
  // The model whose items the table shows; null for none.
  const Model* getModel() const { return model_; }

  void updateHeaders() override;
  void updateContents() override;

 private:
  // Each fills the rows and says whether it went to the end.
  bool updateContentsPolygon();
  bool updateContentsPolyline();
  bool updateContentsPolypoint();
  // The rows of the connected items, the area column when `withArea`.
  bool fillConnected(bool withArea);

  const VDXStack* stack_;
  const Model* model_;
};
