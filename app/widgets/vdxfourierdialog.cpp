// The contour smoothing dialog.
#include "app/widgets/vdxfourierdialog.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/widgets/qinputbox.h"
#include "app/widgets/vdxdialogbuttons.h"

// Both boxes range from 1 to 100; only fidelity shows the unit "%".
VDXFourierDialog::VDXFourierDialog(QWidget* parent)
    : QDialog(parent),
      fidelityBox(new QInputBox(QStringLiteral("Fidelity"), this, 1, 100, QStringLiteral("%"))),
      descriptorsBox(new QInputBox(QStringLiteral("Descriptors"), this, 1, 100, QString())) {
  setWindowTitle(QStringLiteral("Contour smoothing"));
  // Each box's user changes are forwarded as a separate dialog signal, so the caller can follow
  // fidelity and descriptor count live.
  connect(fidelityBox, &QInputBox::valueChanged, this, &VDXFourierDialog::fidelityChanged);
  connect(descriptorsBox, &QInputBox::valueChanged, this, &VDXFourierDialog::numDescriptorsChanged);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fidelityBox);
  layout->addWidget(descriptorsBox);
  detail::addCancelOkRow(*this, *layout);
}

void VDXFourierDialog::setFidelity(int percent) {
  // The box's setter emits nothing. Blocking the dialog also drops any forwarded signal.
  const QSignalBlocker blocker(this);
  fidelityBox->setValue(percent);
}

void VDXFourierDialog::setNumDescriptors(int value, int maximum) {
  const QSignalBlocker blocker(this);
  // The maximum is set before the value, so a value above the old maximum survives. For example,
  // with the old maximum 100, a new maximum of 150 and a value of 120 keep 120, where the reverse
  // order would clamp it to 100.
  descriptorsBox->setMaximum(maximum);
  descriptorsBox->setValue(value);
}
