// A panorama thumbnail.
#include "app/views/vdxpanoramacanvas.h"

#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include "app/core/vdximageproxy.h"
#include "app/core/vdxpreferences.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "foundation/programerror.h"

namespace {

// Maps the mode onto the view's matching setter.
void applyMode(VDXSliceWidget& view, CanvasMode mode) {
  switch (mode) {
    case CanvasMode::Background:
      view.setBackgroundMode();
      break;
    case CanvasMode::Foreground:
      view.setForegroundMode();
      break;
    case CanvasMode::Allground:
      view.setAllgroundMode();
      break;
  }
}

VDXImageServer& panoramaServerOf(StackSlice& s) {
  // Only a section of a VDXStack has a panorama server. For anything else a ProgramError is
  // thrown.
  auto* const stack = dynamic_cast<VDXStack*>(s.getStack());
  if (stack == nullptr)
    throwError<ProgramError>("void VDXPanoramaCanvas::setSlice(StackSlice&)",
                             "The section belongs to no open stack");
  return *stack->getPanoramaImageServer();
}

}  // namespace

VDXPanoramaCanvas::VDXPanoramaCanvas(QWidget* parent)
    : QFrame(parent),
      proxy_(std::make_unique<VDXImageProxy>()),
      slice_(nullptr),
      mode_(CanvasMode::Allground),
      view_(nullptr) {
  // The panorama gets this signal and groups the drawing of arriving images.
  connect(proxy_.get(), &VDXImageProxy::imageChanged, this, &VDXPanoramaCanvas::thumbnailChanged);
  // A failure gets no view: the frame writes it itself. Images that arrive
  // are drawn by the views the panorama lends in its grouped passes.
  connect(proxy_.get(), &VDXImageProxy::imageChanged, this, [this] {
    if (proxy_->hasLoadError()) update();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setFrameStyle(QFrame::Box);
  setLineWidth(1);
  setContentsMargins(1, 1, 1, 1);
  // This must come after the frame style and line width, because the fixed size adds twice
  // frameWidth() to the image edge.
  setThumbnailSize(QSize(256, 256));
  setFocusPolicy(Qt::StrongFocus);
}

VDXPanoramaCanvas::~VDXPanoramaCanvas() = default;

VDXSliceWidget* VDXPanoramaCanvas::newView(QWidget* parent) {
  auto* const view = new VDXSliceWidget(parent);
  view->hide();
  // Initialization comes before the surface format is changed, and the view stays hidden until a
  // canvas shows it.
  view->initialize();
  // A thumbnail draws without multisampling: on a software renderer each
  // multisampled framebuffer costs its view several times the memory and
  // start-up time.
  VDXSliceWidgetCanvas& canvas = view->getMediator().getCanvas();
  QSurfaceFormat format = canvas.format();
  format.setSamples(0);
  canvas.setFormat(format);
  view->setActionsEnabled(false);
  view->setScrollBarVisible(false);
  return view;
}

void VDXPanoramaCanvas::setSlice(StackSlice& s) {
  // The server is looked up before slice_ changes, so a throw leaves the canvas as it was.
  VDXImageServer& server = panoramaServerOf(s);
  slice_ = &s;
  const ImageSource& source = s.getImageSource();
  // The proxy starts over only when the image source's serial or the server differs. Renaming a
  // section keeps its loaded image.
  if (!proxy_->hasImageSource() || proxy_->key() != source.serial() ||
      &proxy_->getImageServer() != &server) {
    proxy_->clear();
    proxy_->setImageServer(server);
    proxy_->setImageSource(source);
    update();
  }
  if (view_ != nullptr) showSliceInView();
}

StackSlice& VDXPanoramaCanvas::getSlice() {
  if (slice_ == nullptr)
    throwError<ProgramError>("StackSlice& VDXPanoramaCanvas::getSlice()",
                             "No slice in this canvas");
  return *slice_;
}

void VDXPanoramaCanvas::setCanvasMode(CanvasMode mode) {
  // A value other than the three known modes is ignored.
  switch (mode) {
    case CanvasMode::Background:
    case CanvasMode::Foreground:
    case CanvasMode::Allground:
      mode_ = mode;
      if (view_ != nullptr) applyMode(*view_, mode);
      break;
  }
}

void VDXPanoramaCanvas::setThumbnailSize(const QSize& size) {
  const int frame = 2 * frameWidth();
  setFixedSize(size + QSize(frame, frame));
}

void VDXPanoramaCanvas::clear() {
  slice_ = nullptr;
  // A lent view stays lent but is emptied and loses its server.
  proxy_->clear();
  update();
  if (view_ != nullptr) {
    view_->clear();
    view_->removeImageServer();
  }
}

// Only a canvas whose image has arrived wants a view.
bool VDXPanoramaCanvas::wantsView() const { return proxy_->hasImage(); }

void VDXPanoramaCanvas::setView(VDXSliceWidget& view) {
  view_ = &view;
  view.setParent(this);
  layout()->addWidget(&view);
  // Its size now, not at the next layout pass: the view fits the image to
  // it as soon as it shows.
  layout()->activate();
  // Mode and section are set before the view is shown.
  applyMode(view, mode_);
  if (slice_ != nullptr) showSliceInView();
  view.show();
}

VDXSliceWidget* VDXPanoramaCanvas::takeView(QWidget& parent) {
  VDXSliceWidget* const view = view_;
  if (view == nullptr) return nullptr;
  view_ = nullptr;
  layout()->removeWidget(view);
  view->hide();
  view->clear();
  view->removeImageServer();
  // Reparenting hands the view back to the panorama's content widget. The repaint draws the
  // background in its place.
  view->setParent(&parent);
  update();
  return view;
}

void VDXPanoramaCanvas::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // A lent view draws the whole content.
  if (view_ != nullptr) return;
  QPainter painter(this);
  const QColor ground = VDXPreferences::getImageCanvasBackgroundColor();
  painter.fillRect(contentsRect(), ground);
  if (!proxy_->hasLoadError()) return;
  // White text on a dark background, black text on a light one.
  painter.setPen(qGray(ground.rgb()) < 128 ? Qt::white : Qt::black);
  const int margin = 6;
  painter.drawText(contentsRect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Cannot read image\n\n") + proxy_->loadError());
}

void VDXPanoramaCanvas::showSliceInView() {
  // This requires both a view and a section.
  view_->setImageServer(proxy_->getImageServer());
  view_->setSlice(*slice_);
}
