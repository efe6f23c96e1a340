// The image reducing worker of a served image.
#include "app/core/vdximageresizer.h"

#include "app/core/vdxguiguard.h"
#include "image/image.h"
#include "processing/meanfilter.h"
#include "processing/resizexform.h"

namespace {

// Halving stops once a side of the last copy is below this many pixels.
const int smallestHalvedSide = 64;

}  // namespace

VDXImageResizer::VDXImageResizer() : image_(nullptr), width_(0), height_(0) {}

VDXImageResizer::~VDXImageResizer() = default;

void VDXImageResizer::setTargetSize(const QSize& size) {
  width_ = size.width();
  height_ = size.height();
}

void VDXImageResizer::reduceImage(Image& image) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  // The size conversion divides by the sides.
  if (width > 0 && height > 0) {
    ResizeXForm resize(InterpolationNearest);
    resize.setAspectFriendly(true);
    resize.setSize(width_, height_);
    int fittedWidth = width;
    int fittedHeight = height;
    resize.convertSize(fittedWidth, fittedHeight);
    if (!isCanceled() && fittedWidth > 0 && width > 2 * fittedWidth) {
      // The smoothing then the resize, computing only the pixels the
      // resize keeps: the same thumbnail at about the cost of one pass.
      MeanFilter smoothing;
      smoothing.setHalfSize(width / (2 * fittedWidth));
      smoothing.applyAndResize(image, fittedWidth, fittedHeight);
    }
  }
  emit imageAvailable();
}

void VDXImageResizer::computeReducedImages(Image& image) {
  ResizeXForm halving(InterpolationNearest);
  halving.addMonitor(static_cast<ProgressMonitor&>(*this));
  const Image* current = &image;
  while (!isCanceled() && current->getWidth() >= smallestHalvedSide &&
         current->getHeight() >= smallestHalvedSide) {
    auto copy = std::make_unique<Image>();
    halving.halve(*copy, *current);
    current = copy.get();
    copies_.push_back(std::move(copy));
    emit imageAvailable(copies_.back().get());
  }
}

void VDXImageResizer::run() {
  notifyStarted();
  if (image_ != nullptr) {
    error_.clear();
    try {
      if (hasTargetSize())
        reduceImage(*image_);
      else
        computeReducedImages(*image_);
    } catch (...) {
      // The copies made so far stay good; a thumbnail server still hands
      // the image out.
      error_ = VDXGuiGuard::describeCurrentException();
      if (hasTargetSize()) emit imageAvailable();
    }
  }
  if (isCanceled())
    notifyCanceled();
  else
    notifyFinished();
}

void VDXImageResizer::subjectFinished(const std::string&) {}
