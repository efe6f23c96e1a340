// VDXNavigationToolBar: four buttons that move to the last, next, previous
// or first section.
#pragma once

#include <QFrame>

// From left to right "Last slice", "Upper slice", "Lower slice", "First
// slice", each emitting its signal when clicked.
class VDXNavigationToolBar : public QFrame {
  Q_OBJECT

 public:
  explicit VDXNavigationToolBar(QWidget* parent);

 signals:
  void firstClicked();
  void nextClicked();
  void previousClicked();
  void lastClicked();
};
