// VDXModelItemAnalysisWidget: the "Items" sheet of the analysis window: a
// list of the stack's models beside the measures of the items of the one
// chosen.
#pragma once

#include <QWidget>
#include <unordered_map>

class Model;
class QListWidgetItem;
class VDXModelItemAnalysisTable;
class VDXModelListWidget;
class VDXSheetWork;
class VDXStack;

// The list (sorted by name) and the table share a splitter whose state is
// stored under "itemAnalysisWidgetSplitter" (initially 250 and 850 pixels).
// Choosing rows shows the items of the model of the first one chosen, also
// when several models have its name; an empty choice empties the table.
// Each row stands for its model, which the owner keeps listed as the
// stack's models are added, renamed and deleted; models are told apart by
// address and never read but when listed or shown. Listing n models costs
// O(n log n), a model added, renamed or deleted one layout of the list.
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
  // The model a row stands for.
  static const Model& modelOf(const QListWidgetItem& row);

  VDXModelListWidget* list_;
  VDXModelItemAnalysisTable* table_;
  const VDXStack* stack_;
  // The row of each listed model: a stack may hold 100,000 models, and
  // each event on one of them looks its row up.
  std::unordered_map<const Model*, QListWidgetItem*> rows_;
};
