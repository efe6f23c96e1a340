// VDXOptionalSpinBox: an integer spin box for an optional attribute held as
// a real number, which gives back the value it was loaded with until the
// user changes it.
#pragma once

#include <QSpinBox>
#include <optional>

// The value -1 (the minimum) stands for "undefined" and shows blank. A
// loaded value shows truncated to an integer and clamped into the range,
// but value() returns the loaded value itself (1.5, or 300 in a box of 0 to
// 255) until the user changes the box, so that opening an editor and
// applying it never alters a value the box cannot show. Changes from code
// (load) emit valueChanged(int) like any change but do not count as the
// user's.
class VDXOptionalSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  // Range -1 to maximum, undefined.
  VDXOptionalSpinBox(int maximum, QWidget* parent);

  // Shows the value (none: blank) and remembers it.
  void load(std::optional<double> value);
  // The value loaded, until the user changed the box; then the value shown,
  // none when blank.
  std::optional<double> optionalValue() const;

 private:
  std::optional<double> loaded_;
  bool userChanged_;
  bool loading_;
};
