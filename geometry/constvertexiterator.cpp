// ConstVertexIterator<T>: taking, cloning and replacing a read-only cursor.
#include "geometry/constvertexiterator.h"

#include "foundation/elementtypes.h"
#include "geometry/shape.h"

// Takes ownership of the new cursor the shape hands out; every forwarding member dereferences
// cursor_ without checking it.
template <class T>
ConstVertexIterator<T>::ConstVertexIterator(const Shape<T>& shape)
    : cursor_(shape.vertexIterator()) {}

template <class T>
ConstVertexIterator<T>::ConstVertexIterator(const ConstVertexIterator<T>& other)
    : cursor_(other.cursor_->clone()) {}

template <class T>
ConstVertexIterator<T>& ConstVertexIterator<T>::operator=(const ConstVertexIterator<T>& other) {
  // Self-assignment is skipped; otherwise the old cursor is freed when the new clone replaces it.
  if (this != &other) cursor_ = other.cursor_->clone();
  return *this;
}

template <class T>
ConstVertexIterator<T>::~ConstVertexIterator() = default;

#define VELDRA_INSTANTIATE(T) template class ConstVertexIterator<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
