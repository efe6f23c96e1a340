// The GUI thread test.
#include "app/core/vdxguithread.h"

#include <QCoreApplication>
#include <QThread>

bool isGuiThread() {
  const QCoreApplication* const application = QCoreApplication::instance();
  // With no application object, before it exists or after it is gone, every thread passes.
  return application == nullptr || QThread::currentThread() == application->thread();
}
