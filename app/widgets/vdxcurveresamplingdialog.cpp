// The one-number contour dialog.
#include "app/widgets/vdxcurveresamplingdialog.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/widgets/qinputbox.h"
#include "app/widgets/vdxdialogbuttons.h"

VDXCurveResamplingDialog::VDXCurveResamplingDialog(QWidget* parent, const QString& title,
                                                   const QString& label)
    : QDialog(parent), valueBox(new QInputBox(label, this, 0, 100, QString())) {
  setWindowTitle(title);
  // The box emits only for user changes, so the dialog's signal also reports only what the user
  // did.
  connect(valueBox, &QInputBox::valueChanged, this, &VDXCurveResamplingDialog::numVerticesChanged);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(valueBox);
  detail::addCancelOkRow(*this, *layout);
}

void VDXCurveResamplingDialog::setMinimum(int minimum) {
  // The box's setters emit nothing. Blocking the dialog as well drops any signal forwarded while
  // the bound changes.
  const QSignalBlocker blocker(this);
  valueBox->setMinimum(minimum);
}

void VDXCurveResamplingDialog::setMaximum(int maximum) {
  const QSignalBlocker blocker(this);
  valueBox->setMaximum(maximum);
}

void VDXCurveResamplingDialog::setValue(int value) {
  const QSignalBlocker blocker(this);
  // Both controls clamp a value outside the current bounds, so set the bounds before the value.
  valueBox->setValue(value);
}
