// The OpenGL canvas of a section view.
#include "app/views/vdxslicewidgetcanvas.h"

#include <GL/gl.h>

#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "app/core/vdxguiguard.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// Symbols of one area: a circle of radius s, a square of side s sqrt(pi),
// a diamond of half-diagonal s sqrt(pi / 2), an equilateral triangle of
// circumradius s times this factor.
constexpr double squareRootOfPi = 1.7724538509055159;
// Worked for s = 10: the circle's area is about 314. The square's side is ceil(17.72) = 18, area
// 324. The diamond's half-diagonal is ceil(12.53) = 13, area 338. The triangle's circumradius is
// trunc(15.55) = 15. Rounding to whole pixels makes the areas only roughly equal.
constexpr double squareRootOfHalfPi = 1.2533141373155001;
constexpr double triangleCircumradius = 1.5551203015562138;
// The base vertices of the triangle sit sqrt(3)/2 times the circumradius to each side of the
// centre.
constexpr double halfSquareRootOfThree = 0.8660254037844386;

// Widget positions beyond this lie off any canvas, by far.
constexpr double markerReach = 1 << 24;

// Built anew, by value, each time an item is painted, through ModelItemProperties' operator+.
ModelItemProperties effectiveProperties(const ModelItem& item) {
  return item.getProperties() + item.getModel()->getItemProperties();
}

QColor itemColor(const ModelItemProperties& properties) {
  const Vector<int>& rgb = properties.getColor();
  // Alpha is always opaque here; filled symbols get their transparency from the painter's opacity
  // instead.
  return QColor(rgb[0], rgb[1], rgb[2], 255);
}

QPoint vertexPoint(const Vertices<int>& vertices, int i) {
  const Vector<int>& v = vertices[i];
  return QPoint(v[0], v[1]);
}

// Polypoint models are drawn as one symbol per vertex; every other geometry is drawn as an
// outline.
bool isPointItem(const ModelItem& item) {
  return item.getModel()->getProperties().getGeometry() == MPrimitive::Polypoint;
}

// Draws the shape, built around the origin, at every vertex.
void drawAtVertices(const ModelItem& item, QPainter& painter, QPolygon shape) {
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const QPoint at = vertexPoint(vertices, i);
    // The shape is moved onto the vertex and back again, so one polygon serves every vertex.
    // Because the parameter is taken by value, the caller's shape stays untouched.
    shape.translate(at);
    painter.drawPolygon(shape, Qt::OddEvenFill);
    shape.translate(-at);
  }
}

}  // namespace

// With no section, paintGL draws only the image until setSlice is called.
VDXSliceWidgetCanvas::VDXSliceWidgetCanvas(QWidget* parent)
    : VDXImageWidgetCanvas(parent), slice_(nullptr), mode_(CanvasMode::Allground) {}

void VDXSliceWidgetCanvas::setSlice(StackSlice& slice) { slice_ = &slice; }

StackSlice& VDXSliceWidgetCanvas::getSlice() {
  if (slice_ == nullptr)
    throwError<ProgramError>("StackSlice& VDXSliceWidgetCanvas::getSlice()",
                             "No slice in this canvas");
  return *slice_;
}

const StackSlice& VDXSliceWidgetCanvas::getSlice() const {
  if (slice_ == nullptr)
    throwError<ProgramError>("const StackSlice& VDXSliceWidgetCanvas::getSlice() const",
                             "No slice in this canvas");
  return *slice_;
}

void VDXSliceWidgetCanvas::clear() {
  slice_ = nullptr;
  VDXImageWidgetCanvas::clear();
}

void VDXSliceWidgetCanvas::paintGL() {
  VDXGuiGuard::runDeferred([this] {
    beforePaintGL();
    // In Foreground mode beforePaintGL still runs; only the image is skipped.
    if (mode_ != CanvasMode::Foreground) paintImageGL();
    glMatrixMode(GL_MODELVIEW);
    if (slice_ != nullptr && mode_ != CanvasMode::Background) paintItems(*slice_);
  });
}

void VDXSliceWidgetCanvas::paintItems(const StackSlice& slice) {
  QPainter painter(this);
  const QPoint origin = getViewOrigin();
  // QPainter applies the last transform first, so a point becomes (x - ox + 0.5) * z * bw. For
  // example, origin (100, 50), zoom 2 and factors 1 take image point (103, 50) to widget (7, 1).
  painter.scale(getZoomFactor() * betaWidth(), getZoomFactor() * betaHeight());
  painter.translate(-origin.x() + 0.5, -origin.y() + 0.5);
  paintItems(slice, painter);
  painter.end();
}

void VDXSliceWidgetCanvas::paintItems(const StackSlice& slice, QPainter& painter) {
  for (int i = 0; i < slice.getNumItems(); ++i) paintItem(*slice.getItem(i), painter);
}

void VDXSliceWidgetCanvas::paintItem(const ModelItem& item, QPainter& painter) {
  // The save/restore pair undoes the pen, brush, opacity and any translation that the per-kind
  // painter set, before the selection marks and the next item are drawn.
  painter.save();
  if (isPointItem(item))
    paintPointsItem(item, painter);
  else
    paintContourItem(item, painter);
  painter.restore();
  // The selection marks are drawn after the restore; they reset the transform themselves.
  paintItemSelection(item, painter);
}

void VDXSliceWidgetCanvas::paintContourItem(const ModelItem& item, QPainter& painter) {
  const ModelItemProperties properties = effectiveProperties(item);
  QPen pen = painter.pen();
  pen.setColor(itemColor(properties));
  pen.setJoinStyle(Qt::RoundJoin);
  const bool wholly = item.getSelection().isComplete();
  // Example: line width 0.5 at zoom 1.5 gives 0.75 < 1, so a cosmetic pen is used. Width 0 is Qt's
  // one-pixel pen, or 3 pixels when wholly selected. Line width 2.7 at zoom 1 gives width 2 in
  // image units, scaled by the zoom, or 4 when wholly selected.
  if (properties.getLineWidth() * getZoomFactor() < 1.0f) {
    pen.setCosmetic(true);
    pen.setWidth(wholly ? 3 : 0);
  } else {
    pen.setCosmetic(false);
    pen.setWidth(static_cast<int>(properties.getLineWidth()) + (wholly ? 2 : 0));
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const Vertices<int>& vertices = item.getVertices();
  QPolygon outline(vertices.getNumVertices());
  for (int i = 0; i < vertices.getNumVertices(); ++i) outline[i] = vertexPoint(vertices, i);
  // Polylines stay open. Other geometries are closed, and with NoBrush only their outline shows.
  if (item.getModel()->getProperties().getGeometry() == MPrimitive::Polyline)
    painter.drawPolyline(outline);
  else
    painter.drawPolygon(outline, Qt::OddEvenFill);
}

void VDXSliceWidgetCanvas::paintPointsItem(const ModelItem& item, QPainter& painter) {
  const ModelItemProperties properties = effectiveProperties(item);
  QPen pen(itemColor(properties));
  pen.setJoinStyle(Qt::MiterJoin);
  // Below zoom 1 a width-0 pen keeps symbol outlines one screen pixel wide instead of shrinking
  // them.
  pen.setWidth(getZoomFactor() >= 1.0f ? static_cast<int>(properties.getLineWidth()) : 0);
  painter.setPen(pen);
  if (properties.getVertexSymbolFilling()) {
    // darker(200) halves the colour's brightness.
    painter.setBrush(QBrush(pen.color().darker(200)));
    const ModelProperties& model = item.getModel()->getProperties();
    // The opacity, from 0 to 255, maps to 0 to 1 (for example 128 gives about 0.5). It applies to
    // outline and fill alike until paintItem restores the painter.
    painter.setOpacity(model.definesSurfaceOpacity() ? model.getSurfaceOpacity() / 255.0 : 1.0);
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  const int size = static_cast<int>(properties.getPointSize());
  switch (properties.getVertexSymbol()) {
    case VertexSymbol::Cube:
      paintSquarePointsItem(item, painter, size);
      break;
    case VertexSymbol::Diamond:
      paintDiamondPointsItem(item, painter, size);
      break;
    case VertexSymbol::Sphere:
      paintCirclePointsItem(item, painter, size);
      break;
    case VertexSymbol::Tetrahedron:
      paintTrianglePointsItem(item, painter, size);
      break;
    // Return instead of break, so dots get no cross.
    default:
      paintDotPointsItem(item, painter, size);
      return;
  }
  drawVertexCrosses(item, painter, size);
}

void VDXSliceWidgetCanvas::paintSquarePointsItem(const ModelItem& item, QPainter& painter,
                                                 int size) {
  // For side 18, half is 9, and the square spans x - 9 to x + 8. An odd side puts the extra pixel
  // on the left and top.
  const int side = static_cast<int>(std::ceil(size * squareRootOfPi));
  const int half = side / 2;
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const QPoint at = vertexPoint(vertices, i);
    painter.drawRect(QRect(at.x() - half, at.y() - half, side, side));
  }
}

void VDXSliceWidgetCanvas::paintCirclePointsItem(const ModelItem& item, QPainter& painter,
                                                 int size) {
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const QPoint at = vertexPoint(vertices, i);
    // A bounding box of side 2 size gives a circle of radius size around the vertex.
    painter.drawEllipse(QRect(at.x() - size, at.y() - size, 2 * size, 2 * size));
  }
}

void VDXSliceWidgetCanvas::paintDotPointsItem(const ModelItem& item, QPainter& painter, int) {
  QPen pen = painter.pen();
  pen.setWidth(0);
  painter.setPen(pen);
  // This cancels the +0.5 centring of paintItems, so the 1x1 rectangle covers the vertex's pixel
  // instead of starting at its centre.
  painter.translate(-0.5, -0.5);
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i)
    painter.drawRect(QRect(vertexPoint(vertices, i), QSize(1, 1)));
  painter.translate(0.5, 0.5);
}

void VDXSliceWidgetCanvas::paintTrianglePointsItem(const ModelItem& item, QPainter& painter,
                                                   int size) {
  // For s = 10: r = 15, k = 7 and dx = trunc(12.99) = 12, giving vertices (0, -15), (-12, 7) and
  // (12, 7). Y grows downward, so the apex points up.
  const int r = static_cast<int>(size * triangleCircumradius);
  const int k = r / 2;
  const int dx = static_cast<int>(halfSquareRootOfThree * r);
  drawAtVertices(item, painter, QPolygon({QPoint(0, -r), QPoint(-dx, k), QPoint(dx, k)}));
}

void VDXSliceWidgetCanvas::paintDiamondPointsItem(const ModelItem& item, QPainter& painter,
                                                  int size) {
  const int d = static_cast<int>(std::ceil(size * squareRootOfHalfPi));
  drawAtVertices(item, painter,
                 QPolygon({QPoint(-d, 0), QPoint(0, d), QPoint(d, 0), QPoint(0, -d)}));
}

void VDXSliceWidgetCanvas::drawVertexCrosses(const ModelItem& item, QPainter& painter, int size) {
  QPen pen = painter.pen();
  pen.setWidth(0);
  painter.setPen(pen);
  // For size 10, c = 5, so each arm spans 10 image units, drawn with a thin width-0 pen.
  const int c = size / 2;
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const QPoint at = vertexPoint(vertices, i);
    painter.drawLine(at.x() - c, at.y(), at.x() + c, at.y());
    painter.drawLine(at.x(), at.y() - c, at.x(), at.y() + c);
  }
}

void VDXSliceWidgetCanvas::paintItemSelection(const ModelItem& item, QPainter& painter) {
  const ModelItemSelection& selection = item.getSelection();
  // An item with no selected vertex costs no save or restore.
  if (selection.isEmpty()) return;
  const double sx = getZoomFactor() * betaWidth();
  const double sy = getZoomFactor() * betaHeight();
  const QPoint origin = getViewOrigin();
  painter.save();
  // Markers keep a fixed size in widget pixels whatever the zoom. Their position is worked out by
  // hand with the same mapping as paintItems: vertex (103, 50), origin (100, 50), zoom 2 and
  // factors 1 give (7, 1).
  painter.resetTransform();
  painter.setPen(QPen(Qt::black, 1));
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    if (!selection.isSelected(i)) continue;
    const Vector<int>& v = vertices[i];
    const double fx = std::floor((static_cast<double>(v[0]) - origin.x() + 0.5) * sx);
    const double fy = std::floor((static_cast<double>(v[1]) - origin.y() + 0.5) * sy);
    // A marker off the canvas shows nothing; skipping it keeps positions of
    // far coordinates (a damaged file's) out of the int conversion.
    if (std::abs(fx) > markerReach || std::abs(fy) > markerReach) continue;
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    // The first vertex is marked with a yellow ring of 9 pixels and a 3-pixel centre, which sets
    // it apart from the rest.
    if (i == 0) {
      painter.setBrush(Qt::yellow);
      painter.drawEllipse(QRect(QPoint(x - 4, y - 4), QPoint(x + 4, y + 4)));
      painter.drawEllipse(QRect(QPoint(x - 1, y - 1), QPoint(x + 1, y + 1)));
      painter.setBrush(Qt::NoBrush);
    } else {
      // The white fill spans x - 2 to x + 3. The rectangle built from two points is inclusive, so
      // it is 6 pixels square, inside the 7-pixel outer frame.
      painter.fillRect(QRect(QPoint(x - 2, y - 2), QPoint(x + 3, y + 3)), Qt::white);
      painter.drawRect(QRect(QPoint(x - 3, y - 3), QPoint(x + 3, y + 3)));
      painter.drawRect(QRect(QPoint(x - 1, y - 1), QPoint(x + 1, y + 1)));
    }
  }
  painter.restore();
}
