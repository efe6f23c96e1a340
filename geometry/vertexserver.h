// VertexServer<T>: the reference-counted store of vertex coordinates that
// shapes share.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "geometry/rowblocks.h"
#include "numex/numexvector.h"

// An array of equally sized coordinate vectors (the vertices), addressed by
// server index, that grows in whole growth steps. Exists for int, float,
// double and long double.
//
// Slots and size. The number of slots is the capacity, and the server
// indexes 0 .. size - 1 are the live vertices. Every vertex the server
// creates has `space` coordinates, all 0. Vertices never move: their
// coordinates lie side by side in blocks that are never reallocated (one
// block for the capacity the server is made with, pages of a power of two
// for what it grows by), so growing or shrinking the capacity moves no
// vertex, and a reference to a vertex stays valid until that slot is
// destroyed. Shrinking the size keeps the slots, and growing it again
// within the capacity brings back their old coordinates.
//
// Vertex objects. A vertex has no Vector<T> of its own until a reference to
// it is asked for (operator[], vertex()): then its block gets its vectors,
// shallow ones over the coordinates, made once and kept at the same
// address. A vertex of `space` coordinates keeps that many: resizing it
// through its reference throws the UsageError of a shallow vector. A vertex
// of another size (one appended or set from a vector of that size) is a
// vector of its own, kept beside the blocks; it lives as long as its slot:
// setting the vertex again assigns it in place, and a vertex set back to
// `space` coordinates keeps it aside, holding the values set, for the
// references still held and for the next time the vertex takes another
// size. coordinates() reaches the coordinates without making any vector.
//
// Sharing. The server counts the clients (shapes) that hold it; `deref()`
// on the last reference deletes the server, so a shared server must live on
// the heap. A server no client ever referenced is its creator's to delete.
// Nothing is synchronised: a server and its clients belong to one thread
// (threads that only read a server may share it).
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

  Vector<T>& operator[](int i) { return other_ == nullptr ? rows_.view(i) : otherOrView(i); }
  const Vector<T>& operator[](int i) const {
    return other_ == nullptr ? rows_.view(i) : otherOrView(i);
  }
  Vector<T>& vertex(int i) { return (*this)[i]; }
  const Vector<T>& vertex(int i) const { return (*this)[i]; }

  // Every slot holds a vertex of `space` coordinates: true unless a vertex
  // of another size was appended or set.
  bool isUniform() const { return other_ == nullptr; }
  // The coordinates of vertex i (as many as it has: `space` unless it is a
  // vertex of another size), reached without making any vector.
  T* coordinates(int i) { return other_ == nullptr ? rows_.row(i) : otherOrView(i).data(); }
  const T* coordinates(int i) const {
    return other_ == nullptr ? rows_.row(i) : otherOrView(i).data();
  }
  // Vertex i takes the values and the size of v, as Vector<T> assignment
  // onto an owning vector would (also when v is a vertex of this server).
  void setVertex(int i, const Vector<T>& v);
  // Vertex i takes the values and the size of vertex j of `from` (which may
  // be this server).
  void setVertex(int i, const VertexServer<T>& from, int j);

  int getSpace() const { return space_; }
  int getSize() const { return size_; }
  int getCapacity() const { return rows_.rows(); }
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
  using OtherVertices = std::map<int, std::unique_ptr<Vector<T>>>;

  Vector<T>& otherOrView(int i) const;
  // The vector of another size that vertex i is, or null.
  Vector<T>* ownVector(int i) const;
  // Drops the vectors of another size, in use or kept aside, at slots i and
  // above.
  void dropOthersFrom(int i);

  int space_;
  int size_;
  int growth_;
  int refs_;
  detail::RowBlocks<T> rows_;
  // The vertices whose size is not `space`, by slot; null when there is
  // none, which keeps the common access to one test.
  std::unique_ptr<OtherVertices> other_;
  // The vectors of slots that had another size and are back in the blocks;
  // null when there is none.
  std::unique_ptr<OtherVertices> aside_;
};
