// The table of item measures.
#include "app/models/vdxmodelitemanalysistable.h"

#include <QScopeGuard>

#include "app/core/vdxstack.h"
#include "app/models/vdxsheetprogress.h"
#include "app/widgets/vdxwaitcursor.h"
#include "geometry/constvertexiterator.h"
#include "stack/modelitem.h"
#include "stack/modelitemgeometry.h"

namespace {

// The model's items in the order of the table: sections in stack order,
// each section's items in its own order.
std::vector<const ModelItem*> modelItemsInStackOrder(const Stack& stack, const Model& model) {
  // Example: with sections A and B, and the model having items a1 and a2 on A and b1 on B, the
  // order is a1, a2, b1. This matches the row order of the sheet.
  std::vector<const ModelItem*> items;
  for (int s = 0; s < stack.getNumSlices(); ++s) {
    const StackSlice& slice = *stack.getSlice(s);
    for (int k = 0; k < slice.getNumItems(); ++k)
      if (slice.getItem(k)->getModel() == &model) items.push_back(slice.getItem(k));
  }
  return items;
}

QString itemSliceName(const ModelItem& item) {
  return QString::fromStdString(item.getSlice()->getName());
}

}  // namespace

VDXModelItemAnalysisTable::VDXModelItemAnalysisTable(QWidget* parent)
    : VDXMeasurementTable(parent), stack_(nullptr), model_(nullptr) {
  // Only contiguous row ranges can be selected.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
}

VDXModelItemAnalysisTable::~VDXModelItemAnalysisTable() = default;

void VDXModelItemAnalysisTable::setStack(const VDXStack& stack) {
  stack_ = &stack;
  // A model of the previous stack can't be shown against a new one, so the model is forgotten and
  // the sheet emptied until setModel is called again.
  model_ = nullptr;
  clearSheet();
}

void VDXModelItemAnalysisTable::setModel(const Model& model) {
  model_ = &model;
  // The flag passed is whether a stack has been given; updateHeaders and the fill functions
  // dereference stack_.
  refill(stack_ != nullptr);
}

void VDXModelItemAnalysisTable::updateHeaders() {
  const QString length = lengthText(*stack_);
  const QString slice = QStringLiteral("Slice");
  const QString x = QStringLiteral("AverageX\n") + length;
  const QString y = QStringLiteral("AverageY\n") + length;
  const QString z = QStringLiteral("Z\n") + length;
  const QString vertices = QStringLiteral("Vertices");
  const QString perimeter = QStringLiteral("Length\n") + length;
  // Polygon gives 7 columns, Polyline 6 and the other geometries 4. These orders must match the
  // column order written by fillConnected and updateContentsPolypoint.
  switch (model_->getProperties().getGeometry()) {
    case MPrimitive::Polygon:
      setTitles(
          {slice, vertices, perimeter, QStringLiteral("Area\n") + areaText(*stack_), x, y, z});
      break;
    case MPrimitive::Polyline:
      setTitles({slice, vertices, perimeter, x, y, z});
      break;
    default:
      setTitles({slice, QStringLiteral("X\n") + length, QStringLiteral("Y\n") + length, z});
      break;
  }
}

void VDXModelItemAnalysisTable::updateContents() {
  const VDXWaitCursor wait;
  bool complete = false;
  // If a fill returns false (progress stopped) or leaves by an exception, the rows are dropped, so
  // no half-filled sheet remains.
  const auto partial = qScopeGuard([&] {
    if (!complete) setRowCount(0);
  });
  switch (model_->getProperties().getGeometry()) {
    case MPrimitive::Polygon:
      complete = updateContentsPolygon();
      break;
    case MPrimitive::Polyline:
      complete = updateContentsPolyline();
      break;
    default:
      complete = updateContentsPolypoint();
      break;
  }
}

bool VDXModelItemAnalysisTable::updateContentsPolygon() { return fillConnected(true); }

bool VDXModelItemAnalysisTable::updateContentsPolyline() { return fillConnected(false); }

bool VDXModelItemAnalysisTable::fillConnected(bool withArea) {
  const std::vector<const ModelItem*> items = modelItemsInStackOrder(*stack_, *model_);
  // One row per item of the model.
  setRowCount(model_->getNumItems());
  VDXSheetProgress progress(*this, static_cast<int>(items.size()), work());
  for (int row = 0; row < static_cast<int>(items.size()); ++row) {
    // The progress counts items; once advance reports false, the fill stops and the scope guard in
    // updateContents empties the sheet.
    if (!progress.advance(row)) return false;
    ModelItemGeometry geometry;
    geometry.setModelItem(*items[row]);
    geometry.run();
    const Vector<double>& centre = geometry.getIsobarycenter();
    // Column positions advance with the data, so with area the centre starts at column 4 and
    // without it at column 3.
    int column = 0;
    setText(row, column++, itemSliceName(*items[row]));
    setText(row, column++, QString::number(geometry.getNumVertices()));
    setText(row, column++, number(geometry.getLength()));
    if (withArea) setText(row, column++, number(geometry.getArea()));
    for (int axis = 0; axis < 3; ++axis) setText(row, column++, number(centre[axis]));
  }
  return true;
}

bool VDXModelItemAnalysisTable::updateContentsPolypoint() {
  const std::vector<const ModelItem*> items = modelItemsInStackOrder(*stack_, *model_);
  int points = 0;
  // One row per point. Example: items of 3 and 2 points give 5 rows.
  for (int k = 0; k < model_->getNumItems(); ++k) points += model_->getItem(k)->getSize();
  setRowCount(points);
  // Progress still advances per item, not per point row.
  VDXSheetProgress progress(*this, static_cast<int>(items.size()), work());
  int row = 0;
  for (int k = 0; k < static_cast<int>(items.size()); ++k) {
    if (!progress.advance(k)) return false;
    ModelItemGeometry geometry;
    geometry.setModelItem(*items[k]);
    geometry.run();
    const QString slice = itemSliceName(*items[k]);
    // Every point row of an item shows the item's isobarycenter Z rather than a value taken from
    // the point itself.
    const QString z = number(geometry.getIsobarycenter()[2]);
    for (ConstVertexIterator<double> v(*geometry.getVertices()); v.current() != nullptr; v++) {
      setText(row, 0, slice);
      setText(row, 1, number((*v.current())[0]));
      setText(row, 2, number((*v.current())[1]));
      // The row index runs on across items, so each item's points follow the previous item's
      // points.
      setText(row++, 3, z);
    }
  }
  return true;
}
