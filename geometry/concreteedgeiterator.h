// ConcreteEdgeIterator<T>: the polymorphic cursor that walks the edges of a
// shape.
#pragma once

template <class T>
class Edge;

// The base is the default edge cursor, which has no edge: only curves hand
// out cursors that walk real edges, and such a derived cursor creates and
// destroys the Edge<T> objects it hands out. The caller of a shape's
// edgeIterator() owns the cursor. Exists for int, float, double and long
// double.
template <class T>
class ConcreteEdgeIterator {
 public:
  ConcreteEdgeIterator();
  ConcreteEdgeIterator(const ConcreteEdgeIterator<T>&) = delete;
  ConcreteEdgeIterator<T>& operator=(const ConcreteEdgeIterator<T>&) = delete;
  virtual ~ConcreteEdgeIterator();

  // The current edge, null when there is none.
  virtual Edge<T>* current();
  // To the next edge; nothing in the base.
  virtual void operator++(int);
  // Back to the first edge; nothing in the base.
  virtual void rewind();

 protected:
  Edge<T>* current_;
};
