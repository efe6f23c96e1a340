// The rigid motion of a shape together with its extension shapes.
#pragma once

#include <utility>

#include "geometry/shape.h"
#include "geometry/shapeset.h"
#include "numex/numexsquarematrix.h"

// Translates the shape by `translation`, then multiplies it by `rotation`
// (x' = R (x + t)), and does the same, depth first, to every extension
// shape in it, so that caps stay with their mesh. Null extension entries
// are passed over. The errors are those of Shape<T>::translate and
// Shape<T>::multiply; shapes moved before an error stay moved.
template <class T>
void moveWithExtensions(Shape<T>& shape, const Vector<T>& translation,
                        const SquareMatrix<T>& rotation) {
  shape.translate(translation);
  shape.multiply(rotation);
  const ShapeSet<T>& extensions = *std::as_const(shape).getExtensions();
  for (int i = 0; i < extensions.getSize(); ++i)
    if (extensions[i] != nullptr) moveWithExtensions(*extensions[i], translation, rotation);
}
