// Item painting into an image: converted positions, symbol sizes, line
// widths, attributes from the item and its model, translation and turn,
// and the selection marks.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <utility>
#include <vector>

#include "app/views/vdxpainter.h"
#include "app/views/vdxwmconverter.h"
#include "stack/stack.h"
#include "support/stackfixtures.h"

namespace itempainting_test {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);

VDXWMConverter windows(unsigned int worldSide, unsigned int modelSide) {
  VDXWMConverter c;
  c.setWorld(0, 0, worldSide, worldSide);
  c.setModel(0, 0, modelSide, modelSide);
  return c;
}

// The bounding rectangle of the pixels of one colour (null when none).
QRect extentOf(const QImage& image, QColor color) {
  QRect extent;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) extent |= QRect(x, y, 1, 1);
  return extent;
}

// A section of a 100 x 100 pixel image with one model whose defaults are
// green, line width 1 and point size 3, painted 1:1 (or through the
// converter given) into a white image.
class ItemPainting : public testing::Test {
 protected:
  ItemPainting() : source(100, 100), image(100, 100, QImage::Format_RGB32) {
    image.fill(white);
    slice = &appendSlice(stack, &source);
  }
  Model& newModel(MPrimitive geometry) {
    Model& model = appendModel(stack, geometry);
    model.getItemProperties().setColor(Vector<int>{0, 255, 0});
    model.getItemProperties().setLineWidth(1.0f);
    model.getItemProperties().setPointSize(3.0f);
    model.getItemProperties().setVertexSymbol(VertexSymbol::Sphere);
    model.getItemProperties().setVertexSymbolFilling(true);
    return model;
  }
  void paint(const ModelItem& item, const VDXWMConverter& converter, QPoint translation = {},
             float rotation = 0.0f) {
    VDXPainter painter(&image);
    painter.setWMConverter(converter);
    painter.setTranslation(translation);
    painter.setRotation(rotation);
    painter.drawItem(item);
  }
  void paint(const ModelItem& item) { paint(item, windows(100, 100)); }

  SizedImageSource source;
  Stack stack;
  StackSlice* slice;
  QImage image;
};

TEST_F(ItemPainting, ConverterModelWindow) {
  VDXWMConverter c;
  c.setWorld(0, 0, 101, 51);
  c.setModel(4, 6, 201, 101);
  EXPECT_EQ(c.getModel(), QRect(4, 6, 201, 101));
  EXPECT_EQ(c.getModel().right(), 204);
  EXPECT_EQ(c.getModel().bottom(), 106);
  const VDXWMConverter copy = c;
  EXPECT_EQ(copy.xToModel(50), 104);
  EXPECT_EQ(copy.yToModel(25), 56);
}

// Point radius 3 (point size 3, 1:1): the square's side is trunc(3 sqrt(pi))
// = 5, the diamond's half-diagonal trunc(3 sqrt(pi / 2)) = 3, the triangle
// reaches ceil(3 sqrt(3) / 2) = 3 sideways, ceil(1.5) = 2 down and 3 up,
// the circle is 7 across; each filled, centred on the vertex (40, 50).
TEST_F(ItemPainting, SymbolSizes) {
  struct Case {
    VertexSymbol symbol;
    QRect extent;
  };
  const std::vector<Case> cases = {
      {VertexSymbol::Cube, QRect(QPoint(38, 48), QPoint(42, 52))},
      {VertexSymbol::Diamond, QRect(QPoint(37, 47), QPoint(43, 53))},
      {VertexSymbol::Sphere, QRect(QPoint(37, 47), QPoint(43, 53))},
      {VertexSymbol::Dot, QRect(QPoint(37, 47), QPoint(43, 53))},
  };
  Model& model = newModel(MPrimitive::Polypoint);
  ModelItem& item = addItem(model, *slice, Pixels{{40, 50}});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.symbol));
    image.fill(white);
    item.getProperties().setVertexSymbol(c.symbol);
    paint(item);
    EXPECT_EQ(extentOf(image, green), c.extent);
    EXPECT_EQ(image.pixelColor(40, 50), green) << "filled";
  }
  // The triangle's slanted right side ends a pixel short of its corner in
  // Qt's rasterisation; its apex, base and left corner are exact.
  image.fill(white);
  item.getProperties().setVertexSymbol(VertexSymbol::Tetrahedron);
  paint(item);
  const QRect triangle = extentOf(image, green);
  EXPECT_EQ(triangle.top(), 47);
  EXPECT_EQ(triangle.bottom(), 52);
  EXPECT_EQ(triangle.left(), 37);
  EXPECT_NEAR(triangle.right(), 43, 1);
  EXPECT_EQ(image.pixelColor(40, 47), green);
}

// Without filling the symbol is an outline: its centre stays white.
TEST_F(ItemPainting, HollowSymbols) {
  Model& model = newModel(MPrimitive::Polypoint);
  model.getItemProperties().setVertexSymbolFilling(false);
  ModelItem& item = addItem(model, *slice, Pixels{{40, 50}});
  // Each symbol with a point of its outline left of the centre.
  const std::vector<std::pair<VertexSymbol, int>> outlines = {
      {VertexSymbol::Cube, 38}, {VertexSymbol::Diamond, 37}, {VertexSymbol::Sphere, 37}};
  for (const auto& [symbol, left] : outlines) {
    image.fill(white);
    item.getProperties().setVertexSymbol(symbol);
    paint(item);
    EXPECT_EQ(image.pixelColor(40, 50), white) << static_cast<int>(symbol);
    EXPECT_EQ(image.pixelColor(left, 50), green) << static_cast<int>(symbol);
  }
}

// Sizes scale with the model width over the world width: a world of 50
// shown 100 wide doubles the radius and the line width; a width that scales
// to 0 is drawn 1 pixel wide, a radius that scales to 0 is 1.
TEST_F(ItemPainting, SizesScaleWithTheWindows) {
  Model& points = newModel(MPrimitive::Polypoint);
  ModelItem& point = addItem(points, *slice, Pixels{{20, 25}});
  paint(point, windows(50, 99));
  // (20, 25) lands on (40, 50), radius lengthToModel(3) = 3 x 99 / 50 = 5.
  EXPECT_EQ(extentOf(image, green), QRect(QPoint(35, 45), QPoint(45, 55)));

  image.fill(white);
  paint(point, windows(100, 10));
  // (20, 25) lands on (2, 2); radius 3 x 10 / 100 = 0, raised to 1: 3 pixels
  // across.
  EXPECT_EQ(extentOf(image, green), QRect(QPoint(1, 1), QPoint(3, 3)));

  Model& lines = newModel(MPrimitive::Polyline);
  lines.getItemProperties().setLineWidth(0.5f);
  ModelItem& line = addItem(lines, *slice, Pixels{{10, 30}, {90, 30}});
  image.fill(white);
  paint(line);
  EXPECT_EQ(extentOf(image, green).height(), 1) << "a width of 0 is drawn 1 wide";
  lines.getItemProperties().setLineWidth(5.0f);
  image.fill(white);
  paint(line);
  EXPECT_EQ(extentOf(image, green).height(), 5);
}

// The item's own attributes win; what it leaves undefined comes from its
// model.
TEST_F(ItemPainting, OwnAttributesCompletedByTheModel) {
  Model& model = newModel(MPrimitive::Polypoint);
  ModelItem& own = addItem(model, *slice, Pixels{{20, 20}});
  own.getProperties().setColor(Vector<int>{255, 0, 0});
  own.getProperties().setVertexSymbol(VertexSymbol::Cube);
  ModelItem& plain = addItem(model, *slice, Pixels{{70, 70}});
  paint(own);
  paint(plain);
  // Red square of side 5 (radius from the model), green circle 7 across.
  EXPECT_EQ(extentOf(image, red), QRect(QPoint(18, 18), QPoint(22, 22)));
  EXPECT_EQ(extentOf(image, green), QRect(QPoint(67, 67), QPoint(73, 73)));
}

// Contours close, lines stay open; neither is filled.
TEST_F(ItemPainting, ContoursAndLines) {
  const Pixels corners{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  ModelItem& contour = addItem(newModel(MPrimitive::Polygon), *slice, corners);
  paint(contour);
  EXPECT_EQ(image.pixelColor(20, 50), green) << "closing edge";
  EXPECT_EQ(image.pixelColor(50, 50), white) << "not filled";
  image.fill(white);
  ModelItem& line = addItem(newModel(MPrimitive::Polyline), *slice, corners);
  paint(line);
  EXPECT_EQ(image.pixelColor(20, 50), white) << "no closing edge";
  EXPECT_EQ(image.pixelColor(80, 50), green);
}

// Translation moves the item; a turn goes about the model window's centre
// (50, 50) after the translation, clockwise on the screen, and takes the
// selection marks along.
TEST_F(ItemPainting, TranslationAndTurn) {
  Model& model = newModel(MPrimitive::Polypoint);
  ModelItem& item = addItem(model, *slice, Pixels{{80, 50}});
  paint(item, windows(101, 101), QPoint(5, -7));
  EXPECT_EQ(extentOf(image, green).center(), QPoint(85, 43));

  image.fill(white);
  paint(item, windows(101, 101), QPoint(0, 0), 90.0f);
  EXPECT_EQ(extentOf(image, green).center(), QPoint(50, 80));

  image.fill(white);
  item.getSelection().set(true);
  paint(item, windows(101, 101), QPoint(5, 0), 90.0f);
  EXPECT_EQ(image.pixelColor(55, 80), white) << "the mark's centre";
  EXPECT_EQ(image.pixelColor(55, 83), black) << "the mark's outer outline";
}

// A selected vertex shows, from its centre out: white, the black 3 x 3
// outline, white, the black 7 x 7 outline; unselected vertices show no mark.
TEST_F(ItemPainting, SelectionMarks) {
  Model& model = newModel(MPrimitive::Polygon);
  ModelItem& item = addItem(model, *slice, Pixels{{30, 30}, {70, 30}, {70, 70}});
  item.getSelection().set(true, 1, true);
  paint(item);
  EXPECT_EQ(image.pixelColor(70, 30), white);
  for (QPoint d : {QPoint(1, 0), QPoint(-1, 1), QPoint(0, -1)})
    EXPECT_EQ(image.pixelColor(QPoint(70, 30) + d), black) << d.x() << "," << d.y();
  for (QPoint d : {QPoint(2, 0), QPoint(-2, 2), QPoint(0, 2)})
    EXPECT_EQ(image.pixelColor(QPoint(70, 30) + d), white) << d.x() << "," << d.y();
  EXPECT_EQ(extentOf(image, black), QRect(QPoint(67, 27), QPoint(73, 33)));
}

// A converter never set (world 0 x 0) or a world one pixel wide or high
// divides by zero: the item is left out, and so is an item without
// vertices.
TEST_F(ItemPainting, NothingWithoutAWorldOrVertices) {
  Model& model = newModel(MPrimitive::Polypoint);
  ModelItem& item = addItem(model, *slice, Pixels{{30, 30}});
  item.getSelection().set(true);
  for (const VDXWMConverter& c :
       {VDXWMConverter(), windows(1, 100), [] {
          VDXWMConverter flat;
          flat.setWorld(0, 0, 100, 1);
          flat.setModel(0, 0, 100, 100);
          return flat;
        }()})
    paint(item, c);
  ModelItem& empty = addItem(model, *slice, Pixels{});
  paint(empty);
  EXPECT_EQ(extentOf(image, white), image.rect());
}

}  // namespace itempainting_test
