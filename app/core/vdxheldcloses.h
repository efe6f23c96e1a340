// VDXHeldCloses: the window manager's closes that work on the GUI thread
// held back, taken when the work ends in a question to the user.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QPointer>
#include <cstdint>

class QWidget;
struct xcb_connection_t;

// Work that reports on the GUI thread (a stack being read) lets events
// through without the user's input (VDXNestedLoops), and on X11 Qt counts
// the window manager's close of a window as such input: it holds it back
// until an event loop next takes input. When that loop is the one of a
// modal question the work ends with (the reader's log, an Error box), the
// question blocks the windows first and Qt drops their closes: a close the
// user made while nothing was asked would be lost, the program standing
// as if it had never come.
//
// Held for the length of a modal question, an object of this class takes
// the closes that the X server sent before the question was asked and
// closes those windows again, in the order the user closed them, once the
// program is back at its own event loop with no question up and no work
// running (as if the user had closed them then): a close taken in the loop
// of a later question, or in the processing of work that reports, would
// re-enter code that is half done. A close of a window that the quit under
// way covers (VDXClosingRun) is part of that quit and is not taken again,
// whatever the quit's end. A close sent while the question is on screen
// is left to Qt, which drops it for a window the question blocks. The server's sequence numbers tell the two apart: an
// event carries the number of the last request of the program that the
// server had carried out when it sent it, and the object marks the
// question's start with a request of its own. Only where the program has
// an xcb connection; elsewhere (offscreen) it does nothing. GUI thread
// only.
class VDXHeldCloses : public QAbstractNativeEventFilter {
 public:
  VDXHeldCloses();
  VDXHeldCloses(const VDXHeldCloses&) = delete;
  VDXHeldCloses& operator=(const VDXHeldCloses&) = delete;
  ~VDXHeldCloses() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  xcb_connection_t* connection_ = nullptr;
  // The low bits of the sequence number of the request marking the start.
  std::uint16_t start_ = 0;
  // The windows closed before the start, in order.
  QList<QPointer<QWidget>> closed_;
};
