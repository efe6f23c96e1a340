// The slider and spin box input.
#include "app/widgets/qinputbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

QInputBox::QInputBox(const QString& label, QWidget* parent, int minimum, int maximum,
                     const QString& suffix)
    : QWidget(parent), slider(new QSlider(Qt::Horizontal, this)), spinBox(new QSpinBox(this)) {
  auto* caption = new QLabel(label, this);
  auto* unit = new QLabel(suffix, this);
  slider->setRange(minimum, maximum);
  slider->setPageStep(1);
  // The value is set before the connections below exist, so construction emits nothing. A range
  // that excludes 0 clamps the value to its nearer end.
  slider->setValue(0);
  slider->setMinimumWidth(100);
  spinBox->setRange(minimum, maximum);
  spinBox->setSingleStep(1);
  spinBox->setValue(0);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption);
  layout->addWidget(slider);
  layout->addWidget(spinBox);
  layout->addWidget(unit);
  // Each control drives the other through follow(). Blocking the other control's signal there
  // stops the two from setting each other endlessly.
  connect(slider, &QSlider::valueChanged, this, [this](int v) { follow(spinBox, v); });
  connect(spinBox, &QSpinBox::valueChanged, this, [this](int v) { follow(slider, v); });
}

int QInputBox::getValue() const { return slider->value(); }

// For example, the user types 7 in the spin box: follow(slider, 7) sets the slider with its signal
// blocked, then emits valueChanged(7) once.
void QInputBox::follow(QWidget* other, int value) {
  {
    const QSignalBlocker blocker(other);
    if (other == slider)
      slider->setValue(value);
    else
      spinBox->setValue(value);
  }
  // The signal is emitted after the blocker's scope ends, when both controls already hold the
  // value.
  emit valueChanged(value);
}

template <class Set>
void QInputBox::setQuietly(Set set) {
  // Both controls are blocked, so a value that a new range clamps is changed without any signal.
  const QSignalBlocker sliderBlocker(slider);
  const QSignalBlocker spinBoxBlocker(spinBox);
  set();
}

void QInputBox::setMinimum(int minimum) {
  setQuietly([&] {
    slider->setMinimum(minimum);
    spinBox->setMinimum(minimum);
  });
}

void QInputBox::setMaximum(int maximum) {
  setQuietly([&] {
    slider->setMaximum(maximum);
    spinBox->setMaximum(maximum);
  });
}

void QInputBox::setValue(int value) {
  setQuietly([&] {
    slider->setValue(value);
    spinBox->setValue(value);
  });
}
