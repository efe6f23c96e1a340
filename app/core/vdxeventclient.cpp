// The bus's client base: attachment, posting and dispatch by kind code.
#include "app/core/vdxeventclient.h"

#include <typeinfo>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "foundation/usageerror.h"

// One flag for the whole program, shared by every client, not one per client.
bool VDXEventClient::__eventBatchEnabled = false;

namespace {

// The handler of kind E, reached through a checked downcast.
template <class E>
void dispatch(VDXEvent& e, VDXEventClient& client, void (VDXEventClient::*handler)(E&)) {
  (client.*handler)(dynamic_cast<E&>(e));
}

}  // namespace

VDXEventClient::VDXEventClient() { VDXEventServer::attach(*this); }

// Detached from the base destructor, after the derived parts are gone; from then on no delivery
// calls it.
VDXEventClient::~VDXEventClient() { VDXEventServer::detach(*this); }

void VDXEventClient::processSliceAction(VDXSliceAction& a) {
  // The pointer form of dynamic_cast yields null rather than throwing, so any other section action
  // falls through silently.
  if (auto* insertion = dynamic_cast<VDXSliceInsertionDeletionAction*>(&a))
    processSliceInsertionDeletionAction(*insertion);
}

void VDXEventClient::notifyEvent(VDXEvent& e) {
  // The sender is overwritten on each post: an event that a handler posts again carries its last
  // poster.
  e.setSender(*this);
  VDXEventServer::notifyEvent(e);
}

void VDXEventClient::processEvent(VDXEvent& e) {
  using C = VDXEventClient;
  // The codes are fixed by this switch, not by the order the handlers are declared in: 2 goes to
  // stackNameEvent and 3 to stackFileNameEvent although the header declares the file-name handler
  // first.
  switch (e.type()) {
    case 0:
      return dispatch(e, *this, &C::stackOpenEvent);
    case 1:
      return dispatch(e, *this, &C::stackCloseEvent);
    case 2:
      return dispatch(e, *this, &C::stackNameEvent);
    case 3:
      return dispatch(e, *this, &C::stackFileNameEvent);
    case 4:
      return dispatch(e, *this, &C::stackModifyEvent);
    case 5:
      return dispatch(e, *this, &C::stackRegistrationEvent);
    case 6:
      return dispatch(e, *this, &C::stackSliceSpacingEvent);
    case 7:
      return dispatch(e, *this, &C::stackImageCalibrationEvent);
    case 8:
      return dispatch(e, *this, &C::sliceAnnotationEvent);
    case 9:
      return dispatch(e, *this, &C::sliceLockEvent);
    case 10:
      return dispatch(e, *this, &C::sliceNameEvent);
    case 11:
      return dispatch(e, *this, &C::sliceSpacingEvent);
    case 12:
      return dispatch(e, *this, &C::sliceImageCalibrationEvent);
    case 13:
      return dispatch(e, *this, &C::sliceItemSelectionEvent);
    case 14:
      return dispatch(e, *this, &C::modelCreateEvent);
    case 15:
      return dispatch(e, *this, &C::modelDeleteEvent);
    case 16:
      return dispatch(e, *this, &C::modelPropertiesEvent);
    case 17:
      return dispatch(e, *this, &C::modelItemCreateEvent);
    case 18:
      return dispatch(e, *this, &C::modelItemDeleteEvent);
    case 19:
      return dispatch(e, *this, &C::modelItemVertexEvent);
    case 20:
      return dispatch(e, *this, &C::modelItemAttributeEvent);
    case 21:
      return dispatch(e, *this, &C::modelItemSelectEvent);
    case 22:
      return dispatch(e, *this, &C::modelItemConvertEvent);
    case 23:
      return dispatch(e, *this, &C::poseCreateEvent);
    case 24:
      return dispatch(e, *this, &C::poseDeleteEvent);
    case 25:
      return dispatch(e, *this, &C::preferencesEvent);
    default:
      return;
  }
}

void VDXEventClient::processAction(VDXAction& a) {
  // A non-section action yields a null pointer here and no handler is called.
  if (auto* sliceAction = dynamic_cast<VDXSliceAction*>(&a)) processSliceAction(*sliceAction);
}

void VDXEventClient::enableEventBatch(bool on) {
  // Checked before anything changes, so a refused call leaves the flag as it was and calls no
  // client.
  if (on == __eventBatchEnabled)
    throwError<UsageError>(
        "void VDXEventClient::enableEventBatch(const bool)",
        on ? "An event sequence is already open" : "There is no event sequence to end");
  // The flag goes off before the clients refresh, so their atEventBatchEnd sees
  // eventBatchEnabled() false, and an error thrown by one of them still leaves the batch closed.
  __eventBatchEnabled = on;
  if (!on) VDXEventServer::atEventBatchEnd();
}
