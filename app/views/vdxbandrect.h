// The rectangle a rubber band covers between the press point of a drag
// and the pointer, whichever way the drag goes.
//
// Internal to app/.
#pragma once

#include <QPoint>
#include <QRect>

namespace detail {

// The widget rectangle with both points as corners, both inside it
// (topLeft() and bottomRight() are the smaller and the larger coordinates
// of the two). QRect(a, b).normalized() is not that: for a drag up or to
// the left it leaves both points outside, one pixel short on every side.
QRect bandRect(const QPoint& a, const QPoint& b);

}  // namespace detail
