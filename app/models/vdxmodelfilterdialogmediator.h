// VDXModelFilterDialogMediator: the logic of the model filter dialog:
// cleaning models against a closed reference model of the same stack, as
// one undo step.
#pragma once

#include <QObject>
#include <vector>

class Model;
class ModelItem;
class QButtonGroup;
class QDialog;
class QPushButton;
class StackSlice;
class VDXModelListWidget;
class VDXReferenceContours;
class VDXStack;

// Two filters, chosen by the dialog's radio buttons:
// - id 0, "Models not intersecting the reference": every model to process
//   of which no vertex lies inside a contour of the reference on its own
//   section (Model::partiallyContains) is taken out of the stack;
// - id 1, "Points not included in the reference": every vertex of the
//   models to process that lies inside no contour of the reference on its
//   own section is removed; an item left with nothing, a contour left with
//   fewer than 3 vertices and a line left with fewer than 2 are deleted
//   whole (point items keep whatever remains).
// Each Apply records what it changes as one step of the stack's history
// (none when nothing changed), with the bus's events batched and the wait
// cursor shown; an error on the way takes the step back whole, ends the
// batch and restores the cursor before the Error box shows.
class VDXModelFilterDialogMediator : public QObject {
  Q_OBJECT

 public:
  explicit VDXModelFilterDialogMediator(QDialog& dialog);
  ~VDXModelFilterDialogMediator() override;

  // Disabled until a reference and a model to process are chosen.
  void setApplyButton(QPushButton& button);
  void setCancelButton(QPushButton& button);
  // Single selection.
  void setReferenceModelListWidget(VDXModelListWidget& list);
  // Extended selection.
  void setModelListWidget(VDXModelListWidget& list);
  void setModeButtonGroup(QButtonGroup& group);

  // The stack whose models are filtered; it must stay open while the
  // dialog runs (the dialog is modal).
  void setStack(VDXStack& stack);
  // A row per Polygon model in the reference list, a row per model in the
  // other list, each standing for its own model (app/views/vdxmodelrows),
  // since names may repeat; both selections cleared, "Apply" disabled.
  void updateModelLists();

  // The filters, recording into the history's open step (usable without
  // the dialog). `models` never holds the reference.
  static void removeNonIntersectingModels(VDXStack& stack, const Model& reference,
                                          const std::vector<Model*>& models);
  static void removeNotIncludedPoints(VDXStack& stack, const Model& reference,
                                      const std::vector<Model*>& models);

 public slots:
  void modelSelectionChange();
  void apply();
  void cancel();

 private:
  // The section's items of the models to process, last to first.
  static void removeOutside(VDXStack& stack, StackSlice& slice, const Model& reference,
                            const std::vector<Model*>& models);
  static void removeOutside(VDXStack& stack, ModelItem& item,
                            const VDXReferenceContours& reference);
  void runFilter();

  QDialog& dialog_;
  VDXStack* stack_;
  VDXModelListWidget* referenceList_;
  VDXModelListWidget* modelList_;
  QButtonGroup* modes_;
  QPushButton* applyButton_;
  QPushButton* cancelButton_;
};
