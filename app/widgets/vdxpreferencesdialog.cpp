// The preferences dialog.
#include "app/widgets/vdxpreferencesdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/vdxpreferencesdialogmediator.h"
#include "app/widgets/vdxpreferenceseditor.h"

// The mediator exists before any widget; it gets its parts through the setters below.
VDXPreferencesDialog::VDXPreferencesDialog()
    : mediator(std::make_unique<VDXPreferencesDialogMediator>(*this)) {
  setWindowTitle(QStringLiteral("Preferences"));
  auto* editor = new VDXPreferencesEditor(this);
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(editor);
  // This layout has no parent until addLayout adopts it.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // All four setters must run before initialize, which uses the editor and the buttons through
  // their pointers.
  mediator->setPreferencesEditor(*editor);
  mediator->setApplyButton(*apply);
  mediator->setCancelButton(*cancel);
  mediator->setOkButton(*ok);
  mediator->initialize();
}

// Defined here, where VDXPreferencesDialogMediator is a complete type, so that unique_ptr can
// delete it. The mediator member is destroyed before QWidget's destructor deletes the child
// widgets it points to.
VDXPreferencesDialog::~VDXPreferencesDialog() = default;
