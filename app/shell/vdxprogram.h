// VDXProgram: the program between the making of the application object and
// its end: settings and preferences, the first window, the stacks named on
// the command line, the event loop and whatever escapes it.
#pragma once

#include <QStringList>
#include <memory>

class QApplication;
class QWidget;

// main makes the application object and hands it to a VDXProgram; a test
// makes one on the test's own application object and drives the window
// without running the program's event loop. One program at a time, on the
// GUI thread.
class VDXProgram {
 public:
  // Names the settings store (organisation "KORA", application "Veldra"),
  // loads the settings and then the preferences, ends the event loop when
  // the last window closes, makes the classic "C" locale the process-wide
  // locale of stream input and output (Qt has set the user's for C) and
  // registers the meta-types of the program's signals.
  explicit VDXProgram(QApplication& application);
  VDXProgram(const VDXProgram&) = delete;
  VDXProgram& operator=(const VDXProgram&) = delete;
  // Saves the settings and then the preferences.
  ~VDXProgram();

  // Shows the first window and opens each named stack file in order; the
  // window is the program's.
  QWidget& openWindow(const QStringList& stackFiles);

  // openWindow, then the event loop. An exception that escapes either is
  // printed on standard output as "*** Exception ***" followed by its text
  // ("No details available" for an exception of another kind), and the
  // status is then 1; otherwise it is the event loop's.
  int run(const QStringList& stackFiles);

 private:
  QApplication& application_;
  std::unique_ptr<QWidget> window_;
};
