// The application object of the shell's benchmarks, made on first use by
// whichever benchmark runs first: the front end sets the wait cursor and the
// program's windows draw through OpenGL, both of which need it. The
// settings store is a scratch folder, never the user's.
#pragma once

#include <QApplication>
#include <QSettings>

#include "app/shell/vdxprogram.h"
#include "support/scratchfolder.h"

inline QApplication& ensureApplication() {
  static int argc = 1;
  static char name[] = "veldra";
  static char* argv[] = {name, nullptr};
  static const ScratchFolder settings;
  static const bool prepared = [] {
    for (const auto storeFormat : {QSettings::NativeFormat, QSettings::IniFormat})
      for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(storeFormat, scope, QString::fromStdString(settings.path()));
    // The surface every view of the program draws on, set before the
    // application starts.
    VDXProgram::useProgramSurfaceFormat();
    return true;
  }();
  static QApplication application(argc, argv);
  (void)prepared;
  return application;
}
