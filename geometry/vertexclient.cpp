// VertexClient<T>: attaching, sharing and detaching a vertex server.
#include "geometry/vertexclient.h"

#include <memory>

#include "foundation/elementtypes.h"

template <class T>
VertexClient<T>::VertexClient() : server_(nullptr) {}

template <class T>
VertexClient<T>::VertexClient(int space, int size, int capacity, int growth)
    : server_(new VertexServer<T>(space, size, capacity, growth)) {
  // A new server starts with no reference, so this ref makes the client its only holder.
  server_->ref();
}

template <class T>
VertexClient<T>::VertexClient(const VertexClient<T>& other) : server_(other.server_) {
  if (server_ != nullptr) server_->ref();
}

template <class T>
VertexClient<T>& VertexClient<T>::operator=(const VertexClient<T>& other) {
  assign(other);
  return *this;
}

template <class T>
void VertexClient<T>::assign(const VertexClient<T>& other) {
  // Self-assignment returns at once, before release could drop the only reference and delete the
  // server.
  if (this == &other) return;
  // An empty source makes this client empty too; its old server is deleted if this was the last
  // client.
  if (other.server_ == nullptr) {
    release();
  } else {
    setServer(*other.server_);
  }
}

template <class T>
VertexClient<T>::~VertexClient() {
  release();
}

template <class T>
void VertexClient<T>::release() {
  // server_ is cleared before deref, which may delete the server, so the client never points at a
  // freed server.
  VertexServer<T>* const old = server_;
  server_ = nullptr;
  if (old != nullptr) old->deref();
}

template <class T>
void VertexClient<T>::detach() {
  // With one reference or none there is nobody to split from.
  if (server_ == nullptr || server_->getRefs() <= 1) return;
  // The copy stays in a unique_ptr until setServer takes it. If the copy throws, the client keeps
  // the shared server and nothing leaks.
  auto copy = std::make_unique<VertexServer<T>>(*server_);
  setServer(*copy.release());
}

template <class T>
void VertexClient<T>::setServer(VertexServer<T>& server) {
  if (&server == server_) return;
  // The new server is referenced before the old one is released. A server with no reference yet
  // gains its count before any deletion can happen.
  server.ref();
  release();
  server_ = &server;
}

template <class T>
void VertexClient<T>::print(const std::string& title, std::ostream& os) const {
  if (!title.empty()) os << title << std::endl;
  if (server_ != nullptr) {
    server_->print(" Server:", os);
  } else {
    os << " Server: (nil)" << std::endl;
  }
}

#define VELDRA_INSTANTIATE(T) template class VertexClient<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
