// The image view's commands and texts: zoom and scroll sequences with the
// visible rectangle they announce, best fit and the scroll bars, centring,
// the status texts, emptying, and turning the commands off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include <memory>

#include "app/core/vdximageproxy.h"
#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "app/views/vdximagewidgetstatusbar.h"
#include "app/widgets/blackwhitedoubleslider.h"
#include "foundation/programerror.h"
#include "geometry/colormap.h"
#include "support/expecterror.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/viewtesting.h"

namespace {

// A 1000 x 1000 grey image in a view whose canvas is 300 x 300 while both
// scroll bars show: best fit is 0.3.
class ImageView : public testing::Test {
 protected:
  // Attaches the status bar, tool bar and slider, then initializes; no image is handed here, so
  // each test starts from an empty view and calls showImage() only when it needs the 1000 x 1000
  // image.
  void SetUp() override {
    view.setStatusBar(statusBar);
    view.setToolBar(toolBar);
    view.setBlackWhiteDoubleSlider(slider);
    view.initialize();
  }

  // Hands the single image to the proxy and sizes the canvas to 300 x 300, which gives the fitted
  // zoom of 300 / 1000 = 0.3.
  void showImage() {
    handImages(proxy(), {image.get()});
    showWithCanvasSize(view, canvas(), QSize(300, 300));
  }

  VDXImageWidgetMediator& mediator() { return view.getMediator(); }
  VDXImageWidgetCanvas& canvas() { return mediator().getCanvas(); }
  VDXImageProxy& proxy() { return canvas().getImageProxy(); }
  // Finds the mediator's action by its visible text; when none matches, the failure message names
  // the text.
  QAction& command(const QString& text) {
    QAction* const action = findAction(mediator(), text);
    EXPECT_NE(action, nullptr) << text.toStdString();
    return *action;
  }
  bool enabled(const QString& text) { return command(text).isEnabled(); }
  // Runs the command and returns the rectangle it announced last, null
  // when it announced none.
  QRect run(const QString& text) {
    announced.clear();
    command(text).trigger();
    return announced.isEmpty() ? QRect() : announced.takeLast().at(0).toRect();
  }

  VDXImageWidgetStatusBar statusBar{nullptr};
  QToolBar toolBar;
  BlackWhiteDoubleSlider slider;
  VDXImageWidget view{nullptr};
  // Declared after view because members are built in declaration order, and the spy must connect
  // to an existing view.
  QSignalSpy announced{&view, &VDXImageWidget::viewChanged};
  std::unique_ptr<Image> image = makeUniformImage(1000, 1000, 8, 128);
};

// Only the bracketed step and centre commands stay on without an image; the seven tool bar
// commands are off.
TEST_F(ImageView, AnEmptyViewOffersOnlyItsStepAndCentreKeys) {
  for (const char* text : {"Zoom in", "Zoom out", "Best fit", "Scroll up", "Scroll down",
                           "Scroll right", "Scroll left"})
    EXPECT_FALSE(enabled(text)) << text;
  for (const char* text : {"[stepUp]", "[stepDown]", "[stepRight]", "[stepLeft]", "[Center]"})
    EXPECT_TRUE(enabled(text)) << text;
  EXPECT_EQ(statusBar.getImageTypeInfo(), "");
  EXPECT_EQ(statusBar.getImageSizeInfo(), "");
  EXPECT_EQ(statusBar.getZoomInfo(), "");
  // Without an image size the origin is not clamped, and nothing is seen.
  const QRect seen = run("[stepDown]");
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(0, 1));
  EXPECT_TRUE(seen.isEmpty());
  // The tool bar holds the seven shown commands, in their order.
  QStringList shown;
  for (QAction* const action : toolBar.actions()) shown << action->text();
  EXPECT_EQ(shown, QStringList({"Zoom in", "Zoom out", "Best fit", "Scroll up", "Scroll right",
                                "Scroll down", "Scroll left"}));
}

// The fitted 0.3 is not a plain zoom, so the first Zoom out goes to the plain level below, 0.25,
// and later steps halve or double, apart from 2 to 3 and back.
TEST_F(ImageView, ZoomSequencesKeepTheCentreAndStopAtTheLimits) {
  showImage();
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 0.3f);
  EXPECT_FALSE(enabled("Best fit"));
  EXPECT_EQ(statusBar.getZoomInfo(), " 30%");
  EXPECT_EQ(run("Best fit"), QRect()) << "nothing to do in best-fit mode";

  // Leaving best fit downward, then up and down again.
  const float sequence[][2] = {{0, 0.25f}, {1, 0.5f}, {1, 1.0f}, {1, 2.0f},
                               {1, 3.0f},  {0, 2.0f}, {0, 1.0f}, {0, 0.5f}};
  // In each pair, 1 means Zoom in and 0 Zoom out, and the second number is the zoom expected after
  // it. The centre is compared only from zoom 1 up, allowing 2 pixels of rounding.
  for (const auto& step : sequence) {
    const bool in = step[0] == 1;
    const QPoint centre = canvas().viewCenter();
    const QRect seen = run(in ? "Zoom in" : "Zoom out");
    EXPECT_FLOAT_EQ(canvas().getZoomFactor(), step[1]);
    EXPECT_EQ(seen, canvas().currentView());
    if (step[1] >= 1.0f) {
      EXPECT_LE((canvas().viewCenter() - centre).manhattanLength(), 2);
    }
  }
  EXPECT_EQ(statusBar.getZoomInfo(), " 50%");
  EXPECT_TRUE(enabled("Best fit"));
  EXPECT_TRUE(mediator().getHorizontalScrollBar().isVisible());

  // Ten steps down from 0.5 stop at the lowest zoom, 1/32, and a hundred steps up stop at 64; the
  // command at each limit turns off.
  for (int k = 0; k < 10; ++k) command("Zoom out").trigger();
  EXPECT_FLOAT_EQ(canvas().getZoomFactor(), 0.03125f);
  EXPECT_FALSE(enabled("Zoom out"));
  for (int k = 0; k < 100; ++k) command("Zoom in").trigger();
  EXPECT_FLOAT_EQ(canvas().getZoomFactor(), 64.0f);
  EXPECT_FALSE(enabled("Zoom in"));
  EXPECT_EQ(statusBar.getZoomInfo(), "6400%");

  // Best fit hides the bars, and the canvas, grown by them, fits again.
  const QRect seen = run("Best fit");
  EXPECT_TRUE(canvas().isBestFitMode());
  EXPECT_FALSE(mediator().getVerticalScrollBar().isVisible());
  EXPECT_EQ(seen, QRect(0, 0, 1000, 1000));
  // Lets the layout grow the canvas once the bars are hidden; it is then 316 wide, so the fit is
  // 316 / 1000 = 0.316, shown rounded as 32%.
  QCoreApplication::processEvents();
  EXPECT_FLOAT_EQ(canvas().getZoomFactor(), 0.316f);
  EXPECT_EQ(statusBar.getZoomInfo(), " 32%");
}

TEST_F(ImageView, ScrollSequencesMoveByAThirdOrAPixelWithinTheImage) {
  showImage();
  command("Zoom in").trigger();
  command("Zoom in").trigger();
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 1.0f);
  QScrollBar& horizontal = mediator().getHorizontalScrollBar();
  QScrollBar& vertical = mediator().getVerticalScrollBar();
  // At zoom 1 a 300-pixel canvas over 1000 pixels leaves a largest origin of 1000 - 300 = 700.
  EXPECT_EQ(horizontal.maximum(), 700);
  horizontal.setValue(0);
  vertical.setValue(0);
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(0, 0));
  EXPECT_FALSE(enabled("Scroll up"));
  EXPECT_FALSE(enabled("Scroll left"));

  // A scroll moves by a third of the 300-pixel view, so 100 pixels.
  EXPECT_EQ(run("Scroll down"), QRect(0, 100, 300, 300));
  EXPECT_EQ(vertical.value(), 100);
  EXPECT_TRUE(enabled("Scroll up"));
  // Seven more scrolls from 100 would reach 800, but the origin is clamped at 700.
  for (int k = 0; k < 7; ++k) command("Scroll down").trigger();
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(0, 700));
  EXPECT_FALSE(enabled("Scroll down"));
  // The bracketed step commands move by a single pixel: 700 - 1 = 699.
  EXPECT_EQ(run("[stepUp]"), QRect(0, 699, 300, 300));
  EXPECT_EQ(run("Scroll right"), QRect(100, 699, 300, 300));
  EXPECT_EQ(run("[stepLeft]"), QRect(99, 699, 300, 300));
  EXPECT_EQ(horizontal.value(), 99);
  // A scroll that the image's edge stops still announces the view.
  horizontal.setValue(0);
  EXPECT_EQ(run("[stepLeft]"), QRect(0, 699, 300, 300));

  // Dragging a bar moves the view.
  horizontal.setValue(250);
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(250, 699));
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.last().at(0).toRect(), QRect(250, 699, 300, 300));
}

TEST_F(ImageView, CentringTakesThePixelUnderThePointer) {
  showImage();
  for (int k = 0; k < 3; ++k) command("Zoom in").trigger();
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 2.0f);
  mediator().getHorizontalScrollBar().setValue(100);
  mediator().getVerticalScrollBar().setValue(100);
  ScriptedPrompter prompter;
  // Widget (200, 100) at zoom 2 is image (200, 150); the view is 150 wide.
  prompter.cursor = canvas().mapToGlobal(QPoint(200, 100));
  // The image point (200, 150) becomes the centre of a 150-pixel view, so the origin is 200 - 75 =
  // 125 and 150 - 75 = 75.
  EXPECT_EQ(run("[Center]"), QRect(125, 75, 150, 150));
  EXPECT_EQ(mediator().getHorizontalScrollBar().value(), 125);
}

TEST_F(ImageView, StatusTextsDescribeTheImage) {
  showImage();
  Colormap map(256);
  struct Case {
    int width, height, depth;
    bool indexed;
    const char* type;
    const char* size;
  };
  // Thresholds in powers of ten, divisors in powers of two.
  const Case cases[] = {
      {999, 1, 8, false, "8 bits", "999x1 [999 bytes]"},
      {1000, 1, 8, true, "8 bits, indexed", "1000x1 [0 Kb]"},
      {999, 1000, 8, false, "8 bits", "999x1000 [975 Kb]"},
      {1000, 1000, 8, false, "8 bits", "1000x1000 [0.954 Mb]"},
      {512, 1024, 16, false, "16 bits", "512x1024 [1 Mb]"},
      {1024, 512, 24, false, "RGB 24 bits", "1024x512 [1.5 Mb]"},
      {1024, 768, 32, false, "RGB 32 bits", "1024x768 [3 Mb]"},
  };
  // Sizes are width x height x bytes per pixel. 999 stays in bytes; 1000 / 1024 gives 0 Kb; 999000
  // / 1024 gives 975 Kb; 1000000 / 1048576 gives 0.954 Mb; 512 x 1024 x 2 gives 1 Mb; 1024 x 512 x
  // 3 gives 1.5 Mb.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto shown = makeUniformImage(c.width, c.height, c.depth, 0);
    if (c.indexed) shown->setColormap(map);
    // The proxy is emptied before each image is handed over, and again afterwards, so no image
    // from a previous case stays.
    proxy().clear();
    handImages(proxy(), {shown.get()});
    EXPECT_EQ(statusBar.getImageTypeInfo(), c.type);
    EXPECT_EQ(statusBar.getImageSizeInfo(), c.size);
    proxy().clear();
  }
  // A load error replaces both texts: the type text names the failure and the size text carries
  // the message.
  proxy().setLoadError("Cannot open file: a.tif");
  EXPECT_EQ(statusBar.getImageTypeInfo(), "Cannot read image");
  EXPECT_EQ(statusBar.getImageSizeInfo(), "Cannot open file: a.tif");
}

TEST_F(ImageView, ClearingEmptiesTheViewAndAnnouncesANullRectangle) {
  showImage();
  command("Zoom in").trigger();
  statusBar.setPixelInfo("X=1, Y=1, G=128");
  view.clear();
  ASSERT_FALSE(announced.isEmpty());
  // A rectangle from (0, 0) to (-1, -1) has width and height 0, which is Qt's null rectangle.
  EXPECT_EQ(announced.last().at(0).toRect(), QRect(QPoint(0, 0), QPoint(-1, -1)));
  EXPECT_TRUE(announced.last().at(0).toRect().isNull());
  EXPECT_FALSE(proxy().hasImage());
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(0, 0));
  for (const QString& text : {statusBar.getImageTypeInfo(), statusBar.getImageSizeInfo(),
                              statusBar.getZoomInfo(), statusBar.getPixelInfo()})
    EXPECT_EQ(text, "");
  EXPECT_FALSE(enabled("Zoom in"));
  EXPECT_FALSE(enabled("Scroll left"));
}

TEST_F(ImageView, CommandsTurnedOffStayOffWhileImagesArrive) {
  QAction foreign("Someone else's");
  toolBar.addAction(&foreign);
  // Commands are turned off before the image arrives, so the test checks that the image's arrival
  // does not turn them back on.
  view.setActionsEnabled(false);
  showImage();
  for (QAction* const action : canvas().actions()) EXPECT_FALSE(action->isEnabled());
  for (QAction* const action : toolBar.actions()) EXPECT_FALSE(action->isEnabled());
  view.setActionsEnabled(true);
  // Turning the commands on again also restores the foreign action placed in the tool bar. Best
  // fit stays off because the view is already fitted.
  EXPECT_TRUE(foreign.isEnabled());
  EXPECT_TRUE(enabled("Zoom in"));
  EXPECT_FALSE(enabled("Best fit"));
}

TEST_F(ImageView, TheSliderSetsTheGreyLevelWindow) {
  showImage();
  canvas().setBlackAndWhite(0.3f, 0.6f);
  // Resetting the slider sets the window back to the full 0..1 range, replacing the 0.3..0.6 set
  // just before.
  slider.reset();
  EXPECT_FLOAT_EQ(canvas().getBlackLevel(), 0.0f);
  EXPECT_FLOAT_EQ(canvas().getWhiteLevel(), 1.0f);
}

TEST_F(ImageView, AViewWithoutServerCannotLoad) {
  showImage();
  SizedImageSource source(64, 48);
  // Both calls fail with the same error from getImageServer(), so setImageSource goes through it;
  // the proxy is left with no image and no size.
  expectErrors({
      {"server", [&] { mediator().getImageServer(); }, typeid(ProgramError),
       "VDXImageServer& VDXImageWidgetMediator::getImageServer()",
       "This mediator has no image server"},
      {"source", [&] { mediator().setImageSource(source); }, typeid(ProgramError),
       "VDXImageServer& VDXImageWidgetMediator::getImageServer()",
       "This mediator has no image server"},
  });
  EXPECT_FALSE(proxy().hasImage());
  EXPECT_FALSE(proxy().hasOriginalImageSize());
}

TEST(ImageViewWindow, ATopLevelViewOpensAt300By400AndGoesWhenClosed) {
  QPointer<VDXImageWidget> view = new VDXImageWidget(nullptr);
  view->initialize();
  EXPECT_EQ(view->size(), QSize(300, 400));
  view->show();
  view->close();
  // Flushing deferred deletions after close() shows that closing the window deletes it: the
  // QPointer becomes null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
}

}  // namespace
