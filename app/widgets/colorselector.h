// ColorSelector: a push button painted in the chosen colour that opens a
// colour dialog.
#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

// Initially red. valueChanged is emitted only when the user picks a valid
// colour in the dialog; setValue repaints silently.
class ColorSelector : public QWidget {
  Q_OBJECT

 public:
  explicit ColorSelector(QWidget* parent = nullptr);

  const QColor& value() const { return value_; }

 public slots:
  void setValue(const QColor& c);

 signals:
  void valueChanged(const QColor& c);

 private slots:
  // The colour dialog on the current colour; a cancelled dialog changes
  // nothing.
  void runColorDialog();

 private:
  // The button's style sheet "background-color:rgb(r,g,b)".
  void updateDisplay();

  QColor value_;
  QPushButton* button;
};
