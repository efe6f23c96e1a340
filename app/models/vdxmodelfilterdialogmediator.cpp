// The logic of the model filter dialog.
#include "app/models/vdxmodelfilterdialogmediator.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxmodeldeletionaction.h"
#include "app/core/vdxremoveselectionaction.h"
#include "app/core/vdxselectionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"
#include "app/models/vdxreferencecontours.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxmodelrows.h"
#include "app/widgets/vdxwaitcursor.h"
#include "stack/model.h"
#include "stack/modelitem.h"

namespace {

// The filter ids of the dialog's radio buttons.
constexpr int kRemoveNonIntersectingModels = 0;

// Whether removing the selected vertices would leave an item that is no
// longer one of its kind: none left, a contour of fewer than 3 vertices, a
// line of fewer than 2.
bool leavesTooFewVertices(const ModelItem& item, int selected) {
  // Worked cases: a Polygon item of 5 vertices with 3 outside would keep 2, and 3 >= 5 - 2, so it
  // is deleted whole; with 2 outside it keeps 3 and survives. A Polyline of 4 with 3 outside keeps
  // 1 and is deleted. Other geometries are deleted only when every vertex is outside (selected >=
  // n).
  const int n = item.getSize();
  if (selected >= n) return true;
  switch (item.getModel()->getProperties().getGeometry()) {
    case MPrimitive::Polygon:
      return selected >= n - 2;
    case MPrimitive::Polyline:
      return selected >= n - 1;
    default:
      return false;
  }
}

}  // namespace

// All widget pointers stay null until their setters run; updateModelLists and modelSelectionChange
// dereference them without checks.
VDXModelFilterDialogMediator::VDXModelFilterDialogMediator(QDialog& dialog)
    : dialog_(dialog),
      stack_(nullptr),
      referenceList_(nullptr),
      modelList_(nullptr),
      modes_(nullptr),
      applyButton_(nullptr),
      cancelButton_(nullptr) {}

VDXModelFilterDialogMediator::~VDXModelFilterDialogMediator() = default;

void VDXModelFilterDialogMediator::setApplyButton(QPushButton& button) {
  applyButton_ = &button;
  applyButton_->setEnabled(false);
  connect(applyButton_, &QPushButton::clicked, this, &VDXModelFilterDialogMediator::apply);
}

void VDXModelFilterDialogMediator::setCancelButton(QPushButton& button) {
  cancelButton_ = &button;
  connect(cancelButton_, &QPushButton::clicked, this, &VDXModelFilterDialogMediator::cancel);
}

void VDXModelFilterDialogMediator::setReferenceModelListWidget(VDXModelListWidget& list) {
  referenceList_ = &list;
  referenceList_->setSelectionMode(QAbstractItemView::SingleSelection);
}

void VDXModelFilterDialogMediator::setModelListWidget(VDXModelListWidget& list) {
  modelList_ = &list;
  modelList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void VDXModelFilterDialogMediator::setModeButtonGroup(QButtonGroup& group) { modes_ = &group; }

void VDXModelFilterDialogMediator::setStack(VDXStack& stack) {
  stack_ = &stack;
  updateModelLists();
}

void VDXModelFilterDialogMediator::updateModelLists() {
  if (stack_ != nullptr) {
    // Only Polygon models are offered as reference, since the points filter tests vertices against
    // the reference's contours.
    setModelRows(*referenceList_, *stack_, [](const Model& model) {
      return model.getProperties().getGeometry() == MPrimitive::Polygon;
    });
    setModelRows(*modelList_, *stack_);
  } else {
    referenceList_->clear();
    modelList_->clear();
  }
  // Runs after every refill, so the Apply state follows the selections of the new rows.
  modelSelectionChange();
}

void VDXModelFilterDialogMediator::modelSelectionChange() {
  // Apply needs exactly one reference row and at least one row to process.
  applyButton_->setEnabled(referenceList_->selectedItems().size() == 1 &&
                           !modelList_->selectedItems().isEmpty());
}

void VDXModelFilterDialogMediator::cancel() { dialog_.reject(); }

void VDXModelFilterDialogMediator::apply() {
  VDXGuiGuard::run(&dialog_, [this] { runFilter(); });
  // The lists are rebuilt after every Apply, since models the filter deleted would otherwise keep
  // rows pointing at them.
  updateModelLists();
}

void VDXModelFilterDialogMediator::runFilter() {
  if (stack_ == nullptr) return;
  // The chosen rows' own models: names may repeat.
  const std::vector<Model*> references = selectedRowModels(*stack_, *referenceList_);
  if (references.size() != 1) return;
  const Model* const reference = references.front();
  std::vector<Model*> models;
  // A model chosen in both lists is dropped from the models to process, so it is never filtered
  // against itself.
  for (Model* const model : selectedRowModels(*stack_, *modelList_))
    if (model != reference) models.push_back(model);

  // Nesting order matters: the wait cursor goes first, then the event batch, then the step. The
  // close() calls are only reached when the filter returns normally.
  VDXStepGuard step(*stack_->history());
  {
    VDXEventBatchGuard batch;
    {
      const VDXWaitCursor wait;
      // Any other id, including -1 when no button is checked, selects the points filter.
      if (modes_->checkedId() == kRemoveNonIntersectingModels)
        removeNonIntersectingModels(*stack_, *reference, models);
      else
        removeNotIncludedPoints(*stack_, *reference, models);
    }
    batch.close();
  }
  step.close();
}

void VDXModelFilterDialogMediator::removeNonIntersectingModels(VDXStack& stack,
                                                               const Model& reference,
                                                               const std::vector<Model*>& models) {
  for (Model* const model : models)
    if (!reference.partiallyContains(*model))
      stack.history()->push(std::make_unique<VDXModelDeletionAction>(stack, *model), true);
}

void VDXModelFilterDialogMediator::removeNotIncludedPoints(VDXStack& stack, const Model& reference,
                                                           const std::vector<Model*>& models) {
  for (int s = 0; s < stack.getNumSlices(); ++s)
    removeOutside(stack, *stack.getSlice(s), reference, models);
}

void VDXModelFilterDialogMediator::removeOutside(VDXStack& stack, StackSlice& slice,
                                                 const Model& reference,
                                                 const std::vector<Model*>& models) {
  // The reference's contours on this section are built once and shared by every item tested on it.
  const VDXReferenceContours contours(slice, reference);
  // Last to first: a deleted item leaves the section's list.
  for (int k = slice.getNumItems() - 1; k >= 0; --k) {
    ModelItem& item = *slice.getItem(k);
    // Items are matched by model pointer; the reference's own items never match, because `models`
    // never holds it.
    if (std::find(models.begin(), models.end(), item.getModel()) != models.end())
      removeOutside(stack, item, contours);
  }
}

void VDXModelFilterDialogMediator::removeOutside(VDXStack& stack, ModelItem& item,
                                                 const VDXReferenceContours& reference) {
  const Vertices<int>& vertices = item.getVertices();
  ModelItemSelection outside;
  outside.reset(item.getSize());
  for (int k = 0; k < item.getSize(); ++k)
    if (!reference.enclose(vertices[k])) outside.set(true, k, false);
  // The number of vertices marked as lying outside every reference contour.
  const int selected = outside.getSize();
  // Items entirely inside push no action, so they add nothing to the step.
  if (selected == 0) return;
  const bool whole = leavesTooFewVertices(item, selected);
  // Every vertex is marked before a whole deletion, so the recorded selection covers the item.
  if (whole) outside.set(true);

  VDXActionHistory& history = *stack.history();
  // The selection is pushed first because the removal action takes only the item and acts on the
  // selection it holds at that moment.
  auto selection = std::make_unique<VDXSelectionAction>(item);
  selection->setSelection(outside);
  history.push(std::move(selection), true);
  if (whole)
    history.push(std::make_unique<VDXItemDeletionAction>(item), true);
  else
    history.push(std::make_unique<VDXRemoveSelectionAction>(item), true);
}
