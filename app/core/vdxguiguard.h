// VDXGuiGuard: the boundary at which errors stop before they reach the Qt
// event loop: every slot, event handler, bus delivery, menu command and
// worker result runs its work through it.
#pragma once

#include <QObject>
#include <QString>
#include <utility>

class QWidget;

// No exception may cross the event loop (Qt would end the program), so a
// command runs as VDXGuiGuard::run(parent, [&] { ... }). Whatever escapes
// is caught there and shown in the Error box: a warning box titled "Error"
// with one OK button, modal over `parent`, asked through VDXPrompter. Its
// text is the error's what text, followed by ": " and the file name for a
// FileError; the what() of a std::exception; "No details available" for
// anything else. Work that records undo steps or opens an event batch
// holds VDXStepGuard and VDXEventBatchGuard inside the guarded call, so the
// data model and the history are whole again before the box shows.
//
// Where a modal box must not open inside the handler (a paint handler, a
// bus delivery, a worker's result slot: a nested event loop there would
// repaint, deliver or hand over again while the first one is half done),
// runDeferred catches the same way and shows the box once control is back
// in the event loop. Errors raised while such a box is pending or shown
// are dropped, so a paint handler that fails on every repaint shows one
// box, not an endless chain.
class VDXGuiGuard {
 public:
  // When the Error box of a caught error shows.
  enum class Report { Now, Deferred };

  // Runs f; true when it returned normally, false when it threw (the box
  // has then been shown and closed).
  template <class F>
  static bool run(QWidget* parent, F&& f) {
    try {
      std::forward<F>(f)();
      return true;
    } catch (...) {
      showError(parent, describeCurrentException());
      return false;
    }
  }

  // Runs f; true when it returned normally, false when it threw (the box
  // will show after the handler returns).
  template <class F>
  static bool runDeferred(F&& f) {
    try {
      std::forward<F>(f)();
      return true;
    } catch (...) {
      showErrorLater(describeCurrentException());
      return false;
    }
  }

  template <class F>
  static bool run(QWidget* parent, Report report, F&& f) {
    return report == Report::Now ? run(parent, std::forward<F>(f))
                                 : runDeferred(std::forward<F>(f));
  }

  // Connects a signal to a member function of the receiver that runs
  // through the guard, with the receiver (or the window holding it) as the
  // parent of the box. Overloaded signals are chosen with qOverload; the
  // slot takes the first arguments of the signal, as Qt allows.
  template <class Sender, class Signal, class Receiver, class SlotClass, class... Args>
  static QMetaObject::Connection connect(const Sender* sender, Signal signal, Receiver* receiver,
                                         void (SlotClass::*slot)(Args...),
                                         Report report = Report::Now,
                                         Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot, report](Args... args) {
          run(boxParent(receiver), report, [&] { (receiver->*slot)(std::forward<Args>(args)...); });
        },
        type);
  }

  // The text of the exception being handled, its parts cut to a text's
  // length (VDXShownText: a file named after objects may be long); call
  // only inside a handler.
  static QString describeCurrentException();
  // Shows the Error box with the text, cut to a text's length, and waits
  // for OK.
  static void showError(QWidget* parent, const QString& text);
  // Shows the Error box once control is back in the event loop, unless one
  // is pending or shown already.
  static void showErrorLater(const QString& text);

 private:
  static QWidget* boxParent(QObject* receiver);

  static bool reportPending_;
};
