// The black and white level slider.
#include "app/widgets/blackwhitedoubleslider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// The positions 0 and 100 match the fixed width set below, so the levels start at 0 and 1 without
// calling updateValues.
BlackWhiteDoubleSlider::BlackWhiteDoubleSlider(QWidget* parent)
    : QFrame(parent),
      whiteValue(1.0f),
      blackValue(0.0f),
      blackSelected(false),
      whiteSelected(false),
      blackPosition_(0),
      whitePosition_(100) {
  setFixedSize(100, 10);
}

void BlackWhiteDoubleSlider::updateValues() {
  // Both levels are divided by the width. With w = 100, black at column 25 gives 0.25 and white at
  // column 100 gives 1.0.
  blackValue = static_cast<float>(blackPosition_) / static_cast<float>(width());
  whiteValue = static_cast<float>(whitePosition_) / static_cast<float>(width());
}

void BlackWhiteDoubleSlider::reset() {
  blackPosition_ = 0;
  whitePosition_ = width();
  updateValues();
  update();
  emit valuesChanged(blackValue, whiteValue);
}

bool BlackWhiteDoubleSlider::withinCursor(const QPoint& point, int position) const {
  // r is half the height, which is 5 for the 10-pixel strip. A press within 5 pixels of a cursor's
  // centre at mid-height catches that cursor.
  const int r = height() / 2;
  const int dx = position - point.x();
  const int dy = r - point.y();
  return dx * dx + dy * dy <= r * r;
}

void BlackWhiteDoubleSlider::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Black is tested first, so a press where the two circles overlap catches the black cursor.
  if (withinCursor(p, blackPosition_))
    blackSelected = true;
  else if (withinCursor(p, whitePosition_))
    whiteSelected = true;
}

void BlackWhiteDoubleSlider::mouseMoveEvent(QMouseEvent* event) {
  const int w = width();
  const int x = std::clamp(event->position().toPoint().x(), 0, w);
  if (blackSelected) {
    blackPosition_ = std::min(x, w - 1);
    // For example, with white at 40, dragging black to 40 leaves black at 40 and pushes white to
    // 41.
    if (whitePosition_ <= blackPosition_) whitePosition_ = blackPosition_ + 1;
  } else if (whiteSelected) {
    // Dragging white to 0 raises it to 1, and a black cursor at 1 or beyond is pushed back to 0.
    whitePosition_ = std::max(x, 1);
    if (blackPosition_ >= whitePosition_) blackPosition_ = whitePosition_ - 1;
  }
  updateValues();
  update();
  emit valuesChanged(blackValue, whiteValue);
}

void BlackWhiteDoubleSlider::mouseReleaseEvent(QMouseEvent*) {
  blackSelected = false;
  whiteSelected = false;
}

void BlackWhiteDoubleSlider::mouseDoubleClickEvent(QMouseEvent*) { reset(); }

void BlackWhiteDoubleSlider::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  const int r = h / 2;
  QPainter painter(this);
  // The gradient spans the full width at mid-height, so column x is shaded close to the grey level
  // x / w that a cursor there selects.
  QLinearGradient gradient(0, r, w, r);
  gradient.setColorAt(0, Qt::black);
  gradient.setColorAt(1, Qt::white);
  painter.setBrush(gradient);
  painter.drawRect(0, 0, w - 1, h - 1);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::black);
  // Each cursor is drawn as a circle of diameter 2r centred on its column, the same circle
  // withinCursor tests. The outline is the opposite colour so the cursor stands out against the
  // strip.
  painter.drawEllipse(blackPosition_ - r, 0, 2 * r, 2 * r);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawEllipse(whitePosition_ - r, 0, 2 * r, 2 * r);
}
