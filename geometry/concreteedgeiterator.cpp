// ConcreteEdgeIterator<T>: the default edge cursor, which has no edge.
#include "geometry/concreteedgeiterator.h"

#include "foundation/elementtypes.h"

// Starts on no edge, and because the base increment and rewind do nothing it stays there; only a
// derived cursor sets current_.
template <class T>
ConcreteEdgeIterator<T>::ConcreteEdgeIterator() : current_(nullptr) {}

template <class T>
ConcreteEdgeIterator<T>::~ConcreteEdgeIterator() = default;

template <class T>
Edge<T>* ConcreteEdgeIterator<T>::current() {
  // Null in the base; a derived cursor keeps ownership of any edge it points this at.
  return current_;
}

template <class T>
void ConcreteEdgeIterator<T>::operator++(int) {}

template <class T>
void ConcreteEdgeIterator<T>::rewind() {}

#define VELDRA_INSTANTIATE(T) template class ConcreteEdgeIterator<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
