// The slice editor's canvas: an item the section does not hold and a
// rubber line painted over the section, each from a fresh painter.
#include <gtest/gtest.h>

#include <QLine>
#include <memory>

#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "support/qtprinting.h"
#include "support/screenshot.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/viewtesting.h"

namespace {

const QColor previewGreen(0, 255, 0);
const QColor rubberMagenta(255, 0, 255);

// A black 100 x 100 section at zoom 2 holding, last, a filled point symbol
// drawn at a quarter opacity, whose painter state must not reach what the
// editor paints after it.
class SliceEditCanvas : public testing::Test {
 protected:
  void SetUp() override {
    registerVeldraMetaTypes();
    editor.initialize();
    editor.setImageServer(server);
    const ImageSourceFile source = imageSource(dir.path() + "/black.tif", 100, 100);
    slice = &appendSlice(stack, &source);
    Model& points = translucentPoints("section points");
    addItem(points, *slice, Pixels{{50, 10}});
    editor.setSlice(*slice);
    ASSERT_TRUE(waitForImage(canvas().getImageProxy()));
    showWithCanvasSize(editor, canvas(), QSize(200, 200));
    ASSERT_FLOAT_EQ(canvas().getZoomFactor(), 2.0f);
  }

  Model& translucentPoints(const std::string& name) {
    Model& points = appendModel(stack, MPrimitive::Polypoint, name);
    points.getItemProperties().setColor(Vector<int>{255, 0, 0});
    points.getItemProperties().setLineWidth(1.0f);
    points.getItemProperties().setPointSize(3.0f);
    points.getItemProperties().setVertexSymbol(VertexSymbol::Cube);
    points.getItemProperties().setVertexSymbolFilling(true);
    points.getProperties().setSurfaceOpacity(64.0f);
    return points;
  }
  // An item of the model that no section holds.
  std::unique_ptr<ModelItem> looseItem(Model& model, const Pixels& vertices) {
    auto item = std::make_unique<ModelItem>();
    item->setModel(model);
    item->setSlice(*slice);
    item->setVertices(pixelList(vertices));
    return item;
  }
  VDXSliceEditWidgetCanvas& canvas() { return editor.getMediator().getCanvas(); }
  // The widget pixel at the centre of image pixel (x, y).
  static QPoint pixel(int x, int y) { return QPoint(2 * x + 1, 2 * y + 1); }

  TempDir dir;
  Stack stack;
  StackSlice* slice = nullptr;
  VDXImageServer server;
  VDXSliceEditWidget editor{nullptr};
};

TEST_F(SliceEditCanvas, ExtraItemAndRubberLineArePaintedOverTheSectionWithAFreshPainter) {
  Model& contours = appendModel(stack, MPrimitive::Polygon, "preview");
  contours.getItemProperties().setColor(Vector<int>{0, 255, 0});
  contours.getItemProperties().setLineWidth(1.0f);
  const std::unique_ptr<ModelItem> preview =
      looseItem(contours, {{20, 30}, {80, 30}, {80, 70}, {20, 70}});
  const QLine rubber(19, 50, 90, 50);
  canvas().setExtraItem(preview.get());
  canvas().setRubberLine(&rubber);

  QImage drawn = grabWidget(canvas());
  EXPECT_EQ(drawn.pixelColor(pixel(50, 30)), previewGreen) << "drawn opaque";
  EXPECT_EQ(drawn.pixelColor(pixel(20, 40)), previewGreen);
  EXPECT_EQ(drawn.pixelColor(pixel(50, 40)), QColor(0, 0, 0)) << "an outline";
  // Three screen pixels thick whatever the zoom, dashed, and over the
  // preview where they cross (inside the first dash).
  const QRect alongRubber(pixel(19, 45), pixel(90, 55));
  const int solid = 3 * 2 * (90 - 19);
  EXPECT_EQ(colorBounds(drawn, rubberMagenta, alongRubber).height(), 3);
  const int dashed = countColor(drawn, rubberMagenta, 0, alongRubber);
  EXPECT_GT(dashed, solid / 2);
  EXPECT_LT(dashed, solid);
  EXPECT_EQ(drawn.pixelColor(pixel(20, 50)), rubberMagenta);
  EXPECT_EQ(slice->getNumItems(), 1) << "the preview is not stored";

  // After a translucent preview the line is still opaque.
  Model& points = translucentPoints("preview points");
  const std::unique_ptr<ModelItem> symbols = looseItem(points, {{30, 50}, {70, 50}});
  canvas().setExtraItem(symbols.get());
  drawn = grabWidget(canvas());
  EXPECT_EQ(colorBounds(drawn, rubberMagenta, alongRubber).height(), 3);
  EXPECT_GT(countColor(drawn, rubberMagenta, 0, alongRubber), solid / 2);
  EXPECT_EQ(countColor(drawn, previewGreen), 0);

  canvas().setExtraItem(nullptr);
  canvas().setRubberLine(nullptr);
  drawn = grabWidget(canvas());
  EXPECT_EQ(countColor(drawn, rubberMagenta), 0);
  EXPECT_EQ(countPixels(
                drawn, [](QColor c) { return c != QColor(0, 0, 0); }, alongRubber),
            0)
      << "nothing left of either";
}

}  // namespace
