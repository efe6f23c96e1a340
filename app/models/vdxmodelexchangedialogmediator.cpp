// The logic of the model transfer dialog.
#include "app/models/vdxmodelexchangedialogmediator.h"

#include <QDialog>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxconfig.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/models/vdxmodelexchangeactiondialog.h"
#include "app/views/vdxmodellistwidget.h"
#include "app/views/vdxmodelrows.h"
#include "app/views/vdxstacklistwidget.h"
#include "stack/model.h"
#include "stack/modelitem.h"

namespace {

// The stack's shown name in double quotes, for the error messages.
QString quotedStackName(const Stack& stack) {
  return QLatin1Char('"') + VDXShownText::name(stack.getName()) + QLatin1Char('"');
}

// Titled with appName and shown as plain text.
void warnIncompatibleStacks(QDialog& parent, const QString& text) {
  VDXPrompter::current().message(QMessageBox::Warning, &parent, QString::fromUtf8(appName), text,
                                 QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
}

// Indexes b with a's slice count, so callers must first check that both counts are equal, as
// compatibleStacks does; both image dimensions must match at each index.
bool sameSectionImageSizes(const Stack& a, const Stack& b) {
  for (int i = 0; i < a.getNumSlices(); ++i) {
    const ImageSource& sa = a.getSlice(i)->getImageSource();
    const ImageSource& sb = b.getSlice(i)->getImageSource();
    if (sa.getSize1() != sb.getSize1() || sa.getSize2() != sb.getSize2()) return false;
  }
  return true;
}

}  // namespace

// Every widget pointer starts null until its setter runs.
VDXModelExchangeDialogMediator::VDXModelExchangeDialogMediator(QDialog& dialog)
    : dialog_(dialog),
      leftStack_(nullptr),
      rightStack_(nullptr),
      leftStacks_(nullptr),
      rightStacks_(nullptr),
      leftModels_(nullptr),
      rightModels_(nullptr),
      leftToRight_(nullptr),
      rightToLeft_(nullptr),
      leftLabel_(nullptr),
      rightLabel_(nullptr) {}

VDXModelExchangeDialogMediator::~VDXModelExchangeDialogMediator() = default;

void VDXModelExchangeDialogMediator::setStackListWidgets(VDXStackListWidget& left,
                                                         VDXStackListWidget& right) {
  leftStacks_ = &left;
  rightStacks_ = &right;
  // Plain connections: the stack slots wrap their own bodies in VDXGuiGuard::run, while the model
  // selection slots do not.
  connect(leftStacks_, &VDXStackListWidget::selectionChanged, this,
          &VDXModelExchangeDialogMediator::stackSelectionChangeLeft);
  connect(rightStacks_, &VDXStackListWidget::selectionChanged, this,
          &VDXModelExchangeDialogMediator::stackSelectionChangeRight);
}

void VDXModelExchangeDialogMediator::setModelListWidgets(VDXModelListWidget& left,
                                                         VDXModelListWidget& right) {
  leftModels_ = &left;
  rightModels_ = &right;
  connect(leftModels_, &QListWidget::itemSelectionChanged, this,
          &VDXModelExchangeDialogMediator::modelSelectionChangeLeft);
  connect(rightModels_, &QListWidget::itemSelectionChanged, this,
          &VDXModelExchangeDialogMediator::modelSelectionChangeRight);
}

void VDXModelExchangeDialogMediator::setLeftToRightButton(QPushButton& button) {
  leftToRight_ = &button;
  // Both arrows share one slot, which tells the direction from the sender.
  connect(leftToRight_, &QPushButton::clicked, this,
          &VDXModelExchangeDialogMediator::processTransferRequest);
}

void VDXModelExchangeDialogMediator::setRightToLeftButton(QPushButton& button) {
  rightToLeft_ = &button;
  connect(rightToLeft_, &QPushButton::clicked, this,
          &VDXModelExchangeDialogMediator::processTransferRequest);
}

void VDXModelExchangeDialogMediator::setModelLabelLeft(QLabel& label) { leftLabel_ = &label; }

void VDXModelExchangeDialogMediator::setModelLabelRight(QLabel& label) { rightLabel_ = &label; }

// Each open stack is offered on both sides, in the server's order.
void VDXModelExchangeDialogMediator::initialize() {
  VDXStackServer& server = VDXStackServer::stackServer;
  for (int k = 0; k < server.getNumStacks(); ++k) {
    leftStacks_->addStack(*server.getStack(k));
    rightStacks_->addStack(*server.getStack(k));
  }
  enterMode(Mode::Standard);
}

// A missing side never conflicts, so the first choice always lists; the same stack on both sides
// is refused without a message. Example: stacks of 10 and 12 slices get the size error and image
// sizes are never compared.
bool VDXModelExchangeDialogMediator::compatibleStacks(const VDXStack* a, const VDXStack* b) const {
  if (a == nullptr || b == nullptr) return true;
  if (a == b) return false;
  const QString stacks = QStringLiteral("Stacks ") + quotedStackName(*a) + QStringLiteral(" and ") +
                         quotedStackName(*b);
  if (a->getNumSlices() != b->getNumSlices()) {
    warnIncompatibleStacks(dialog_, QStringLiteral("Stack size error:\n\n") + stacks +
                                        QStringLiteral(" have different sizes"));
    return false;
  }
  if (!sameSectionImageSizes(*a, *b)) {
    warnIncompatibleStacks(dialog_, QStringLiteral("Image size error.\n\n") + stacks +
                                        QStringLiteral(" have slices with different image sizes"));
    return false;
  }
  return true;
}

// Appends " (copy)" until the name is free: with "A" and "A (copy)" taken, "A" becomes "A (copy)
// (copy)"; a free name comes back unchanged.
std::string VDXModelExchangeDialogMediator::generateCopyName(const std::string& name,
                                                             const Stack& target) {
  std::string copy = name;
  while (target.findModel(copy) >= 0) copy += " (copy)";
  return copy;
}

void VDXModelExchangeDialogMediator::stackSelectionChangeLeft() {
  VDXGuiGuard::run(&dialog_, [this] {
    // Cleared before the call so that, until it returns, this side names no stack rather than the
    // one chosen before.
    leftStack_ = nullptr;
    leftStack_ = stackSelectionChange(*leftStacks_, *leftLabel_, *leftModels_, rightStack_);
    // The mode follows whether both sides now have a stack.
    stacksChanged();
  });
}

void VDXModelExchangeDialogMediator::stackSelectionChangeRight() {
  VDXGuiGuard::run(&dialog_, [this] {
    rightStack_ = nullptr;
    rightStack_ = stackSelectionChange(*rightStacks_, *rightLabel_, *rightModels_, leftStack_);
    stacksChanged();
  });
}

VDXStack* VDXModelExchangeDialogMediator::stackSelectionChange(VDXStackListWidget& list,
                                                               QLabel& label,
                                                               VDXModelListWidget& models,
                                                               const VDXStack* other) {
  // Only the first selected stack counts.
  const std::vector<VDXStack*> chosen = list.selectedStacks();
  // Label and models are cleared up front, so an empty or refused choice leaves them empty.
  label.clear();
  models.clear();
  if (chosen.empty()) return nullptr;
  VDXStack* const stack = chosen.front();
  if (!compatibleStacks(stack, other)) {
    // A refused stack loses its selection and the side gets no stack.
    list.clearSelected();
    return nullptr;
  }
  label.setText(QStringLiteral("Models in ") + VDXShownText::name(stack->getName()));
  setModelRows(models, *stack);
  return stack;
}

void VDXModelExchangeDialogMediator::stacksChanged() {
  // Choice only when both sides have a stack; either mode clears the model selections.
  enterMode(leftStack_ != nullptr && rightStack_ != nullptr ? Mode::Choice : Mode::Standard);
}

void VDXModelExchangeDialogMediator::modelSelectionChangeLeft() {
  // The other side's selection is cleared first; a non-empty selection here enables only the
  // left-to-right arrow, and an emptied one leaves the mode as it was.
  rightModels_->clearSelected();
  if (!leftModels_->selectedItems().isEmpty()) enterMode(Mode::ModelChosenLeft);
}

void VDXModelExchangeDialogMediator::modelSelectionChangeRight() {
  leftModels_->clearSelected();
  if (!rightModels_->selectedItems().isEmpty()) enterMode(Mode::ModelChosenRight);
}

// Standard and Choice both clear model selections and disable both arrows, differing only in
// whether the model lists take input; the chosen modes touch the arrows alone.
void VDXModelExchangeDialogMediator::enterMode(Mode mode) {
  switch (mode) {
    case Mode::Standard:
    case Mode::Choice: {
      const bool on = mode == Mode::Choice;
      leftModels_->clearSelected();
      rightModels_->clearSelected();
      leftModels_->setEnabled(on);
      rightModels_->setEnabled(on);
      leftToRight_->setEnabled(false);
      rightToLeft_->setEnabled(false);
      break;
    }
    case Mode::ModelChosenLeft:
    case Mode::ModelChosenRight:
      leftToRight_->setEnabled(mode == Mode::ModelChosenLeft);
      rightToLeft_->setEnabled(mode == Mode::ModelChosenRight);
      break;
  }
}

void VDXModelExchangeDialogMediator::processTransferRequest() {
  // The clicked arrow decides the direction; any other sender does nothing.
  const QObject* const button = sender();
  VDXGuiGuard::run(&dialog_, [&] {
    // A transfer needs a stack on each side.
    if (leftStack_ == nullptr || rightStack_ == nullptr) return;
    if (button == leftToRight_)
      transfer(*leftModels_, *rightModels_, *leftStack_, *rightStack_);
    else if (button == rightToLeft_)
      transfer(*rightModels_, *leftModels_, *rightStack_, *leftStack_);
  });
}

void VDXModelExchangeDialogMediator::transfer(VDXModelListWidget& from, VDXModelListWidget& to,
                                              VDXStack& source, VDXStack& target) {
  // choice and forAll persist across models: once the question comes back with "apply for all"
  // checked, later name clashes reuse its choice unasked, and Cancel with it checked skips every
  // later clash.
  int choice = VDXModelExchangeActionDialog::None;
  bool forAll = false;
  // The chosen rows' own models, whatever other models share their names;
  // the target's model is the one of the same name.
  for (const Model* const original : selectedRowModels(source, from)) {
    const std::string& name = original->getName();
    const int taken = target.findModel(name);
    // A name the target lacks is copied under that name, without asking.
    if (taken < 0) {
      addModelRow(to, copyModel(*original, name, source, target));
      continue;
    }
    if (!forAll) {
      VDXModelExchangeActionDialog question(&dialog_);
      question.setModelName(QString::fromStdString(name));
      VDXPrompter::current().exec(question);
      choice = question.getChoice();
      forAll = question.getForAll();
    }
    switch (choice) {
      case VDXModelExchangeActionDialog::Replace: {
        // The name stays listed, its row then standing for the copy.
        QListWidgetItem* const row = rowOfModel(to, *target.getModel(taken));
        // deleteModel looks the name up again and discards the model it finds.
        deleteModel(name, target);
        const Model& copy = copyModel(*original, name, source, target);
        if (row != nullptr) setRowModel(*row, copy);
        break;
      }
      case VDXModelExchangeActionDialog::Duplicate:
        // Duplicate gets a new row under a name the target does not yet have.
        addModelRow(to, copyModel(*original, generateCopyName(name, target), source, target));
        break;
      case VDXModelExchangeActionDialog::Append:
        // Append adds the items to the target's model of that name, which is already listed, so no
        // row changes.
        appendModel(*original, source, target);
        break;
      // None, from Cancel or closing the question, skips this model.
      default:
        break;
    }
  }
}

// The copy gets the name and both attribute sets, is added to the target and announced before its
// items, so each item event follows the model's creation event.
Model& VDXModelExchangeDialogMediator::copyModel(const Model& original, const std::string& copyName,
                                                 const VDXStack& source, VDXStack& target) {
  auto model = std::make_unique<Model>();
  model->setName(copyName);
  model->setProperties(original.getProperties());
  model->setItemProperties(original.getItemProperties());
  Model& copy = target.addModel(std::move(model));
  target.setModified(true);
  VDXModelCreateEvent event(copy);
  notifyEvent(event);
  copyItems(original, source, copy, target);
  return copy;
}

void VDXModelExchangeDialogMediator::appendModel(const Model& original, const VDXStack& source,
                                                 VDXStack& target) {
  // Finds the target model again by the original's name; transfer calls this only after finding
  // that name taken.
  copyItems(original, source, *target.getModel(target.findModel(original.getName())), target);
  target.setModified(true);
}

void VDXModelExchangeDialogMediator::deleteModel(const std::string& name, VDXStack& target) {
  const int index = target.findModel(name);
  if (index < 0) return;
  target.discardModel(*target.getModel(index));
  target.setModified(true);
}

// Items keep their slice index: an item on source slice i goes to target slice i; an item without
// a slice, or whose index the target lacks, is skipped.
void VDXModelExchangeDialogMediator::copyItems(const Model& from, const Stack& source, Model& to,
                                               VDXStack& target) {
  for (int k = 0; k < from.getNumItems(); ++k) {
    const ModelItem& original = *from.getItem(k);
    const int section =
        original.getSlice() != nullptr ? source.findSlice(*original.getSlice()) : -1;
    if (section < 0 || section >= target.getNumSlices()) continue;
    auto item = std::make_unique<ModelItem>();
    // Model, slice and vertices are set before attach.
    item->setModel(to);
    item->setSlice(*target.getSlice(section));
    item->setVertices(original.getVertices());
    item->attach();
    // release leaves the item alive when the unique_ptr goes out of scope; it is reached through
    // copy from here.
    ModelItem& copy = *item.release();
    // One creation event per copied item.
    VDXModelItemCreateEvent event(copy);
    notifyEvent(event);
  }
}
