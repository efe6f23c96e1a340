// The image reading worker of a served image.
#include "app/core/vdximagereader.h"

#include <cstdint>

#include "app/core/vdxguiguard.h"
#include "image/colormapexpansion.h"
#include "image/image.h"

VDXImageReader::VDXImageReader()
    : source_(nullptr), image_(nullptr), endSent_(false), percentSent_(-1) {
  reader_.addMonitor(static_cast<ProgressMonitor&>(*this));
}

VDXImageReader::~VDXImageReader() = default;

void VDXImageReader::read(Image& image, const ImageSource& source) { reader_.read(image, source); }

void VDXImageReader::removeImageColormap(Image& image) {
  if (isCanceled() || !image.isIndexed()) return;
  if (image.getColormap()->isGrayscale()) {
    ColormapExpansion expansion;
    expansion.setTargetDepth(8);
    expansion.apply(image);
  } else {
    image.make24bits();
  }
}

void VDXImageReader::run() {
  if (image_ != nullptr && source_ != nullptr) {
    endSent_ = false;
    percentSent_ = -1;
    error_.clear();
    try {
      read(*image_, *source_);
      if (!isCanceled()) removeImageColormap(*image_);
    } catch (...) {
      // Nothing may leave a worker thread's event delivery: the served
      // image reads the text once it has joined this thread.
      error_ = VDXGuiGuard::describeCurrentException();
    }
    // A failed read, or a read that told nothing, still ends the load.
    if (!endSent_) notifyFinished();
  }
}

void VDXImageReader::cancel() {
  VDXProgressProxy::cancel();
  reader_.cancel();
}

void VDXImageReader::notifyFinished(const std::string& message) {
  endSent_ = true;
  VDXProgressProxy::notifyFinished(message);
}

void VDXImageReader::notifyCanceled(const std::string& message) {
  if (!isCanceled()) return;
  endSent_ = true;
  VDXProgressProxy::notifyCanceled(message);
}

void VDXImageReader::notifyProgressed(unsigned int step, unsigned int total) {
  const int percent = total == 0 ? 100 : static_cast<int>(std::uint64_t{step} * 100 / total);
  if (percent == percentSent_ && step != total) return;
  percentSent_ = percent;
  VDXProgressProxy::notifyProgressed(step, total);
}
