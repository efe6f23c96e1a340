// The threaded section image loader of the views.
#include "app/core/vdximageserver.h"

#include <algorithm>
#include <utility>

#include "app/core/vdxguithread.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximagereader.h"
#include "app/core/vdximageresizer.h"
#include "app/core/vdximageserverdata.h"
#include "app/core/vdxmetatypes.h"

namespace {

// What a kept served image costs beside its pixels: the served image, its
// two workers, its copy of the source and the server's bookkeeping, about
// so many bytes of heap. Without it a budget would keep without end the
// served images of one-pixel planes.
constexpr std::size_t servedImageCharge = 4096;

}  // namespace

VDXImageServer::VDXImageServer()
    : keptBudget_(0),
      keptTotal_(0),
      baseSize_(0, 0),
      autoDelete_(true),
      resizerThread_(QStringLiteral("Image resizer")),
      readerThread_(QStringLiteral("Image reader")) {
  // Reduced copies cross from the resizer thread as Image*.
  registerVeldraMetaTypes();
}

// Each stage's list is copied by snapshot() first, because destroyDataList() calls leave(), which
// erases from the live list and would break a loop over that list.
VDXImageServer::~VDXImageServer() {
  for (const Stage stage : {Stage::Pending, Stage::Running, Stage::Reducing, Stage::Done}) {
    QList<VDXImageServerData*> list = snapshot(stage);
    destroyDataList(list);
  }
  // Cancelled served images still waiting for their deletion.
  qDeleteAll(findChildren<VDXImageServerData*>(Qt::FindDirectChildrenOnly));
}

// Lowering the budget takes effect at once: with 0, every kept image is discarded, since each
// costs at least servedImageCharge.
void VDXImageServer::setKeptBytes(std::size_t bytes) {
  keptBudget_ = bytes;
  trimKept();
}

void VDXImageServer::attachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  if (!proxy.hasImageSource()) return;
  // A served image that is kept is taken out of the kept ones before the proxy joins it, so
  // trimKept() cannot cancel an image that a view holds again; it stays in done.
  if (VDXImageServerData* const data = findData(proxy.key())) {
    Entry& entry = entries_.at(data);
    if (entry.kept) unkeep(entry);
    data->attachProxy(proxy);
  } else {
    // It enters pending before its read is queued, so byKey_ already finds it when another proxy
    // with the same key attaches.
    VDXImageServerData* const created = newData(proxy);
    enter(*created, Stage::Pending);
    created->queueLoad();
  }
  startNextWhenIdle();
}

void VDXImageServer::detachProxy(VDXImageProxy& proxy) {
  Q_ASSERT(isGuiThread());
  VDXImageServerData* const data = findData(proxy.key());
  if (data == nullptr || !data->hasProxy(proxy)) return;
  data->detachProxy(proxy);
  // With automatic deletion off, or while other proxies remain, the served image stays where it
  // is.
  if (!autoDelete_ || data->numProxys() > 0) return;
  // Only a loaded image can be kept; one still pending, running or reducing is always cancelled.
  if (entries_.at(data).stage == Stage::Done && keptBudget_ > 0)
    keep(*data);
  else
    discard(*data);
}

VDXImageServerData* VDXImageServer::newData(VDXImageProxy& proxy) {
  auto* const data = new VDXImageServerData(*this);
  data->setImageSource(*proxy.getImageSource());
  data->attachProxy(proxy);
  return data;
}

VDXImageServerData* VDXImageServer::findData(std::uint64_t key) const {
  const auto found = byKey_.find(key);
  return found == byKey_.end() ? nullptr : found->second;
}

int VDXImageServer::findData(std::uint64_t key, const QList<VDXImageServerData*>& list) const {
  const auto found =
      std::find_if(list.cbegin(), list.cend(),
                   [key](const VDXImageServerData* data) { return data->key() == key; });
  return found == list.cend() ? -1 : static_cast<int>(found - list.cbegin());
}

// The image moves to running before run() is called, so running_ is no longer empty and
// startNextWhenIdle() starts nothing more meanwhile.
void VDXImageServer::runNextPendingData() {
  if (pending_.empty()) return;
  VDXImageServerData* const data = pending_.front();
  moveTo(*data, Stage::Running);
  data->run();
}

// An image that has already left the lists, for example after a discard, is not moved; the next
// pending read starts in either case.
void VDXImageServer::readEnded(VDXImageServerData& data) {
  const auto found = entries_.find(&data);
  if (found != entries_.end() && found->second.stage == Stage::Running)
    moveTo(data, Stage::Reducing);
  startNextWhenIdle();
}

QList<VDXImageServerData*> VDXImageServer::getPending() const { return snapshot(Stage::Pending); }
QList<VDXImageServerData*> VDXImageServer::getRunning() const { return snapshot(Stage::Running); }
QList<VDXImageServerData*> VDXImageServer::getReducing() const { return snapshot(Stage::Reducing); }
QList<VDXImageServerData*> VDXImageServer::getDone() const { return snapshot(Stage::Done); }

std::unique_ptr<VDXImageReader> VDXImageServer::createReader() const {
  return readerFactory_ ? readerFactory_() : std::make_unique<VDXImageReader>();
}

std::unique_ptr<VDXImageResizer> VDXImageServer::createResizer() const {
  return resizerFactory_ ? resizerFactory_() : std::make_unique<VDXImageResizer>();
}

// Each accessor starts both threads, so whichever one is asked for first, both run from then on.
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

// notifyingData() is null when the current subject is not a served image; then only the next load
// is considered.
void VDXImageServer::subjectFinished(const std::string&) {
  if (VDXImageServerData* const data = notifyingData()) {
    const auto found = entries_.find(data);
    if (found != entries_.end() &&
        (found->second.stage == Stage::Reducing || found->second.stage == Stage::Running))
      moveTo(*data, Stage::Done);
  }
  startNextWhenIdle();
}

// leave() does nothing for an image that is already out of the lists, for example one discarded
// before its cancellation came back.
void VDXImageServer::subjectCanceled(const std::string&) {
  if (VDXImageServerData* const data = notifyingData()) {
    leave(*data);
    // Never inside its own notification.
    data->deleteLater();
  }
  startNextWhenIdle();
}

VDXImageServerData* VDXImageServer::notifyingData() const {
  return dynamic_cast<VDXImageServerData*>(currentSubject());
}

void VDXImageServer::startNextWhenIdle() {
  if (running_.empty()) runNextPendingData();
}

VDXImageServer::Queue& VDXImageServer::queueOf(Stage stage) {
  // The non-const overload forwards to the const one, so the stage-to-list mapping lives in a
  // single switch.
  return const_cast<Queue&>(static_cast<const VDXImageServer&>(*this).queueOf(stage));
}

const VDXImageServer::Queue& VDXImageServer::queueOf(Stage stage) const {
  switch (stage) {
    case Stage::Pending:
      return pending_;
    case Stage::Running:
      return running_;
    case Stage::Reducing:
      return reducing_;
    case Stage::Done:
      // Done breaks out to the final return, so every path returns a list.
      break;
  }
  return done_;
}

QList<VDXImageServerData*> VDXImageServer::snapshot(Stage stage) const {
  const Queue& queue = queueOf(stage);
  return QList<VDXImageServerData*>(queue.begin(), queue.end());
}

// The iterator of the appended node is stored; std::list iterators survive splice and other
// erasures, which is what keeps moveTo() and leave() constant time. A key already in byKey_ is
// overwritten.
void VDXImageServer::enter(VDXImageServerData& data, Stage stage) {
  Queue& queue = queueOf(stage);
  queue.push_back(&data);
  byKey_[data.key()] = &data;
  entries_[&data] = Entry{stage, std::prev(queue.end()), false, kept_.end(), 0};
}

void VDXImageServer::moveTo(VDXImageServerData& data, Stage stage) {
  Entry& entry = entries_.at(&data);
  Queue& from = queueOf(entry.stage);
  Queue& to = queueOf(stage);
  // splice relinks the node without copying it, so entry.at stays valid and now points into the
  // target list.
  to.splice(to.end(), from, entry.at);
  entry.stage = stage;
}

void VDXImageServer::leave(VDXImageServerData& data) {
  const auto found = entries_.find(&data);
  if (found == entries_.end()) return;
  Entry& entry = found->second;
  if (entry.kept) unkeep(entry);
  queueOf(entry.stage).erase(entry.at);
  const auto keyed = byKey_.find(data.key());
  // The key is erased only when it still maps to this image, because a later served image may have
  // taken the same key.
  if (keyed != byKey_.end() && keyed->second == &data) byKey_.erase(keyed);
  entries_.erase(found);
}

void VDXImageServer::keep(VDXImageServerData& data) {
  Entry& entry = entries_.at(&data);
  // The cost is stored so that unkeep() subtracts exactly what was added. Example: 1000 pixel
  // bytes give 5096; with a budget of 4096 the image is discarded instead of kept.
  entry.keptCost = data.imageBytes() + servedImageCharge;
  if (entry.keptCost > keptBudget_) {
    discard(data);
    return;
  }
  kept_.push_back(&data);
  entry.kept = true;
  entry.keptAt = std::prev(kept_.end());
  keptTotal_ += entry.keptCost;
  trimKept();
}

void VDXImageServer::unkeep(Entry& entry) {
  kept_.erase(entry.keptAt);
  entry.kept = false;
  keptTotal_ -= entry.keptCost;
}

void VDXImageServer::trimKept() {
  while (keptTotal_ > keptBudget_ && !kept_.empty()) discard(*kept_.front());
}

void VDXImageServer::discard(VDXImageServerData& data) {
  // The image leaves the lists before it is cancelled, so any cancellation relayed back during
  // cancel() finds it already gone.
  leave(data);
  data.cancel();
}

void VDXImageServer::destroyDataList(QList<VDXImageServerData*>& list) {
  // Each image is taken out of the lists before it is deleted, so no Entry points to freed memory.
  for (VDXImageServerData* const data : std::as_const(list)) {
    leave(*data);
    delete data;
  }
  list.clear();
}
