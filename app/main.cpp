// The program: the OpenGL surface every view draws on, the application
// object, and the program run on it.
#include <QApplication>
#include <chrono>

#include "app/core/vdxprocessthreads.h"
#include "app/shell/vdxprogram.h"

int main(int argc, char** argv) {
  // Qt's threads end after main; the process ends once they have.
  VDXProcessThreads::awaitAtExit(std::chrono::seconds(2), VDXProcessThreads::Remaining::Leave);
  VDXProgram::useProgramSurfaceFormat();

  QApplication application(argc, argv);
  VDXProgram program(application);
  QStringList stackFiles = QApplication::arguments();
  stackFiles.removeFirst();
  return program.run(stackFiles);
}
