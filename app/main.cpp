// The program: the OpenGL surface every view draws on, the application
// object, and the program run on it.
#include <QApplication>
#include <chrono>

#include "app/core/vdxprocessthreads.h"
#include "app/shell/vdxprogram.h"

// The sanitizer build checks for leaks after main, which must not run
// beside Qt's threads still ending then; elsewhere nothing runs after main
// that they could disturb, and threads of desktop libraries that never end
// would only delay every quit.
#if defined(__SANITIZE_ADDRESS__)
#define VELDRA_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDRA_LEAK_CHECK_AT_EXIT 1
#endif
#endif

int main(int argc, char** argv) {
#ifdef VELDRA_LEAK_CHECK_AT_EXIT
  VDXProcessThreads::awaitAtExit(std::chrono::seconds(2), VDXProcessThreads::Remaining::Leave);
#endif
  VDXProgram::useProgramSurfaceFormat();

  QApplication application(argc, argv);
  VDXProgram program(application);
  QStringList stackFiles = QApplication::arguments();
  stackFiles.removeFirst();
  return program.run(stackFiles);
}
