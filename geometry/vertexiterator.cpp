// VertexIterator<T>: taking the writable cursor of a shape.
#include "geometry/vertexiterator.h"

#include "foundation/elementtypes.h"
#include "geometry/shape.h"

template <class T>
VertexIterator<T>::VertexIterator(Shape<T>& shape) : cursor_(shape.vertexIterator()) {}

template <class T>
VertexIterator<T>::~VertexIterator() = default;

#define VELDRA_INSTANTIATE(T) template class VertexIterator<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
