// The root window's progress as its user meets it: every step the status
// bar shows ends there, bar and text, also a section whose image fails to
// read; and a section read slowly, notice by notice, composes the window a
// bounded number of times, not once per notice.
#include <gtest/gtest.h>

#include <QOpenGLWidget>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <chrono>
#include <memory>
#include <string>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageserver.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/widgets/vdxprogressbar.h"
#include "foundation/fileerror.h"
#include "foundation/filereaderror.h"
#include "image/image.h"
#include "stack/stackwriter.h"
#include "support/paintcounter.h"
#include "support/qtprinting.h"
#include "support/rootwindows.h"
#include "support/signalwait.h"

namespace {

// Reports `steps` percent one by one, each once the window has taken the
// one before (the window releases the gate), so every notice reaches the
// status bar on its own pass of the event loop: the slowest reader there
// is. Then fails like an unreadable TIFF, or reads a blank image.
class NoticeByNoticeReader : public VDXImageReader {
 public:
  NoticeByNoticeReader(QSemaphore& gate, int steps, bool fails)
      : gate_(gate), steps_(steps), fails_(fails) {}

  void read(Image& image, const ImageSource& source) override {
    notifyStarted();
    for (int step = 1; step <= steps_; ++step) {
      notifyProgressed(static_cast<unsigned int>(step), 100u);
      // Only a safety net: a lost notice fails the test instead of
      // hanging it.
      if (!gate_.tryAcquire(1, 30000)) return;
    }
    if (fails_)
      throwFileError<FileReadError>("NoticeByNoticeReader::read", "Cannot read TIFF row 31",
                                    "s0.tif");
    image.init(source.getSize2(), source.getSize1(), 8);
    notifyFinished();
  }

 private:
  QSemaphore& gate_;
  const int steps_;
  const bool fails_;
};

// Releases the reader's gate each time the editor has passed a percent on
// (to the status bar first, then to this monitor).
class GateOpener : public ProgressMonitor {
 public:
  explicit GateOpener(QSemaphore& gate) : gate_(gate) {}
  void subjectProgressed(unsigned int, unsigned int) override { gate_.release(); }

 private:
  QSemaphore& gate_;
};

class StatusProgress : public RootWindowTest {
 protected:
  StatusProgress() : gateOpener_(gate_) { editor().getMediator().addMonitor(gateOpener_); }
  ~StatusProgress() override {
    server().setReaderFactory({});
    editor().getMediator().removeMonitor(gateOpener_);
    gate_.release(1000);
  }

  VDXRootSliceEditWidget& editor() const { return window.getRootWidget(); }
  VDXImageServer& server() const { return editor().getImageServer(); }
  VDXImageWidgetCanvas& canvas() const { return *editor().findChild<VDXImageWidgetCanvas*>(); }
  VDXImageProxy& proxy() const { return canvas().getImageProxy(); }

  void readNoticeByNotice(int steps, bool fails) {
    server().setReaderFactory([this, steps, fails] {
      return std::make_unique<NoticeByNoticeReader>(gate_, steps, fails);
    });
  }

  enum class End { Finished, Canceled };

  // Shows a new stack of one section and waits for the end of its image
  // load, as the editor's image proxy relays it.
  void showSectionAndWaitForItsLoad(End end) {
    QSignalSpy ended(
        &proxy(), end == End::Finished ? &VDXProgressProxy::finished : &VDXProgressProxy::canceled);
    window.getMediator().setStack(openStack("s", 1));
    ASSERT_TRUE(waitForSignals(ended, 1));
  }

  QSemaphore gate_;

 private:
  GateOpener gateOpener_;
};

// A read that fails at 31 % leaves an empty bar, as does one that ends.
TEST_F(StatusProgress, EveryImageLoadEndsItsProgress) {
  const QProgressBar& bar = *window.getStatusBar().findChild<QProgressBar*>();
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "failed read" : "read");
    readNoticeByNotice(31, fails);
    showSectionAndWaitForItsLoad(fails ? End::Canceled : End::Finished);
    EXPECT_EQ(proxy().hasImage(), !fails);
    EXPECT_EQ(window.getStatusBar().getProgress(), -1);
    EXPECT_EQ(bar.value(), -1);
  }
}

// Opening a stack file shows "Reading <file>..." and then, in the
// panorama, "Building panorama items...": each goes when its step ends,
// before the section's image load says anything.
TEST_F(StatusProgress, FinishedStepsTakeTheirTextsAway) {
  VDXStack stack;
  stack.setName("plain");
  for (int i = 0; i < 3; ++i) {
    const ImageSourceFile source = imageSource(dir / ("p" + std::to_string(i) + ".tif"), 4, 3);
    appendSlice(stack, &source).setName("p" + std::to_string(i));
  }
  StackWriter().write(stack, dir / "plain.sdf");
  for (const QString view : {"Display single slice", "Display stack panorama"}) {
    SCOPED_TRACE(view.toStdString());
    command(view).trigger();
    window.getMediator().openStack(QString::fromStdString(dir / "plain.sdf"));
    ASSERT_NE(window.getMediator().getStack(), nullptr);
    EXPECT_EQ(window.getStatusBar().getMessage(), "");
    EXPECT_EQ(window.getStatusBar().getProgress(), -1);
    command("Close stack").trigger();
  }
}

// 100 notices, each on its own pass of the event loop, within one repaint
// interval of the bar: the window is composed for the bar's first percent,
// its end and the image's arrival, never per notice; the bar itself is
// painted only for the percent it showed and for its end.
TEST_F(StatusProgress, ASlowSectionComposesTheWindowABoundedNumberOfTimes) {
  auto& bar = *window.getStatusBar().findChild<VDXProgressBar*>();
  bar.setRepaintInterval(std::chrono::hours(1));
  // The window settles first: its first frames are not the section's.
  QSignalSpy frames(&canvas(), &QOpenGLWidget::frameSwapped);
  window.update();
  ASSERT_TRUE(frames.wait());
  readNoticeByNotice(100, false);

  int compositions = 0;
  QObject::connect(&canvas(), &QOpenGLWidget::aboutToCompose, [&] { ++compositions; });
  PaintCounter barPaints(bar);
  showSectionAndWaitForItsLoad(End::Finished);
  // The bar's last update and the image's arrival are painted at the next
  // pass of the event loop.
  window.update();
  ASSERT_TRUE(frames.wait());

  ASSERT_TRUE(proxy().hasImage());
  EXPECT_LE(barPaints.paints, 3);
  EXPECT_LE(compositions, 10);
}

}  // namespace
