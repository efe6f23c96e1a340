// ShapeTransform<T>: the base of every point map of the shape statistics
// (rigid registrations and warps), which turns the map of one point into
// the transformation of a shape with its extension shapes and of a set.
#pragma once

#include <vector>

#include "foundation/progresssubject.h"
#include "geometry/shapeset.h"
#include "numex/numexvector.h"

template <class T>
class Shape;

// A concrete transform maps one point (apply(Vector<T>&)); this base walks
// shapes and sets with it. A shape's vertices are mapped in place, each
// distinct vertex once even when the shape names it at several positions
// (as the shapes' own in-place operations do), and then its extension
// shapes as a set. A set is walked entry by entry with the notices started
// (""), progressed (i + 1, n) after every entry, nulls included, and
// finished (""); the cancel flag is not read, and an error thrown by the
// point map leaves the shape or set partly mapped, without the finished
// notice. Not synchronised: a transform and the shapes it moves belong to
// one thread, though a transform may spread one shape's vertices over the
// WorkerThreads (its results never depend on their count). Exists for
// float, double and long double.
template <class T>
class ShapeTransform : public ProgressSubject {
 public:
  ShapeTransform();
  ~ShapeTransform() override;

  // Maps one point in place.
  virtual void apply(Vector<T>& point) const = 0;
  // Maps every vertex of the shape, then its extension set through
  // apply(ShapeSet<T>&) (nested notices).
  virtual void apply(Shape<T>& shape);
  // Maps every present shape of the set, with progress.
  virtual void apply(ShapeSet<T>& set);
  // Whether the transform is locally invertible at the point: true here.
  virtual bool isValidAt(const Vector<T>& point) const;

  // The number of vertex positions of the shape, and of its extension
  // shapes, at which isValidAt is false; the shape is not changed.
  int jacobianErrors(const Shape<T>& shape);
  // The sum over the present shapes of the set, with the notices of
  // apply(ShapeSet<T>&).
  int jacobianErrors(const ShapeSet<T>& set);

 protected:
  // Maps the points in place, each a distinct vertex object. The base calls
  // apply(Vector<T>&) on them in order; a transform whose point map may run
  // on several threads at once overrides this to share them out.
  virtual void applyToPoints(const std::vector<Vector<T>*>& points) const;
  // How many of the points isValidAt refuses; the base asks in order.
  virtual int countInvalid(const std::vector<const Vector<T>*>& points) const;
};
