// The thread of a normalisation run.
#include "app/fusion/vdxfusionworker.h"

#include <QThread>

#include "app/fusion/vdxfusion.h"

namespace {

// When the run returns, whatever way: hands the engine back to the thread
// that made the worker (which reads and destroys it) and ends the worker's
// event loop.
class WorkerLoopEnd {
 public:
  WorkerLoopEnd(QThread& thread, QObject& engine, QThread& home)
      : thread_(thread), engine_(engine), home_(home) {}
  ~WorkerLoopEnd() {
    engine_.moveToThread(&home_);
    thread_.quit();
  }
  WorkerLoopEnd(const WorkerLoopEnd&) = delete;
  WorkerLoopEnd& operator=(const WorkerLoopEnd&) = delete;

 private:
  QThread& thread_;
  QObject& engine_;
  QThread& home_;
};

}  // namespace

VDXFusionWorker::VDXFusionWorker(VDXFusion& engine)
    : engine_(engine), thread_(std::make_unique<QThread>()) {
  engine_.moveToThread(thread_.get());
  QThread* const thread = thread_.get();
  VDXFusion* const run = &engine_;
  QThread* const home = QThread::currentThread();
  // The lambda runs in the engine's thread, the worker.
  QObject::connect(thread, &QThread::started, run, [run, thread, home] {
    const WorkerLoopEnd end(*thread, *run, *home);
    run->run();
  });
  thread_->start(QThread::InheritPriority);
}

VDXFusionWorker::~VDXFusionWorker() {
  if (thread_->isRunning()) engine_.cancel();
  thread_->wait();
}

bool VDXFusionWorker::isRunning() const { return thread_->isRunning(); }

void VDXFusionWorker::wait() { thread_->wait(); }
