// The logic of the item properties dialog.
#include "app/models/vdxmodelitemdialogmediator.h"

#include <QPushButton>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxitemselectionattributesaction.h"
#include "app/core/vdxstepguard.h"
#include "app/models/vdxmodelitemdialog.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"
#include "app/tools/vdxedittoolsupport.h"
#include "stack/model.h"
#include "stack/modelitem.h"

// Every widget pointer and the item start null; until setItem runs, the slots return at once
// because they test item_.
VDXModelItemDialogMediator::VDXModelItemDialogMediator(VDXModelItemDialog& dialog)
    : dialog_(dialog),
      item_(nullptr),
      nameEditor_(nullptr),
      propertiesEditor_(nullptr),
      itemPropertiesEditor_(nullptr),
      defaultButton_(nullptr),
      applyButton_(nullptr),
      cancelButton_(nullptr),
      okButton_(nullptr) {}

void VDXModelItemDialogMediator::setModelNameEditor(VDXModelNameEditor& editor) {
  nameEditor_ = &editor;
  nameEditor_->setEnabled(false);
}

void VDXModelItemDialogMediator::setModelPropertiesEditor(VDXModelPropertiesEditor& editor) {
  propertiesEditor_ = &editor;
  propertiesEditor_->setEnabled(false);
}

// Every user change in the item box reruns stateChange, so the buttons always match what the box
// shows.
void VDXModelItemDialogMediator::setModelItemPropertiesEditor(
    VDXModelItemPropertiesEditor& editor) {
  itemPropertiesEditor_ = &editor;
  VDXGuiGuard::connect(itemPropertiesEditor_, &VDXModelItemPropertiesEditor::modified, this,
                       &VDXModelItemDialogMediator::stateChange);
}

void VDXModelItemDialogMediator::setDefaultButton(QPushButton& button) {
  defaultButton_ = &button;
  VDXGuiGuard::connect(defaultButton_, &QPushButton::clicked, this,
                       &VDXModelItemDialogMediator::restoreDefaults);
}

void VDXModelItemDialogMediator::setApplyButton(QPushButton& button) {
  applyButton_ = &button;
  VDXGuiGuard::connect(applyButton_, &QPushButton::clicked, this,
                       &VDXModelItemDialogMediator::apply);
}

void VDXModelItemDialogMediator::setCancelButton(QPushButton& button) {
  cancelButton_ = &button;
  VDXGuiGuard::connect(cancelButton_, &QPushButton::clicked, this,
                       &VDXModelItemDialogMediator::cancel);
}

// OK applies the shown attributes and then closes the dialog.
void VDXModelItemDialogMediator::setOkButton(QPushButton& button) {
  okButton_ = &button;
  VDXGuiGuard::connect(okButton_, &QPushButton::clicked, this,
                       &VDXModelItemDialogMediator::applyAndClose);
}

// Needs item_ set and its model present; it reads the model's current defaults at every call.
const ModelItemProperties& VDXModelItemDialogMediator::modelDefaults() const {
  return item_->getModel()->getItemProperties();
}

// The item box shows the effective attributes, the item's own combined with the model's defaults.
// stateChange is called explicitly because setProperties emits nothing when the box already holds
// those values, for example on a Cancel with nothing changed.
void VDXModelItemDialogMediator::setItem(ModelItem& item) {
  item_ = &item;
  const Model& model = *item.getModel();
  nameEditor_->setName(model.getName());
  propertiesEditor_->setProperties(model.getProperties());
  itemPropertiesEditor_->setProperties(item.getProperties() + model.getItemProperties());
  stateChange();
}

// Example: D has red and S is empty; the user picks blue, so E is D with blue. E differs from D,
// so Defaults turns on; E - D is blue, which differs from the empty S, so Apply and Cancel turn
// on.
void VDXModelItemDialogMediator::stateChange() {
  if (item_ == nullptr) return;
  const ModelItemProperties shown = itemPropertiesEditor_->properties();
  defaultButton_->setEnabled(shown != modelDefaults());
  const bool changed = shown - modelDefaults() != item_->getProperties();
  applyButton_->setEnabled(changed);
  cancelButton_->setEnabled(changed);
}

// own is what the box changes relative to the defaults. When it equals the item's present
// attributes no action is built, so a no-op Apply leaves no undo step.
void VDXModelItemDialogMediator::apply() {
  if (item_ == nullptr) return;
  const ModelItemProperties own = itemPropertiesEditor_->properties() - modelDefaults();
  if (own != item_->getProperties()) {
    auto action = std::make_unique<VDXItemSelectionAttributesAction>(*item_);
    action->setProperties(own);
    // The history is that of the item's stack, reached through the item's slice; the step guard
    // brackets the push so the action becomes one step.
    VDXActionHistory& history = detail::stackHistory(*item_->getSlice());
    VDXStepGuard step(history);
    history.push(std::move(action), true);
    step.close();
  }
  // After a push, S equals E - D, so Apply and Cancel turn off again.
  stateChange();
}

// Cancel reloads the item's effective attributes, undoing unapplied edits in the box only.
void VDXModelItemDialogMediator::cancel() {
  if (item_ != nullptr) setItem(*item_);
}

void VDXModelItemDialogMediator::applyAndClose() {
  apply();
  // The dialog is accepted even when apply found nothing to change.
  dialog_.accept();
}

// Shows D. Applying afterwards gives E - D empty, so the item keeps no attributes of its own. When
// the box already shows D, nothing is emitted and the buttons stay as they are.
void VDXModelItemDialogMediator::restoreDefaults() {
  if (item_ != nullptr) itemPropertiesEditor_->setProperties(modelDefaults());
}
