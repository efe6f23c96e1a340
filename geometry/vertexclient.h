// VertexClient<T>: the holder of one reference on a shared VertexServer<T>,
// and the root of the shape tree.
#pragma once

#include <ostream>
#include <string>

#include "geometry/vertexserver.h"

// A client holds at most one heap VertexServer<T> and one reference on it.
// Exists for int, float, double and long double.
//
// Sharing is explicit, not copy-on-write: copying or assigning a client
// shares its server, and a coordinate written through any client is seen by
// every client of that server. A client that must change its coordinates
// privately, or a caller that keeps a copy (undo snapshots, caches, copies
// handed to another thread), calls detach() on it right after copying.
// Reference counts are plain ints: a server and all its clients are used
// from one thread, and a copy meant for a worker thread is made and detached
// on the thread that owns the source.
template <class T>
class VertexClient {
 public:
  // No server.
  VertexClient();
  // A new heap server VertexServer(space, size, capacity, growth), held with
  // the only reference.
  VertexClient(int space, int size, int capacity, int growth);
  // Shares the other's server (one more reference); copies no coordinate.
  VertexClient(const VertexClient<T>& other);
  // Runs the virtual assign, so the most derived kind's rules apply.
  virtual VertexClient<T>& operator=(const VertexClient<T>& other);
  // Takes the other's server (none when it has none); nothing on self.
  virtual void assign(const VertexClient<T>& other);
  // Releases the server, which dies with its last client.
  virtual ~VertexClient();
  // Moves a client that shares its server onto a private deep copy (same
  // slots at the same indexes); a sole or absent server stays. On
  // allocation failure the client stays on the shared server.
  virtual void detach();

  // Holds `server` instead of the present one (released, and deleted when
  // this was its last client); the same server changes nothing. The server
  // may have no reference yet: that is how a new server is handed over.
  void setServer(VertexServer<T>& server);
  VertexServer<T>* getServer() { return server_; }
  const VertexServer<T>* getServer() const { return server_; }

  // The title (when not empty), then the server's print titled " Server:",
  // or " Server: (nil)".
  void print(const std::string& title, std::ostream& os) const;

 private:
  void release();

  VertexServer<T>* server_;
};
