// The pixel-information tool of every image view.
#include "app/views/vdximagewidgetmediatorpixelinfodelegate.h"

#include <QMouseEvent>
#include <QString>

#include "app/core/vdximageproxy.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "app/views/vdximagewidgetstatusbar.h"
#include "geometry/colormap.h"
#include "image/image.h"

namespace {

QString rgbText(int red, int green, int blue) {
  // The leading comma lets the text follow the position text or the index text directly.
  return QStringLiteral(", RGB=%1 %2 %3").arg(red).arg(green).arg(blue);
}

// The value part of the text for pixel (x, y), which lies in the image.
QString pixelValueText(const Image& image, int x, int y) {
  // Rows are indexed by y. The caller has already checked that (x, y) lies in the image.
  const unsigned char* const row = image.getPixels()[y];
  switch (image.getDepth()) {
    case 8: {
      const int value = row[x];
      const Colormap* const map = image.getColormap();
      if (map == nullptr) return QStringLiteral(", G=%1").arg(value);
      // Indices beyond the colour map stand for black.
      const bool mapped = value < map->getSize();
      // For a pixel outside the colour map, a map of 16 entries and a value of 20 give ", Idx=20,
      // RGB=0 0 0".
      return QStringLiteral(", Idx=%1").arg(value) + rgbText(mapped ? map->getRed()[value] : 0,
                                                             mapped ? map->getGreen()[value] : 0,
                                                             mapped ? map->getBlue()[value] : 0);
    }
    case 16:
      // The row is read as 16-bit units, so x counts pixels, not bytes.
      return QStringLiteral(", G=%1").arg(reinterpret_cast<const unsigned short*>(row)[x]);
    case 24:
    case 32: {
      // The offset is x times the bytes per pixel. For example, x = 5 at 4 bytes per pixel reads
      // bytes 20 to 22 of the row.
      const unsigned char* const pixel = row + x * image.bytesPerPixel();
      return rgbText(pixel[0], pixel[1], pixel[2]);
    }
    default:
      // Any other depth adds no value, so the text carries only the position.
      return QString();
  }
}

}  // namespace

VDXImageWidgetMediatorPixelInfoDelegate::VDXImageWidgetMediatorPixelInfoDelegate(
    VDXImageWidgetMediator& mediator)
    : VDXImageWidgetMediatorDelegate(mediator) {}

void VDXImageWidgetMediatorPixelInfoDelegate::mouseMoveEvent(QMouseEvent* event) {
  // The text is updated only while the tool is active. The event is always ignored, so later
  // filters and the canvas still see every move.
  if (isActive()) updatePixelInfo(event->position().toPoint());
  event->ignore();
}

void VDXImageWidgetMediatorPixelInfoDelegate::updatePixelInfo(const QPoint& widgetPoint) {
  VDXImageWidgetMediator& mediator = getMediator();
  // A view without a status bar gets nothing, and the conversion below is skipped.
  if (!mediator.hasStatusBar()) return;
  const VDXImageProxy& proxy = mediator.getImageProxy();
  QString text;
  if (proxy.hasImage()) {
    const QPoint p = mediator.getCanvas().convertToImagePosition(widgetPoint);
    const Image& image = proxy.getImage();
    // A point left of, above, or past the image edge leaves the text empty.
    if (p.x() >= 0 && p.x() < image.getWidth() && p.y() >= 0 && p.y() < image.getHeight())
      text =
          QStringLiteral("X=%1, Y=%2").arg(p.x()).arg(p.y()) + pixelValueText(image, p.x(), p.y());
  }
  // The text is written even when empty, which clears the previous pixel's text when the pointer
  // leaves the image.
  mediator.getStatusBar().setPixelInfo(text);
}
