// VDXOverviewWidgetMediatorDelegate: the overview's tool that drags the
// frame of the main editor's view.
#pragma once

#include <QPoint>
#include <optional>

#include "app/views/vdximagewidgetmediatordelegate.h"

class VDXOverviewWidgetMediator;

// A press with exactly the left button inside the frame (its edge
// included) starts a drag; each move with the left button held passes the
// frame moved by the pointer's displacement in image pixels to the
// mediator, which announces its new corner; the left button's release
// ends the drag. The frame itself moves only when the editor answers with
// its new view. Events of a drag are consumed; others go on.
class VDXOverviewWidgetMediatorDelegate : public VDXImageWidgetMediatorDelegate {
 public:
  explicit VDXOverviewWidgetMediatorDelegate(VDXOverviewWidgetMediator& mediator);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  VDXOverviewWidgetMediator& overview();

  // The image position of the last press or move of a drag under way.
  std::optional<QPoint> anchor_;
};
