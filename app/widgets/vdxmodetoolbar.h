// VDXModeToolBar: three exclusive buttons that choose what a section view
// draws: images and items, images only, or items only.
#pragma once

#include <QFrame>

#include "app/core/canvasmode.h"

class QToolButton;

// "Show images and items" starts checked; a click emits the button's mode
// (Allground, Background, Foreground).
class VDXModeToolBar : public QFrame {
  Q_OBJECT

 public:
  explicit VDXModeToolBar(QWidget* parent);

 signals:
  void modeClicked(CanvasMode mode);

 private slots:
  void bgfgClicked();
  void bgClicked();
  void fgClicked();

 private:
  QToolButton* bgfgButton_;
  QToolButton* bgButton_;
  QToolButton* fgButton_;
};
