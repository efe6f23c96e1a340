// VDXModelExchangeDialog: the modal "Model transfer" dialog, which copies
// models between two open stacks.
#pragma once

#include <QDialog>
#include <memory>

class VDXModelExchangeDialogMediator;

// The open stacks and their models on either side, the arrows ">" and "<"
// between them, and "Close"; the mediator holds the logic. Position and
// size live in the settings under "modelTransferDialog/pos" and
// "modelTransferDialog/size" (default: a third of the desktop). Opened
// on the stack server's open stacks by the root window:
//   VDXModelExchangeDialog dialog(nullptr);
//   VDXPrompter::current().exec(dialog);
class VDXModelExchangeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXModelExchangeDialog(QWidget* parent);
  ~VDXModelExchangeDialog() override;

 private:
  std::unique_ptr<VDXModelExchangeDialogMediator> mediator_;
};
