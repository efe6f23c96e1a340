// VDXPainter: a painter that draws the model items of a section, mapped
// from the section image's pixels into a shown image of another size, and
// turned and shifted as a whole (the registration view's two sections).
#pragma once

#include <QPainter>
#include <QPoint>

#include "app/views/vdxwmconverter.h"
#include "stack/modelitemproperties.h"

class ModelItem;

// Opens painting on the device at construction and ends it at destruction.
// drawItem maps an item's vertices from world (section image) pixels to
// model (device) pixels with the painter's own converter, replaces the
// transformation by: translation, then a turn of `rotation` degrees
// (clockwise on the screen) about the centre of the model window (integer
// halves of left + right and top + bottom), and draws the item in its
// effective attributes (its own completed by its model's defaults):
// - contours (Polygon) as closed outlines, lines (Polyline) open, both
//   without brush, with a solid pen of the item colour, width lengthToModel
//   of the truncated line width (at least 1), square caps, mitre joins;
// - point sets (Polypoint) as one symbol per vertex of radius r =
//   lengthToModel of the truncated point size (at least 1), filled in the
//   item colour when the item fills its symbols: Cube a square of side
//   trunc(r sqrt(pi)) (the disc's area), Diamond a square on its corner of
//   half-diagonal trunc(r sqrt(pi / 2)), Tetrahedron an upward triangle with
//   corners (+-ceil(r sqrt(3) / 2), ceil(r / 2)) and (0, -r), any other
//   symbol a circle 2r + 1 pixels across;
// - selected vertices marked by a 7 x 7 square outlined in black and
//   filled white, with a 3 x 3 black outline inside, centred on the vertex.
// Squares, circles and marks cover exactly their stated number of pixels
// with a one-pixel pen. Visibility, opacity and rendering attributes are
// the caller's business. Clipping and other state the caller sets stay in
// force. An item is drawn only when the converter's world window is at
// least 2 pixels wide and high (a converter that was never set would
// otherwise divide by zero).
class VDXPainter : public QPainter {
 public:
  // A converter with both windows at 0, translation (0, 0), rotation 0.
  explicit VDXPainter(QPaintDevice* device);

  // Copies the converter's windows; later changes of c do not reach the
  // painter.
  void setWMConverter(const VDXWMConverter& c) { converter_ = c; }
  // The offset, in device pixels, added to every item drawn.
  void setTranslation(const QPoint& t) { translation_ = t; }
  // The turn in degrees about the model window's centre.
  void setRotation(float degrees) { rotation_ = degrees; }

  void drawItem(const ModelItem& item);

 private:
  void applyTransformation();
  void drawSymbols(const QPolygon& points, VertexSymbol symbol, int radius);
  void drawSelectionMarks(const ModelItem& item, const QPolygon& points);

  VDXWMConverter converter_;
  QPoint translation_;
  float rotation_;
};
