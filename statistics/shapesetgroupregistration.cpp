// ShapeSetGroupRegistration<T>: the records of a group registration and
// the pairwise registration error of a group.
#include "statistics/shapesetgroupregistration.h"

#include "foundation/elementtypes.h"

template <class T>
ShapeSetGroupRegistration<T>::ShapeSetGroupRegistration() : cappedRegistrations_(0) {}

template <class T>
ShapeSetGroupRegistration<T>::~ShapeSetGroupRegistration() = default;

template <class T>
void ShapeSetGroupRegistration<T>::getDynamics(std::vector<T>& dynamics,
                                               std::vector<T>& errors) const {
  // Assignment replaces whatever the caller's vectors held.
  dynamics = dynamics_;
  errors = dynamicsErrors_;
}

template <class T>
Vector<T> ShapeSetGroupRegistration<T>::errorType1(const ShapeSetGroup<T>& group) {
  Vector<T> errors;
  const int n = group.getNumShapeSets();
  // The condition i + 1 < n leaves n = 0 and n = 1 empty; for n = 3 the pairs come as (0, 1), (0,
  // 2), (1, 2).
  for (int i = 0; i + 1 < n; ++i) {
    // Set i's reference subset is built once and reused against every later set j.
    const ShapeSet<T> first = group[i]->referenceShapeSet();
    for (int j = i + 1; j < n; ++j)
      errors.append(first.rmsDistances(group[j]->referenceShapeSet()));
  }
  return errors;
}

template <class T>
void ShapeSetGroupRegistration<T>::recordError(const ShapeSetGroup<T>& group) {
  const Vector<T> errors = errorType1(group);
  // mean and sem may throw, and both run before either push, so dynamics_ and dynamicsErrors_ stay
  // the same length.
  const T mean = errors.mean();
  // The flag picks the sample form only for two or more values; one pair of one-reference sets
  // gives the plain form.
  const T error = errors.sem(errors.getSize() > 1);
  dynamics_.push_back(mean);
  dynamicsErrors_.push_back(error);
}

template <class T>
void ShapeSetGroupRegistration<T>::clearDynamics() {
  dynamics_.clear();
  dynamicsErrors_.clear();
}

#define VELDRA_INSTANTIATE(T) template class ShapeSetGroupRegistration<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
