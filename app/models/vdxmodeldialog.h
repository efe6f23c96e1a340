// VDXModelDialog: the modal dialog that lists the models of one stack and
// creates, deletes, renames and edits them.
#pragma once

#include <QDialog>
#include <memory>

class VDXModelDialogMediator;
class VDXStack;

// The model list with "New" and "Delete" under it and the name, model
// properties and item properties boxes beside it, in a raised frame;
// "Apply", "Cancel" and "Close" below. Its mediator holds the logic.
// Callers build it, give it the stack, run it through the prompter
// (VDXPrompter::current().exec) and destroy it. Its changes are not
// undoable: deleting a model clears the stack's undo history.
class VDXModelDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXModelDialog(QWidget* parent);
  ~VDXModelDialog() override;

  // Titles the dialog "Models for stack "<name>"" and lists the stack's
  // models. The stack must outlive the dialog's use.
  void setStack(VDXStack& stack);

 private:
  std::unique_ptr<VDXModelDialogMediator> mediator_;
};
