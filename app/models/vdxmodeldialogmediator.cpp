// The logic of the model dialog.
#include "app/models/vdxmodeldialogmediator.h"

#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxmodeldialog.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxmodelrows.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackfiletext.h"

namespace {

// fromStdString reads the bytes as UTF-8; this text only fills the duplicate-name warning.
QString modelNameText(const std::string& name) { return QString::fromStdString(name); }

// Whether a model of the stack other than `model` has the name.
bool nameOfAnotherModel(const Stack& stack, const Model& model, const std::string& name) {
  for (int i = 0; i < stack.getNumModels(); ++i)
    if (stack.getModel(i) != &model && stack.getModel(i)->getName() == name) return true;
  return false;
}

}  // namespace

// Every widget pointer starts null; the modes dereference them unchecked, so the setters and then
// initialize must run before any slot fires.
VDXModelDialogMediator::VDXModelDialogMediator(VDXModelDialog& dialog)
    : dialog_(dialog),
      list_(nullptr),
      nameEditor_(nullptr),
      propertiesEditor_(nullptr),
      itemPropertiesEditor_(nullptr),
      newButton_(nullptr),
      deleteButton_(nullptr),
      applyButton_(nullptr),
      cancelButton_(nullptr) {}

VDXModelDialogMediator::~VDXModelDialogMediator() = default;

void VDXModelDialogMediator::setModelListWidget(VDXModelListWidget& list) {
  list_ = &list;
  // Selection changes are what move the mediator between standard and selection mode.
  VDXGuiGuard::connect(list_, &QListWidget::itemSelectionChanged, this,
                       &VDXModelDialogMediator::modelSelectionChange);
}

void VDXModelDialogMediator::setModelNameEditor(VDXModelNameEditor& editor) {
  nameEditor_ = &editor;
}

void VDXModelDialogMediator::setModelPropertiesEditor(VDXModelPropertiesEditor& editor) {
  propertiesEditor_ = &editor;
}

void VDXModelDialogMediator::setModelItemPropertiesEditor(VDXModelItemPropertiesEditor& editor) {
  itemPropertiesEditor_ = &editor;
}

void VDXModelDialogMediator::setNewButton(QPushButton& button) {
  newButton_ = &button;
  VDXGuiGuard::connect(newButton_, &QPushButton::clicked, this,
                       &VDXModelDialogMediator::setModeCreation);
}

void VDXModelDialogMediator::setDeleteButton(QPushButton& button) {
  deleteButton_ = &button;
  VDXGuiGuard::connect(deleteButton_, &QPushButton::clicked, this,
                       &VDXModelDialogMediator::deleteSelectedModels);
}

void VDXModelDialogMediator::setApplyButton(QPushButton& button) { applyButton_ = &button; }

void VDXModelDialogMediator::setCancelButton(QPushButton& button) { cancelButton_ = &button; }

void VDXModelDialogMediator::initialize() { enterStandardMode(); }

// stack_ is a QPointer, so the slots that test it see null once the stack object is gone.
void VDXModelDialogMediator::setStack(VDXStack& stack) {
  stack_ = &stack;
  setModelRows(*list_, stack);
}

// Mode connections are only valid in one mode (Apply, Cancel and the editors' modified signals);
// dropping them before a new mode connects keeps a click from also firing an earlier mode's slot.
void VDXModelDialogMediator::disconnectMode() {
  for (const QMetaObject::Connection& connection : modeConnections_)
    QObject::disconnect(connection);
  modeConnections_.clear();
}

template <class Apply, class Cancel>
void VDXModelDialogMediator::connectChoices(Apply apply, Cancel cancel) {
  // Each connection is kept so that disconnectMode can undo it on the next mode change.
  modeConnections_.push_back(
      VDXGuiGuard::connect(applyButton_, &QPushButton::clicked, this, apply));
  modeConnections_.push_back(
      VDXGuiGuard::connect(cancelButton_, &QPushButton::clicked, this, cancel));
}

// The item properties box always follows the properties flag.
void VDXModelDialogMediator::enableEditors(bool name, bool properties) {
  nameEditor_->setEnabled(name);
  propertiesEditor_->setEnabled(properties);
  itemPropertiesEditor_->setEnabled(properties);
}

// Leaves Apply and Cancel with no connection and selected_ empty, so nothing acts on models until
// a new command or selection.
void VDXModelDialogMediator::enterStandardMode() {
  disconnectMode();
  selected_.clear();
  list_->setEnabled(true);
  newButton_->setEnabled(true);
  deleteButton_->setEnabled(false);
  applyButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  nameEditor_->clear();
  propertiesEditor_->clear();
  itemPropertiesEditor_->clear();
  enableEditors(false, false);
}

void VDXModelDialogMediator::setModeCreation() {
  // Without a stack no model is proposed and the mode does not change.
  if (stack_ == nullptr) return;
  // The proposed model lives only in newModel_ until Apply hands it to the stack; Cancel or the
  // mediator's destruction drops it.
  newModel_ = std::make_unique<Model>();
  // Example: a stack of 2 models proposes "Model 3", even if a model already has that name; the
  // name check at Apply refuses it then.
  newModel_->setName("Model " + std::to_string(stack_->getNumModels() + 1));
  list_->setEnabled(false);
  newButton_->setEnabled(false);
  deleteButton_->setEnabled(false);
  applyButton_->setEnabled(true);
  cancelButton_->setEnabled(true);
  enableEditors(true, true);
  // Creation is the only mode in which the geometry box is on.
  propertiesEditor_->setGeometryBoxEnabled(true);
  nameEditor_->setName(newModel_->getName());
  propertiesEditor_->setProperties(newModel_->getProperties());
  itemPropertiesEditor_->setProperties(newModel_->getItemProperties());
  // No disconnect is needed first: New is enabled only in standard mode, which has already dropped
  // every mode connection.
  connectChoices(&VDXModelDialogMediator::applyCreation, &VDXModelDialogMediator::cancelCreation);
}

void VDXModelDialogMediator::applyCreation() {
  // The name is checked before any box is read into the model, with creating set so the proposed
  // name is looked up too; on refusal the mode, newModel_ and the edits stay.
  if (newModel_ == nullptr || stack_ == nullptr || !checkModelName(*newModel_, true)) return;
  newModel_->setName(nameEditor_->getName());
  newModel_->setProperties(propertiesEditor_->properties());
  newModel_->setItemProperties(itemPropertiesEditor_->properties());
  // Ownership moves to the stack, which returns the model it now holds.
  Model& added = stack_->addModel(std::move(newModel_));
  stack_->setModified(true);
  addModelRow(*list_, added);
  // The row is appended at the end and the list then re-sorted so it lands in order.
  list_->sortItems();
  // Announced only once the model is in the stack and listed.
  VDXModelCreateEvent event(added);
  notifyEvent(event);
  enterStandardMode();
}

void VDXModelDialogMediator::cancelCreation() {
  newModel_.reset();
  enterStandardMode();
}

// The selection is rebuilt from the list's rows every time; without a stack it stays empty and
// standard mode follows.
void VDXModelDialogMediator::modelSelectionChange() {
  selected_.clear();
  if (stack_ != nullptr) selected_ = selectedRowModels(*stack_, *list_);
  if (selected_.empty())
    enterStandardMode();
  else
    enterSelectionMode();
}

void VDXModelDialogMediator::enterSelectionMode() {
  disconnectMode();
  list_->setEnabled(true);
  newButton_->setEnabled(false);
  deleteButton_->setEnabled(true);
  applyButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  // Starts from the first model's attributes and narrows them by each selected model in turn, the
  // first included, so a single model shows its own attributes.
  ModelProperties properties = selected_.front()->getProperties();
  ModelItemProperties itemProperties = selected_.front()->getItemProperties();
  for (const Model* const model : selected_) {
    properties = properties.intersection(model->getProperties());
    itemProperties = itemProperties.intersection(model->getItemProperties());
  }
  // With several models the name box is cleared and turned off, so a name can only be edited for
  // one model.
  const bool single = selected_.size() == 1;
  if (single)
    nameEditor_->setName(selected_.front()->getName());
  else
    nameEditor_->clear();
  enableEditors(single, true);
  // The geometry cannot change for existing models.
  propertiesEditor_->setGeometryBoxEnabled(false);
  propertiesEditor_->setProperties(properties);
  itemPropertiesEditor_->setProperties(itemProperties);
  // Connected once the boxes show the models, so only the user's first
  // edit enters edition mode.
  const auto edit = &VDXModelDialogMediator::setModeEdition;
  modeConnections_.push_back(
      VDXGuiGuard::connect(nameEditor_, &VDXModelNameEditor::modified, this, edit));
  modeConnections_.push_back(
      VDXGuiGuard::connect(propertiesEditor_, &VDXModelPropertiesEditor::modified, this, edit));
  modeConnections_.push_back(VDXGuiGuard::connect(
      itemPropertiesEditor_, &VDXModelItemPropertiesEditor::modified, this, edit));
  // Apply is still disabled here; its slot is connected now so that setModeEdition only has to
  // enable the buttons.
  connectChoices(&VDXModelDialogMediator::applyEdition, &VDXModelDialogMediator::cancelEdition);
}

// Only switches buttons: the edits stay in the boxes and the selection-mode connections remain, so
// later modified signals call this again with no further effect.
void VDXModelDialogMediator::setModeEdition() {
  list_->setEnabled(false);
  newButton_->setEnabled(false);
  deleteButton_->setEnabled(false);
  applyButton_->setEnabled(true);
  cancelButton_->setEnabled(true);
}

// The name is settled first, so a refused name returns before any model's attributes change.
void VDXModelDialogMediator::applyEdition() {
  if (stack_ == nullptr || selected_.empty()) return;
  if (selected_.size() == 1) {
    Model& model = *selected_.front();
    if (!checkModelName(model, false)) return;
    const std::string name = nameEditor_->getName();
    if (name != model.getName()) {
      model.setName(name);
      // The row is found by its model, not by name, since names may repeat.
      if (QListWidgetItem* const row = rowOfModel(*list_, model)) setRowModel(*row, model);
    }
  }
  // The boxes are read once and the same values go to every selected model.
  const ModelProperties properties = propertiesEditor_->properties();
  const ModelItemProperties itemProperties = itemPropertiesEditor_->properties();
  for (Model* const model : selected_) {
    VDXModelPropertiesEvent event(*model);
    event.setOldProperties(model->getProperties());
    event.setOldItemProperties(model->getItemProperties());
    ModelProperties updated = model->getProperties();
    // update applies the boxes' values onto a copy of this model's own attributes; the former
    // values were stored in the event just before.
    updated.update(properties);
    ModelItemProperties updatedItems = model->getItemProperties();
    updatedItems.update(itemProperties);
    model->setProperties(updated);
    model->setItemProperties(updatedItems);
    // Notified once the model holds its new attributes.
    notifyEvent(event);
    stack_->setModified(true);
  }
  // Selection mode refills the boxes from the models as they now are and reconnects the editors,
  // so the next edit enters edition again.
  enterSelectionMode();
}

// Drops the edits by showing the selected models' attributes again.
void VDXModelDialogMediator::cancelEdition() { enterSelectionMode(); }

void VDXModelDialogMediator::deleteSelectedModels() {
  if (stack_ == nullptr) return;
  if (!selected_.empty()) {
    int items = 0;
    // Total items over all selected models; the question is asked only when it is above zero, so
    // models without items go without asking.
    for (const Model* const model : selected_) items += model->getNumItems();
    if (items > 0) {
      // Example: three models selected, the first named A, gives the text: models "A, etc.".
      const QString named =
          selected_.size() == 1
              ? QStringLiteral("model \"%1\"").arg(VDXShownText::name(selected_.front()->getName()))
              : QStringLiteral("models \"%1, etc.\"")
                    .arg(VDXShownText::name(selected_.front()->getName()));
      QMessageBox box(QMessageBox::Warning, QStringLiteral("Confirm deletion"),
                      QStringLiteral("Deleting %1 will delete %2 item(s).").arg(named).arg(items),
                      QMessageBox::NoButton, &dialog_);
      box.setTextFormat(Qt::PlainText);
      QPushButton* const confirm = box.addButton(QStringLiteral("Delete"), QMessageBox::AcceptRole);
      box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(confirm);
      VDXPrompter::current().exec(box);
      // Any way of closing the box other than the Delete button returns with nothing deleted.
      if (box.clickedButton() != confirm) return;
    }
    // The undo history goes with the first model (VDXStack::discardModel):
    // its steps may name the items about to be destroyed.
    const std::vector<Model*> doomed = selected_;
    for (Model* const model : doomed) {
      // Every item is detached from its slice before its model is discarded.
      for (int i = 0; i < model->getNumItems(); ++i) model->getItem(i)->detachFromSlice();
      stack_->discardModel(*model);
      stack_->setModified(true);
    }
  }
  // The rows go after their models, and standard mode then empties selected_, so no pointer to a
  // discarded model is kept.
  list_->removeSelectedModels();
  enterStandardMode();
}

// Checks run in order: own name kept, duplicate, empty, file text. Example: with another model
// already named with an empty name, an empty entry gets the duplicate message, not the missing
// one.
bool VDXModelDialogMediator::checkModelName(const Model& model, bool creating) const {
  const std::string name = nameEditor_->getName();
  // A model may keep the name it has, byte for byte (the name box gives it
  // back while the user leaves it), though another model has it too. A
  // new model's proposed name is its current name, but may be taken.
  if (!creating && name == model.getName()) return true;
  if (nameOfAnotherModel(*stack_, model, name)) {
    refuseName(QStringLiteral("Error: duplicate identifier.\n\n"
                              "   A model named %1 already exists in this stack.\n"
                              "   Please enter another model name.")
                   .arg(modelNameText(name)));
    return false;
  }
  if (name.empty()) {
    refuseName(
        QStringLiteral("Error: missing identifier.\n\n"
                       "   The model name is empty.\n"
                       "   Please enter a model name."));
    return false;
  }
  // Only names stackFileHoldsText accepts get past this step.
  if (!stackFileHoldsText(name)) {
    refuseName(
        QStringLiteral("Error: invalid identifier.\n\n"
                       "   The model name cannot be saved in a stack file.\n"
                       "   Please enter another model name."));
    return false;
  }
  return true;
}

// Plain text so that the name quoted in the message is shown literally.
void VDXModelDialogMediator::refuseName(const QString& text) const {
  VDXPrompter::current().message(QMessageBox::Warning, &dialog_, QStringLiteral("Veldra"), text,
                                 QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
}
