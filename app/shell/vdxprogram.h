// VDXProgram: the program between the making of the application object and
// its end: settings and preferences, the first root window, the stacks
// named on the command line, the event loop and whatever escapes it.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

class QApplication;
class VDXImageServer;
class VDXRootWindow;

// main makes the application object and hands it to a VDXProgram; a test
// makes one on the test's own application object and drives the windows
// without running the program's event loop. One program at a time, on the
// GUI thread.
class VDXProgram {
 public:
  // Names the settings store (organisation "KORA", application "Veldra"),
  // loads the settings and then the preferences, ends the event loop when
  // the last window closes, makes the classic "C" locale the process-wide
  // locale of stream input and output (Qt has set the user's for C),
  // registers the meta-types of the program's signals and makes the image
  // server that the root windows' section editors and overviews share. No
  // quit is confirmed yet.
  explicit VDXProgram(QApplication& application);
  VDXProgram(const VDXProgram&) = delete;
  VDXProgram& operator=(const VDXProgram&) = delete;
  // Destroys the root windows still open and closes the stacks still open
  // without asking (the quit procedure has asked, or an error ended the
  // program), destroys the shared image server (joining its threads while
  // the application object still exists), then saves the settings and the
  // preferences.
  ~VDXProgram();

  // Shows a root window and opens each named stack file in order in it
  // (the last one opened is current; one that fails to open, whatever
  // fails, is named in the Error box with the reason and skipped).
  VDXRootWindow& openWindow(const QStringList& stackFiles);

  // Makes the OpenGL surface of the program's views the default: a
  // compatibility context (the views draw with the fixed-function
  // pipeline, never a core profile), a 24-bit depth buffer and 4 samples.
  // Call before the application object exists, so that every GL widget
  // shares it.
  static void useProgramSurfaceFormat();

  // openWindow, then the event loop, whose result it returns; with the
  // report of reportingErrors.
  int run(const QStringList& stackFiles);

  // Runs the steps and returns their status. An exception that escapes
  // them is printed on standard output as "*** Exception ***" followed by
  // its report (the Exception's where, what and calls; the what() of a
  // std::exception; "No details available" for anything else), and the
  // status is then 1, so that a script sees the failure.
  static int reportingErrors(const std::function<int()>& steps);

  // The image server that the section editors and the overviews share, so
  // that they read each section once: no base size (images are halved for
  // small zooms), automatic deletion on (an image no view shows is freed).
  VDXImageServer& sectionImageServer() { return *sectionImageServer_; }

 private:
  QApplication& application_;
  std::unique_ptr<VDXImageServer> sectionImageServer_;
};
