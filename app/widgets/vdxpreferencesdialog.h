// VDXPreferencesDialog: the modal "Preferences" dialog.
#pragma once

#include <QDialog>
#include <memory>

class VDXPreferencesDialogMediator;

// The editor above the buttons "Cancel", "Apply" and "OK"; its mediator
// holds the logic. The root window runs it with exec().
class VDXPreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  // No parent; builds the parts, hands them to the mediator and initialises
  // it.
  VDXPreferencesDialog();
  ~VDXPreferencesDialog() override;

 private:
  std::unique_ptr<VDXPreferencesDialogMediator> mediator;
};
