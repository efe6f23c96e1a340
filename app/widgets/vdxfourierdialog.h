// VDXFourierDialog: the "Contour smoothing" dialog: the fidelity and the
// number of Fourier descriptors of the smoothing tool.
#pragma once

#include <QDialog>

class QInputBox;

// The tool follows both signals live and runs the dialog modally; values
// set from code emit nothing.
class VDXFourierDialog : public QDialog {
  Q_OBJECT

 public:
  // A fidelity box "Fidelity" (1 to 100, unit "%"), a descriptors box
  // "Descriptors" (1 to 100), then "Cancel" and "OK".
  explicit VDXFourierDialog(QWidget* parent);

  void setFidelity(int percent);
  // The maximum first, then the value.
  void setNumDescriptors(int value, int maximum);

 signals:
  void fidelityChanged(int percent);
  void numDescriptorsChanged(int count);

 private:
  QInputBox* fidelityBox;
  QInputBox* descriptorsBox;
};
