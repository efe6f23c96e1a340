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
      imageComplete_(false) {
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

void VDXImageServerData::initReader(VDXImageReader& reader) {
  image_ = std::make_unique<Image>();
  reader.setImage(*image_);
  reader.setImageSource(*source_);
}

void VDXImageServerData::run() {
  if (stage_ == Stage::Idle && !isCanceled()) runReader();
}

void VDXImageServerData::runReader() {
  initReader(*reader_);
  reader_->moveToThread(&readerThread_);
  reader_->addMonitor(static_cast<VDXProgressProxy&>(*this));
  connect(&readerThread_, &QThread::started, reader_.get(), &VDXImageReader::run);
  stage_ = Stage::Reading;
  readerThread_.start();
}

void VDXImageServerData::runResizer() {
  resizer_->setImage(*image_);
  resizer_->setTargetSize(server_.getBaseSize());
  resizer_->moveToThread(&resizerThread_);
  resizer_->addMonitor(static_cast<VDXProgressProxy&>(*this));
  connect(&resizerThread_, &QThread::started, resizer_.get(), &VDXImageResizer::run);
  connect(resizer_.get(), qOverload<>(&VDXImageResizer::imageAvailable), this,
          qOverload<>(&VDXImageServerData::notifyProxysUpdateImage), Qt::QueuedConnection);
  connect(resizer_.get(), qOverload<Image*>(&VDXImageResizer::imageAvailable), this,
          qOverload<Image*>(&VDXImageServerData::notifyProxysUpdateImage), Qt::QueuedConnection);
  stage_ = Stage::Resizing;
  resizerThread_.start();
}

void VDXImageServerData::cancel() {
  ProgressSubject::cancel();
  cancelRequested_ = true;
  switch (stage_) {
    case Stage::Reading:
      reader_->cancel();
      break;
    case Stage::Resizing:
      resizer_->cancel();
      break;
    case Stage::Idle:
    case Stage::Finished:
      relayCanceled();
      break;
    case Stage::Canceled:
      break;
  }
}

void VDXImageServerData::subjectFinished() {
  if (stage_ == Stage::Reading) {
    joinThread(readerThread_);
    readerEnded();
  } else if (stage_ == Stage::Resizing) {
    joinThread(resizerThread_);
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
  if (server_.getBaseSize().isNull()) notifyProxysUpdateImage();
  // A handler of the hand-over may have cancelled this load.
  if (stage_ == Stage::Idle && !cancelRequested_) runResizer();
}

void VDXImageServerData::subjectCanceled() {
  if (stage_ == Stage::Reading)
    joinThread(readerThread_);
  else if (stage_ == Stage::Resizing)
    joinThread(resizerThread_);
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
  if (image == image_.get()) imageComplete_ = true;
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

void VDXImageServerData::joinThread(QThread& thread) {
  thread.quit();
  thread.wait();
}

void VDXImageServerData::stopWorkers() {
  if (readerThread_.isRunning()) {
    reader_->cancel();
    joinThread(readerThread_);
  }
  if (resizerThread_.isRunning()) {
    resizer_->cancel();
    joinThread(resizerThread_);
  }
}
