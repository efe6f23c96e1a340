// Window geometry in the settings store.
#include "app/widgets/vdxwindowgeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The available geometry leaves out areas the platform reserves, such as task bars, and is the
// region restore() clamps into; with no primary screen the empty QRect turns the clamp off.
QRect availableDesktop() {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableVirtualGeometry() : QRect();
}

// The whole virtual desktop, reserved areas included, is the basis of the default size.
QRect wholeDesktop() {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->virtualGeometry() : QRect();
}

// Adding 0.5 and flooring rounds halves up: 1280.5 gives 1281 and 1280.4 gives 1280.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

VDXWindowGeometry::VDXWindowGeometry(QString key, double desktopShare)
    : key_(std::move(key)), desktopShare_(desktopShare) {}

// With a 1920 x 1080 desktop and a share of 2/3, this gives 1280 x 720.
QSize VDXWindowGeometry::defaultSize() const {
  const QRect desktop = wholeDesktop();
  return QSize(roundHalfUp(desktop.width() * desktopShare_),
               roundHalfUp(desktop.height() * desktopShare_));
}

void VDXWindowGeometry::restore(QWidget& window) const {
  const QSettings settings;
  const QRect available = availableDesktop();
  QSize size = window.size();
  if (settings.contains(sizeKey()))
    size = settings.value(sizeKey()).toSize();
  else if (desktopShare_ > 0)
    size = defaultSize();
  // A stored size that is invalid or empty falls back to the window's current size.
  if (!size.isValid() || size.isEmpty()) size = window.size();
  // boundedTo takes the smaller width and the smaller height, so the window is never larger than
  // the available area.
  if (available.isValid()) size = size.boundedTo(available.size());
  QPoint position = settings.value(positionKey(), QPoint(0, 0)).toPoint();
  if (available.isValid()) {
    // The upper bound is the last x at which the right edge still fits: with an available area
    // 1920 wide starting at 0 and a width of 1280, a stored x of 1000 becomes 640. std::max keeps
    // the bounds in order, as std::clamp requires.
    position.setX(std::clamp(position.x(), available.left(),
                             std::max(available.left(), available.right() + 1 - size.width())));
    position.setY(std::clamp(position.y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - size.height())));
  }
  window.move(position);
  window.resize(size);
}

void VDXWindowGeometry::track(QWidget& window, bool storeSizeOnClose) {
  // A separate object carries the key, share and flag, so this object can serve several windows;
  // parenting it to the window frees it with the window.
  auto* const tracker = new VDXWindowGeometry(key_, desktopShare_);
  tracker->storeSizeOnClose_ = storeSizeOnClose;
  tracker->setParent(&window);
  window.installEventFilter(tracker);
}

bool VDXWindowGeometry::eventFilter(QObject* watched, QEvent* event) {
  auto* const window = qobject_cast<QWidget*>(watched);
  // Events of objects that are not widgets are ignored.
  if (window == nullptr) return false;
  switch (event->type()) {
    case QEvent::Move:
      QSettings().setValue(positionKey(), window->pos());
      break;
    case QEvent::Resize:
      QSettings().setValue(sizeKey(), window->size());
      break;
    case QEvent::Close:
      if (storeSizeOnClose_) QSettings().setValue(sizeKey(), window->size());
      break;
    default:
      break;
  }
  // Returning false lets the window still receive every event it is watching.
  return false;
}
