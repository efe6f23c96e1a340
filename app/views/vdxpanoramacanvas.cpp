// A panorama thumbnail.
#include "app/views/vdxpanoramacanvas.h"

#include <QVBoxLayout>

#include "app/core/vdxstack.h"
#include "app/views/vdxslicewidget.h"
#include "foundation/programerror.h"

VDXPanoramaCanvas::VDXPanoramaCanvas(QWidget* parent)
    : QFrame(parent), sliceWidget_(new VDXSliceWidget(this)) {
  sliceWidget_->initialize();
  sliceWidget_->setActionsEnabled(false);
  sliceWidget_->setScrollBarVisible(false);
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
