// Progress across threads: relays hop by hop over queued signals, the
// cancellation rules, a worker thread cancelled from the progress dialog,
// and the dialog and status bar figures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "app/core/vdxexception.h"
#include "app/core/vdxprogressproxy.h"
#include "app/widgets/vdxprogressbar.h"
#include "app/widgets/vdxprogressdialog.h"
#include "app/widgets/vdxstatusbar.h"
#include "foundation/usageerror.h"
#include "support/paintcounter.h"
#include "support/signalwait.h"

namespace {

using Log = std::vector<std::string>;

// A core monitor writing what it receives, and on which thread.
class LogMonitor : public ProgressMonitor {
 public:
  explicit LogMonitor(Log& log) : log_(log) {}
  QThread* lastThread = nullptr;
  void subjectStarted(const std::string& m) override { add("started[" + m + "]"); }
  void subjectFinished(const std::string& m) override { add("finished[" + m + "]"); }
  void subjectCanceled(const std::string& m) override { add("canceled[" + m + "]"); }
  void subjectProgressed(const std::string& m) override { add("text[" + m + "]"); }
  void subjectProgressed(unsigned int s, unsigned int t) override {
    add(std::to_string(s) + "/" + std::to_string(t));
  }

 private:
  void add(const std::string& line) {
    lastThread = QThread::currentThread();
    log_.push_back(line);
  }
  Log& log_;
};

TEST(ProgressRelay, PassesNotificationsHopByHopWithoutTheirFrameTexts) {
  Log near, far;
  VDXProgressProxy first, second;
  LogMonitor nearMonitor(near), farMonitor(far);
  first.ProgressSubject::addMonitor(nearMonitor);
  second.ProgressSubject::addMonitor(farMonitor);
  first.addMonitor(second);
  ProgressSubject job;
  job.addMonitor(first);
  job.notifyStarted("go");
  job.notifyProgressed("héllo");
  job.notifyProgressed(3u, 4000000000u);
  job.notifyFinished("done");
  EXPECT_EQ(near, (Log{"started[go]", "text[héllo]", "3/4000000000", "finished[done]"}));
  EXPECT_TRUE(far.empty()) << "queued: nothing crosses before the loop runs";
  QCoreApplication::processEvents();
  EXPECT_EQ(far, (Log{"started[]", "text[héllo]", "3/4000000000", "finished[]"}));
}

TEST(ProgressRelay, CancelInsideANotificationAlsoCancelsTheNotifyingSubject) {
  VDXProgressProxy relay;
  ProgressSubject job;
  job.addMonitor(relay);
  relay.cancel();
  EXPECT_TRUE(relay.isCanceled());
  EXPECT_FALSE(job.isCanceled());
  relay.reset();

  class Canceller : public ProgressMonitor {
   public:
    explicit Canceller(VDXProgressProxy& r) : relay(r) {}
    void subjectProgressed(unsigned int, unsigned int) override { relay.cancel(); }
    VDXProgressProxy& relay;
  } canceller(relay);
  relay.ProgressSubject::addMonitor(canceller);
  job.notifyProgressed(1, 2);
  EXPECT_TRUE(job.isCanceled());
}

// The GUI side of a worker: a relay in the GUI thread whose cancellation
// also reaches the worker's own subject (the worker polls its flag).
class WorkerRelay : public VDXProgressProxy {
 public:
  explicit WorkerRelay(ProgressSubject& worker) : worker_(worker) {}
  void cancel() override {
    VDXProgressProxy::cancel();
    worker_.cancel();
  }

 private:
  ProgressSubject& worker_;
};

// Releases the worker for its next step each time the GUI has shown one,
// so the two threads go in lock step and the test needs no timing.
class StepGate : public ProgressMonitor {
 public:
  explicit StepGate(QSemaphore& gate) : gate_(gate) {}
  void subjectProgressed(unsigned int, unsigned int) override { gate_.release(); }

 private:
  QSemaphore& gate_;
};

TEST(ProgressRelay, ACancelFromTheDialogStopsTheWorkerThread) {
  constexpr unsigned int total = 100;
  ProgressSubject worker;
  VDXProgressProxy workerSide;
  worker.addMonitor(workerSide);
  WorkerRelay guiSide(worker);
  workerSide.addMonitor(guiSide);
  VDXProgressDialog dialog;
  QSemaphore gate;
  StepGate stepGate(gate);
  // The user clicks Cancel while the first step is shown: the click is
  // handled by the dialog inside that notification, as it processes the
  // pending events.
  class Clicker : public ProgressMonitor {
   public:
    explicit Clicker(VDXProgressDialog& d) : dialog(d) {}
    void subjectProgressed(unsigned int, unsigned int) override {
      if (armed) return;
      armed = true;
      QTimer::singleShot(0, &dialog, [this] { dialog.findChild<QPushButton*>()->click(); });
    }
    VDXProgressDialog& dialog;
    bool armed = false;
  } clicker(dialog);
  guiSide.ProgressSubject::addMonitor(clicker);
  guiSide.ProgressSubject::addMonitor(dialog);
  guiSide.ProgressSubject::addMonitor(stepGate);

  std::atomic<unsigned int> stepsDone{0};
  QThread* thread = QThread::create([&] {
    worker.notifyStarted("work");
    for (unsigned int step = 1; step <= total; ++step) {
      if (worker.isCanceled()) {
        worker.notifyCanceled("stopped");
        return;
      }
      worker.notifyProgressed(step, total);
      stepsDone = step;
      gate.acquire();
    }
    worker.notifyFinished("work");
  });

  QEventLoop loop;
  bool canceled = false, finished = false;
  QObject::connect(&guiSide, &VDXProgressProxy::canceled, &loop, [&] {
    canceled = true;
    loop.quit();
  });
  QObject::connect(&guiSide, &VDXProgressProxy::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  thread->start();
  loop.exec();
  gate.release(static_cast<int>(total));
  thread->wait();
  delete thread;

  EXPECT_TRUE(canceled);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(worker.isCanceled());
  EXPECT_LT(stepsDone.load(), total);
  EXPECT_TRUE(dialog.wasCanceled());
}

TEST(ProgressDialog, ShowsTruncatedPercentagesAndTexts) {
  VDXProgressDialog dialog;
  ProgressSubject job;
  job.addMonitor(dialog);
  job.notifyProgressed(1, 3);
  EXPECT_EQ(dialog.value(), 33);
  job.notifyProgressed(2, 3);
  EXPECT_EQ(dialog.value(), 66);
  job.notifyProgressed(5, 0);
  EXPECT_EQ(dialog.value(), 66);
  job.notifyStarted("start");
  job.notifyFinished("end");
  EXPECT_EQ(dialog.value(), 66);
  job.notifyProgressed("Reading");
  EXPECT_EQ(dialog.labelText(), "Reading");
}

TEST(ProgressDialog, AClickOutsideANotificationCancelsNoSubject) {
  VDXProgressDialog dialog;
  ProgressSubject job;
  job.addMonitor(dialog);
  dialog.findChild<QPushButton*>()->click();
  EXPECT_TRUE(dialog.wasCanceled());
  EXPECT_FALSE(job.isCanceled());
}

// Counts the posted events it receives.
class PostCounter : public QObject {
 public:
  int count = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) ++count;
    return QObject::event(e);
  }
};

TEST(StatusBar, ShowsProgressAndDeliversPostedEventsOnlyOnAChange) {
  VDXStatusBar bar(nullptr);
  ProgressSubject job;
  job.addMonitor(bar);
  PostCounter counter;
  QProgressBar& progress = *bar.findChild<QProgressBar*>();
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  job.notifyProgressed(1, 3);
  EXPECT_EQ(progress.value(), 33);
  EXPECT_EQ(counter.count, 1);
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  job.notifyProgressed(1, 3);
  job.notifyProgressed(2, 0);
  EXPECT_EQ(counter.count, 1);
  job.notifyFinished("Done");
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(progress.value(), -1);
}

TEST(StatusBar, ACancellationEmptiesTheBar) {
  VDXStatusBar bar(nullptr);
  ProgressSubject job;
  job.addMonitor(bar);
  job.notifyProgressed(1, 3);
  job.notifyCanceled("stopped");
  EXPECT_EQ(bar.findChild<QProgressBar*>()->value(), -1);
}

// A clock for the progress bar that moves only when the test moves it.
class ManualClock {
 public:
  VDXProgressBar::Clock source() {
    return [this] { return now_; };
  }
  void advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_;
};

// The first change shows at once, those within the interval wait (a
// repeated one is no change), and a clear shows at once, dropping what
// waits; a change shown is painted at the next pass of the event loop,
// never inside the call. A change that waits shows at the interval's end
// once the event loop runs.
TEST(ProgressBar, ShowsAtMostOneChangePerIntervalAndPaintsLater) {
  VDXProgressBar bar(nullptr);
  ManualClock clock;
  bar.setClock(clock.source());
  bar.show();
  QCoreApplication::processEvents();
  PaintCounter counter(bar);
  // Long enough that the timer of a waiting change never fires here.
  bar.setRepaintInterval(std::chrono::hours(1));
  EXPECT_TRUE(bar.setPercent(10));
  EXPECT_EQ(bar.value(), 10);
  EXPECT_EQ(counter.paints, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  clock.advance(std::chrono::minutes(59));
  EXPECT_FALSE(bar.setPercent(20));
  EXPECT_FALSE(bar.setPercent(30));
  EXPECT_FALSE(bar.setPercent(30));
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.value(), 10);
  EXPECT_EQ(bar.percent(), 30);
  EXPECT_EQ(counter.paints, 1);
  bar.clear();
  EXPECT_EQ(bar.value(), -1);
  EXPECT_EQ(bar.percent(), -1);

  // 1 ms of the interval left on the bar's clock: the timer shows the
  // latest change.
  bar.setRepaintInterval(std::chrono::milliseconds(100));
  clock.advance(std::chrono::milliseconds(99));
  QSignalSpy shown(&bar, &QProgressBar::valueChanged);
  EXPECT_FALSE(bar.setPercent(40));
  EXPECT_FALSE(bar.setPercent(50));
  EXPECT_EQ(bar.value(), -1);
  ASSERT_TRUE(waitUntil(shown, [&] { return bar.value() == 50; }));
  EXPECT_EQ(shown.count(), 1);
}

// Work on the GUI thread that reports 1 to 100 % over a second without
// letting the event loop run: a change shows every 100 ms of the bar's
// clock, however many wait in between, and the last waits for the loop.
TEST(ProgressBar, ShowsAChangePerIntervalWhileTheEventLoopDoesNotRun) {
  VDXProgressBar bar(nullptr);
  ManualClock clock;
  bar.setClock(clock.source());
  QSignalSpy shown(&bar, &QProgressBar::valueChanged);
  std::vector<int> taken;
  for (int percent = 1; percent <= 100; ++percent) {
    if (bar.setPercent(percent)) {
      taken.push_back(percent);
      EXPECT_EQ(bar.value(), percent);
    }
    clock.advance(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(taken, (std::vector<int>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
  EXPECT_EQ(shown.count(), 10);
  EXPECT_EQ(bar.value(), 91);
  EXPECT_EQ(bar.percent(), 100);
  ASSERT_TRUE(waitUntil(shown, [&] { return bar.value() == 100; }));
}

// The status bar delivers the posted events (and so lets the window
// repaint) at each change the bar shows, also while the work that
// reports holds the event loop.
TEST(StatusBar, DeliversPostedEventsOncePerIntervalOfLongWork) {
  VDXStatusBar bar(nullptr);
  ManualClock clock;
  bar.findChild<VDXProgressBar*>()->setClock(clock.source());
  ProgressSubject job;
  job.addMonitor(bar);
  PostCounter counter;
  std::vector<unsigned int> delivered;
  for (unsigned int step = 1; step <= 100; ++step) {
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    const int before = counter.count;
    job.notifyProgressed(step, 100u);
    if (counter.count > before) delivered.push_back(step);
    clock.advance(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(delivered, (std::vector<unsigned int>{1, 11, 21, 31, 41, 51, 61, 71, 81, 91}));
}

TEST(VDXException, CarriesTheCoreErrorAcrossQtRaise) {
  UsageError error;
  error.setWhere("where");
  error.setWhat("what");
  error.addCall("caller");
  const VDXException wrapped(error);
  std::unique_ptr<VDXException> copy(wrapped.clone());
  try {
    copy->raise();
    FAIL() << "raise() returned";
  } catch (const VDXException& e) {
    EXPECT_EQ(e.getWhere(), "where");
    EXPECT_EQ(e.getWhat(), "what");
    EXPECT_EQ(e.callStack(), error.callStack());
  }
  EXPECT_EQ(VDXException().getWhat(), "Undocumented error");
}

}  // namespace
