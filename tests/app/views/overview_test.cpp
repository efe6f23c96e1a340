// The overview: the whole section at a fixed size, the frame of the main
// editor's view drawn over it, and the frame dragged to move that view.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>

#include "app/core/vdximageproxy.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxpreferences.h"
#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdxoverviewwidgetcanvas.h"
#include "app/views/vdxoverviewwidgetmediator.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "support/screenshot.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

// The frame's colour: the tests count it to find the frame over the overview, and expect none once
// the editor is emptied.
const QColor yellow(255, 255, 0);

// Delivers the event synchronously, so its effect is visible on return; `button` is the button
// that changed and `held` the buttons down afterwards, so a move passes NoButton and a release
// holds none.
void sendOverviewMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons held) {
  QMouseEvent event(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &event);
}

// A main section view and the overview on one server, wired as their
// owner wires them: the editor's view to the frame, the dragged frame to
// the editor's origin, which then announces its view.
class Overview : public testing::Test {
 protected:
  // The background preference is set before either view is initialised, and TearDown restores it.
  void SetUp() override {
    VDXPreferences::setImageCanvasBackgroundColor(QColor(0, 0, 255));
    main.initialize();
    main.setImageServer(server);
    overview.initialize();
    overview.setImageServer(server);
    // Both connections are made before any section is set, so the editor's first view announcement
    // already reaches the overview.
    QObject::connect(&main, &VDXImageWidget::viewChanged, &overview,
                     &VDXOverviewWidget::setLocalView);
    QObject::connect(&overview, &VDXOverviewWidget::localViewOriginChanged, &main,
                     [this](const QPoint& origin) {
                       main.getMediator().setViewOrigin(origin);
                       main.notifyViewChange(mainCanvas().currentView());
                     });
    // A 400 x 400 image file in the temporary directory, loaded through the shared server.
    const ImageSourceFile source = imageSource(dir.path() + "/s.tif", 400, 400, {60});
    slice = &appendSlice(stack, &source);
    overview.setSlice(*slice);
    main.setSlice(*slice);
    // Each canvas waits for its image before anything is shown or measured; an ASSERT here ends
    // SetUp and skips the test body.
    ASSERT_TRUE(waitForImage(overviewCanvas().getImageProxy()));
    ASSERT_TRUE(waitForImage(mainCanvas().getImageProxy()));
    overview.show();
    // A 200 x 200 editor canvas is smaller than the section, so once zoomed to 1:1 its view covers
    // only part of the section.
    showWithCanvasSize(main, mainCanvas(), QSize(200, 200));
  }
  void TearDown() override { VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray); }

  VDXSliceWidgetCanvas& mainCanvas() { return main.getMediator().getCanvas(); }
  VDXOverviewWidgetCanvas& overviewCanvas() { return overview.getMediator().getCanvas(); }
  // The overview's widget point over image point (x, y).
  QPoint overviewPoint(int x, int y) {
    // The centre of image pixel (x, y) scaled by the zoom and truncated; at zoom 0.64, (5, 395)
    // gives (3.52, 253.12), so widget point (3, 253).
    const float z = overviewCanvas().getZoomFactor();
    return QPoint(static_cast<int>((x + 0.5f) * z), static_cast<int>((y + 0.5f) * z));
  }

  TempDir dir;
  Stack stack;
  StackSlice* slice = nullptr;
  VDXImageServer server;
  // Declared after the server, so both views are destroyed before it.
  VDXSliceWidget main{nullptr};
  VDXOverviewWidget overview;
};

TEST_F(Overview, ShowsTheWholeSectionInItsFixedWindow) {
  // 256 / 400 = 0.64, the best-fit zoom checked below.
  EXPECT_EQ(overviewCanvas().size(), QSize(256, 256));
  EXPECT_EQ(overview.size(), overview.minimumSize());
  EXPECT_EQ(overview.size(), overview.maximumSize());
  EXPECT_EQ(overview.windowTitle(), "Overview");
  EXPECT_TRUE(overview.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(overviewCanvas().isBestFitMode());
  EXPECT_FLOAT_EQ(overviewCanvas().getZoomFactor(), 0.64f);
  EXPECT_FALSE(overview.getMediator().getHorizontalScrollBar().isVisible());
  // Every action of the overview canvas is disabled.
  for (QAction* const action : overviewCanvas().actions()) EXPECT_FALSE(action->isEnabled());
  // Sharing the server, both views hold the one loaded image.
  EXPECT_EQ(&overviewCanvas().getImageProxy().getImage(), &mainCanvas().getImageProxy().getImage());
}

TEST_F(Overview, TheFrameFollowsTheEditorAndDraggingItMovesTheEditor) {
  // The editor's fitted view is the whole section.
  EXPECT_EQ(overviewCanvas().getLocalView(), QRect(0, 0, 400, 400));
  // Zooming in to 1:1 makes the editor's view, and so the frame, smaller than the section.
  findAction(main.getMediator(), "Zoom in")->trigger();
  ASSERT_FLOAT_EQ(mainCanvas().getZoomFactor(), 1.0f);
  const QRect before = mainCanvas().currentView();
  EXPECT_EQ(overviewCanvas().getLocalView(), before);
  const QImage framed = grabWidget(overviewCanvas());
  EXPECT_GT(countColor(framed, yellow), 20);
  // A 1-pixel-wide, 100-pixel-high strip down from the frame's top-left corner holds more than 10
  // black pixels.
  EXPECT_GT(countColor(framed, QColor(0, 0, 0), 0,
                       QRect(overviewPoint(before.left(), before.top()), QSize(1, 100))),
            10);

  QSignalSpy dragged(&overview, &VDXOverviewWidget::localViewOriginChanged);
  // The press lands inside the frame, which is what lets a drag start.
  const QPoint start = overviewPoint(before.center().x(), before.center().y());
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonPress, start, Qt::LeftButton,
                    Qt::LeftButton);
  // 32 widget pixels at zoom 0.64 are 50 image pixels.
  sendOverviewMouse(overviewCanvas(), QEvent::MouseMove, start + QPoint(32, -16), Qt::NoButton,
                    Qt::LeftButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonRelease, start + QPoint(32, -16),
                    Qt::LeftButton, Qt::NoButton);
  // The whole press-move-release sequence announces exactly one new origin.
  ASSERT_EQ(dragged.size(), 1);
  // (32, -16) widget pixels divided by 0.64 give (50, -25) image pixels.
  EXPECT_EQ(dragged[0][0].toPoint(), before.topLeft() + QPoint(50, -25));
  EXPECT_EQ(mainCanvas().getViewOrigin(), before.topLeft() + QPoint(50, -25));
  EXPECT_EQ(overviewCanvas().getLocalView(), mainCanvas().currentView());

  // Outside the frame, or with two buttons, no drag starts.
  const QPoint outside = overviewPoint(5, 395);
  // This press lands outside the frame, so the move that follows starts no drag.
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonPress, outside, Qt::LeftButton,
                    Qt::LeftButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseMove, outside + QPoint(10, 0), Qt::NoButton,
                    Qt::LeftButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonRelease, outside, Qt::LeftButton,
                    Qt::NoButton);
  const QPoint inside = overviewPoint(overviewCanvas().getLocalView().center().x(),
                                      overviewCanvas().getLocalView().center().y());
  // A press with the right button also held starts no drag, even though the move that follows
  // holds only the left.
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonPress, inside, Qt::LeftButton,
                    Qt::LeftButton | Qt::RightButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseMove, inside + QPoint(10, 0), Qt::NoButton,
                    Qt::LeftButton);
  // Still the one announcement from the first drag.
  EXPECT_EQ(dragged.size(), 1);

  // Emptying the editor announces a null view: the frame goes.
  main.clear();
  // A null view removes the frame; the yellow count drops to zero.
  EXPECT_TRUE(overviewCanvas().getLocalView().isNull());
  EXPECT_EQ(countColor(grabWidget(overviewCanvas()), yellow), 0);
}

// The editor's scroll bars follow the dragged frame, so that the next
// touch of a bar moves on from there instead of back to where it was.
TEST_F(Overview, DraggingTheFrameMovesTheEditorsScrollBarsToo) {
  findAction(main.getMediator(), "Zoom in")->trigger();
  const QRect before = mainCanvas().currentView();
  const QPoint start = overviewPoint(before.center().x(), before.center().y());
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonPress, start, Qt::LeftButton,
                    Qt::LeftButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseMove, start + QPoint(32, 32), Qt::NoButton,
                    Qt::LeftButton);
  sendOverviewMouse(overviewCanvas(), QEvent::MouseButtonRelease, start + QPoint(32, 32),
                    Qt::LeftButton, Qt::NoButton);
  const QPoint moved = before.topLeft() + QPoint(50, 50);
  ASSERT_EQ(mainCanvas().getViewOrigin(), moved);
  QScrollBar& horizontal = main.getMediator().getHorizontalScrollBar();
  QScrollBar& vertical = main.getMediator().getVerticalScrollBar();
  // The scroll bars' values equal the new view origin in image pixels.
  EXPECT_EQ(QPoint(horizontal.value(), vertical.value()), moved);

  // A single step moves one image pixel on from the dragged origin, proving the bars were updated
  // rather than left at the old position.
  horizontal.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(mainCanvas().getViewOrigin(), moved + QPoint(1, 0));
  vertical.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(mainCanvas().getViewOrigin(), moved + QPoint(1, -1));
  EXPECT_EQ(overviewCanvas().getLocalView(), mainCanvas().currentView());
}

TEST_F(Overview, ClosingOnlyHidesIt) {
  QSignalSpy hidden(&overview, &VDXOverviewWidget::hidden);
  QPointer<VDXOverviewWidget> alive(&overview);
  overview.close();
  // Flushing deferred deletions means a deleteLater on close would have destroyed the widget; the
  // QPointer shows it survived.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(alive.isNull());
  EXPECT_FALSE(overview.isVisible());
  EXPECT_EQ(hidden.size(), 1);
  overview.show();
  // Clearing hides a shown overview without a second hidden signal and drops its image.
  overview.clear();
  EXPECT_FALSE(overview.isVisible());
  EXPECT_EQ(hidden.size(), 1);
  EXPECT_FALSE(overviewCanvas().getImageProxy().hasImage());
}

}  // namespace
