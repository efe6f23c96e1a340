// VDXOverviewWidgetMediator: the logic of the overview: a fitted view
// without scroll bars and the tool that drags the frame.
#pragma once

#include <QRect>

#include "app/views/vdxslicewidgetmediator.h"

class VDXOverviewWidget;
class VDXOverviewWidgetCanvas;
class VDXOverviewWidgetMediatorDelegate;

class VDXOverviewWidgetMediator : public VDXSliceWidgetMediator {
  Q_OBJECT

 public:
  explicit VDXOverviewWidgetMediator(VDXOverviewWidget& widget);
  // Ends the frame tool before it goes.
  ~VDXOverviewWidgetMediator() override;

  VDXOverviewWidget& getWidget();
  VDXOverviewWidgetCanvas& getCanvas();

  // Bars hidden, canvas fitted and fixed at 256 x 256, the frame tool made
  // and started, then the section view's initialize().
  void initialize() override;

  // Stores the frame in the canvas and repaints.
  void setLocalView(const QRect& rect);
  // Passes the dragged frame on to the widget.
  void localViewChange(const QRect& rect);

 private:
  VDXOverviewWidgetMediatorDelegate* frameTool_;
};
