// VDXSliceWidgetCanvas: the OpenGL canvas of a section view: the section's
// image and, over it, its model items with their vertex selection.
#pragma once

#include "app/core/canvasmode.h"
#include "app/views/vdximagewidgetcanvas.h"

class ModelItem;
class ModelItemProperties;
class QPainter;
class StackSlice;

// The display mode says what a repaint draws: the image (Background), the
// items (Foreground) or both (Allground, the default). Items are painted
// with QPainter in image coordinates: an image point (x, y) lands on the
// centre of its pixel, at widget position ((x - ox + 0.5) z bw,
// (y - oy + 0.5) z bh) with the canvas's origin, zoom and pixel-aspect
// factors; selection marks are drawn in widget pixels over their item.
//
// Attributes are the item's own completed by its model's defaults. Lines:
// a contour whose line width times zoom is below 1 is drawn one pixel wide
// (3 while the whole contour is selected); otherwise its width is the
// truncated line width in image pixels (plus 2 while wholly selected).
// Point symbols of size s (truncated point size): Cube a square of side
// ceil(s sqrt(pi)); Diamond a half-diagonal of ceil(s sqrt(pi / 2)); Sphere
// a circle of radius s; Tetrahedron a triangle of circumradius
// trunc(1.5551 s); those four have the same area and carry a cross of
// half-size s / 2; Dot (and any unknown symbol) a single pixel per point,
// without a cross. Filled symbols are drawn in the colour darkened by half
// at the model's surface opacity. Each item starts from the painter's
// state at the beginning of the pass, so nothing one item sets (opacity, a
// cosmetic pen) leaks into the next. Every repaint walks every item and
// vertex of the section. The section is not owned.
class VDXSliceWidgetCanvas : public VDXImageWidgetCanvas {
  Q_OBJECT

 public:
  explicit VDXSliceWidgetCanvas(QWidget* parent);

  // Stores the section, nothing else.
  virtual void setSlice(StackSlice& slice);
  bool hasSlice() const { return slice_ != nullptr; }
  // ProgramError "No slice in this canvas" without a section.
  StackSlice& getSlice();
  const StackSlice& getSlice() const;

  // Stores the mode; no repaint.
  void setMode(CanvasMode mode) { mode_ = mode; }
  CanvasMode getMode() const { return mode_; }

  // Forgets the section, then clears the image canvas.
  void clear() override;

  // Opens a painter on the canvas in image coordinates and paints the
  // section's items with it.
  virtual void paintItems(const StackSlice& slice);
  // Paints every item of the section, in the section's order.
  virtual void paintItems(const StackSlice& slice, QPainter& painter);
  // Paints one item and then its selection marks; also for items that no
  // section holds.
  void paintItem(const ModelItem& item, QPainter& painter);

 protected:
  // The image (unless Foreground), then the items (unless Background).
  void paintGL() override;

  void paintContourItem(const ModelItem& item, QPainter& painter);
  void paintPointsItem(const ModelItem& item, QPainter& painter);
  void paintSquarePointsItem(const ModelItem& item, QPainter& painter, int size);
  void paintCirclePointsItem(const ModelItem& item, QPainter& painter, int size);
  void paintDotPointsItem(const ModelItem& item, QPainter& painter, int size);
  void paintTrianglePointsItem(const ModelItem& item, QPainter& painter, int size);
  void paintDiamondPointsItem(const ModelItem& item, QPainter& painter, int size);
  void drawVertexCrosses(const ModelItem& item, QPainter& painter, int size);
  void paintItemSelection(const ModelItem& item, QPainter& painter);

 private:
  StackSlice* slice_;
  CanvasMode mode_;
};
