// The section view: items painted where they are, in their attributes and
// display mode, with their selection; the section summary and its events;
// errors in painting and bus handlers stopped at the view.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QToolBar>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxeventclient.h"
#include "app/core/vdxeventserver.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/core/vdxpreferences.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "app/views/vdxslicewidgetstatusbar.h"
#include "foundation/programerror.h"
#include "support/expecterror.h"
#include "support/recordingclient.h"
#include "support/screenshot.h"
#include "support/scriptedprompter.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

const QColor canvasBlue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);

// A black square section image of the given side, read from a file through
// an image server into a view with a status bar and a tool bar, shown on a
// 200 x 200 canvas over a blue background.
class SliceView : public testing::Test {
 protected:
  void SetUp() override {
    registerVeldraMetaTypes();
    VDXPreferences::setImageCanvasBackgroundColor(canvasBlue);
    view.setStatusBar(statusBar);
    view.setToolBar(toolBar);
    view.initialize();
    view.setImageServer(server);
  }
  void TearDown() override { VDXPreferences::setImageCanvasBackgroundColor(Qt::darkGray); }

  StackSlice& newSlice(int side) {
    const ImageSourceFile source =
        imageSource(dir.path() + "/s" + std::to_string(stack.getNumSlices()) + ".tif", side, side);
    return appendSlice(stack, &source);
  }
  // Shows the section at best fit (200 / side).
  void show(StackSlice& slice) {
    view.setSlice(slice);
    ASSERT_TRUE(waitForImage(canvas().getImageProxy()));
    showWithCanvasSize(view, canvas(), QSize(200, 200));
  }
  Model& newModel(MPrimitive geometry, QColor color, float lineWidth) {
    Model& model = appendModel(stack, geometry, "m" + std::to_string(stack.getNumModels()));
    model.getItemProperties().setColor(Vector<int>{color.red(), color.green(), color.blue()});
    model.getItemProperties().setLineWidth(lineWidth);
    return model;
  }
  VDXSliceWidgetMediator& mediator() { return view.getMediator(); }
  VDXSliceWidgetCanvas& canvas() { return mediator().getCanvas(); }
  QImage frame() { return grabWidget(canvas()); }
  // The widget pixel at the centre of image pixel (x, y).
  QPoint at(int x, int y) {
    const float z = canvas().getZoomFactor();
    return QPoint(static_cast<int>((x + 0.5f) * z), static_cast<int>((y + 0.5f) * z));
  }
  QColor colorAt(const QImage& image, QPoint p) { return image.pixelColor(p); }

  TempDir dir;
  Stack stack;
  VDXImageServer server;
  VDXSliceWidgetStatusBar statusBar{nullptr};
  QToolBar toolBar;
  VDXSliceWidget view{nullptr};
};

TEST_F(SliceView, ItemsArePaintedWhereTheyAreInTheDisplayMode) {
  StackSlice& slice = newSlice(100);
  Model& contours = newModel(MPrimitive::Polygon, red, 1.0f);
  Model& lines = newModel(MPrimitive::Polyline, green, 1.0f);
  addItem(contours, slice, {{20, 20}, {60, 20}, {60, 60}, {20, 60}});
  addItem(lines, slice, {{70, 10}, {90, 10}, {90, 30}});
  show(slice);
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 2.0f);

  QImage drawn = frame();
  EXPECT_EQ(colorAt(drawn, at(20, 40)), red);
  EXPECT_EQ(colorAt(drawn, at(40, 60)), red);
  EXPECT_EQ(colorAt(drawn, at(40, 40)), QColor(0, 0, 0)) << "an outline, not filled";
  EXPECT_EQ(colorAt(drawn, at(80, 10)), green);
  EXPECT_EQ(colorAt(drawn, at(90, 20)), green);
  EXPECT_EQ(colorAt(drawn, at(80, 20)), QColor(0, 0, 0)) << "an open line is not closed";
  // At zoom 2 a line one image pixel wide covers two screen pixels.
  EXPECT_EQ(colorBounds(drawn, red, QRect(at(40, 15), at(40, 25))).height(), 2);

  QSignalSpy modes(&mediator(), &VDXSliceWidgetMediator::canvasModeChanged);
  findAction(mediator(), "Display images only")->trigger();
  drawn = frame();
  EXPECT_EQ(countColor(drawn, red), 0);
  EXPECT_EQ(colorAt(drawn, at(40, 40)), QColor(0, 0, 0));
  findAction(mediator(), "Display items only")->trigger();
  drawn = frame();
  EXPECT_EQ(colorAt(drawn, at(20, 40)), red);
  EXPECT_EQ(colorAt(drawn, at(40, 40)), canvasBlue) << "no image";
  ASSERT_EQ(modes.size(), 2);
  EXPECT_EQ(modes[0][0].value<CanvasMode>(), CanvasMode::Background);
  EXPECT_EQ(modes[1][0].value<CanvasMode>(), CanvasMode::Foreground);
}

TEST_F(SliceView, ModeCommandsFollowTheImageCommandsAndOnlyAClickChecksOne) {
  QStringList shown;
  for (QAction* const action : toolBar.actions()) shown << action->text();
  ASSERT_EQ(shown.size(), 10);
  EXPECT_EQ(shown.mid(7),
            QStringList({"Display images only", "Display items only", "Display images and items"}));
  QAction* const both = findAction(mediator(), "Display images and items");
  EXPECT_TRUE(both->isChecked());
  EXPECT_TRUE(both->actionGroup()->isExclusive());
  view.setForegroundMode();
  EXPECT_EQ(canvas().getMode(), CanvasMode::Foreground);
  EXPECT_TRUE(both->isChecked());
  findAction(mediator(), "Display images only")->trigger();
  EXPECT_FALSE(both->isChecked());
  EXPECT_EQ(canvas().getMode(), CanvasMode::Background);
}

TEST_F(SliceView, SymbolsOfOneSizeCoverTheAreaOfOneCircle) {
  StackSlice& slice = newSlice(50);
  struct Case {
    VertexSymbol symbol;
    QSize extent;  // image pixels, point size 3
  };
  // Square side ceil(3 sqrt(pi)) = 6, diamond half-diagonal
  // ceil(3 sqrt(pi / 2)) = 4, circle radius 3, triangle circumradius
  // trunc(3 * 1.555) = 4 (width 2 trunc(4 sqrt(3) / 2) = 6, height 4 + 2),
  // dot one pixel.
  const Case cases[] = {{VertexSymbol::Cube, {6, 6}},
                        {VertexSymbol::Diamond, {8, 8}},
                        {VertexSymbol::Sphere, {6, 6}},
                        {VertexSymbol::Tetrahedron, {6, 6}},
                        {VertexSymbol::Dot, {1, 1}}};
  Model& points = newModel(MPrimitive::Polypoint, red, 0.5f);
  points.getItemProperties().setVertexSymbolFilling(false);
  points.getItemProperties().setPointSize(3.0f);
  addItem(points, slice, Pixels{{25, 25}});
  show(slice);
  ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 4.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(ModelItemProperties::toString(c.symbol));
    points.getItemProperties().setVertexSymbol(c.symbol);
    const QRect bounds = colorBounds(frame(), red, QRect(60, 60, 80, 80));
    // A one-pixel outline around the symbol's extent at zoom 4.
    EXPECT_NEAR(bounds.width(), 4 * c.extent.width() + 1, 1);
    EXPECT_NEAR(bounds.height(), 4 * c.extent.height() + 1, 1);
  }
}

TEST_F(SliceView, SelectionMarksAndTheWhollySelectedLine) {
  StackSlice& slice = newSlice(100);
  // Thinner than a screen pixel at zoom 2.
  Model& contours = newModel(MPrimitive::Polygon, red, 0.25f);
  ModelItem& item = addItem(contours, slice, {{20, 20}, {60, 20}, {60, 60}, {20, 60}});
  show(slice);
  const QRect acrossTop(at(40, 17), at(40, 23));
  EXPECT_EQ(colorBounds(frame(), red, acrossTop).height(), 1);

  item.getSelection().set(true);
  EXPECT_EQ(colorBounds(frame(), red, acrossTop).height(), 3);

  item.getSelection().set(false);
  item.getSelection().set(true, 0, false);
  item.getSelection().set(true, 2, false);
  const QImage drawn = frame();
  EXPECT_EQ(colorBounds(drawn, red, acrossTop).height(), 1) << "a partial selection";
  // Marks in widget pixels about each selected vertex: a yellow disc on
  // the first, a white square on the others, none on unselected ones.
  const QPoint first(static_cast<int>(20.5 * 2), static_cast<int>(20.5 * 2));
  const QPoint third(static_cast<int>(60.5 * 2), static_cast<int>(60.5 * 2));
  EXPECT_EQ(drawn.pixelColor(first + QPoint(2, 0)), QColor(255, 255, 0));
  EXPECT_EQ(drawn.pixelColor(third + QPoint(2, 2)), QColor(255, 255, 255));
  EXPECT_EQ(
      countColor(drawn, QColor(255, 255, 255), 0, QRect(at(60, 20) - QPoint(4, 4), QSize(9, 9))),
      0);
}

// Vertices at the ends of the int range, as a damaged file may hold them,
// lie far off the canvas: their marks are left out and the others drawn.
TEST_F(SliceView, SelectionMarksOfFarVerticesAreLeftOut) {
  StackSlice& slice = newSlice(100);
  Model& lines = newModel(MPrimitive::Polyline, red, 1.0f);
  ModelItem& item =
      addItem(lines, slice, {{INT_MIN, INT_MIN}, {60, 60}, {INT_MAX, INT_MAX}, {INT_MAX, 20}});
  item.getSelection().set(true);
  show(slice);
  const QImage drawn = frame();
  const QPoint near(static_cast<int>(60.5 * 2), static_cast<int>(60.5 * 2));
  EXPECT_EQ(drawn.pixelColor(near + QPoint(2, 2)), QColor(255, 255, 255));
}

// What one item sets on the painter must not reach the next: a filled,
// translucent symbol before a contour, a line thinner than a pixel before
// a thick one.
TEST_F(SliceView, EachItemStartsFromAFreshPainter) {
  StackSlice& slice = newSlice(100);
  Model& points = newModel(MPrimitive::Polypoint, red, 1.0f);
  points.getProperties().setSurfaceOpacity(64.0f);
  points.getItemProperties().setVertexSymbol(VertexSymbol::Cube);
  points.getItemProperties().setVertexSymbolFilling(true);
  addItem(points, slice, Pixels{{10, 80}});
  Model& thin = newModel(MPrimitive::Polyline, red, 0.25f);
  addItem(thin, slice, {{10, 90}, {30, 90}});
  Model& thick = newModel(MPrimitive::Polyline, green, 3.0f);
  addItem(thick, slice, {{20, 40}, {80, 40}});
  show(slice);
  const QImage drawn = frame();
  EXPECT_EQ(colorAt(drawn, at(50, 40)), green) << "drawn opaque";
  // Three image pixels at zoom 2, not three screen pixels.
  EXPECT_NEAR(colorBounds(drawn, green, QRect(at(50, 30), at(50, 50))).height(), 6, 1);
}

TEST_F(SliceView, TheSummaryCountsContoursAndPointsAndFollowsTheBus) {
  StackSlice& slice = newSlice(100);
  StackSlice& other = newSlice(100);
  Model& contours = newModel(MPrimitive::Polygon, red, 1.0f);
  Model& points = newModel(MPrimitive::Polypoint, green, 1.0f);
  Model& elsewhere = newModel(MPrimitive::Polygon, red, 1.0f);
  addItem(elsewhere, other, {{1, 1}, {5, 1}, {5, 5}});
  show(slice);
  EXPECT_EQ(statusBar.getSliceInfo(), "");

  addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  EXPECT_EQ(statusBar.getSliceInfo(), "") << "not announced yet";
  VDXModelCreateEvent created(points);
  VDXEventServer::notifyEvent(created);
  EXPECT_EQ(statusBar.getSliceInfo(), "5 point(s)");

  ModelItem& contour = addItem(contours, slice, {{10, 10}, {50, 10}, {50, 50}});
  VDXModelItemCreateEvent itemCreated(contour);
  VDXEventServer::notifyEvent(itemCreated);
  EXPECT_EQ(statusBar.getSliceInfo(), "1 contour(s), 5 point(s)");

  // Nothing of this model lies on the section: no new count.
  addItem(contours, slice, {{60, 60}, {70, 60}, {70, 70}});
  VDXModelPropertiesEvent unrelated(elsewhere);
  VDXEventServer::notifyEvent(unrelated);
  EXPECT_EQ(statusBar.getSliceInfo(), "1 contour(s), 5 point(s)");
  // Showing the same section again neither reloads nor counts again.
  QSignalSpy changed(&canvas().getImageProxy(), &VDXImageProxy::imageChanged);
  view.setSlice(slice);
  EXPECT_EQ(statusBar.getSliceInfo(), "1 contour(s), 5 point(s)");
  EXPECT_TRUE(canvas().getImageProxy().hasImage());
  EXPECT_EQ(changed.size(), 0);

  view.setSlice(other);
  EXPECT_EQ(statusBar.getSliceInfo(), "1 contour(s)");
  view.clear();
  EXPECT_EQ(statusBar.getSliceInfo(), "");
  expectErrors({{"cleared", [&] { view.getSlice(); }, typeid(ProgramError),
                 "StackSlice& VDXSliceWidgetCanvas::getSlice()", "No slice in this canvas"}});
}

// A model without a colour cannot be painted nor counted: the view reports
// it once, after the paint or the delivery, and the program goes on; the
// bus still reaches the clients after the view.
TEST_F(SliceView, ErrorsInPaintingAndBusHandlersStopAtTheView) {
  StackSlice& slice = newSlice(100);
  Model& broken = newModel(MPrimitive::Polygon, red, 1.0f);
  ModelItem& item = addItem(broken, slice, {{10, 10}, {50, 10}, {50, 50}});
  show(slice);
  ScriptedPrompter prompter;
  broken.getItemProperties().clear();
  frame();
  QCoreApplication::processEvents();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");

  broken.getProperties().clear();
  std::vector<std::string> log;
  RecordingClient after("after", log);
  VDXModelItemVertexEvent moved(item);
  VDXEventServer::notifyEvent(moved);
  EXPECT_EQ(log, std::vector<std::string>({"after:19"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(prompter.askedOf("message").size(), 2u);
  // A repaint of the broken model may have reported once more: the view
  // lets go of the section, and what is still pending shows here, to this
  // prompter, not in a later test.
  view.clear();
  QCoreApplication::processEvents();
}

}  // namespace
