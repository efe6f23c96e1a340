// The table of a normalisation's result shapes.
#include "app/fusion/vdxfusionwindowshapetable.h"

#include <QHeaderView>
#include <QPainter>

#include "app/core/vdxshowntext.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/render/shapepaintergl.h"

// The sample size is measured only after the header and selection setup, from the widget's default
// font; until then colorSampleSize_ is 0.
VDXFusionWindowShapeTable::VDXFusionWindowShapeTable(QWidget* parent)
    : QTableWidget(0, 2, parent), colorSampleSize_(0) {
  setHorizontalHeaderLabels({QStringLiteral("Shapes"), QStringLiteral("Stacks")});
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(true);
  colorSampleSize_ = computeTableItemPixmapSize();
}

int VDXFusionWindowShapeTable::computeTableItemPixmapSize() const {
  // A painter needs a device to report font metrics, so a throwaway 1 x 1 pixmap serves; a line
  // spacing of 17 gives 13-pixel samples.
  QPixmap pixmap(1, 1);
  const QPainter painter(&pixmap);
  return painter.fontMetrics().lineSpacing() - 4;
}

QPixmap VDXFusionWindowShapeTable::buildTableItemPixmap(int size, const Vector<int>& rgb) const {
  QPixmap pixmap(size, size);
  pixmap.fill(QColor(rgb[0], rgb[1], rgb[2], 255));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // Drawing to size - 1 puts the outline on the pixmap's outermost pixels rather than past its
  // right and bottom edges.
  painter.drawRect(0, 0, size - 1, size - 1);
  return pixmap;
}

QPixmap VDXFusionWindowShapeTable::samplePixmap(
    const VDXFusionShapeViewerPainterGL& painter) const {
  const ShapePainterAttributesGL& attributes = painter.getProxy()->getAttributes();
  // The painter's colour counts only when it is switched on and has at least three components;
  // otherwise the sample is white.
  const Vector<int> rgb = attributes.useColor() && attributes.getColor().getSize() >= 3
                              ? attributes.getColor()
                              : Vector<int>{255, 255, 255};
  return buildTableItemPixmap(colorSampleSize_, rgb);
}

VDXFusionShapeViewerPainterGL* VDXFusionWindowShapeTable::painterOf(const QTableWidgetItem& item) {
  return item.data(Qt::UserRole).value<VDXFusionShapeViewerPainterGL*>();
}

void VDXFusionWindowShapeTable::addPainter(VDXFusionShapeViewerPainterGL& painter) {
  // Sorting stays off while a row is filled, so the row cannot move between the two setItem calls
  // and split a shape from its stack.
  setSortingEnabled(false);
  const int row = rowCount();
  insertRow(row);
  auto* const shapeItem = new QTableWidgetItem(
      QIcon(samplePixmap(painter)), VDXShownText::name(painter.getProxy()->getShape().getName()));
  // The painter pointer in the user role is what painterOf, selectedPainters and updateColorSample
  // read back.
  shapeItem->setData(Qt::UserRole, QVariant::fromValue(&painter));
  QString stack = VDXShownText::name(painter.getStackName());
  // A stack named twice or more gets its counter appended, e.g. counter 2 gives "name[2]".
  if (painter.getNameCounter() > 1) stack += QString::asprintf("[%d]", painter.getNameCounter());
  auto* const stackItem = new QTableWidgetItem(stack);
  for (QTableWidgetItem* const item : {shapeItem, stackItem})
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  setItem(row, 0, shapeItem);
  setItem(row, 1, stackItem);
}

void VDXFusionWindowShapeTable::removePainters() {
  // clearContents deletes the items but keeps the rows; setRowCount(0) then drops the empty rows.
  clearContents();
  setRowCount(0);
}

std::vector<::Shape<float>*> VDXFusionWindowShapeTable::selectedShapes() const {
  std::vector<::Shape<float>*> shapes;
  for (VDXFusionShapeViewerPainterGL* const painter : selectedPainters())
    shapes.push_back(const_cast<::Shape<float>*>(&painter->getProxy()->getShape()));
  return shapes;
}

std::vector<VDXFusionShapeViewerPainterGL*> VDXFusionWindowShapeTable::selectedPainters() const {
  std::vector<VDXFusionShapeViewerPainterGL*> painters;
  for (const QTableWidgetItem* const item : selectedItems())
    if (item->column() == 0) painters.push_back(painterOf(*item));
  return painters;
}

void VDXFusionWindowShapeTable::updateColorSample(QTableWidgetItem& item) {
  setSortingEnabled(false);
  // Items of another table, or from the second column, are left as they are, but sorting is still
  // switched on afterwards.
  if (item.tableWidget() == this && item.column() == 0) {
    const VDXFusionShapeViewerPainterGL* const painter = painterOf(item);
    if (painter != nullptr) item.setIcon(QIcon(samplePixmap(*painter)));
    item.setSelected(true);
  }
  setSortingEnabled(true);
}
