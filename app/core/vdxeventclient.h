// VDXEventClient: the base of every object that follows program-wide
// changes on the application event bus.
#pragma once

#include "app/core/vdxmodelevent.h"
#include "app/core/vdxmodelitemevent.h"
#include "app/core/vdxposeevent.h"
#include "app/core/vdxpreferencesevent.h"
#include "app/core/vdxsliceevent.h"
#include "app/core/vdxstackevent.h"

class VDXAction;
class VDXSliceAction;
class VDXSliceInsertionDeletionAction;

// A client joins the bus when it is constructed and leaves it when it is
// destroyed, so clients are called in construction order. It overrides the
// handlers of the kinds it follows; every handler does nothing here. The
// bus calls them at once, in the poster's thread (the GUI thread), and a
// handler may post further events (a complete nested delivery) or build new
// clients.
//
// Event batch: one program-wide flag that a poster sets around a sequence
// of events, so that a client whose refresh is costly can skip it while
// the flag is on and refresh once in atEventBatchEnd(). Events are still
// delivered one by one. Batches do not nest.
class VDXEventClient {
 public:
  // Attaches to the bus.
  VDXEventClient();
  VDXEventClient(const VDXEventClient&) = delete;
  VDXEventClient& operator=(const VDXEventClient&) = delete;
  // Detaches from the bus.
  virtual ~VDXEventClient();

  virtual void stackOpenEvent(VDXStackOpenEvent&) {}
  virtual void stackCloseEvent(VDXStackCloseEvent&) {}
  virtual void stackFileNameEvent(VDXStackFileNameEvent&) {}
  virtual void stackNameEvent(VDXStackNameEvent&) {}
  virtual void stackModifyEvent(VDXStackModifyEvent&) {}
  virtual void stackRegistrationEvent(VDXStackRegistrationEvent&) {}
  virtual void stackSliceSpacingEvent(VDXStackSliceSpacingEvent&) {}
  virtual void stackImageCalibrationEvent(VDXStackImageCalibrationEvent&) {}
  virtual void sliceAnnotationEvent(VDXSliceAnnotationEvent&) {}
  // Passes a section insertion or deletion on to
  // processSliceInsertionDeletionAction; other section actions are ignored.
  virtual void processSliceAction(VDXSliceAction& a);
  virtual void processSliceInsertionDeletionAction(VDXSliceInsertionDeletionAction&) {}
  virtual void sliceLockEvent(VDXSliceLockEvent&) {}
  virtual void sliceNameEvent(VDXSliceNameEvent&) {}
  virtual void sliceSpacingEvent(VDXSliceSpacingEvent&) {}
  virtual void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent&) {}
  virtual void sliceItemSelectionEvent(VDXSliceItemSelectionEvent&) {}
  virtual void modelCreateEvent(VDXModelCreateEvent&) {}
  virtual void modelDeleteEvent(VDXModelDeleteEvent&) {}
  virtual void modelPropertiesEvent(VDXModelPropertiesEvent&) {}
  virtual void modelItemCreateEvent(VDXModelItemCreateEvent&) {}
  virtual void modelItemDeleteEvent(VDXModelItemDeleteEvent&) {}
  virtual void modelItemVertexEvent(VDXModelItemVertexEvent&) {}
  virtual void modelItemAttributeEvent(VDXModelItemAttributeEvent&) {}
  virtual void modelItemSelectEvent(VDXModelItemSelectEvent&) {}
  virtual void modelItemConvertEvent(VDXModelItemConvertEvent&) {}
  virtual void poseCreateEvent(VDXPoseCreateEvent&) {}
  virtual void poseDeleteEvent(VDXPoseDeleteEvent&) {}
  virtual void preferencesEvent(VDXPreferencesEvent&) {}
  // Called on every client when a batch closes, also when no event was
  // posted during it.
  virtual void atEventBatchEnd() {}

  // Posts e with this client as its sender; this client receives it too.
  void notifyEvent(VDXEvent& e);
  // Called by the server: calls the handler of e's kind. A code above 25 is
  // ignored; an event whose class does not match its code throws
  // std::bad_cast (a program error).
  void processEvent(VDXEvent& e);
  // Called by the server: a section action goes to processSliceAction,
  // others are ignored.
  void processAction(VDXAction& a);

  static bool eventBatchEnabled() { return __eventBatchEnabled; }
  // Opens (true) or closes (false) the batch; closing calls every client's
  // atEventBatchEnd(). UsageError "An event sequence is already open" or
  // "There is no event sequence to end" when the batch already is as asked.
  static void enableEventBatch(bool on);

 private:
  static bool __eventBatchEnabled;
};
