// VDXFusionConfigDialog: "Spatial normalization configuration", where the
// user names a normalisation, picks its stacks, marks and resamples the
// surface structures they share, and chooses the steps of the run.
#pragma once

#include <QDialog>

#include "app/fusion/vdxfusionconfig.h"

class QLabel;
class QLineEdit;
class QPushButton;
class VDXFusionConfigDialogMediator;
class VDXFusionConfigDialogStructurePanel;
class VDXFusionStrategyPanel;
class VDXSplitter;
class VDXStackListWidget;

// Lists the stack server's open stacks (several may be selected); the
// structures follow the selection (VDXFusionConfigDialogMediator). The
// structure and strategy panels start disabled, and so does "OK"; the
// reason label under them says why while the selection is refused, and
// "OK" accepts only a configuration that the run would take. The
// dialog's rectangle is kept under "fusionConfigDialog/geometry" on every
// resize and restored, clamped to the desktop, by the next dialog; the
// splitter between the stacks and the structures keeps its own state
// ("fusionConfigDialogSplitter").
class VDXFusionConfigDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXFusionConfigDialog(QWidget* parent);
  ~VDXFusionConfigDialog() override;

  // Shows the configuration's name and strategy; the stacks and structures
  // are chosen anew.
  void setConfig(const VDXFusionConfig<float>& config);
  // The configuration chosen (VDXFusionConfigDialogMediator::fusionConfig).
  VDXFusionConfig<float> fusionConfig() const;

  QLineEdit& nameEdit() const { return *nameEdit_; }
  VDXStackListWidget& stackList() const { return *stackList_; }
  VDXFusionConfigDialogStructurePanel& structurePanel() const { return *structurePanel_; }
  VDXFusionStrategyPanel& strategyPanel() const { return *strategyPanel_; }
  QPushButton& okButton() const { return *okButton_; }
  QLabel& reasonLabel() const { return *reasonLabel_; }
  VDXFusionConfigDialogMediator& mediator() const { return *mediator_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* nameEdit_;
  VDXStackListWidget* stackList_;
  VDXSplitter* splitter_;
  VDXFusionConfigDialogStructurePanel* structurePanel_;
  VDXFusionStrategyPanel* strategyPanel_;
  QLabel* reasonLabel_;
  QPushButton* okButton_;
  VDXFusionConfigDialogMediator* mediator_;
};
