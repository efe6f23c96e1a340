// VDXImageWidgetCanvas: the OpenGL surface of an image view: the view's
// image proxy, its zoom, origin and grey-level window, the conversion
// between widget and image coordinates, and the drawing of the image.
#pragma once

#include <QOpenGLWidget>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

#include "numex/numexvector.h"

class VDXImageProxy;

// Coordinates. An image position is a pixel of the full-size image, x to
// the right and y down, (0, 0) the top-left pixel. Widget positions and
// the canvas size W x H are in logical pixels (HiDPI screens draw the
// image at the device pixel ratio, but every number here is logical).
//
// Pixel aspect. With a the pixel calibration's aspect ratio (height over
// width; one that is not finite and positive counts as 1), an image pixel
// covers z * betaWidth() logical pixels across and z * betaHeight() down,
// where betaWidth() = min(1, 1 / a) and betaHeight() = min(1, a): the
// longer side of a pixel is drawn at the zoom z, the shorter one shrunk.
//
// View state: the zoom z (1 at construction), best-fit mode (on at
// construction: a new view fits the whole image), the view origin (the
// image pixel at the top-left corner, (0, 0)) and the grey-level window
// (black 0, white 1, fractions of the full pixel range). Setting zoom or
// origin repaints nothing by itself; the origin is clamped to the image
// whenever the proxy knows the image's size, and left as given otherwise.
// Quotients of the view arithmetic are formed in single precision.
//
// Drawing is one glDrawPixels of the visible block of the smallest image
// copy that suits the zoom, with the grey-level window applied by the
// pixel transfer (indexed images with a colour map that is not the
// identity go through index-to-colour maps instead, without the window).
// The GL state that the draw needs is set before it and put back to GL's
// defaults after it, so that Qt's own painting on the same context (the
// slice view's items) is not disturbed. GUI thread only.
class VDXImageWidgetCanvas : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit VDXImageWidgetCanvas(QWidget* parent);
  ~VDXImageWidgetCanvas() override;

  // The proxy, created on first use by newImageProxy(); the canvas follows
  // its imageChanged() from then on.
  VDXImageProxy& getImageProxy();
  const VDXImageProxy& getImageProxy() const;

  // Origin back to (0, 0); zoom, mode and levels stay.
  virtual void clear();

  float getZoomFactor() const { return zoom_; }
  bool isBestFitMode() const { return bestFit_; }
  QPoint getViewOrigin() const { return QPoint(originX_, originY_); }
  float getBlackLevel() const { return black_; }
  float getWhiteLevel() const { return white_; }

  // Stores the zoom and clamps the origin.
  void setZoomFactor(float zoom);
  // Stores the origin and clamps it.
  void setViewOrigin(const QPoint& origin);
  // Origin = point - half the largest view size (halves truncated).
  void setViewCenter(const QPoint& point);
  QPoint viewCenter() const;

  // The largest number of image pixels shown across and down: the image
  // size in best-fit mode, else min(image size, ceil(W / (z * betaWidth())))
  // and likewise down, so a partly visible pixel counts.
  QSize computeMaxViewSize() const;
  // The largest origin: (0, 0) in best-fit mode, else the image size minus
  // the largest view size.
  QPoint computeMaxViewOrigin() const;
  // The visible image rectangle: from the origin, the largest view size.
  QRect currentView() const;
  // Lowers each origin coordinate to its largest value, then raises it to
  // 0; nothing while the image size is unknown.
  void rectifyViewOrigin();
  // The zoom that fits the image into the canvas, rounded so that the
  // extent along the other axis is a whole number of pixels (at least
  // one). Nothing while the image size is unknown or the canvas has no
  // area.
  void setBestFitZoomFactor();
  // Enters (on) or leaves best-fit mode; nothing when the mode does not
  // change. Entering fits the image. Leaving goes to a nearby plain zoom:
  // upward (`up`), ceil(z) from 0.5 on and the next power of two above z
  // below it; downward, floor(z) above 1 and the largest power of two not
  // above z from 1 down.
  void setBestFitMode(bool on, bool up);
  // Fits again in best-fit mode, else clamps the origin: what a new canvas
  // size asks for. The canvas does it on every resize; the mediator calls
  // it before it refreshes its texts for the new size.
  void adaptViewToSize();

  double betaWidth() const;
  double betaHeight() const;

  // The image pixel under a widget point: trunc(p / (z * beta)) + origin,
  // truncated toward zero.
  QPoint convertToImagePosition(const QPoint& widgetPoint) const;
  // The point as a two-component vector (x, y), unchanged.
  Vector<int> convertToVectori(const QPoint& point) const;

 public slots:
  // Asks for a repaint of the canvas (and of what its subclasses draw over
  // the image) at the next pass of the event loop, with the view state
  // then current; several asks before it give one repaint. Deferred so
  // that a change announced while its objects are still being taken apart
  // is drawn once they are settled.
  void updateGL();
  // Stores the levels and repaints at once. A white level not above the
  // black one draws as black + 1/65535, so the window stays finite.
  void setBlackAndWhite(float black, float white);

 protected:
  virtual std::unique_ptr<VDXImageProxy> newImageProxy() const;

  void resizeEvent(QResizeEvent* event) override;
  // beforePaintGL(), then the image (errors reported after the paint).
  void paintGL() override;
  // Clears to the preference's background colour and sets an orthographic
  // projection in logical pixels with (0, 0) at the top-left corner and y
  // upward, so canvas rows lie at negative y.
  void beforePaintGL();
  // Draws the proxy's image when the canvas is visible and the proxy holds
  // one, then reports every pending GL error on standard error.
  virtual void paintImageGL();
  void paintImageGL(const VDXImageProxy& proxy);

 private slots:
  // New best-fit zoom in best-fit mode, clamped origin, repaint.
  void imageProxyChange();

 private:
  float pixelAspect() const;

  mutable std::unique_ptr<VDXImageProxy> proxy_;
  int originX_;
  int originY_;
  float zoom_;
  bool bestFit_;
  float black_;
  float white_;
};
