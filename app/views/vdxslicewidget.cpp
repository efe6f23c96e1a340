// The view of one section of a stack.
#include "app/views/vdxslicewidget.h"

#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "app/views/vdxslicewidgetstatusbar.h"

VDXSliceWidget::VDXSliceWidget(QWidget* parent) : VDXImageWidget(parent) {}

// Each factory returns the section view's own part. getMediator below, and the mediator's
// getCanvas and getStatusBar, cast to exactly these kinds, so an override that returns another
// kind makes those casts throw std::bad_cast.
VDXImageWidgetCanvas* VDXSliceWidget::newCanvas() { return new VDXSliceWidgetCanvas(this); }

std::unique_ptr<VDXImageWidgetMediator> VDXSliceWidget::newMediator() {
  return std::make_unique<VDXSliceWidgetMediator>(*this);
}

VDXImageWidgetStatusBar* VDXSliceWidget::newStatusBar() {
  return new VDXSliceWidgetStatusBar(this);
}

VDXSliceWidgetMediator& VDXSliceWidget::getMediator() const {
  return dynamic_cast<VDXSliceWidgetMediator&>(VDXImageWidget::getMediator());
}

// The mode slots below forward in the same way. The mediator sets the canvas mode, repaints and
// emits canvasModeChanged.
void VDXSliceWidget::setSlice(StackSlice& slice) { getMediator().setSlice(slice); }

StackSlice& VDXSliceWidget::getSlice() const { return getMediator().getSlice(); }

void VDXSliceWidget::setBackgroundMode() { getMediator().setBackgroundMode(); }

void VDXSliceWidget::setForegroundMode() { getMediator().setForegroundMode(); }

void VDXSliceWidget::setAllgroundMode() { getMediator().setAllgroundMode(); }
