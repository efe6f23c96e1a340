// QInputBox: a labelled integer input: a caption, a slider and a spin box
// that always show the same value, and a unit after them.
#pragma once

#include <QString>
#include <QWidget>

class QSlider;
class QSpinBox;

// The value starts at 0, pulled into the range (a range that excludes 0
// starts at its nearer end). A user change of either control first sets the
// other (without its signal), then the box emits valueChanged(int) once, so
// a handler reads the new value with getValue(). The setters change both
// controls without any signal, so the box announces only what the user did
// (a value pulled into a new range included).
class QInputBox : public QWidget {
  Q_OBJECT

 public:
  // In one row with margin 0: the caption `label`, the slider (page step 1,
  // at least 100 pixels wide), the spin box (step 1) and the unit `suffix`.
  QInputBox(const QString& label, QWidget* parent, int minimum, int maximum, const QString& suffix);

  // The slider's value, which is always the spin box's.
  int getValue() const;

 public slots:
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setValue(int value);

 signals:
  void valueChanged(int value);

 private:
  // Applies `set` to both controls with their signals blocked.
  template <class Set>
  void setQuietly(Set set);
  void follow(QWidget* other, int value);

  QSlider* slider;
  QSpinBox* spinBox;
};
