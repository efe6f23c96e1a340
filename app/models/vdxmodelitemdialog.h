// VDXModelItemDialog: the modal "Properties" dialog of one model item: its
// colour, vertex symbol, line width, point size, symbol filling and 3-D
// visibility, beside its model's name and properties (shown only).
#pragma once

#include <QDialog>
#include <memory>

class ModelItem;
class VDXModelItemDialogMediator;

// The item shows with its effective attributes (its own completed by its
// model's defaults); "Apply" and "OK" store exactly those that differ from
// the model's defaults, as one undo step of the stack's history per Apply
// that changes something; "Defaults" shows the model's defaults, "Cancel"
// the item again. Its mediator holds the logic.
class VDXModelItemDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXModelItemDialog(QWidget* parent);
  ~VDXModelItemDialog() override;

  // Must be called before the dialog is shown; the item must stay on a
  // section of an application stack while the dialog runs.
  void setItem(ModelItem& item);

  // Builds the dialog over `parent`, loads the item and runs it through
  // the prompter: what the editor's "Properties..." opens.
  static void editItem(ModelItem& item, QWidget* parent);

 private:
  std::unique_ptr<VDXModelItemDialogMediator> mediator_;
};
