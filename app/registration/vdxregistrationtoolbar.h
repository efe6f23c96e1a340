// VDXRegistrationToolBar: the registration window's mode and navigation
// buttons.
#pragma once

#include <QFrame>

#include "app/core/canvasmode.h"

// The mode tool bar, then the navigation tool bar; their signals pass on
// unchanged.
class VDXRegistrationToolBar : public QFrame {
  Q_OBJECT

 public:
  explicit VDXRegistrationToolBar(QWidget* parent);

 signals:
  void modeClicked(CanvasMode mode);
  void firstClicked();
  void lastClicked();
  void nextClicked();
  void previousClicked();
};
