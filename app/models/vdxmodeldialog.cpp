// The model dialog.
#include "app/models/vdxmodeldialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/models/vdxmodeldialogmediator.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/models/vdxmodelnameeditor.h"
#include "app/models/vdxmodelpropertieseditor.h"
#include "app/views/vdxmodellistwidget.h"

// Builds every widget first, then the layouts, then hands each control to the mediator; initialize
// must come after all eight setters, because standard mode reaches the list, buttons and editors
// through the pointers those setters store.
VDXModelDialog::VDXModelDialog(QWidget* parent)
    : QDialog(parent), mediator_(std::make_unique<VDXModelDialogMediator>(*this)) {
  auto* const frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  auto* const list = new VDXModelListWidget(frame);
  auto* const newButton = new QPushButton(QStringLiteral("New"), frame);
  auto* const deleteButton = new QPushButton(QStringLiteral("Delete"), frame);
  auto* const name = new VDXModelNameEditor(frame);
  auto* const properties = new VDXModelPropertiesEditor(frame);
  auto* const itemProperties = new VDXModelItemPropertiesEditor(frame);
  // Apply, Cancel and Close are children of the dialog itself and sit outside the raised frame,
  // unlike the list and its buttons.
  auto* const apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* const cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* const close = new QPushButton(QStringLiteral("Close"), this);

  auto* const listButtons = new QHBoxLayout;
  listButtons->setSpacing(5);
  listButtons->addStretch();
  listButtons->addWidget(newButton);
  listButtons->addWidget(deleteButton);
  auto* const listColumn = new QVBoxLayout;
  listColumn->addWidget(list);
  listColumn->addLayout(listButtons);
  auto* const editorColumn = new QVBoxLayout;
  editorColumn->setSpacing(5);
  editorColumn->addWidget(name);
  editorColumn->addWidget(properties);
  editorColumn->addWidget(itemProperties);
  editorColumn->addStretch();
  auto* const frameLayout = new QHBoxLayout(frame);
  frameLayout->setSpacing(10);
  frameLayout->addLayout(listColumn);
  frameLayout->addLayout(editorColumn);
  auto* const dialogButtons = new QHBoxLayout;
  dialogButtons->addStretch();
  dialogButtons->addWidget(apply);
  dialogButtons->addWidget(cancel);
  dialogButtons->addWidget(close);
  auto* const column = new QVBoxLayout;
  column->addWidget(frame);
  column->addLayout(dialogButtons);
  // The trailing stretch keeps the column at its natural width on the left when the dialog is
  // widened.
  auto* const layout = new QHBoxLayout(this);
  layout->addLayout(column);
  layout->addStretch();
  // Close is not given to the mediator: it only accepts, so a creation or edition still waiting
  // for Apply is not applied by closing.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  mediator_->setNewButton(*newButton);
  mediator_->setDeleteButton(*deleteButton);
  mediator_->setApplyButton(*apply);
  mediator_->setCancelButton(*cancel);
  mediator_->setModelListWidget(*list);
  mediator_->setModelNameEditor(*name);
  mediator_->setModelPropertiesEditor(*properties);
  mediator_->setModelItemPropertiesEditor(*itemProperties);
  mediator_->initialize();
}

VDXModelDialog::~VDXModelDialog() = default;

// The title is set from the stack's shown name before the mediator lists the stack's models.
void VDXModelDialog::setStack(VDXStack& stack) {
  setWindowTitle(
      QStringLiteral("Models for stack \"%1\"").arg(VDXShownText::name(stack.getName())));
  mediator_->setStack(stack);
}
