// The rectangle a rubber band covers between the press point of a drag
// and the pointer, whichever way the drag goes, and the end of a band.
//
// Internal to app/.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>

class QRubberBand;

namespace detail {

// The widget rectangle with both points as corners, both inside it
// (topLeft() and bottomRight() are the smaller and the larger coordinates
// of the two). QRect(a, b).normalized() is not that: for a drag up or to
// the left it leaves both points outside, one pixel short on every side.
QRect bandRect(const QPoint& a, const QPoint& b);

// Takes the band off the screen and deletes it; nothing for a band already
// gone. It is hidden first, which repaints its place in the window: a shown
// band deleted outright leaves its pixels over an OpenGL view (whose window
// is composed from the view's frame and the other widgets' last paint)
// until something else repaints that part of the window.
void dropBand(QPointer<QRubberBand>& band);

}  // namespace detail
