// One served section image: its load on two worker threads and its
// hand-over to the proxies.
#include "app/core/vdximageserverdata.h"

#include <QPointer>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxguithread.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxworkerjob.h"
#include "app/core/vdxworkerthread.h"
#include "image/imagesource.h"

namespace {

// Handlers of imageChanged() may attach, detach or destroy proxies while a
// hand-over walks the list, so the walk goes over guarded copies; and each
// hand-over runs through the error guard, so that a failing view neither
// stops the others nor leaves the load half done.
QList<QPointer<VDXImageProxy>> guardedCopy(const QList<VDXImageProxy*>& proxys) {
  QList<QPointer<VDXImageProxy>> copy;
  copy.reserve(proxys.size());
  for (VDXImageProxy* const proxy : proxys) copy.append(proxy);
  return copy;
}

}  // namespace

VDXImageServerData::VDXImageServerData(VDXImageServer& server)
    : server_(server),
      reader_(server.createReader()),
      resizer_(server.createResizer()),
      key_(0),
      stage_(Stage::Idle),
      cancelRequested_(false),
      imageComplete_(false),
      copyBytes_(0) {
  setParent(&server);
  ProgressSubject::addMonitor(static_cast<ProgressMonitor&>(server));
}

VDXImageServerData::~VDXImageServerData() {
  stopWorkers();
  for (VDXImageProxy* const proxy : proxys_) {
    proxy->clearImage();
    disconnect(this, nullptr, proxy, nullptr);
    disconnect(proxy, nullptr, this, nullptr);
  }
}

void VDXImageServerData::setImageSource(const ImageSource& source) {
  source_ = source.clone();
  key_ = source.serial();
}

void VDXImageServerData::attachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  if (proxys_.contains(&proxy)) return;
  proxys_.append(&proxy);
  addMonitor(static_cast<VDXProgressProxy&>(proxy));
  if (imageComplete_ && !isCanceled()) proxy.setImage(*image_);
}

void VDXImageServerData::detachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  disconnect(this, nullptr, &proxy, nullptr);
  disconnect(&proxy, nullptr, this, nullptr);
  proxys_.removeOne(&proxy);
}

std::size_t VDXImageServerData::imageBytes() const {
  const std::size_t full = image_ != nullptr ? static_cast<std::size_t>(image_->dataLength()) : 0;
  return full + copyBytes_;
}

void VDXImageServerData::initReader(VDXImageReader& reader) {
  image_ = std::make_unique<Image>();
  reader.setImage(*image_);
  reader.setImageSource(*source_);
}

void VDXImageServerData::run() {
  if (stage_ != Stage::Idle || isCanceled()) return;
  queueLoad();
  stage_ = Stage::Reading;
}

void VDXImageServerData::queueLoad() {
  if (readJob_ != nullptr) return;
  initReader(*reader_);
  reader_->addMonitor(static_cast<VDXProgressProxy&>(*this));
  resizer_->setImage(*image_);
  resizer_->setTargetSize(server_.getBaseSize());
  resizer_->addMonitor(static_cast<VDXProgressProxy&>(*this));
  connect(resizer_.get(), qOverload<>(&VDXImageResizer::imageAvailable), this,
          qOverload<>(&VDXImageServerData::notifyProxysUpdateImage), Qt::QueuedConnection);
  connect(resizer_.get(), qOverload<Image*>(&VDXImageResizer::imageAvailable), this,
          qOverload<Image*>(&VDXImageServerData::notifyProxysUpdateImage), Qt::QueuedConnection);
  VDXWorkerThread& readers = server_.readerThread();
  VDXWorkerThread& resizers = server_.resizerThread();
  // The workers stay objects of this thread: their jobs call them directly
  // and their signals reach this object by queued connections, whichever
  // thread emits them. Moving them to the worker threads and back would
  // search this thread's and the worker thread's queues of posted events
  // for each load, which grow with the loads queued.
  readJob_ = std::make_shared<VDXWorkerJob>();
  resizeJob_ = std::make_shared<VDXWorkerJob>();
  // The jobs hold the workers by plain pointers: they touch them only
  // between begin() and end(), and this object's destruction drops or
  // awaits both jobs before the workers go.
  VDXImageReader* const reader = reader_.get();
  VDXImageResizer* const resizer = resizer_.get();
  readers.post([reader, resizer, readJob = readJob_, resizeJob = resizeJob_, &resizers] {
    // One read image at most waits for the resizer, so that a slow
    // reduction does not pile up full-size images.
    resizers.awaitBacklogBelow(2);
    if (!readJob->begin()) return;
    reader->run();
    // The reduction follows at once, without a round trip through the GUI
    // thread; this object reaches the same verdict from the same reader
    // once the read has returned.
    if (!reader->hasError() && !reader->isCanceled())
      resizers.post([resizer, resizeJob] {
        if (!resizeJob->begin()) return;
        resizer->run();
        resizeJob->end();
      });
    readJob->end();
  });
}

void VDXImageServerData::cancel() {
  ProgressSubject::cancel();
  cancelRequested_ = true;
  switch (stage_) {
    case Stage::Reading:
      // The read may be over and its reduction under way.
      reader_->cancel();
      resizer_->cancel();
      break;
    case Stage::Resizing:
      resizer_->cancel();
      break;
    case Stage::Idle:
      // A queued read may have begun ahead of this thread's bookkeeping.
      if (readJob_ != nullptr) {
        reader_->cancel();
        resizer_->cancel();
      }
      relayCanceled();
      break;
    case Stage::Finished:
      relayCanceled();
      break;
    case Stage::Canceled:
      break;
  }
}

void VDXImageServerData::subjectFinished() {
  if (stage_ == Stage::Reading) {
    // The finish comes from inside the read: the colour map removal may
    // still be under way.
    readJob_->awaitEnd();
    readerEnded();
  } else if (stage_ == Stage::Resizing) {
    resizeJob_->awaitEnd();
    // A resizer error keeps what was made: the full-size image and any copy
    // are good.
    if (cancelRequested_)
      relayCanceled();
    else
      relayFinished();
  }
}

void VDXImageServerData::readerEnded() {
  stage_ = Stage::Idle;
  if (reader_->hasError()) {
    fail(reader_->errorText());
    return;
  }
  // A cancel that came after the reader's last check: nothing else will
  // end the load.
  if (cancelRequested_) {
    relayCanceled();
    return;
  }
  // The reader thread has queued the reduction; the next read may start.
  stage_ = Stage::Resizing;
  server_.readEnded(*this);
  // A handler of the hand-over may cancel this load: the resizer then ends
  // cancelled.
  if (server_.getBaseSize().isNull()) notifyProxysUpdateImage();
}

void VDXImageServerData::subjectCanceled() {
  if (stage_ == Stage::Reading)
    readJob_->awaitEnd();
  else if (stage_ == Stage::Resizing)
    resizeJob_->awaitEnd();
  else
    return;
  if (cancelRequested_) {
    relayCanceled();
  } else {
    const QString reason = stage_ == Stage::Reading ? reader_->errorText() : resizer_->errorText();
    stage_ = Stage::Idle;
    fail(reason.isEmpty() ? QStringLiteral("Image loading stopped before its end") : reason);
  }
}

void VDXImageServerData::notifyProxysUpdateImage() { notifyProxysUpdateImage(image_.get()); }

void VDXImageServerData::notifyProxysUpdateImage(Image* image) {
  Q_ASSERT(isGuiThread());
  if (isCanceled()) return;
  if (image == image_.get())
    imageComplete_ = true;
  else
    copyBytes_ += static_cast<std::size_t>(image->dataLength());
  for (const QPointer<VDXImageProxy>& proxy : guardedCopy(proxys_))
    if (proxy != nullptr && proxys_.contains(proxy.data()))
      VDXGuiGuard::runDeferred([&] { proxy->setImage(*image); });
}

void VDXImageServerData::fail(const QString& text) {
  const QList<QPointer<VDXImageProxy>> proxys = guardedCopy(proxys_);
  for (VDXImageProxy* const proxy : proxys_) proxy->clearImage();
  // The server drops this served image and starts its next load; the
  // proxies hear the cancellation as after any other.
  relayCanceled();
  for (const QPointer<VDXImageProxy>& proxy : proxys)
    if (proxy != nullptr) detachProxy(*proxy);
  for (const QPointer<VDXImageProxy>& proxy : proxys)
    if (proxy != nullptr) VDXGuiGuard::runDeferred([&] { proxy->setLoadError(text); });
}

void VDXImageServerData::relayFinished() {
  stage_ = Stage::Finished;
  VDXProgressProxy::subjectFinished();
}

void VDXImageServerData::relayCanceled() {
  stage_ = Stage::Canceled;
  // Whatever still arrives from a worker is not handed out.
  ProgressSubject::cancel();
  VDXProgressProxy::subjectCanceled();
}

void VDXImageServerData::stopWorkers() {
  if (readJob_ == nullptr) return;
  reader_->cancel();
  resizer_->cancel();
  // The read first: until it has returned it may still queue the
  // reduction.
  readJob_->dropOrAwait();
  resizeJob_->dropOrAwait();
}
