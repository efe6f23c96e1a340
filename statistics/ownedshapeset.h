// A shape set whose shapes belong to its holder, emptied with clear() on
// every way out.
// Internal to statistics/.
#pragma once

#include <memory>

#include "geometry/shapeset.h"

namespace detail {

template <class T>
struct ClearShapes {
  void operator()(ShapeSet<T>* set) const {
    set->clear();
    delete set;
  }
};

// Holds the averages, clones and means that the group operations make.
template <class T>
using OwnedShapeSet = std::unique_ptr<ShapeSet<T>, ClearShapes<T>>;

}  // namespace detail
