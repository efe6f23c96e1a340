// VertexIterator<T>: the owning handle of a writable vertex cursor.
#pragma once

#include <memory>

#include "geometry/concretevertexiterator.h"

template <class T>
class Shape;

// Walks a shape's vertices for writing:
//   for (VertexIterator<T> it(shape); it.current() != nullptr; it++) ...
// Writing through current() changes the coordinates in the shape's server,
// and so for every shape sharing that server; the handle never detaches.
// Not copyable.
template <class T>
class VertexIterator {
 public:
  // Owns the cursor of shape.vertexIterator().
  explicit VertexIterator(Shape<T>& shape);
  VertexIterator(const VertexIterator<T>&) = delete;
  VertexIterator<T>& operator=(const VertexIterator<T>&) = delete;
  ~VertexIterator();

  Vector<T>* current() { return cursor_->current(); }
  const Vector<unsigned int>& locator() const { return cursor_->locator(); }
  int currentServerIndex() const { return cursor_->currentServerIndex(); }
  const VertexServer<T>* currentServer() const { return cursor_->currentServer(); }
  void operator++(int) { (*cursor_)++; }
  void rewind() { cursor_->rewind(); }
  // The owned cursor.
  const ConcreteVertexIterator<T>& cursor() const { return *cursor_; }

 private:
  std::unique_ptr<ConcreteVertexIterator<T>> cursor_;
};
