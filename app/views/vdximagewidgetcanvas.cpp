// The OpenGL surface of an image view.
#include "app/views/vdximagewidgetcanvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "geometry/colormap.h"
#include "image/image.h"
#include "numeric/maths.h"

namespace {

// The smallest gap between the levels: one step of a 16-bit sample.
constexpr float minimumWindow = 1.0f / 65535.0f;

// Index-to-colour maps hold one entry per byte value; indices beyond the
// colour map draw black, as the image defines them.
constexpr int indexMapSize = 256;

// The draw's pixel-transfer window, and GL's defaults put back afterwards:
// Qt uploads glyphs and pixmaps through the same context and relies on
// them.
void setTransferWindow(float scale, float bias) {
  glPixelTransferf(GL_RED_SCALE, scale);
  glPixelTransferf(GL_GREEN_SCALE, scale);
  glPixelTransferf(GL_BLUE_SCALE, scale);
  glPixelTransferf(GL_RED_BIAS, bias);
  glPixelTransferf(GL_GREEN_BIAS, bias);
  glPixelTransferf(GL_BLUE_BIAS, bias);
}

void restorePixelDefaults() {
  setTransferWindow(1.0f, 0.0f);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  const GLfloat zero = 0.0f;
  for (const GLenum map : {GL_PIXEL_MAP_I_TO_R, GL_PIXEL_MAP_I_TO_G, GL_PIXEL_MAP_I_TO_B})
    glPixelMapfv(map, 1, &zero);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_DITHER);
}

void drawIndexed(const Colormap& map, int width, int height, const unsigned char* pixels) {
  std::array<GLfloat, indexMapSize> red{}, green{}, blue{};
  const int entries = std::min(map.getSize(), indexMapSize);
  for (int i = 0; i < entries; ++i) {
    red[i] = map.getRed()[i] / 255.0f;
    green[i] = map.getGreen()[i] / 255.0f;
    blue[i] = map.getBlue()[i] / 255.0f;
  }
  glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_R, indexMapSize, red.data());
  glPixelMapfv(GL_PIXEL_MAP_I_TO_G, indexMapSize, green.data());
  glPixelMapfv(GL_PIXEL_MAP_I_TO_B, indexMapSize, blue.data());
  glDisable(GL_DITHER);
  glDrawPixels(width, height, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, pixels);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
}

void drawWindowed(const Image& copy, float black, float white, int width, int height) {
  const float window = white > black ? white - black : minimumWindow;
  setTransferWindow(1.0f / window, -black / window);
  const int depth = copy.getDepth();
  const GLenum format = depth <= 16 ? GL_LUMINANCE : depth == 24 ? GL_RGB : GL_RGBA;
  const GLenum type = depth == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
  glDrawPixels(width, height, format, type, copy.getData());
}

}  // namespace

VDXImageWidgetCanvas::VDXImageWidgetCanvas(QWidget* parent)
    : QOpenGLWidget(parent),
      originX_(0),
      originY_(0),
      zoom_(1.0f),
      bestFit_(true),
      black_(0.0f),
      white_(1.0f) {
  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  // The pixel-information tool follows the pointer without a button held.
  setMouseTracking(true);
}

VDXImageWidgetCanvas::~VDXImageWidgetCanvas() = default;

std::unique_ptr<VDXImageProxy> VDXImageWidgetCanvas::newImageProxy() const {
  return std::make_unique<VDXImageProxy>();
}

const VDXImageProxy& VDXImageWidgetCanvas::getImageProxy() const {
  if (!proxy_) {
    proxy_ = newImageProxy();
    // The proxy is part of the canvas's state; only its creation is lazy.
    auto* const self = const_cast<VDXImageWidgetCanvas*>(this);
    VDXGuiGuard::connect(proxy_.get(), &VDXImageProxy::imageChanged, self,
                         &VDXImageWidgetCanvas::imageProxyChange, VDXGuiGuard::Report::Deferred);
  }
  return *proxy_;
}

VDXImageProxy& VDXImageWidgetCanvas::getImageProxy() {
  return const_cast<VDXImageProxy&>(std::as_const(*this).getImageProxy());
}

void VDXImageWidgetCanvas::clear() {
  originX_ = 0;
  originY_ = 0;
}

void VDXImageWidgetCanvas::setZoomFactor(float zoom) {
  zoom_ = zoom;
  rectifyViewOrigin();
}

void VDXImageWidgetCanvas::setViewOrigin(const QPoint& origin) {
  originX_ = origin.x();
  originY_ = origin.y();
  rectifyViewOrigin();
}

void VDXImageWidgetCanvas::setViewCenter(const QPoint& point) {
  const QSize view = computeMaxViewSize();
  setViewOrigin(QPoint(point.x() - view.width() / 2, point.y() - view.height() / 2));
}

QPoint VDXImageWidgetCanvas::viewCenter() const {
  const QSize view = computeMaxViewSize();
  return QPoint(originX_ + view.width() / 2, originY_ + view.height() / 2);
}

float VDXImageWidgetCanvas::pixelAspect() const {
  const float a = getImageProxy().getPixelCalibration().getAspectRatio();
  return std::isfinite(a) && a > 0.0f ? a : 1.0f;
}

double VDXImageWidgetCanvas::betaWidth() const {
  return std::min(1.0, 1.0 / static_cast<double>(pixelAspect()));
}

double VDXImageWidgetCanvas::betaHeight() const {
  return std::min(1.0, static_cast<double>(pixelAspect()));
}

QSize VDXImageWidgetCanvas::computeMaxViewSize() const {
  const QSize image = getImageProxy().getOriginalImageSize();
  if (bestFit_) return image;
  const float across = static_cast<float>(width()) / (zoom_ * static_cast<float>(betaWidth()));
  const float down = static_cast<float>(height()) / (zoom_ * static_cast<float>(betaHeight()));
  return QSize(std::min(image.width(), static_cast<int>(std::ceil(across))),
               std::min(image.height(), static_cast<int>(std::ceil(down))));
}

QPoint VDXImageWidgetCanvas::computeMaxViewOrigin() const {
  if (bestFit_) return QPoint(0, 0);
  const QSize image = getImageProxy().getOriginalImageSize();
  const QSize view = computeMaxViewSize();
  return QPoint(image.width() - view.width(), image.height() - view.height());
}

QRect VDXImageWidgetCanvas::currentView() const {
  return QRect(getViewOrigin(), computeMaxViewSize());
}

void VDXImageWidgetCanvas::rectifyViewOrigin() {
  if (!getImageProxy().hasOriginalImageSize()) return;
  const QPoint largest = computeMaxViewOrigin();
  originX_ = std::max(0, std::min(originX_, largest.x()));
  originY_ = std::max(0, std::min(originY_, largest.y()));
}

void VDXImageWidgetCanvas::setBestFitZoomFactor() {
  const VDXImageProxy& proxy = getImageProxy();
  // A canvas without area has nothing to fit into; the zoom must stay
  // finite and positive, since positions are divided by it.
  if (!proxy.hasOriginalImageSize() || width() < 1 || height() < 1) return;
  const QSize image = proxy.getOriginalImageSize();
  // The image's displayed size at zoom 1; a side that truncates to nothing
  // (one pixel with non-square pixels) still counts as one.
  const int w = std::max(1, static_cast<int>(static_cast<float>(betaWidth()) * image.width()));
  const int h = std::max(1, static_cast<int>(static_cast<float>(betaHeight()) * image.height()));
  const long long canvasW = width();
  const long long canvasH = height();
  float zoom;
  if (canvasH * w > canvasW * h) {
    const float extent = static_cast<float>(canvasW * h) / static_cast<float>(w);
    zoom = static_cast<float>(std::max(1, Maths::fround(extent))) / static_cast<float>(h);
  } else {
    const float extent = static_cast<float>(canvasH * w) / static_cast<float>(h);
    zoom = static_cast<float>(std::max(1, Maths::fround(extent))) / static_cast<float>(w);
  }
  setZoomFactor(zoom);
}

void VDXImageWidgetCanvas::setBestFitMode(bool on, bool up) {
  if (on == bestFit_) return;
  bestFit_ = on;
  if (on) {
    setBestFitZoomFactor();
    return;
  }
  const float z = zoom_;
  float zoom;
  if (up) {
    if (z >= 0.5f) {
      zoom = std::ceil(z);
    } else {
      zoom = 0.5f;
      while (zoom / 2.0f > z) zoom /= 2.0f;
    }
  } else {
    if (z > 1.0f) {
      zoom = std::floor(z);
    } else {
      zoom = 1.0f;
      while (zoom > z) zoom /= 2.0f;
    }
  }
  setZoomFactor(zoom);
}

void VDXImageWidgetCanvas::adaptViewToSize() {
  if (bestFit_)
    setBestFitZoomFactor();
  else
    rectifyViewOrigin();
}

QPoint VDXImageWidgetCanvas::convertToImagePosition(const QPoint& widgetPoint) const {
  const float x = static_cast<float>(widgetPoint.x()) / (zoom_ * static_cast<float>(betaWidth()));
  const float y = static_cast<float>(widgetPoint.y()) / (zoom_ * static_cast<float>(betaHeight()));
  return QPoint(static_cast<int>(x) + originX_, static_cast<int>(y) + originY_);
}

Vector<int> VDXImageWidgetCanvas::convertToVectori(const QPoint& point) const {
  Vector<int> v(2);
  v[0] = point.x();
  v[1] = point.y();
  return v;
}

void VDXImageWidgetCanvas::updateGL() { update(); }

void VDXImageWidgetCanvas::setBlackAndWhite(float black, float white) {
  black_ = black;
  white_ = white;
  repaint();
}

void VDXImageWidgetCanvas::imageProxyChange() {
  if (bestFit_) setBestFitZoomFactor();
  rectifyViewOrigin();
  update();
}

void VDXImageWidgetCanvas::resizeEvent(QResizeEvent* event) {
  VDXGuiGuard::run(this, [this] { adaptViewToSize(); });
  QOpenGLWidget::resizeEvent(event);
}

void VDXImageWidgetCanvas::paintGL() {
  VDXGuiGuard::runDeferred([this] {
    beforePaintGL();
    paintImageGL();
  });
}

void VDXImageWidgetCanvas::beforePaintGL() {
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
  // Opaque: the widget's framebuffer is composed into the window, where a
  // translucent background would let the window show through.
  const QColor background = VDXPreferences::getImageCanvasBackgroundColor();
  glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width(), -height(), 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void VDXImageWidgetCanvas::paintImageGL() {
  Q_ASSERT(QThread::currentThread() == thread());
  const VDXImageProxy& proxy = getImageProxy();
  if (isVisible() && proxy.hasImage()) paintImageGL(proxy);
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    std::cerr << "*** OpenGL error: " << reinterpret_cast<const char*>(gluErrorString(error))
              << '\n';
}

void VDXImageWidgetCanvas::paintImageGL(const VDXImageProxy& proxy) {
  const QSize image = proxy.getOriginalImageSize();
  if (image.isEmpty()) return;
  const Image& copy = proxy.getImage(QSize(qRound(static_cast<float>(image.width()) * zoom_),
                                           qRound(static_cast<float>(image.height()) * zoom_)));
  const float scaleX = static_cast<float>(copy.getWidth()) / static_cast<float>(image.width());
  const float scaleY = static_cast<float>(copy.getHeight()) / static_cast<float>(image.height());

  // The block of the copy under the view. A copy of other proportions than
  // the declared size is drawn scaled into the declared frame, and the
  // block never reaches past the copy's own pixels.
  const QSize view = computeMaxViewSize();
  const int skipX =
      std::clamp(static_cast<int>(static_cast<float>(originX_) * scaleX), 0, copy.getWidth());
  const int skipY =
      std::clamp(static_cast<int>(static_cast<float>(originY_) * scaleY), 0, copy.getHeight());
  const int blockW = std::min(static_cast<int>(static_cast<float>(view.width()) * scaleX),
                              copy.getWidth() - skipX);
  const int blockH = std::min(static_cast<int>(static_cast<float>(view.height()) * scaleY),
                              copy.getHeight() - skipY);
  if (blockW <= 0 || blockH <= 0) return;

  // Qt's painting on this context leaves a program bound and may leave
  // blending and texturing on; any of them would change the pixels drawn.
  QOpenGLContext::currentContext()->functions()->glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  // The fourth byte of a 32-bit image is no opacity.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

  // The zoom is in logical pixels; glPixelZoom counts device pixels.
  const float ratio = static_cast<float>(devicePixelRatioF());
  glRasterPos2i(0, 0);
  // Negative down: row 0, the image's top row, is drawn at the top.
  glPixelZoom(zoom_ * static_cast<float>(betaWidth()) / scaleX * ratio,
              -(zoom_ * static_cast<float>(betaHeight())) / scaleY * ratio);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, copy.getWidth());
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipX);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipY);

  const Colormap* const map = copy.getColormap();
  if (copy.isIndexed() && map != nullptr && !map->isIdentity())
    drawIndexed(*map, blockW, blockH, copy.getData());
  else
    drawWindowed(copy, black_, white_, blockW, blockH);
  restorePixelDefaults();
}
