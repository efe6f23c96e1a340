// VDXSliceEditWidgetMediatorDelegate: the base of the slice editor's
// editing tools: a canvas tool that knows its mediator as the editor's.
#pragma once

#include "app/views/vdxdeletionwatch.h"
#include "app/views/vdximagewidgetmediatordelegate.h"

class VDXSliceEditWidgetMediator;

// Adds to the canvas tool the editor's mediator: through it a tool reaches
// the section shown, the extra item, the rubber line, the edit-mode label
// and the lock requests. Built on the mediator of a slice editor, whose
// canvas it filters from then on (see the canvas tool for activation,
// blocking and the order in which tools see events). Once the mediator's
// destruction has begun, getMediator() throws std::bad_cast.
//
// A running tool names what it holds of the stack (hold()); when another
// window deletes any of it (see VDXDeletionWatch), the tool's abandon()
// runs at once, before the object is freed. Deactivation releases it all.
class VDXSliceEditWidgetMediatorDelegate : public VDXImageWidgetMediatorDelegate {
 public:
  explicit VDXSliceEditWidgetMediatorDelegate(VDXSliceEditWidgetMediator& mediator);
  ~VDXSliceEditWidgetMediatorDelegate() override;

  VDXSliceEditWidgetMediator& getMediator();
  const VDXSliceEditWidgetMediator& getMediator() const;

  // Releases what the run held, then ends as the canvas tool does.
  void deactivate() override;

 protected:
  template <class T>
  void hold(const T& object) {
    watch_.hold(object);
  }
  void releaseHeld() { watch_.release(); }
  // Something held is about to go: drop every pointer to it and end
  // without recording anything about it. The default deactivates an
  // active tool.
  virtual void abandon();

 private:
  VDXDeletionWatch watch_;
};
