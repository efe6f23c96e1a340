// ShapeFileFactory<T>: the shape kinds that can be built from a shape file,
// by type code.
#pragma once

#include <memory>
#include <string>

#include "geometry/shape.h"

// Shape<T>::loadFile reads a file's type code and asks this factory for a
// new shape of that kind, built by the kind's file constructor. The table
// lists every kind with a file constructor; a kind that gains one adds its
// entry in shapefilefactory.cpp. Exists for int, float, double and long
// double.
template <class T>
class ShapeFileFactory {
 public:
  // A new shape of the kind with this code, read from the file by the
  // kind's file constructor (whose errors pass through); null when no kind
  // with that code is registered.
  static std::unique_ptr<Shape<T>> create(ShapeType type, const std::string& fileName);
  // Whether a kind with this code is registered.
  static bool hasKind(ShapeType type);
};
