// VDXAnalysisWindowMediator: the logic of the analysis window: handing its
// stack to the three sheets and saving or copying the sheet on display.
#pragma once

#include <QObject>

class Model;
class VDXModelAnalysisWidget;
class VDXModelItemAnalysisWidget;
class VDXSliceAnalysisTable;
class VDXStack;

class VDXAnalysisWindowMediator : public QObject {
  Q_OBJECT

 public:
  VDXAnalysisWindowMediator();
  ~VDXAnalysisWindowMediator() override;

  void setModelItemAnalysisWidget(VDXModelItemAnalysisWidget& sheet);
  void setSliceAnalysisTable(VDXSliceAnalysisTable& sheet);
  void setModelAnalysisWidget(VDXModelAnalysisWidget& sheet);
  // Nothing to set up: the sheets are ready once handed over. The window
  // calls it after the hand-over.
  void initialize();

  // The items, sections and models sheets, in this order; each computes
  // at once, the models sheet under the work's progress.
  void setStack(const VDXStack& stack);
  // The "Items" sheet's list follows the stack's models: one added,
  // renamed, or about to be deleted (VDXModelItemAnalysisWidget).
  void modelAdded(const Model& model);
  void modelRenamed(const Model& model);
  void modelDeleted(const Model& model);

 public slots:
  // The save (copy) of the sheet on display: each sheet that is visible,
  // in tab order, and of the tabs only one page is visible.
  void saveCurrentSheet() const;
  void copySelection() const;

 private:
  VDXModelItemAnalysisWidget* items_;
  VDXSliceAnalysisTable* slices_;
  VDXModelAnalysisWidget* models_;
};
