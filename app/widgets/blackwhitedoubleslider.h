// BlackWhiteDoubleSlider: a strip with a black and a white cursor that
// choose the black and white levels, in [0, 1], of a displayed image.
#pragma once

#include <QFrame>

class QPoint;

// A strip of fixed size 100 x 10 pixels shaded from black to white. Each
// cursor sits at a whole pixel column: the black one at b in 0..w-1, the
// white one at x in 1..w (w the width), and the levels are b / w and x / w.
// Positions, hit tests and painting all use these integers, so dragging
// keeps the black level strictly below the white one: a cursor dragged onto
// or past the other pushes it one column on. Every move of the pointer with
// a button held emits valuesChanged(black, white), even when no cursor was
// caught; a double click resets to (0, 1).
class BlackWhiteDoubleSlider : public QFrame {
  Q_OBJECT

 public:
  explicit BlackWhiteDoubleSlider(QWidget* parent = nullptr);

  float getBlackValue() const { return blackValue; }
  float getWhiteValue() const { return whiteValue; }

  // Black 0, white 1, repaint, then valuesChanged(0, 1).
  void reset();

 signals:
  void valuesChanged(float black, float white);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Whether the point lies in the circle of radius h / 2 about the cursor
  // at column `position` (its edge included).
  bool withinCursor(const QPoint& point, int position) const;
  // The levels from the positions.
  void updateValues();

  float whiteValue;
  float blackValue;
  bool blackSelected;
  bool whiteSelected;
  int blackPosition_;
  int whitePosition_;
};
