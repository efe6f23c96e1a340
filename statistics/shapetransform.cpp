// ShapeTransform<T>: shapes, extension shapes and sets through the point
// map, and the count of Jacobian errors.
#include "statistics/shapetransform.h"

#include "foundation/elementtypes.h"
#include "geometry/constvertexiterator.h"
#include "geometry/shape.h"
#include "geometry/vertexiterator.h"
#include "geometry/vertexvisits.h"

namespace {

// Walks the present entries of the set with the notices of a set walk.
template <class T, class Visit>
void walkSet(ProgressSubject& subject, const ShapeSet<T>& set, Visit visit) {
  const int n = set.getSize();
  subject.notifyStarted("");
  for (int i = 0; i < n; ++i) {
    if (set[i] != nullptr) visit(*set[i]);
    // This is sent after every index, null ones too, so the last notice is (n, n); an empty set
    // sends only started and finished.
    subject.notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
  }
  subject.notifyFinished("");
}

}  // namespace

template <class T>
ShapeTransform<T>::ShapeTransform() = default;

template <class T>
ShapeTransform<T>::~ShapeTransform() = default;

template <class T>
void ShapeTransform<T>::apply(Shape<T>& shape) {
  std::vector<Vector<T>*> points;
  points.reserve(static_cast<std::size_t>(shape.getSize()));
  VertexVisits<T> visits;
  for (VertexIterator<T> it(shape); it.current() != nullptr; it++)
    if (visits.firstVisit(it.cursor())) points.push_back(it.current());
  // Collecting first and mapping afterwards lets a subclass override applyToPoints to share the
  // list over threads.
  applyToPoints(points);
  // Extension shapes go through apply(ShapeSet<T>&), which sends its own started and finished
  // notices inside the caller's.
  if (shape.hasExtensions()) apply(*shape.getExtensions());
}

template <class T>
void ShapeTransform<T>::apply(ShapeSet<T>& set) {
  walkSet(*this, set, [this](Shape<T>& shape) { apply(shape); });
}

template <class T>
bool ShapeTransform<T>::isValidAt(const Vector<T>&) const {
  return true;
}

template <class T>
int ShapeTransform<T>::jacobianErrors(const Shape<T>& shape) {
  std::vector<const Vector<T>*> points;
  points.reserve(static_cast<std::size_t>(shape.getSize()));
  // No first-visit filter here, so a vertex named at two positions is counted twice, matching the
  // count of positions.
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    points.push_back(it.current());
  int errors = countInvalid(points);
  // The recursion adds the extension shapes' positions to the count.
  if (shape.hasExtensions()) errors += jacobianErrors(*shape.getExtensions());
  return errors;
}

template <class T>
int ShapeTransform<T>::jacobianErrors(const ShapeSet<T>& set) {
  int errors = 0;
  // The lambda adds each present shape's count into errors; walkSet never calls it for null
  // entries.
  walkSet(*this, set, [this, &errors](const Shape<T>& shape) { errors += jacobianErrors(shape); });
  return errors;
}

template <class T>
void ShapeTransform<T>::applyToPoints(const std::vector<Vector<T>*>& points) const {
  for (Vector<T>* point : points) apply(*point);
}

template <class T>
int ShapeTransform<T>::countInvalid(const std::vector<const Vector<T>*>& points) const {
  int invalid = 0;
  for (const Vector<T>* point : points)
    if (!isValidAt(*point)) ++invalid;
  return invalid;
}

#define VELDRA_INSTANTIATE(T) template class ShapeTransform<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
