// BoundingBoxPainterGL<T>: draws the twelve edges of an axis-aligned box.
#pragma once

#include "app/render/paintergl.h"
#include "numex/numexvector.h"

// Two loops (the faces at the first and the second corner's z) and the four
// edges between them, unlit, in the colour (alpha 255) and line width
// given; the line width stays set afterwards. Nothing is drawn while
// inactive or for a box of zero diagonal (a new painter's zero box, or an
// empty one). Starts with the zero box of three coordinates, white, width
// 1, active.
template <class T>
class BoundingBoxPainterGL : public PainterGL<T> {
 public:
  BoundingBoxPainterGL();
  ~BoundingBoxPainterGL() override;

  void setBoundingBox(const BoundingBox<T>& box) { box_ = box; }
  const BoundingBox<T>& getBoundingBox() const { return box_; }
  BoundingBox<T> boundingBox() const override { return box_; }
  // Red, green, blue, 0 to 255 (the low 8 bits are drawn).
  void setColor(const Vector<int>& color) { color_ = color; }
  const Vector<int>& getColor() const { return color_; }
  void setLineWidth(float width) { lineWidth_ = width; }
  float getLineWidth() const { return lineWidth_; }
  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }

  void glDraw() const override;

 private:
  BoundingBox<T> box_;
  Vector<int> color_;
  float lineWidth_;
  bool active_;
};
