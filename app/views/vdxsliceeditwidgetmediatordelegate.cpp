// The base of the slice editor's editing tools.
#include "app/views/vdxsliceeditwidgetmediatordelegate.h"

#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"

VDXSliceEditWidgetMediatorDelegate::VDXSliceEditWidgetMediatorDelegate(
    VDXSliceEditWidgetMediator& mediator)
    : VDXImageWidgetMediatorDelegate(mediator), watch_([this] { abandon(); }) {}

VDXSliceEditWidgetMediatorDelegate::~VDXSliceEditWidgetMediatorDelegate() = default;

VDXSliceEditWidgetMediator& VDXSliceEditWidgetMediatorDelegate::getMediator() {
  // A reference cast of the base's mediator; it throws std::bad_cast when the mediator is not the
  // editor's.
  return dynamic_cast<VDXSliceEditWidgetMediator&>(VDXImageWidgetMediatorDelegate::getMediator());
}

const VDXSliceEditWidgetMediator& VDXSliceEditWidgetMediatorDelegate::getMediator() const {
  return dynamic_cast<const VDXSliceEditWidgetMediator&>(
      VDXImageWidgetMediatorDelegate::getMediator());
}

void VDXSliceEditWidgetMediatorDelegate::deactivate() {
  // Released before the base ends the tool, so a later deletion of something once held no longer
  // calls abandon().
  watch_.release();
  VDXImageWidgetMediatorDelegate::deactivate();
}

void VDXSliceEditWidgetMediatorDelegate::abandon() {
  // The isActive check means that a notice reaching a tool that has already ended does nothing.
  if (isActive()) deactivate();
}
