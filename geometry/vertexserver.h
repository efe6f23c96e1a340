// VertexServer<T>: the reference-counted store of vertex coordinates that
// shapes share.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "numex/numexvector.h"

// An array of equally sized coordinate vectors (the vertices), addressed by
// server index, that grows in whole growth steps. Exists for int, float,
// double and long double.
//
// Slots and size. The server owns one heap vertex per slot; the number of
// slots is the capacity, and the server indexes 0 .. size - 1 are the live
// vertices. Every vertex the server creates has `space` coordinates, all 0.
// Vertex objects never move: growing or shrinking the capacity only moves
// the slot pointers, so a reference to a vertex stays valid until that slot
// is destroyed. Shrinking the size keeps the slots, and growing it again
// within the capacity brings back their old coordinates.
//
// Sharing. The server counts the clients (shapes) that hold it; `deref()`
// on the last reference deletes the server, so a shared server must live on
// the heap. A server no client ever referenced is its creator's to delete.
// Nothing is synchronised: a server and its clients belong to one thread.
//
// Access is unchecked: callers pass indexes below the capacity.
template <class T>
class VertexServer {
 public:
  // `space` coordinates per vertex, `size` live vertices, `capacity` slots
  // (size when capacity < 1) and growth step `growth` (size when growth < 1).
  // Starts with no reference.
  VertexServer(int space, int size, int capacity, int growth);
  // A deep copy of every slot, live or not, with no reference.
  VertexServer(const VertexServer<T>& other);
  // Replaces every slot by a deep copy of the other's and takes its space,
  // size, capacity and growth. The reference count stays this server's own,
  // so clients holding it keep their references.
  VertexServer<T>& operator=(const VertexServer<T>& other);
  ~VertexServer();

  Vector<T>& operator[](int i) { return *slots_[i]; }
  const Vector<T>& operator[](int i) const { return *slots_[i]; }
  Vector<T>& vertex(int i) { return *slots_[i]; }
  const Vector<T>& vertex(int i) const { return *slots_[i]; }

  int getSpace() const { return space_; }
  int getSize() const { return size_; }
  int getCapacity() const { return static_cast<int>(slots_.size()); }
  int getGrowth() const { return growth_; }
  int getRefs() const { return refs_; }

  // Stored as given; a growth below 1 counts as 1 when the capacity grows.
  void setGrowth(int growth) { growth_ = growth; }
  // Makes n slots: new slots get zero vertices, slots at n and above are
  // destroyed and the size is cut to n. A negative n throws std::bad_alloc;
  // any failure leaves the server as it was.
  void setCapacity(int n);
  // Makes n vertices live (n >= 0), growing the capacity by the smallest
  // whole number of growth steps that holds them. Never shrinks the
  // capacity and never touches a coordinate.
  void setSize(int n);
  // Appends copies of the other server's live vertices after the live ones.
  // Throws ValueError "Cannot append server to itself", then "Incompatible
  // server space dimension", before anything changes.
  void append(const VertexServer<T>& other);
  // Destroys every vertex: capacity and size 0, space, growth and refs kept.
  void clear();

  void ref() { ++refs_; }
  // Drops one reference; the step from 1 to 0 deletes this server. A count
  // already at 0 or below is left alone.
  void deref();

  // The title (when not empty), the six fields and every live vertex.
  void print(const std::string& title, std::ostream& os) const;

 private:
  std::unique_ptr<Vector<T>> newVertex() const;

  int space_;
  int size_;
  int growth_;
  int refs_;
  std::vector<std::unique_ptr<Vector<T>>> slots_;
};
