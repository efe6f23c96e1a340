// The program: the OpenGL surface every view draws on, the application
// object, and the program run on it.
#include <QApplication>

#include "app/shell/vdxprogram.h"

int main(int argc, char** argv) {
  VDXProgram::useProgramSurfaceFormat();

  QApplication application(argc, argv);
  VDXProgram program(application);
  QStringList stackFiles = QApplication::arguments();
  stackFiles.removeFirst();
  return program.run(stackFiles);
}
