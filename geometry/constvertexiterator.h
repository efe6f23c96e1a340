// ConstVertexIterator<T>: the owning handle of a read-only vertex cursor.
#pragma once

#include <memory>

#include "geometry/concretevertexiterator.h"

template <class T>
class Shape;

// Walks a shape's vertices for reading:
//   for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) ...
// A copy owns a clone of the cursor and continues from the same vertex
// independently.
template <class T>
class ConstVertexIterator {
 public:
  // Owns the cursor of shape.vertexIterator() const.
  explicit ConstVertexIterator(const Shape<T>& shape);
  ConstVertexIterator(const ConstVertexIterator<T>& other);
  ConstVertexIterator<T>& operator=(const ConstVertexIterator<T>& other);
  ~ConstVertexIterator();

  const Vector<T>* current() const { return cursor_->current(); }
  const Vector<unsigned int>& locator() const { return cursor_->locator(); }
  int currentServerIndex() const { return cursor_->currentServerIndex(); }
  const VertexServer<T>* currentServer() const { return cursor_->currentServer(); }
  void operator++(int) { (*cursor_)++; }
  void operator++() { ++(*cursor_); }
  void rewind() { cursor_->rewind(); }
  // The owned cursor.
  const ConcreteVertexIterator<T>& cursor() const { return *cursor_; }

 private:
  std::unique_ptr<ConcreteVertexIterator<T>> cursor_;
};
