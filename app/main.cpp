// The program: the OpenGL surface every view draws on, the application
// object, and the program run on it.
#include <QApplication>
#include <QSurfaceFormat>

#include "app/shell/vdxprogram.h"

int main(int argc, char** argv) {
  // The views draw with the fixed-function pipeline: a compatibility
  // context, never a core profile. It must be the default before the
  // application object exists, so that every GL widget shares it.
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  QSurfaceFormat::setDefaultFormat(format);

  QApplication application(argc, argv);
  VDXProgram program(application);
  QStringList stackFiles = QApplication::arguments();
  stackFiles.removeFirst();
  return program.run(stackFiles);
}
