// The text field that cuts a long text short.
#include "app/widgets/vdxelidedlabel.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QtMath>

#include "app/core/vdxshowntext.h"

VDXElidedLabel::VDXElidedLabel(QWidget* parent) : QFrame(parent) {}

void VDXElidedLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateToolTip();
  updateGeometry();
  update();
}

QSize VDXElidedLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  // Rounded up: a width rounded down would cut the text it was made for.
  const int width = qCeil(QFontMetricsF(font()).horizontalAdvance(text_));
  return QSize(width, fontMetrics().height()) +
         QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize VDXElidedLabel::minimumSizeHint() const {
  // Whatever the text, so that no text changes the room the window needs.
  const QMargins margins = contentsMargins();
  return QSize(margins.left() + margins.right(),
               fontMetrics().height() + margins.top() + margins.bottom());
}

void VDXElidedLabel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), fittingText(), foregroundRole());
}

void VDXElidedLabel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  updateToolTip();
}

QString VDXElidedLabel::fittingText() const {
  return fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width());
}

void VDXElidedLabel::updateToolTip() {
  setToolTip(fittingText() == text_ ? QString() : VDXShownText::toolTip(text_));
}
