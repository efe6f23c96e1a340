// ConcreteVertexIterator<T>: the polymorphic cursor that walks the vertices
// of one shape, whatever its structure.
#pragma once

#include <memory>

#include "geometry/vertexserver.h"
#include "numex/numexvector.h"

// A cursor stands on one vertex of its shape, or on none once the walk is
// over, and only moves forward (or back to the start with rewind). It hands
// out the vertex by pointer into the shape's server, the vertex's locator
// (its address inside the shape: the position for a point list, level and
// position for a stack) and its server index.
//
// This base is also the default cursor of shapes that have no vertices of
// their own: it is on no vertex from the start and never moves. Each shape
// kind derives its own cursor.
//
// The shape must outlive the cursor and keep its structure (no vertex or
// level inserted or removed, no new server) while the cursor is in use;
// coordinates may change freely. Exists for int, float, double and long
// double.
template <class T>
class ConcreteVertexIterator {
 public:
  ConcreteVertexIterator();
  virtual ~ConcreteVertexIterator();

  // A new cursor in the same state (same shape, vertex and locator).
  virtual std::unique_ptr<ConcreteVertexIterator<T>> clone() const;
  // The vertex the cursor is on, null when on none.
  virtual Vector<T>* current();
  virtual const Vector<T>* current() const;
  // The current vertex's locator, refreshed at each call; meaningful only
  // while current() is not null. Callers copy it before moving the cursor.
  virtual const Vector<unsigned int>& locator() const;
  // The server index of the current vertex, -1 when on none.
  virtual int currentServerIndex() const;
  // The server holding the current vertex; null when on none or when the
  // cursor cannot tell.
  virtual const VertexServer<T>* currentServer() const;
  // To the next vertex (both forms do the same); nothing once past the end.
  virtual void operator++(int);
  virtual void operator++();
  // Back to the first vertex.
  virtual void rewind();

 protected:
  ConcreteVertexIterator(const ConcreteVertexIterator<T>& other) = default;
  ConcreteVertexIterator<T>& operator=(const ConcreteVertexIterator<T>& other) = default;

  Vector<T>* current_;
  mutable Vector<unsigned int> locator_;
};
