// A spin box for an optional attribute.
#include "app/models/vdxoptionalspinbox.h"

#include <algorithm>
#include <cmath>

VDXOptionalSpinBox::VDXOptionalSpinBox(int maximum, QWidget* parent)
    : QSpinBox(parent), userChanged_(false), loading_(false) {
  setRange(-1, maximum);
  // A blank text would turn the special text off: one blank shows nothing.
  setSpecialValueText(QStringLiteral(" "));
  setValue(-1);
  connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
    if (!loading_) userChanged_ = true;
  });
}

void VDXOptionalSpinBox::load(std::optional<double> value) {
  loading_ = true;
  int shown = -1;
  if (value && std::isfinite(*value))
    shown = static_cast<int>(std::clamp(std::trunc(*value), -1.0, static_cast<double>(maximum())));
  setValue(shown);
  loading_ = false;
  loaded_ = value;
  userChanged_ = false;
}

std::optional<double> VDXOptionalSpinBox::optionalValue() const {
  if (!userChanged_) return loaded_;
  if (value() == -1) return std::nullopt;
  return value();
}
