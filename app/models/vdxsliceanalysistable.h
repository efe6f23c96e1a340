// VDXSliceAnalysisTable: how many items each model has on each section of
// a stack.
#pragma once

#include "app/widgets/vdxtablewidget.h"

class VDXStack;

// Titles: "Slice", then the models' names in the stack's model order. One
// row per section in stack order: its name, then per model the number of
// its items there (the number of points for a point model), zeros
// included. Computed when the table gets its stack, in one pass over the
// items; it does not follow later edits.
class VDXSliceAnalysisTable : public VDXTableWidget {
  Q_OBJECT

 public:
  explicit VDXSliceAnalysisTable(QWidget* parent);
  ~VDXSliceAnalysisTable() override;

  void setStack(const VDXStack& stack);
  void updateHeaders();
  void updateContents();

 private:
  const VDXStack* stack_;
};
