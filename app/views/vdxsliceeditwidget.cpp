// The slice editor.
#include "app/views/vdxsliceeditwidget.h"

#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"

VDXSliceEditWidget::VDXSliceEditWidget(QWidget* parent) : VDXSliceWidget(parent) {}

// The canvas is a child of the widget, so Qt deletes it along with the widget.
VDXImageWidgetCanvas* VDXSliceEditWidget::newCanvas() { return new VDXSliceEditWidgetCanvas(this); }

std::unique_ptr<VDXImageWidgetMediator> VDXSliceEditWidget::newMediator() {
  return std::make_unique<VDXSliceEditWidgetMediator>(*this);
}

VDXImageWidgetStatusBar* VDXSliceEditWidget::newStatusBar() {
  return new VDXSliceEditWidgetStatusBar(this);
}

VDXSliceEditWidgetMediator& VDXSliceEditWidget::getMediator() const {
  // The reference cast throws std::bad_cast when the mediator that was built is of another kind,
  // for example when newMediator is overridden.
  return dynamic_cast<VDXSliceEditWidgetMediator&>(VDXImageWidget::getMediator());
}
