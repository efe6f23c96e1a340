// The result painter and the table of result shapes.
#include <gtest/gtest.h>

#include <QIcon>
#include <memory>
#include <vector>

#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/render/verticespaintergl.h"

namespace {

// A point list named `name` and its painter of the colour, wrapped for the
// stack.
struct ResultRow {
  // Wires the shape into the painter and the painter in as the result's proxy, so the table reads
  // name, colour and stack through the result; the table keeps the result's address, so a row must
  // outlive any table it is added to.
  ResultRow(const std::string& name, const std::string& stack, int red, int counter = 1)
      : shape(3, 2, 0, 0) {
    shape.setName(name);
    // The attributes are copied out, changed and set back; only the red channel is set, so a
    // sample reads as (red, 0, 0).
    ShapePainterAttributesGL attributes = painter.getAttributes();
    attributes.setColor(Vector<int>{red, 0, 0});
    painter.setAttributes(attributes);
    painter.setShape(shape);
    result.setProxy(&painter);
    result.setStackName(stack);
    result.setNameCounter(counter);
  }
  Vertices<float> shape;
  VerticesPainterGL<float> painter;
  VDXFusionShapeViewerPainterGL result;
};

// Reads pixel (3, 3) of the icon at its first available size, inside the black border that the 8 x
// 8 sample below shows at its corners.
QColor sampleColourAt(const QTableWidgetItem& item) {
  const QIcon icon = item.icon();
  return icon.pixmap(icon.availableSizes().value(0)).toImage().pixelColor(3, 3);
}

}  // namespace

TEST(VDXFusionShapeViewerPainterGL, StartsWithoutProxyAtCounterOne) {
  const VDXFusionShapeViewerPainterGL painter;
  EXPECT_EQ(painter.getProxy(), nullptr);
  EXPECT_EQ(painter.getNameCounter(), 1);
  EXPECT_TRUE(painter.getStackName().empty());
  EXPECT_FALSE(painter.isSelected());
}

TEST(VDXFusionWindowShapeTable, ListsShapeAndStackWithAColourSample) {
  VDXFusionWindowShapeTable table(nullptr);
  EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Shapes");
  EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Stacks");
  EXPECT_GT(table.computeTableItemPixmapSize(), 0);
  ResultRow first("brain", "a", 200);
  ResultRow second("heart", "b", 100, 3);
  table.addPainter(first.result);
  table.addPainter(second.result);
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.item(0, 0)->text(), "brain");
  EXPECT_EQ(table.item(0, 1)->text(), "a");
  // The name counter 3 is shown in brackets after the stack name, while the first row's counter of
  // 1 shows the bare name "a".
  EXPECT_EQ(table.item(1, 1)->text(), "b[3]");
  EXPECT_EQ(VDXFusionWindowShapeTable::painterOf(*table.item(1, 0)), &second.result);
  EXPECT_FALSE(table.item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(table.item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(sampleColourAt(*table.item(0, 0)), QColor(200, 0, 0));

  // At size 8 the corners (0, 0) and (7, 7) are black and the centre (4, 4) is the given colour.
  const QPixmap sample = table.buildTableItemPixmap(8, Vector<int>{0, 255, 0});
  const QImage image = sample.toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(4, 4), QColor(0, 255, 0));
}

// Rows keep the order they were added in until sorting is turned on.
TEST(VDXFusionWindowShapeTable, RowsKeepTheirOrderWhileTheyAreAdded) {
  VDXFusionWindowShapeTable table(nullptr);
  ResultRow z("z", "s", 1);
  ResultRow a("a", "s", 2);
  table.addPainter(z.result);
  table.addPainter(a.result);
  // Adding rows leaves sorting off, which is why "z" stays first until sorting is turned on.
  EXPECT_FALSE(table.isSortingEnabled());
  EXPECT_EQ(table.item(0, 0)->text(), "z");
  table.setSortingEnabled(true);
  table.sortItems(0);
  EXPECT_EQ(table.item(0, 0)->text(), "a");
}

TEST(VDXFusionWindowShapeTable, ASelectedRowIsOneShape) {
  VDXFusionWindowShapeTable table(nullptr);
  ResultRow first("brain", "a", 1);
  ResultRow second("heart", "a", 2);
  table.addPainter(first.result);
  table.addPainter(second.result);
  table.selectRow(1);
  // Selecting row 1 selects both of its columns, yet it yields a single shape, the second row's.
  const std::vector<::Shape<float>*> shapes = table.selectedShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0], &second.shape);

  // Removing the rows leaves each result's proxy and each painter's shape in place.
  table.removePainters();
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(second.result.getProxy(), &second.painter);
  EXPECT_EQ(&second.painter.getShape(), &second.shape);
}

TEST(VDXFusionWindowShapeTable, AColourSampleFollowsItsPainter) {
  VDXFusionWindowShapeTable table(nullptr);
  ResultRow row("brain", "a", 10);
  table.addPainter(row.result);
  ShapePainterAttributesGL attributes = row.painter.getAttributes();
  attributes.setColor(Vector<int>{0, 0, 250});
  row.painter.setAttributes(attributes);

  // Refreshing through the column 1 item leaves the sample unchanged at (10, 0, 0); only the
  // column 0 item takes the new colour, and after the call sorting is on.
  table.updateColorSample(*table.item(0, 1));
  EXPECT_EQ(sampleColourAt(*table.item(0, 0)), QColor(10, 0, 0));
  EXPECT_TRUE(table.isSortingEnabled());
  table.updateColorSample(*table.item(0, 0));
  EXPECT_EQ(sampleColourAt(*table.item(0, 0)), QColor(0, 0, 250));
  EXPECT_TRUE(table.item(0, 0)->isSelected());
}
