// VDXEvent: the base of the announcements carried by the application event
// bus, each identified by a fixed kind code.
#pragma once

class VDXEventClient;

// An event lives on its poster's stack frame for the length of one
// delivery: the bus neither copies nor stores it, and the objects it
// carries are not owned. The kind code (0 to 25) tells the bus which
// handler of its clients to call and never changes for a class.
class VDXEvent {
 public:
  // No sender.
  VDXEvent();
  virtual ~VDXEvent();

  virtual unsigned int type() const = 0;

  // The client that posted the event through its own notifyEvent; null for
  // an event handed to the server directly.
  void setSender(VDXEventClient& sender) { sender_ = &sender; }
  VDXEventClient* getSender() { return sender_; }

 private:
  VDXEventClient* sender_;
};
