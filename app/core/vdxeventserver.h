// VDXEventServer: the application event bus: the list of attached clients
// and the synchronous delivery of events to them.
#pragma once

#include <vector>

class VDXAction;
class VDXEvent;
class VDXEventClient;

// Only static members. Delivery calls every attached client in attach order,
// at once and in the caller's thread (the GUI thread only: the bus takes no
// lock). Handlers may post (a nested delivery that ends before the outer
// one moves on), attach new clients (which still receive the event being
// delivered, being appended behind the position reached) and detach clients:
// a client detached during a delivery is not called afterwards, and every
// other client still attached receives the event exactly once, whether the
// detached client stood before or after the position reached. An
// exception thrown by a handler leaves the delivery at once: the clients
// after it do not receive the event, and the poster sees the exception.
// The server owns no client.
class VDXEventServer {
 public:
  // Appends c unless it is already attached.
  static void attach(VDXEventClient& c);
  // Removes c; nothing when it is not attached.
  static void detach(VDXEventClient& c);
  // processEvent(e) on every client. Posting here directly leaves the
  // sender null.
  static void notifyEvent(VDXEvent& e);
  // processAction(a) on every client.
  static void notifyAction(VDXAction& a);
  // atEventBatchEnd() on every client.
  static void atEventBatchEnd();

 private:
  template <class Call>
  static void deliver(Call call);

  // Built on first use, so it exists before any static client attaches and
  // outlives them all.
  static std::vector<VDXEventClient*>& _clients();
  // The next position of every delivery under way, innermost last.
  static std::vector<std::size_t>& positions();
};
