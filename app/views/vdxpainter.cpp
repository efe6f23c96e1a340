// Drawing of model items through a world-model converter.
#include "app/views/vdxpainter.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "stack/model.h"
#include "stack/modelitem.h"

namespace {

// r times these gives a square, resp. a diamond's half-diagonal, of the
// disc's area, and the half-width of an equilateral triangle of
// circumradius r.
constexpr double squareOfDiscArea = 1.7724538509055159;
constexpr double diamondOfDiscArea = 1.2533141373155001;
constexpr double triangleHalfWidth = 0.8660254037844386;

// A QRect is stroked one pixel wider and higher than it is; drawn this way
// the outline of a one-pixel pen covers exactly the rectangle's pixels.
QRect strokedAsCovered(const QRect& r) { return r.adjusted(0, 0, -1, -1); }

QRect centredSquare(const QPoint& centre, int side) {
  QRect square(0, 0, side, side);
  square.moveCenter(centre);
  return square;
}

}  // namespace

VDXPainter::VDXPainter(QPaintDevice* device) : QPainter(device), rotation_(0.0f) {}

void VDXPainter::drawItem(const ModelItem& item) {
  // The early return leaves the painter's pen, brush and transformation exactly as the caller set
  // them.
  if (converter_.getWorldWidth() < 2 || converter_.getWorldHeight() < 2) return;
  const ModelItemProperties properties =
      item.getProperties() + item.getModel()->getItemProperties();
  const Vector<int>& rgb = properties.getColor();
  // Alpha is always 255; any transparency comes from the painter's opacity, which the caller sets.
  const QColor color(rgb[0], rgb[1], rgb[2], 255);
  // Any fraction of the point size, and below of the line width, is dropped before conversion. A
  // result under 1 is raised to 1.
  const int radius =
      std::max(1, converter_.lengthToModel(static_cast<int>(properties.getPointSize())));
  const int width =
      std::max(1, converter_.lengthToModel(static_cast<int>(properties.getLineWidth())));

  const Vertices<int>& vertices = item.getVertices();
  QPolygon points(vertices.getNumVertices());
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const Vector<int>& v = vertices[i];
    points[i] = QPoint(converter_.xToModel(v[0]), converter_.yToModel(v[1]));
  }

  setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  // The transformation is rebuilt for each item. It is applied before any drawing so that the item
  // and its selection marks share it.
  applyTransformation();
  switch (item.getModel()->getProperties().getGeometry()) {
    case MPrimitive::Polygon:
      setBrush(Qt::NoBrush);
      drawPolygon(points, Qt::OddEvenFill);
      break;
    case MPrimitive::Polyline:
      setBrush(Qt::NoBrush);
      drawPolyline(points);
      break;
    case MPrimitive::Polypoint:
      setBrush(properties.getVertexSymbolFilling() ? QBrush(color) : QBrush(Qt::NoBrush));
      drawSymbols(points, properties.getVertexSymbol(), radius);
      break;
    // Any other geometry draws nothing, though its selection marks are still drawn.
    default:
      break;
  }
  // The marks come last, so they lie over the item's outline or symbols.
  drawSelectionMarks(item, points);
}

void VDXPainter::applyTransformation() {
  resetTransform();
  // An exact zero rotation skips the turn, and the transformation is then only the translation.
  if (rotation_ == 0.0f) {
    if (!translation_.isNull()) translate(translation_);
    return;
  }
  const QRect model = converter_.getModel();
  // Integer halves give the centre. For a model window with left 0 and right 511, the centre's x
  // is 255.
  const QPoint centre((model.left() + model.right()) / 2, (model.top() + model.bottom()) / 2);
  // QPainter applies these steps to points in reverse order of the calls. A point is moved to the
  // origin, turned, moved back, and only then shifted by the translation.
  translate(translation_);
  translate(centre);
  rotate(rotation_);
  translate(-centre);
}

void VDXPainter::drawSymbols(const QPolygon& points, VertexSymbol symbol, int radius) {
  switch (symbol) {
    case VertexSymbol::Cube: {
      // For r = 4: 4 × 1.7725 = 7.09, so the side is 7. The max keeps a side of at least 1.
      const int side = std::max(1, static_cast<int>(radius * squareOfDiscArea));
      for (const QPoint& p : points) drawRect(strokedAsCovered(centredSquare(p, side)));
      return;
    }
    case VertexSymbol::Diamond: {
      // For r = 4: 4 × 1.2533 = 5.01, so d = 5. With r ≥ 1, d is at least 1.
      const int d = static_cast<int>(radius * diamondOfDiscArea);
      const QPolygon diamond({QPoint(-d, 0), QPoint(0, -d), QPoint(d, 0), QPoint(0, d)});
      for (const QPoint& p : points) drawPolygon(diamond.translated(p), Qt::OddEvenFill);
      return;
    }
    case VertexSymbol::Tetrahedron: {
      // For r = 4: h = ceil(3.46) = 4 and b = 2, giving corners (4, 2), (-4, 2) and (0, -4).
      const int h = static_cast<int>(std::ceil(radius * triangleHalfWidth));
      const int b = static_cast<int>(std::ceil(radius * 0.5));
      const QPolygon triangle({QPoint(h, b), QPoint(-h, b), QPoint(0, -radius)});
      for (const QPoint& p : points) drawPolygon(triangle.translated(p), Qt::OddEvenFill);
      return;
    }
    default:
      for (const QPoint& p : points)
        drawEllipse(strokedAsCovered(centredSquare(p, 2 * radius + 1)));
      return;
  }
}

void VDXPainter::drawSelectionMarks(const ModelItem& item, const QPolygon& points) {
  const ModelItemSelection& selection = item.getSelection();
  // The early return leaves the item's pen in place. Otherwise the black pen and white brush stay
  // set after drawItem returns.
  if (selection.isEmpty()) return;
  setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  setBrush(Qt::white);
  for (int i = 0; i < points.size(); ++i) {
    if (!selection.isSelected(i)) continue;
    // The 3 × 3 square is drawn after the 7 × 7 one so that it shows over the white fill. For
    // example, a 7-pixel square around a vertex p spans p - 3 to p + 3.
    drawRect(strokedAsCovered(centredSquare(points[i], 7)));
    drawRect(strokedAsCovered(centredSquare(points[i], 3)));
  }
}
