// The GUI thread test.
#include "app/core/vdxguithread.h"

#include <QCoreApplication>
#include <QThread>

bool isGuiThread() {
  const QCoreApplication* const application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}

void returnToGuiThread(QObject& object) {
  const QCoreApplication* const application = QCoreApplication::instance();
  if (application != nullptr && object.thread() == QThread::currentThread() &&
      object.thread() != application->thread())
    object.moveToThread(application->thread());
}
