// VDXModelAnalysisWidget: the "Models" sheet of the analysis window: the
// model measures in three tabs, one per model geometry.
#pragma once

#include <QWidget>

class VDXModelAnalysisTable;
class VDXSheetWork;
class VDXStack;

// Tabs "Closed surfaces" (Polygon models), "Open surfaces" (Polyline) and
// "Point clouds" (Polypoint). Saving and copying act on the tab on
// display.
class VDXModelAnalysisWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelAnalysisWidget(QWidget* parent);
  ~VDXModelAnalysisWidget() override;

  // Fills the three tables in tab order; once the work is told to stop,
  // the tables left are emptied without reading the stack.
  void setStack(const VDXStack& stack);
  void setWork(VDXSheetWork* work);
  void copySelection() const;
  void save() const;

 private:
  VDXModelAnalysisTable* tables_[3];
};
