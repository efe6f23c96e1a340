// VDXPropertiesDialog: what the stack and the section properties dialogs
// share: a properties editor with the buttons Apply, Reset and Close.
#pragma once

#include <QDialog>

#include "app/core/vdxeventclient.h"

class QPushButton;
class VDXStackPropertiesEditor;

// Apply and Reset start disabled; an edit that leaves every tested field
// valid enables both, one that makes a field invalid disables both. Apply
// writes what the user changed (a field whose text differs from the one
// loaded, and whose value differs from the object's) inside one event
// batch, with one bus event per change, then reloads the object; Reset
// reloads it; Close accepts without applying. The dialog is attached to
// the bus while it exists but handles nothing: its events go out through
// VDXEventServer::notifyEvent, without a sender. Property changes are not
// undoable. Every slot runs behind the GUI's error boundary.
class VDXPropertiesDialog : public QDialog, private VDXEventClient {
  Q_OBJECT

 public slots:
  // Enables Apply and Reset exactly when every tested field is valid.
  void propertiesChange();
  void apply();
  // Loads the object again (when one is set) and disables Apply and Reset.
  void reset();

 protected:
  // The editor in slice or stack mode, with frame style 35 (a raised
  // window panel), above the row of a stretch, "Apply", "Reset" and
  // "Close".
  VDXPropertiesDialog(QWidget* parent, bool sliceMode, const QString& title);
  ~VDXPropertiesDialog() override;

  VDXStackPropertiesEditor& editor() { return *editor_; }
  const VDXStackPropertiesEditor& editor() const { return *editor_; }
  // Loads the object (when one is set) with the editor's signals blocked.
  void load();

 private:
  virtual bool hasObject() const = 0;
  // Shows the object's values in the editor.
  virtual void loadObject() = 0;
  // Writes the changed fields into the object, posting their events.
  virtual void applyChanges() = 0;
  // A test beyond the editor's own (a section name no other section has).
  virtual bool acceptableName() const { return true; }

  void enableChoices(bool on);

  VDXStackPropertiesEditor* editor_;
  QPushButton* applyButton;
  QPushButton* resetButton;
};
