// VDXModelItemAnalysisWidget: the "Items" sheet of the analysis window: a
// list of the stack's models beside the measures of the items of the one
// chosen.
#pragma once

#include <QWidget>

class Model;
class QListWidgetItem;
class VDXModelItemAnalysisTable;
class VDXModelListWidget;
class VDXSheetWork;
class VDXStack;

// The list (sorted by name) and the table share a splitter whose state is
// stored under "itemAnalysisWidgetSplitter" (initially 250 and 850 pixels).
// Choosing names shows the items of the first one chosen; an empty choice
// empties the table. Each row stands for its model, which the owner keeps
// listed as the stack's models are added, renamed and deleted; models are
// told apart by address and never read but when listed or shown.
class VDXModelItemAnalysisWidget : public QWidget {
  Q_OBJECT

 public:
  explicit VDXModelItemAnalysisWidget(QWidget* parent);
  ~VDXModelItemAnalysisWidget() override;

  // Lists the stack's models; the table stays empty until one is chosen.
  // The stack must outlive the widget's use of it.
  void setStack(const VDXStack& stack);
  void setModel(const Model& model);
  // A model added to the stack joins the list (nothing if listed).
  void addModel(const Model& model);
  // The model's row shows its present name; the choice stays.
  void renameModel(const Model& model);
  // A model about to be deleted leaves the list; when its items are shown,
  // nothing stays chosen and the table empties. Emits nothing.
  void removeModel(const Model& model);
  void setWork(VDXSheetWork* work);
  void copySelection() const;
  void save() const;

 public slots:
  void modelSelectionChange();

 private:
  // The row standing for the model; null when it is not listed.
  QListWidgetItem* rowOf(const Model& model) const;

  VDXModelListWidget* list_;
  VDXModelItemAnalysisTable* table_;
  const VDXStack* stack_;
};
