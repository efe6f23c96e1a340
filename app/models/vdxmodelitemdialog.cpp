// The item properties dialog.
#include "app/models/vdxmodelitemdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxprompter.h"
#include "app/models/vdxmodelitemdialogmediator.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"

// The mediator is created first, holding a reference to this dialog, and receives each widget only
// after the layout is built.
VDXModelItemDialog::VDXModelItemDialog(QWidget* parent)
    : QDialog(parent), mediator_(std::make_unique<VDXModelItemDialogMediator>(*this)) {
  setWindowTitle(QStringLiteral("Properties"));
  auto* const frame = new QFrame(this);
  // The raised frame groups the three editors and "Defaults", setting them apart from Apply,
  // Cancel and OK below it.
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* const name = new VDXModelNameEditor(frame);
  auto* const properties = new VDXModelPropertiesEditor(frame);
  auto* const itemProperties = new VDXModelItemPropertiesEditor(frame);
  auto* const defaults = new QPushButton(QStringLiteral("Defaults"), frame);
  auto* const apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* const cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* const ok = new QPushButton(QStringLiteral("OK"), this);

  // The stretch pushes "Defaults" to the right edge of the frame.
  auto* const defaultsRow = new QHBoxLayout;
  defaultsRow->addStretch();
  defaultsRow->addWidget(defaults);
  auto* const frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(name);
  frameLayout->addWidget(properties);
  frameLayout->addWidget(itemProperties);
  frameLayout->addLayout(defaultsRow);
  auto* const buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* const column = new QVBoxLayout;
  column->addWidget(frame);
  column->addLayout(buttons);
  // The trailing stretches of the column and of the outer row keep the frame and buttons at the
  // top left when the dialog grows.
  column->addStretch();
  auto* const layout = new QHBoxLayout(this);
  layout->addLayout(column);
  layout->addStretch();

  // All seven widgets must be handed over before setItem: setItem writes to the three editors, and
  // the stateChange it ends with enables and disables the buttons.
  mediator_->setModelNameEditor(*name);
  mediator_->setModelPropertiesEditor(*properties);
  mediator_->setModelItemPropertiesEditor(*itemProperties);
  mediator_->setDefaultButton(*defaults);
  mediator_->setApplyButton(*apply);
  mediator_->setCancelButton(*cancel);
  mediator_->setOkButton(*ok);
}

VDXModelItemDialog::~VDXModelItemDialog() = default;

void VDXModelItemDialog::setItem(ModelItem& item) { mediator_->setItem(item); }

// The dialog lives on this function's stack until the prompter's exec returns, so the item must
// stay valid for that whole time.
void VDXModelItemDialog::editItem(ModelItem& item, QWidget* parent) {
  VDXModelItemDialog dialog(parent);
  dialog.setItem(item);
  VDXPrompter::current().exec(dialog);
}
