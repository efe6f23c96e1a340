// The software-painted section canvas painted into an image on the
// offscreen platform: the section's image scaled into the buffer, items
// with their symbols and selection marks, the display modes, the work
// deferred while hidden, and the conversions between its three frames.
#include <gtest/gtest.h>

#include <QImage>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxmodelitemevent.h"
#include "app/views/vdxsliceeditcanvas.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "support/editedstack.h"
#include "support/screenshot.h"

namespace {

// A canvas whose contents rectangle (inside the frame and the margins) is
// `width` x `height`.
void sizeContents(VDXSliceCanvas& canvas, int width, int height) {
  const QRect contents = canvas.contentsRect();
  canvas.resize(width + canvas.width() - contents.width(),
                height + canvas.height() - contents.height());
}

// The canvas's pixel over world pixel (x, y) at 1:1.
QColor pixelOf(VDXSliceCanvas& canvas, int x, int y) {
  const QPoint origin = canvas.contentsRect().topLeft();
  return canvas.grab().toImage().pixelColor(origin.x() + x, origin.y() + y);
}

class LegacyCanvas : public testing::Test {
 protected:
  void SetUp() override {
    edited.contours->getItemProperties().setColor(Vector<int>{0, 255, 0});
    edited.contours->getItemProperties().setLineWidth(1.0f);
    edited.points->getItemProperties().setColor(Vector<int>{255, 0, 0});
    edited.points->getItemProperties().setPointSize(3.0f);
    edited.points->getItemProperties().setVertexSymbol(VertexSymbol::Cube);
    edited.points->getItemProperties().setVertexSymbolFilling(true);
    square = &addItem(*edited.contours, edited.slice(), Pixels{{20, 20}, {80, 20}, {80, 60}, {20, 60}});
    dots = &addItem(*edited.points, edited.slice(), Pixels{{150, 50}});
  }

  // A 200 x 100 section of grey 60.
  EditedStack edited{200, 100, 2};
  ModelItem* square = nullptr;
  ModelItem* dots = nullptr;
};

// At 1:1 (contents 200 x 100) world (x, y) is contents pixel (x, y): the
// image's grey, the contour's colour on its sides, the filled square symbol
// of side trunc(3 sqrt(pi)) = 5 around its point, the window colour
// outside no item, and the black outline of the contents rectangle.
TEST_F(LegacyCanvas, PaintsTheImageAndItsItemsAtOneToOne) {
  VDXSliceEditCanvas canvas;
  sizeContents(canvas, 200, 100);
  canvas.setSlice(edited.slice());
  canvas.show();
  ASSERT_EQ(canvas.displayRect(), QRect(canvas.contentsRect().topLeft(), QSize(200, 100)));
  EXPECT_EQ(pixelOf(canvas, 100, 80), QColor(60, 60, 60));
  EXPECT_EQ(pixelOf(canvas, 50, 20), QColor(0, 255, 0));
  EXPECT_EQ(pixelOf(canvas, 20, 40), QColor(0, 255, 0));
  EXPECT_EQ(pixelOf(canvas, 50, 40), QColor(60, 60, 60)) << "a contour is not filled";
  for (const int d : {-2, 0, 2}) EXPECT_EQ(pixelOf(canvas, 150 + d, 50), QColor(255, 0, 0));
  EXPECT_EQ(pixelOf(canvas, 150 + 3, 50), QColor(60, 60, 60));
  EXPECT_EQ(pixelOf(canvas, 0, 0), QColor(0, 0, 0)) << "the outline";
}

// A selected vertex carries the 7 x 7 mark: white with a black 3 x 3
// outline around the vertex, black at its border.
TEST_F(LegacyCanvas, MarksSelectedVertices) {
  square->getSelection().set(true, 1, false);
  VDXSliceEditCanvas canvas;
  sizeContents(canvas, 200, 100);
  canvas.setSlice(edited.slice());
  canvas.show();
  EXPECT_EQ(pixelOf(canvas, 80 - 3, 20 - 3), QColor(0, 0, 0));
  EXPECT_EQ(pixelOf(canvas, 80 - 2, 20 - 2), QColor(255, 255, 255));
  EXPECT_EQ(pixelOf(canvas, 80 - 1, 20 - 1), QColor(0, 0, 0));
  EXPECT_EQ(pixelOf(canvas, 20, 20), QColor(0, 255, 0)) << "unselected corner unmarked";
}

// Background shows the image only, Foreground the window colour and the
// items; a mode changed while hidden is painted at the next show.
TEST_F(LegacyCanvas, ModesChooseImageItemsOrBoth) {
  VDXSliceEditCanvas canvas;
  sizeContents(canvas, 200, 100);
  canvas.setSlice(edited.slice());
  canvas.show();
  const QColor window = canvas.palette().color(QPalette::Window);
  canvas.setMode(CanvasMode::Background);
  EXPECT_EQ(pixelOf(canvas, 50, 20), QColor(60, 60, 60));
  canvas.hide();
  canvas.setMode(CanvasMode::Foreground);
  canvas.show();
  EXPECT_EQ(pixelOf(canvas, 50, 20), QColor(0, 255, 0));
  EXPECT_EQ(pixelOf(canvas, 100, 80), window);
}

// A hidden canvas builds no buffer for its section until it is shown;
// setting the section already shown changes nothing; an edit announced on
// the bus rebuilds the buffer.
TEST_F(LegacyCanvas, DefersWorkWhileHiddenAndFollowsEdits) {
  VDXSliceEditCanvas canvas;
  sizeContents(canvas, 200, 100);
  canvas.setSlice(edited.slice());
  EXPECT_TRUE(canvas.displayRect().isNull());
  canvas.show();
  EXPECT_EQ(canvas.displayRect(), QRect(canvas.contentsRect().topLeft(), QSize(200, 100)));
  canvas.setSlice(edited.slice());
  EXPECT_EQ(canvas.getView(), QRect(0, 0, 200, 100));
  square->setVertices(pixelList(Pixels{{100, 70}, {120, 70}, {120, 90}}));
  VDXModelItemVertexEvent moved(*square);
  VDXEventServer::notifyEvent(moved);
  EXPECT_EQ(pixelOf(canvas, 50, 20), QColor(60, 60, 60));
  EXPECT_EQ(pixelOf(canvas, 110, 70), QColor(0, 255, 0));
}

// The buffer keeps the section's aspect: contents 400 x 300 for a 200 x 100
// image give a 400 x 200 buffer, two widget pixels per world pixel.
TEST_F(LegacyCanvas, ConvertsBetweenWidgetBufferAndWorld) {
  VDXSliceEditCanvas canvas;
  sizeContents(canvas, 400, 300);
  canvas.setSlice(edited.slice());
  canvas.show();
  ASSERT_EQ(canvas.displayRect(), QRect(canvas.contentsRect().topLeft(), QSize(400, 200)));
  EXPECT_EQ(canvas.widgetToWorld(QPoint(2, 2)), QPoint(0, 0));
  EXPECT_EQ(canvas.widgetToWorld(QPoint(2 + 399, 199)), QPoint(199, 99));
  EXPECT_EQ(canvas.worldToBuffer(QPoint(100, 50)), QPoint(201, 101));
  EXPECT_EQ(canvas.widgetToWorld(10), 5);
  EXPECT_EQ(canvas.worldToWidget(5), 10);
  QRect r(190, 95, 20, 10);
  canvas.ensureValidView(r);
  // Corner differences: world 199 x 99, rectangle 19 x 9.
  EXPECT_EQ(r.topLeft(), QPoint(180, 90));
}

}  // namespace
