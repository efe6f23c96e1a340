// The bus's client list and delivery.
#include "app/core/vdxeventserver.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "app/core/vdxeventclient.h"

namespace {

// Registers one delivery's position for the length of the delivery, so
// that a detach can move it back; removed however the delivery ends.
class PositionScope {
 public:
  explicit PositionScope(std::vector<std::size_t>& positions) : positions_(positions) {
    positions_.push_back(0);
    index_ = positions_.size() - 1;
  }
  ~PositionScope() { positions_.pop_back(); }
  PositionScope(const PositionScope&) = delete;
  PositionScope& operator=(const PositionScope&) = delete;

  // Read through the list each time: a nested delivery may grow it.
  std::size_t& position() { return positions_[index_]; }

 private:
  std::vector<std::size_t>& positions_;
  std::size_t index_;
};

}  // namespace

std::vector<VDXEventClient*>& VDXEventServer::_clients() {
  static std::vector<VDXEventClient*> clients;
  return clients;
}

std::vector<std::size_t>& VDXEventServer::positions() {
  static std::vector<std::size_t> positions;
  return positions;
}

void VDXEventServer::attach(VDXEventClient& c) {
  auto& clients = _clients();
  if (std::find(clients.begin(), clients.end(), &c) == clients.end()) clients.push_back(&c);
}

void VDXEventServer::detach(VDXEventClient& c) {
  auto& clients = _clients();
  const auto found = std::find(clients.begin(), clients.end(), &c);
  if (found == clients.end()) return;
  const auto index = static_cast<std::size_t>(found - clients.begin());
  clients.erase(found);
  // Clients behind the removed one move up by one place: a delivery that
  // has passed it moves back with them, so that none of them is skipped.
  for (std::size_t& position : positions())
    if (index < position) --position;
}

template <class Call>
void VDXEventServer::deliver(Call call) {
  Q_ASSERT(QCoreApplication::instance() == nullptr ||
           QThread::currentThread() == QCoreApplication::instance()->thread());
  PositionScope scope(positions());
  // The list and its length are read afresh after every call: handlers
  // attach, detach and post.
  while (scope.position() < _clients().size()) {
    VDXEventClient* const client = _clients()[scope.position()];
    ++scope.position();
    call(*client);
  }
}

void VDXEventServer::notifyEvent(VDXEvent& e) {
  deliver([&e](VDXEventClient& c) { c.processEvent(e); });
}

void VDXEventServer::notifyAction(VDXAction& a) {
  deliver([&a](VDXEventClient& c) { c.processAction(a); });
}

void VDXEventServer::atEventBatchEnd() {
  deliver([](VDXEventClient& c) { c.atEventBatchEnd(); });
}
