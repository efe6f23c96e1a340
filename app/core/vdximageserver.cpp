// The threaded section image loader of the views.
#include "app/core/vdximageserver.h"

#include "app/core/vdxguithread.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserverdata.h"
#include "app/core/vdxmetatypes.h"

VDXImageServer::VDXImageServer()
    : baseSize_(0, 0),
      autoDelete_(true),
      resizerThread_(QStringLiteral("Image resizer")),
      readerThread_(QStringLiteral("Image reader")) {
  // Reduced copies cross from the resizer thread as Image*.
  registerVeldraMetaTypes();
}

VDXImageServer::~VDXImageServer() {
  destroyDataList(pending_);
  destroyDataList(running_);
  destroyDataList(reducing_);
  destroyDataList(done_);
  // Cancelled served images still waiting for their deletion.
  qDeleteAll(findChildren<VDXImageServerData*>(Qt::FindDirectChildrenOnly));
}

void VDXImageServer::attachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  if (!proxy.hasImageSource()) return;
  const std::uint64_t key = proxy.key();
  bool found = false;
  for (QList<VDXImageServerData*>* const list : {&done_, &reducing_, &running_, &pending_}) {
    const int index = findData(key, *list);
    if (index >= 0) {
      (*list)[index]->attachProxy(proxy);
      found = true;
      break;
    }
  }
  if (!found) {
    VDXImageServerData* const data = newData(proxy);
    pending_.append(data);
    data->queueLoad();
  }
  startNextWhenIdle();
}

void VDXImageServer::detachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  const std::uint64_t key = proxy.key();
  for (QList<VDXImageServerData*>* const list : {&pending_, &running_, &reducing_, &done_}) {
    const int index = findData(key, *list);
    if (index < 0 || !(*list)[index]->hasProxy(proxy)) continue;
    VDXImageServerData* const data = (*list)[index];
    data->detachProxy(proxy);
    if (autoDelete_ && data->numProxys() == 0) {
      list->removeAt(index);
      data->cancel();
    }
    return;
  }
}

VDXImageServerData* VDXImageServer::newData(VDXImageProxy& proxy) {
  auto* const data = new VDXImageServerData(*this);
  data->setImageSource(*proxy.getImageSource());
  data->attachProxy(proxy);
  return data;
}

int VDXImageServer::findData(std::uint64_t key, const QList<VDXImageServerData*>& list) const {
  for (int index = 0; index < list.size(); ++index)
    if (list[index]->key() == key) return index;
  return -1;
}

void VDXImageServer::runNextPendingData() {
  if (pending_.isEmpty()) return;
  VDXImageServerData* const data = pending_.takeFirst();
  running_.append(data);
  data->run();
}

void VDXImageServer::readEnded(VDXImageServerData& data) {
  if (running_.removeOne(&data)) reducing_.append(&data);
  startNextWhenIdle();
}

void VDXImageServer::destroyDataList(QList<VDXImageServerData*>& list) {
  QList<VDXImageServerData*> doomed;
  doomed.swap(list);
  qDeleteAll(doomed);
}

std::unique_ptr<VDXImageReader> VDXImageServer::createReader() const {
  return readerFactory_ ? readerFactory_() : std::make_unique<VDXImageReader>();
}

std::unique_ptr<VDXImageResizer> VDXImageServer::createResizer() const {
  return resizerFactory_ ? resizerFactory_() : std::make_unique<VDXImageResizer>();
}

VDXWorkerThread& VDXImageServer::readerThread() {
  resizerThread_.start();
  readerThread_.start();
  return readerThread_;
}

VDXWorkerThread& VDXImageServer::resizerThread() {
  resizerThread_.start();
  readerThread_.start();
  return resizerThread_;
}

void VDXImageServer::subjectFinished(const std::string&) {
  if (VDXImageServerData* const data = notifyingData())
    if (reducing_.removeOne(data) || running_.removeOne(data)) done_.append(data);
  startNextWhenIdle();
}

void VDXImageServer::subjectCanceled(const std::string&) {
  if (VDXImageServerData* const data = notifyingData()) {
    pending_.removeOne(data);
    running_.removeOne(data);
    reducing_.removeOne(data);
    done_.removeOne(data);
    // Never inside its own notification.
    data->deleteLater();
  }
  startNextWhenIdle();
}

VDXImageServerData* VDXImageServer::notifyingData() const {
  return dynamic_cast<VDXImageServerData*>(currentSubject());
}

void VDXImageServer::startNextWhenIdle() {
  if (running_.isEmpty()) runNextPendingData();
}
