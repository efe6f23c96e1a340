// VDXProgram: the program between the making of the application object and
// its end: settings and preferences, the first window, the stacks named on
// the command line, the event loop and whatever escapes it.
#pragma once

#include <QStringList>
#include <memory>

class QApplication;
class QWidget;
class VDXImageServer;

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
  // registers the meta-types of the program's signals; makes the shared
  // image server of the section editors.
  explicit VDXProgram(QApplication& application);
  VDXProgram(const VDXProgram&) = delete;
  VDXProgram& operator=(const VDXProgram&) = delete;
  // Closes the window, destroys the shared image server (joining its
  // threads while the application object still exists), then saves the
  // settings and the preferences.
  ~VDXProgram();

  // Shows the first window and opens each named stack file in order; the
  // window is the program's.
  QWidget& openWindow(const QStringList& stackFiles);

  // Makes the OpenGL surface of the program's views the default: a
  // compatibility context (the views draw with the fixed-function
  // pipeline, never a core profile), a 24-bit depth buffer and 4 samples.
  // Call before the application object exists, so that every GL widget
  // shares it.
  static void useProgramSurfaceFormat();

  // openWindow, then the event loop. An exception that escapes either is
  // printed on standard output as "*** Exception ***" followed by its text
  // ("No details available" for an exception of another kind), and the
  // status is then 1; otherwise it is the event loop's.
  int run(const QStringList& stackFiles);

  // The image server that the section editors and the overview share, so
  // that they read each section once: no base size (images are halved for
  // small zooms), automatic deletion on (an image no view shows is freed).
  VDXImageServer& sectionImageServer() { return *sectionImageServer_; }

 private:
  QApplication& application_;
  std::unique_ptr<VDXImageServer> sectionImageServer_;
  std::unique_ptr<QWidget> window_;
};
