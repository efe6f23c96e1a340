// VDXModelFilterDialog: the modal "Filtering models" dialog, which cleans
// models of a stack against one of its closed models.
#pragma once

#include <QDialog>
#include <memory>

class VDXModelFilterDialogMediator;
class VDXStack;

// The reference list (closed models only) and the list of models to
// process, the choice of filter, and the buttons "Apply" and "Close"; the
// mediator holds the logic. The dialog keeps its geometry in the settings
// under "modelFilterDialog/geometry", stored when it is destroyed and
// restored when it is built. Opened on a stack by the root window:
//   VDXModelFilterDialog dialog;
//   dialog.setStack(stack);
//   VDXPrompter::current().exec(dialog);
class VDXModelFilterDialog : public QDialog {
  Q_OBJECT

 public:
  VDXModelFilterDialog();
  ~VDXModelFilterDialog() override;

  // Fills the lists from the stack, which must stay open while the dialog
  // runs.
  void setStack(VDXStack& stack);

 private:
  std::unique_ptr<VDXModelFilterDialogMediator> mediator_;
};
