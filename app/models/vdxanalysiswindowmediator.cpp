// The logic of the analysis window.
#include "app/models/vdxanalysiswindowmediator.h"

#include "app/models/vdxmodelanalysiswidget.h"
#include "app/models/vdxmodelitemanalysiswidget.h"
#include "app/models/vdxsliceanalysistable.h"

// The three sheet pointers are null until their setters run. setStack, the model updates, save and
// copy all dereference them, so all three must be handed over first.
VDXAnalysisWindowMediator::VDXAnalysisWindowMediator()
    : items_(nullptr), slices_(nullptr), models_(nullptr) {}

VDXAnalysisWindowMediator::~VDXAnalysisWindowMediator() = default;

void VDXAnalysisWindowMediator::setModelItemAnalysisWidget(VDXModelItemAnalysisWidget& sheet) {
  items_ = &sheet;
}

void VDXAnalysisWindowMediator::setSliceAnalysisTable(VDXSliceAnalysisTable& sheet) {
  slices_ = &sheet;
}

void VDXAnalysisWindowMediator::setModelAnalysisWidget(VDXModelAnalysisWidget& sheet) {
  models_ = &sheet;
}

// Empty: nothing depends on it having run.
void VDXAnalysisWindowMediator::initialize() {}

void VDXAnalysisWindowMediator::setStack(const VDXStack& stack) {
  // The sheets compute one after another in this order, items first.
  items_->setStack(stack);
  slices_->setStack(stack);
  models_->setStack(stack);
}

// Only the items sheet follows model changes; the other two keep their snapshot.
void VDXAnalysisWindowMediator::modelAdded(const Model& model) { items_->addModel(model); }

void VDXAnalysisWindowMediator::modelRenamed(const Model& model) { items_->renameModel(model); }

void VDXAnalysisWindowMediator::modelDeleted(const Model& model) { items_->removeModel(model); }

void VDXAnalysisWindowMediator::saveCurrentSheet() const {
  // There is no else, so every visible sheet is saved. Within the tab widget only the page on
  // display is visible.
  if (items_->isVisible()) items_->save();
  if (slices_->isVisible()) slices_->save();
  if (models_->isVisible()) models_->save();
}

void VDXAnalysisWindowMediator::copySelection() const {
  if (items_->isVisible()) items_->copySelection();
  if (slices_->isVisible()) slices_->copySelection();
  if (models_->isVisible()) models_->copySelection();
}
