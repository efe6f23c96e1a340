// VDXGuiGuard: the boundary at which errors stop before they reach the Qt
// event loop: every slot, event handler and menu command runs its work
// through it.
#pragma once

#include <QString>
#include <utility>

class QWidget;

// No exception may cross the event loop (Qt would end the program), so a
// command runs as VDXGuiGuard::run(parent, [&] { ... }). Whatever escapes
// is caught there and shown in the Error box: a warning box titled "Error"
// with one OK button, modal over `parent`. Its text is the error's what
// text, followed by ": " and the file name for a FileError; the what() of a
// std::exception; "No details available" for anything else. Work that
// records undo steps or opens an event batch holds VDXStepGuard and
// VDXEventBatchGuard inside the guarded call, so the data model and the
// history are whole again before the box shows.
class VDXGuiGuard {
 public:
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

  // The text of the exception being handled; call only inside a handler.
  static QString describeCurrentException();
  // Shows the Error box with the text and waits for OK.
  static void showError(QWidget* parent, const QString& text);
};
