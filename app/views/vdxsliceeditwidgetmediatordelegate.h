// VDXSliceEditWidgetMediatorDelegate: the base of the slice editor's
// editing tools: a canvas tool that knows its mediator as the editor's.
#pragma once

#include "app/views/vdximagewidgetmediatordelegate.h"

class VDXSliceEditWidgetMediator;

// Adds nothing to the canvas tool but the editor's mediator: through it a
// tool reaches the section shown, the extra item, the rubber line, the
// edit-mode label and the lock requests. Built on the mediator of a slice
// editor, whose canvas it filters from then on (see the canvas tool for
// activation, blocking and the order in which tools see events). Once the
// mediator's destruction has begun, getMediator() throws std::bad_cast.
class VDXSliceEditWidgetMediatorDelegate : public VDXImageWidgetMediatorDelegate {
 public:
  explicit VDXSliceEditWidgetMediatorDelegate(VDXSliceEditWidgetMediator& mediator);

  VDXSliceEditWidgetMediator& getMediator();
  const VDXSliceEditWidgetMediator& getMediator() const;
};
