// VDXPreferencesDialogMediator: the logic of the preferences dialog.
#pragma once

#include <QObject>

class QPushButton;
class VDXPreferencesDialog;
class VDXPreferencesEditor;

// On opening only "OK" is enabled; the first edit enables "Apply" and
// "Cancel". Apply takes the editor's values (they act at once), posts a
// VDXPreferencesEvent and disables both again; OK applies and announces
// (also without a change) and accepts; Cancel rejects, keeping what was
// applied before. Each command runs behind the GUI's error boundary.
class VDXPreferencesDialogMediator : public QObject {
  Q_OBJECT

 public:
  explicit VDXPreferencesDialogMediator(VDXPreferencesDialog& dialog);

  void setPreferencesEditor(VDXPreferencesEditor& editor);
  void setApplyButton(QPushButton& button);
  void setCancelButton(QPushButton& button);
  void setOkButton(QPushButton& button);
  // Shows the current preferences in the editor, then disables "Apply" and
  // "Cancel".
  void initialize();

 public slots:
  void preferencesChange();
  void apply();
  void cancel();
  void ok();

 private:
  void enableChoices(bool on);

  VDXPreferencesDialog& dialog;
  VDXPreferencesEditor* editor;
  QPushButton* applyButton;
  QPushButton* cancelButton;
  QPushButton* okButton;
};
