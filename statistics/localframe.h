// LocalFrame<T>: a frame whose origin lies near some shapes, in which the
// registrations fit, match and measure shapes far from the origin.
// Internal to statistics/.
#pragma once

#include <memory>
#include <vector>

#include "geometry/shapeset.h"
#include "numex/numexsquarematrix.h"
#include "statistics/ownedshapeset.h"

namespace detail {

// The rounding of a coordinate follows its distance from the origin, not
// the size of the shapes: in float, 30,000 units out it is a few
// thousandths, the sums of many coordinates behind centres and moments
// lose hundredths, and the scalar products by which closed meshes are
// matched lose tens of units, more than what tells a ring's vertices apart.
// In a frame whose origin o lies near the shapes their coordinates are of
// their own size again.
//
// Let s, the spread, be the largest distance of a coordinate of the
// vertices of the shapes it is taken from (their own vertices, not their
// extension shapes) from their mean. Shapes whose mean lies within 64 s of
// the origin in every coordinate, or without spread, get a plain frame:
// o = 0, nothing moves and results are those of the plain coordinates.
// Farther out, o is the mean with each coordinate cut toward 0 to a
// multiple of E, the smallest power of two at least 4 s, and x - o is exact
// for every coordinate x of those shapes (and for any coordinate on the
// side of o_k and at least half as large), so that entering the frame and
// leaving it gives every such coordinate back bit for bit. No vertex, a
// vertex of another size than the first one, or a coordinate that is not
// finite give a plain frame. Cost: one pass over the vertices.
template <class T>
class LocalFrame {
 public:
  explicit LocalFrame(const std::vector<const Shape<T>*>& shapes);

  // Whether o is 0.
  bool isPlain() const { return plain_; }
  // o, zeros of the vertices' size for a plain frame (empty without vertex).
  const Vector<T>& getOrigin() const { return origin_; }

  // x -> x - o, and back x -> x + o, for every vertex of every present shape
  // of the set and of its extension shapes, each walked as the rigid
  // registrations move them (ShapeTransform<T>); vertices of another size
  // than o are left alone. Nothing moves in a plain frame.
  void enter(ShapeSet<T>& set) const;
  void leave(ShapeSet<T>& set) const;
  // A detached copy of the shape without its extension shapes (a mesh's
  // caps are not copied), its vertices moved into the frame: in a frame
  // that is not plain they must have the origin's size (SizeError
  // "Incompatible vector dimensions" otherwise), as those of the shapes the
  // frame was taken from have.
  std::unique_ptr<Shape<T>> copyIn(const Shape<T>& shape) const;
  // The set with a copyIn of every present entry (nulls and flags kept).
  OwnedShapeSet<T> copyIn(const ShapeSet<T>& set) const;

  // The translation t of the motion x -> R x + t of plain coordinates that
  // the motion y -> R y + u does from frame `from` into this frame:
  // t = u + (o - o_from) + (I - R) o_from, in T. u itself when both frames
  // are plain.
  Vector<T> translationOutOf(const SquareMatrix<T>& r, const Vector<T>& u,
                             const LocalFrame<T>& from) const;

 private:
  Vector<T> origin_;
  bool plain_;
};

// Runs body() with the sets moved into the frame, and moves them back out
// however body ends (only the sets already in on an error on the way in);
// an error on the way back replaces body's. Returns what body returns.
template <class T, class Body>
auto within(const LocalFrame<T>& frame, const std::vector<ShapeSet<T>*>& sets, Body body) {
  std::size_t entered = 0;
  auto result = [&] {
    try {
      for (; entered < sets.size(); ++entered) frame.enter(*sets[entered]);
      return body();
    } catch (...) {
      for (std::size_t i = 0; i < entered; ++i) frame.leave(*sets[i]);
      throw;
    }
  }();
  for (ShapeSet<T>* set : sets) frame.leave(*set);
  return result;
}

}  // namespace detail
