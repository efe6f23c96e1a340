// The canvas tools every image view has: panning with the space key held,
// the pixel under the pointer in the status bar, the blocking rule of the
// tool base, and tools ended when their view goes in the middle of a pan.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/core/vdximageproxy.h"
#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "app/views/vdximagewidgetmediatordelegate.h"
#include "app/views/vdximagewidgetmediatorpandelegate.h"
#include "app/views/vdximagewidgetstatusbar.h"
#include "foundation/programerror.h"
#include "geometry/colormap.h"
#include "support/expecterror.h"
#include "support/viewtesting.h"

namespace {

// A mouse event with an exact set of held buttons, sent through the
// canvas's filters as the window system would.
bool sendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &event);
  return event.isAccepted();
}

class ToolView : public testing::Test {
 protected:
  void SetUp() override {
    view.setStatusBar(statusBar);
    view.initialize();
    handImages(canvas().getImageProxy(), {image.get()});
    showWithCanvasSize(view, canvas(), QSize(200, 200));
  }
  void TearDown() override {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }

  VDXImageWidgetCanvas& canvas() { return view.getMediator().getCanvas(); }
  void zoomTo(float zoom) {
    canvas().setBestFitMode(false, true);
    canvas().setZoomFactor(zoom);
  }
  template <class Tool>
  Tool& tool() {
    for (QObject* const child : view.getMediator().children())
      if (auto* const found = dynamic_cast<Tool*>(child)) return *found;
    throw std::logic_error("no such tool");
  }

  VDXImageWidgetStatusBar statusBar{nullptr};
  VDXImageWidget view{nullptr};
  std::unique_ptr<Image> image = makeUniformImage(400, 400, 8, 100);
};

TEST_F(ToolView, SpaceDragMovesTheViewByThePointersDisplacement) {
  // From the fitting 0.5 through the command, which sets the bars' ranges.
  for (int k = 0; k < 4; ++k) findAction(view.getMediator(), "Zoom in")->trigger();
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 4.0f);
  canvas().setViewOrigin(QPoint(20, 30));
  QSignalSpy announced(&view, &VDXImageWidget::viewChanged);
  QTest::keyPress(&canvas(), Qt::Key_Space);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);

  QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  // 10 screen pixels right and 3 up at zoom 4: the origin moves as many
  // image pixels, the same way.
  QTest::mouseMove(&canvas(), QPoint(110, 97));
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(30, 27));
  EXPECT_EQ(view.getMediator().getHorizontalScrollBar().value(), 30);
  EXPECT_EQ(view.getMediator().getVerticalScrollBar().value(), 27);
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.last().at(0).toRect(), QRect(30, 27, 50, 50));
  QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 97));
  // Dragged on to the right: clamped at the largest origin.
  for (int drag = 0; drag < 2; ++drag) {
    QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 97));
    QTest::mouseMove(&canvas(), QPoint(199, 97));
    QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(199, 97));
  }
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(350, 27));

  // Two buttons held: no pan, but consumed.
  auto& pan = tool<VDXImageWidgetMediatorPanDelegate>();
  QMouseEvent twoButtons(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  EXPECT_TRUE(pan.process(&twoButtons));
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(350, 27));

  // Another key released during the pan is consumed; space ends it.
  QKeyEvent otherRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(pan.process(&otherRelease));
  EXPECT_TRUE(pan.isActive());
  QTest::keyRelease(&canvas(), Qt::Key_Space);
  EXPECT_FALSE(pan.isActive());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Without space, a drag does not pan.
  QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(&canvas(), QPoint(50, 50));
  QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(350, 27));
}

TEST_F(ToolView, SpaceDoesNotPanInBestFitMode) {
  ASSERT_TRUE(canvas().isBestFitMode());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  EXPECT_FALSE(tool<VDXImageWidgetMediatorPanDelegate>().process(&press));
  EXPECT_FALSE(tool<VDXImageWidgetMediatorPanDelegate>().isActive());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ToolView, ADisabledCanvasReceivesNoneOfTheToolsEvents) {
  auto& pan = tool<VDXImageWidgetMediatorPanDelegate>();
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(pan.process(&click));
  canvas().setEnabled(false);
  EXPECT_TRUE(pan.process(&click));
  canvas().setEnabled(true);
  // Kinds without a handler are passed on, marked ignored.
  QEvent focus(QEvent::FocusIn);
  EXPECT_FALSE(pan.process(&focus));
  EXPECT_FALSE(focus.isAccepted());
}

TEST_F(ToolView, ActivationIsChecked) {
  auto& pan = tool<VDXImageWidgetMediatorPanDelegate>();
  pan.activate();
  expectErrors(
      {{"twice", [&] { pan.activate(); }, typeid(ProgramError),
        "void VDXImageWidgetMediatorDelegate::activate()", "Activating already active delegate"}});
  pan.deactivate();
  expectErrors(
      {{"inactive", [&] { pan.deactivate(); }, typeid(ProgramError),
        "void VDXImageWidgetMediatorDelegate::deactivate()", "Dectivating inactive delegate"}});
}

// Closing a view while space is held must neither end the program (a tool
// destroyed active) nor leave the open hand as the application's cursor.
TEST(ToolViewClosing, ClosingDuringAPanEndsTheTool) {
  QPointer<VDXImageWidget> view = new VDXImageWidget(nullptr);
  view->initialize();
  const auto image = makeUniformImage(400, 400, 8, 100);
  VDXImageWidgetCanvas& canvas = view->getMediator().getCanvas();
  handImages(canvas.getImageProxy(), {image.get()});
  showWithCanvasSize(*view, canvas, QSize(200, 200));
  canvas.setBestFitMode(false, true);
  QTest::keyPress(&canvas, Qt::Key_Space);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  view->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ToolView, PixelTextFollowsThePointer) {
  Colormap map(256);
  for (int i = 0; i < 256; ++i) map.getRed()[i] = map.getGreen()[i] = map.getBlue()[i] = 0;
  map.getRed()[3] = 255;
  map.getBlue()[3] = 7;
  const auto grey =
      makeImage(20, 10, 8, [](int x, int y, int) { return x == 0 && y == 0 ? 17 : 1; });
  const auto deep = makeImage(20, 10, 16, [](int x, int, int) { return x == 1 ? 40000 : 0; });
  const auto colour = makeImage(20, 10, 24, [](int x, int y, int b) {
    return x == 10 && y == 4 ? (b == 0 ? 255 : b == 1 ? 128 : 0) : 9;
  });
  const auto indexed = makeUniformImage(20, 10, 8, 3);
  indexed->setColormap(map);
  struct Case {
    const Image* image;
    QPoint pixel;
    const char* text;
  };
  const Case cases[] = {
      {grey.get(), {0, 0}, "X=0, Y=0, G=17"},
      {deep.get(), {1, 9}, "X=1, Y=9, G=40000"},
      {colour.get(), {10, 4}, "X=10, Y=4, RGB=255 128 0"},
      {indexed.get(), {19, 2}, "X=19, Y=2, Idx=3, RGB=255 0 7"},
  };
  ASSERT_TRUE(canvas().hasMouseTracking());
  zoomTo(10.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VDXImageProxy& proxy = canvas().getImageProxy();
    proxy.clear();
    handImages(proxy, {const_cast<Image*>(c.image)});
    // The canvas tracks the pointer: moves arrive with no button held.
    sendMouse(canvas(), QEvent::MouseMove, c.pixel * 10 + QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(statusBar.getPixelInfo(), c.text);
  }
  // Below the image.
  sendMouse(canvas(), QEvent::MouseMove, {5, 150}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(statusBar.getPixelInfo(), "");
}

}  // namespace
