// The rectangle of a rubber band.
#include "app/views/vdxbandrect.h"

#include <algorithm>

namespace detail {

QRect bandRect(const QPoint& a, const QPoint& b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace detail
