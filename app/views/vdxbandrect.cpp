// The rectangle of a rubber band and its end.
#include "app/views/vdxbandrect.h"

#include <QRubberBand>
#include <algorithm>

namespace detail {

QRect bandRect(const QPoint& a, const QPoint& b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void dropBand(QPointer<QRubberBand>& band) {
  if (band.isNull()) return;
  band->hide();
  delete band.data();
}

}  // namespace detail
