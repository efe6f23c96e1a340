// VDXModelItemAnalysisWidget: the "Items" sheet of the analysis window: a
// list of the stack's models beside the measures of the items of the one
// chosen.
#pragma once

#include <QWidget>

class Model;
class VDXModelItemAnalysisTable;
class VDXModelListWidget;
class VDXSheetWork;
class VDXStack;

// The list (sorted by name) and the table share a splitter whose state is
// stored under "itemAnalysisWidgetSplitter" (initially 250 and 850 pixels).
// Choosing names shows the items of the first one chosen; an empty choice
// empties the table.
class VDXModelItemAnalysisWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelItemAnalysisWidget(QWidget* parent);
  ~VDXModelItemAnalysisWidget() override;

  // Lists the stack's models; the table stays empty until one is chosen.
  // The stack must outlive the widget's use of it.
  void setStack(const VDXStack& stack);
  void setModel(const Model& model);
  void setWork(VDXSheetWork* work);
  void copySelection() const;
  void save() const;

 public slots:
  void modelSelectionChange();

 private:
  VDXModelListWidget* list_;
  VDXModelItemAnalysisTable* table_;
  const VDXStack* stack_;
};
