// ShapeSetGroup<T>: the ordered list of shape sets that the group
// registrations and the group warping work on, and its entry-wise mean.
#pragma once

#include <vector>

#include "geometry/shapeset.h"

// The group holds addresses only: it owns neither the sets nor their
// shapes, and the same set may stand in it several times. Exists for float,
// double and long double.
template <class T>
class ShapeSetGroup {
 public:
  // An empty group.
  ShapeSetGroup();
  ~ShapeSetGroup();

  // Appends the address of the set.
  void addShapeSet(ShapeSet<T>& set);
  // Removes every element that is this set; the others keep their order.
  void removeShapeSet(ShapeSet<T>& set);
  // Element i (unchecked: 0 <= i < getNumShapeSets()).
  ShapeSet<T>* operator[](int i) { return sets_[i]; }
  ShapeSet<T>* operator[](int i) const { return sets_[i]; }
  int getNumShapeSets() const { return static_cast<int>(sets_.size()); }

  // The entry-wise mean set, named "": entry i is the vertex-wise mean
  // (ShapeSet<T>::average) of entry i of every set, flagged as a reference
  // when it is one in every set. The mean shapes are new and belong to the
  // caller, who empties the result with clear(). An empty group, or one
  // whose first set is empty, gives an empty set. Every set needs at least
  // the first set's entries (SizeError "The other set has fewer entries
  // than this set", before anything is made); the errors of the means (null
  // entries, mixed kinds, shapes that cannot be added) pass through after
  // the means already made are deleted.
  ShapeSet<T> average() const;

 private:
  std::vector<ShapeSet<T>*> sets_;
};
