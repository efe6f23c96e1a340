// Section views for GUI tests and benchmarks: images handed straight to a
// view's proxy (no loading thread), a view of a chosen canvas size, and
// commands found by their text.
#pragma once

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QRect>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "image/image.h"
#include "support/screenshot.h"
#include "support/signalwait.h"

// A width x height image of the depth (8, 16, 24 or 32) whose pixel (x, y)
// holds the bytes (or 16-bit sample) of value(x, y, byte).
inline std::unique_ptr<Image> makeImage(int width, int height, int depth,
                                        const std::function<int(int x, int y, int byte)>& value) {
  auto image = std::make_unique<Image>(width, height, depth);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* const pixel = image->getPixels()[y] + x * image->bytesPerPixel();
      if (depth == 16) {
        reinterpret_cast<unsigned short*>(pixel)[0] = static_cast<unsigned short>(value(x, y, 0));
      } else {
        for (int b = 0; b < image->bytesPerPixel(); ++b)
          pixel[b] = static_cast<unsigned char>(value(x, y, b));
      }
    }
  return image;
}

// A uniform image.
inline std::unique_ptr<Image> makeUniformImage(int width, int height, int depth, int value) {
  return makeImage(width, height, depth, [value](int, int, int) { return value; });
}

// Gives the proxy the declared size of the first image and then the
// images, full size first, as a served image would; each emits
// imageChanged(). The images stay the caller's and must outlive the proxy's
// use of them.
inline void handImages(VDXImageProxy& proxy, const std::vector<Image*>& images) {
  proxy.setOriginalImageSize(QSize(images.front()->getWidth(), images.front()->getHeight()));
  for (Image* const image : images) proxy.setImage(*image);
}

// Resizes the top-level view so that its canvas (beside 16-pixel scroll
// bars) gets the size, shows it and waits until the canvas has it.
inline void showWithCanvasSize(QWidget& view, VDXImageWidgetCanvas& canvas, QSize size) {
  view.resize(size + QSize(16, 16));
  view.show();
  for (int tries = 0; tries < 100 && canvas.size() != size; ++tries) QApplication::processEvents();
}

// The action of the owner (a widget's or a mediator's children) with the
// text; null when there is none.
inline QAction* findAction(const QObject& owner, const QString& text) {
  for (QAction* const action : owner.findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

// Waits (through the event loop, never sleeping) until the proxy holds an
// image; false when none arrives.
inline bool waitForImage(VDXImageProxy& proxy) {
  QSignalSpy changed(&proxy, &VDXImageProxy::imageChanged);
  return waitUntil(changed, [&proxy] { return proxy.hasImage(); });
}

// The bounding box of the pixels of a colour (within tolerance) inside the
// area.
inline QRect colorBounds(const QImage& image, QColor color, QRect area, int tolerance = 0) {
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (nearColor(image.pixelColor(x, y), color, tolerance)) bounds |= QRect(x, y, 1, 1);
    }
  return bounds;
}
