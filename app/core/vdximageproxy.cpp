// A view's handle on a served section image.
#include "app/core/vdximageproxy.h"

#include "app/core/vdximageserver.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"
#include "image/imagesource.h"

namespace {

const char* const noImage = "This proxy has no image";

}  // namespace

VDXImageProxy::VDXImageProxy() : source_(nullptr), key_(0), originalSize_(0, 0) {}

// The qualified call runs this class's clear(); a derived part is already destroyed here.
VDXImageProxy::~VDXImageProxy() { VDXImageProxy::clear(); }

void VDXImageProxy::clear() {
  images_.clear();
  clearOriginalImageSize();
  loadError_.clear();
  clearImageServer();
  source_ = nullptr;
  key_ = 0;
}

std::uint64_t VDXImageProxy::key() const { return key_; }

void VDXImageProxy::setImageServer(VDXImageServer& server) {
  // The same server again keeps the proxy attached, with no detach.
  if (server_ == &server) return;
  detachFromServer();
  server_ = &server;
}

void VDXImageProxy::clearImageServer() {
  detachFromServer();
  server_ = nullptr;
}

VDXImageServer& VDXImageProxy::getImageServer() {
  if (server_ == nullptr)
    throwError<ProgramError>("VDXImageServer& VDXImageProxy::getImageServer()",
                             "This proxy has no image server");
  return *server_;
}

void VDXImageProxy::attachToServer() {
  if (server_ != nullptr) server_->attachProxy(*this);
}

void VDXImageProxy::detachFromServer() {
  if (server_ != nullptr) server_->detachProxy(*this);
}

void VDXImageProxy::setImageSource(const ImageSource& source) {
  // A source with the serial already held changes nothing: the images handed over and the
  // attachment stay.
  if (source_ != nullptr && key_ == source.serial()) return;
  images_.clear();
  loadError_.clear();
  source_ = &source;
  key_ = source.serial();
  // getSize2 gives the width and getSize1 the height: sizes 300 and 200 give QSize(200, 300).
  originalSize_ = QSize(source.getSize2(), source.getSize1());
  attachToServer();
}

bool VDXImageProxy::isEmpty() const { return originalSize_ == QSize(0, 0); }

bool VDXImageProxy::hasOriginalImageSize() const {
  return originalSize_.width() != 0 || originalSize_.height() != 0;
}

const Image& VDXImageProxy::getImage() const {
  if (images_.isEmpty())
    throwError<ProgramError>("const Image& VDXImageProxy::getImage() const", noImage);
  return *images_.first();
}

Image& VDXImageProxy::getImage() {
  if (images_.isEmpty()) throwError<ProgramError>("Image& VDXImageProxy::getImage()", noImage);
  return *images_.first();
}

const Image& VDXImageProxy::getImage(const QSize& size) const {
  if (images_.isEmpty())
    throwError<ProgramError>("const Image& VDXImageProxy::getImage(const QSize&) const", noImage);
  // With widths 1000, 500 and 250 and a displayed width of 400, k=0 finds 500 > 400, and k=1 finds
  // 250 <= 400 and returns the 500 copy. A width of 600 returns 1000 at k=0. A width of 100
  // matches nothing and falls through to the last copy, 250.
  for (int k = 0; k + 1 < images_.size(); ++k)
    if (images_[k + 1]->getWidth() <= size.width()) return *images_[k];
  return *images_.last();
}

void VDXImageProxy::setImage(Image& image) {
  // A pointer already held is not added twice, but the signal still goes out.
  if (!images_.contains(&image)) images_.append(&image);
  emit imageChanged();
}

void VDXImageProxy::setLoadError(const QString& text) {
  loadError_ = text;
  emit imageChanged();
}
