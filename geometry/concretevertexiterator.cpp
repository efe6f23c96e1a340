// ConcreteVertexIterator<T>: the default cursor, which has no vertex.
#include "geometry/concretevertexiterator.h"

#include "foundation/elementtypes.h"

// Starts on no vertex, and because the base increments and rewind do nothing, a walk over this
// cursor ends at once.
template <class T>
ConcreteVertexIterator<T>::ConcreteVertexIterator() : current_(nullptr) {}

template <class T>
ConcreteVertexIterator<T>::~ConcreteVertexIterator() = default;

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> ConcreteVertexIterator<T>::clone() const {
  // Goes through the protected copy constructor, which copies the current_ pointer and locator_,
  // so the clone stands on the same vertex of the same server.
  return std::unique_ptr<ConcreteVertexIterator<T>>(new ConcreteVertexIterator<T>(*this));
}

template <class T>
Vector<T>* ConcreteVertexIterator<T>::current() {
  return current_;
}

template <class T>
const Vector<T>* ConcreteVertexIterator<T>::current() const {
  return current_;
}

template <class T>
const Vector<unsigned int>& ConcreteVertexIterator<T>::locator() const {
  // The base never writes locator_; the field is mutable so that derived cursors can refresh it
  // inside this const call.
  return locator_;
}

template <class T>
int ConcreteVertexIterator<T>::currentServerIndex() const {
  // Agrees with current() being null in the base.
  return -1;
}

template <class T>
const VertexServer<T>* ConcreteVertexIterator<T>::currentServer() const {
  return nullptr;
}

template <class T>
void ConcreteVertexIterator<T>::operator++(int) {}

template <class T>
void ConcreteVertexIterator<T>::operator++() {}

template <class T>
void ConcreteVertexIterator<T>::rewind() {}

#define VELDRA_INSTANTIATE(T) template class ConcreteVertexIterator<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
