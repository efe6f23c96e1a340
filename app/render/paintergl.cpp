// The painter base.
#include "app/render/paintergl.h"

#include "foundation/elementtypes.h"

template <class T>
PainterGL<T>::~PainterGL() = default;

template <class T>
BoundingBox<T> PainterGL<T>::boundingBox() const {
  // A default-constructed box, which is empty, so the base contributes nothing to the view's
  // bounds.
  return BoundingBox<T>();
}

template <class T>
bool PainterGL<T>::isOpaque() const {
  // Opaque by default, so a painter that does not override this is drawn in the first pass without
  // blending.
  return true;
}

template <class T>
void PainterGL<T>::glDraw() const {}

#define VELDRA_INSTANTIATE(T) template class PainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
