// ViewerSpinningMotion: a view spinning about its vertical axis.
#pragma once

#include "app/render/viewermotion.h"

// Each step turns the whole view by the angle about the screen's vertical
// axis, whatever its rotation: the new rotation is the split of Ry(angle)
// Rx Ry Rz into three angles (-180 to 180 degrees).
class ViewerSpinningMotion : public ViewerMotion {
  Q_OBJECT

 public slots:
  void step() override;
};
