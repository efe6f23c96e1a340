// ShapeSetGroup<T>: the list of sets and its entry-wise mean.
#include "statistics/shapesetgroup.h"

#include <algorithm>
#include <memory>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "geometry/shape.h"

template <class T>
ShapeSetGroup<T>::ShapeSetGroup() = default;

template <class T>
ShapeSetGroup<T>::~ShapeSetGroup() = default;

template <class T>
void ShapeSetGroup<T>::addShapeSet(ShapeSet<T>& set) {
  sets_.push_back(&set);
}

template <class T>
void ShapeSetGroup<T>::removeShapeSet(ShapeSet<T>& set) {
  // Erase-remove drops every copy of this address at once; a set that is absent leaves the group
  // unchanged.
  sets_.erase(std::remove(sets_.begin(), sets_.end(), &set), sets_.end());
}

template <class T>
ShapeSet<T> ShapeSetGroup<T>::average() const {
  ShapeSet<T> result;
  if (sets_.empty() || sets_[0]->getSize() == 0) return result;
  const int m = sets_[0]->getSize();
  // Every set is checked before any mean is made, so this error needs no cleanup; a longer set's
  // extra entries are ignored.
  for (const ShapeSet<T>* set : sets_)
    if (set->getSize() < m)
      throwError<SizeError>("ShapeSet<T> ShapeSetGroup<T>::average() const",
                            "The other set has fewer entries than this set");
  try {
    for (int i = 0; i < m; ++i) {
      ShapeSet<T> entries;
      for (const ShapeSet<T>* set : sets_) entries.addShape((*set)[i], set->isReference(i));
      std::unique_ptr<Shape<T>> mean = entries.average();
      // The result takes the pointer before release, so if addShape throws, the unique_ptr still
      // deletes this mean.
      result.addShape(mean.get(), entries.onlyReference());
      mean.release();
    }
  } catch (...) {
    // clear() deletes the means added so far, as the header asks callers to do, before the error
    // is rethrown.
    result.clear();
    throw;
  }
  return result;
}

#define VELDRA_INSTANTIATE(T) template class ShapeSetGroup<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
