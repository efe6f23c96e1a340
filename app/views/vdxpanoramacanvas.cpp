// A panorama thumbnail.
#include "app/views/vdxpanoramacanvas.h"

#include <QSurfaceFormat>
#include <QVBoxLayout>

#include "app/core/vdxstack.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetmediator.h"
#include "foundation/programerror.h"

VDXPanoramaCanvas::VDXPanoramaCanvas(QWidget* parent)
    : QFrame(parent), sliceWidget_(new VDXSliceWidget(this)) {
  sliceWidget_->initialize();
  // A thumbnail draws without multisampling: on a software renderer each
  // multisampled framebuffer costs its view several times the memory and
  // start-up time, and a panorama holds one view per section.
  VDXSliceWidgetCanvas& canvas = sliceWidget_->getMediator().getCanvas();
  QSurfaceFormat format = canvas.format();
  format.setSamples(0);
  canvas.setFormat(format);
  sliceWidget_->setActionsEnabled(false);
  sliceWidget_->setScrollBarVisible(false);
  sliceWidget_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(sliceWidget_);
  setFrameStyle(QFrame::Box);
  setLineWidth(1);
  setContentsMargins(1, 1, 1, 1);
  setThumbnailSize(QSize(256, 256));
  setFocusPolicy(Qt::StrongFocus);
}

void VDXPanoramaCanvas::setSlice(StackSlice& s) {
  auto* stack = dynamic_cast<VDXStack*>(s.getStack());
  if (stack == nullptr)
    throwError<ProgramError>("void VDXPanoramaCanvas::setSlice(StackSlice&)",
                             "The section belongs to no open stack");
  sliceWidget_->setImageServer(*stack->getPanoramaImageServer());
  sliceWidget_->setSlice(s);
}

StackSlice& VDXPanoramaCanvas::getSlice() { return sliceWidget_->getSlice(); }

void VDXPanoramaCanvas::setCanvasMode(CanvasMode mode) {
  switch (mode) {
    case CanvasMode::Background:
      sliceWidget_->setBackgroundMode();
      break;
    case CanvasMode::Foreground:
      sliceWidget_->setForegroundMode();
      break;
    case CanvasMode::Allground:
      sliceWidget_->setAllgroundMode();
      break;
  }
}

void VDXPanoramaCanvas::setThumbnailSize(const QSize& size) {
  const int frame = 2 * frameWidth();
  setFixedSize(size + QSize(frame, frame));
}

void VDXPanoramaCanvas::clear() {
  sliceWidget_->clear();
  sliceWidget_->removeImageServer();
}

void VDXPanoramaCanvas::setInView(bool inView) {
  setUpdatesEnabled(inView);
  if (inView) sliceWidget_->show();
}
