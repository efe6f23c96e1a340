// The main function of a benchmark program that builds widgets: the
// application object first (on the X server ./bench.sh starts), with a
// settings store in a scratch folder, never the user's; then the
// benchmarks.
//
// Include this header in exactly one source of the benchmark program: its
// main takes the place of the one without widgets (benchmarkmain.cpp).
#pragma once

#include <QApplication>
#include <QSettings>

#include "app/shell/vdxprogram.h"
#include "support/benchmarkrun.h"
#include "support/scratchfolder.h"

int main(int argc, char** argv) {
  // The surface every view of the program draws on.
  VDXProgram::useProgramSurfaceFormat();

  const ScratchFolder settings;
  for (const auto storeFormat : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(storeFormat, scope, QString::fromStdString(settings.path()));
  QApplication application(argc, argv);
  return runBenchmarks(argc, argv);
}
