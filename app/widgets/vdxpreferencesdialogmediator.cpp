// The logic of the preferences dialog.
#include "app/widgets/vdxpreferencesdialogmediator.h"

#include <QPushButton>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxguiguard.h"
#include "app/widgets/vdxpreferencesdialog.h"
#include "app/widgets/vdxpreferenceseditor.h"
#include "app/core/vdxpreferencesevent.h"

// The part pointers stay null until their setters run; initialize and enableChoices use them
// without checks.
VDXPreferencesDialogMediator::VDXPreferencesDialogMediator(VDXPreferencesDialog& dialog)
    : dialog(dialog),
      editor(nullptr),
      applyButton(nullptr),
      cancelButton(nullptr),
      okButton(nullptr) {}

void VDXPreferencesDialogMediator::setPreferencesEditor(VDXPreferencesEditor& e) {
  editor = &e;
  connect(editor, &VDXPreferencesEditor::preferencesChanged, this,
          &VDXPreferencesDialogMediator::preferencesChange);
}

void VDXPreferencesDialogMediator::setApplyButton(QPushButton& button) {
  applyButton = &button;
  connect(applyButton, &QPushButton::clicked, this, &VDXPreferencesDialogMediator::apply);
}

void VDXPreferencesDialogMediator::setCancelButton(QPushButton& button) {
  cancelButton = &button;
  connect(cancelButton, &QPushButton::clicked, this, &VDXPreferencesDialogMediator::cancel);
}

void VDXPreferencesDialogMediator::setOkButton(QPushButton& button) {
  okButton = &button;
  connect(okButton, &QPushButton::clicked, this, &VDXPreferencesDialogMediator::ok);
}

void VDXPreferencesDialogMediator::enableChoices(bool on) {
  applyButton->setEnabled(on);
  cancelButton->setEnabled(on);
}

void VDXPreferencesDialogMediator::initialize() {
  // Disabling comes after setPreferences, so the buttons end up disabled even if filling the
  // editor emits preferencesChanged.
  editor->setPreferences(VDXPreferences::__preferences);
  enableChoices(false);
}

void VDXPreferencesDialogMediator::preferencesChange() { enableChoices(true); }

void VDXPreferencesDialogMediator::apply() {
  // The whole command runs through VDXGuiGuard::run with the dialog. If the editor or a listener
  // throws, the steps after the throw are skipped and "Apply" and "Cancel" may stay enabled.
  VDXGuiGuard::run(&dialog, [this] {
    // Called for its effect of storing the editor's values; no result is kept.
    editor->getPreferences();
    VDXPreferencesEvent event;
    // The event goes out after the values are stored, so listeners read the new preferences.
    VDXEventServer::notifyEvent(event);
    enableChoices(false);
  });
}

void VDXPreferencesDialogMediator::cancel() { dialog.reject(); }

void VDXPreferencesDialogMediator::ok() {
  // Applies even while "Apply" is disabled, so OK with no edit still posts an event.
  apply();
  dialog.accept();
}
