// Fusion<T>: the shape sets of several specimens kept together, paired,
// aligned on their principal axes and warped onto a target, with their
// error measures and colour maps.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/progresssubject.h"
#include "geometry/quadmesh.h"
#include "geometry/shapeset.h"
#include "numex/numexsquarematrix.h"
#include "statistics/shapesetcorrespondence.h"
#include "statistics/shapewarp.h"

// Set i (its index in getShapeSets()) has a reference subset (a snapshot of
// its flagged entries taken when it was added, sharing their shapes), an
// offset per reference entry, a 4 x 4 homogeneous transform record acting
// on columns (x, y, z, 1) (a later motion M composes as M times the
// record), and every pair i < j has one correspondence, in the order (0, 1),
// (0, 2), ..., (n - 2, n - 1). The engine owns none of the sets or shapes;
// the caller keeps each set alive while it is held. Warpings read the cancel
// flag after each set (a cancelled warping sends canceled ("") and returns,
// the sets done staying warped); nothing is rolled back after an error.
// Exists for float, double and long double.
template <class T>
class Fusion : public ProgressSubject {
 public:
  Fusion();
  ~Fusion() override;

  int getSize() const { return static_cast<int>(shapeSets_.size()); }
  std::vector<ShapeSet<T>*>& getShapeSets() { return shapeSets_; }
  const std::vector<ShapeSet<T>*>& getShapeSets() const { return shapeSets_; }
  const std::vector<Vector<int>>& getOffsets() const { return offsets_; }
  const std::vector<SquareMatrix<T>>& getTransformMatrices() const { return transformMatrices_; }
  std::vector<T> getDistances() const { return distances_; }

  // Adds the set (the same set twice counts as two) with an identity record,
  // its reference subset and zero offsets, and renumbers the pairs.
  // UsageError "Null shape set" for a null pointer.
  void addShapeSet(ShapeSet<T>* set);
  // Removes the first occurrence of the set with its records, and
  // renumbers the pairs in any case.
  void removeShapeSet(ShapeSet<T>* set);
  // One correspondence per pair: entries added at the end are new, surplus
  // ones dropped, and only the two indexes of each are written.
  void buildCorrespondences();

  // Adds v element by element to the offsets of set i (SizeError
  // "Incompatible vector dimensions" for another size).
  void combineOffsets(unsigned int i, const Vector<int>& v);
  // Record i = m record i, m 4 x 4 (else SizeError "The dimensions of the
  // two matrices are not compatible").
  void combineTransformMatrix(unsigned int i, const SquareMatrix<T>& m);
  // Record i = H record i, H the homogeneous form of x -> rotation x +
  // translation: the rotation (at most 4 x 4, else SizeError "Cannot paste
  // block at specified position") top left of the identity, elements 0 .. 2
  // of the translation (at least three, else SizeError "Incompatible vector
  // dimensions") in column 3.
  void combineTransformMatrix(unsigned int i, const Vector<T>& translation,
                              const SquareMatrix<T>& rotation);
  // (Index beyond the sets: RangeError "Index out of range", nothing changed.)

  // Moves every set by the principal-axes transform of its reference shapes
  // (x -> R (x + s), s the negated centre of their vertices): every present
  // entry with its extension shapes, translated then multiplied; the motion
  // is composed into the set's record. The errors of ShapeSet<T>::
  // computePAT (a reference entry that is not a vertex stack, no vertex).
  void patAlignment();
  // Warps every set onto the target, whose entries are the quad meshes
  // matching the reference entries of every set (same grids, in order): the
  // closed reference meshes are matched onto the target's, a polynomial
  // warp of the degree (or a thin-plate spline of space) is fitted from
  // their levels onto the target's, vertex k onto vertex k (caps left out),
  // and moves every present entry of the set with its extension shapes.
  // A null entry in the target or a reference subset: UsageError "Null
  // entry in shape set"; another kind: std::bad_cast. polynomialWarping
  // reports started (""), (1, n + 1), (i + 2, n + 1) after set i, finished
  // (""); tpsWarping reports nothing but a cancellation.
  void polynomialWarping(const ShapeSet<T>& target, int degree);
  void tpsWarping(const ShapeSet<T>& target);

  // Appends to the distances the root of the mean, over the pairs and over
  // the vertices of the quad meshes of set 0, of the squared distance
  // between corresponding vertices (ShapeSet<T>::sdistance); with `match`,
  // every set but the first is compared through a copy matched onto set 0.
  // NaN with a single set; nothing is appended without sets. The sets are
  // never changed. A mesh of set 0 without a counterpart in some pair gives
  // SizeError "This vector is empty.", a set shorter than set 0 SizeError
  // "The other set has fewer entries than this set".
  void computeGlobalRegistrationError(bool match);
  // One map per entry of the mean set (ShapeSet<T>::computeMean of the
  // sets): for a mesh entry, levels x width, element (l, c) the root of the
  // mean over the sets' meshes there of the squared distance of vertex
  // (l, c) to the mean mesh's; an empty matrix for an entry without mesh.
  std::vector<Matrix<T>> computeNormalizationError() const;
  // One open QuadMesh<int> of space 3 per matrix (rows levels of columns
  // vertices; an empty mesh for an empty matrix) whose vertex (l, c) holds
  // the colour of element (l, c) on the cold-to-hot scale of 256 colours:
  // from the smallest element (entry 0) to the value above which about the
  // top five per cent lie (entry 255, also for every value at or above it;
  // nothing is clipped when the lowest bin alone passes 95 per cent). An
  // element that is NaN, or every element of a matrix whose range is 0 or
  // not finite, gets entry 0.
  std::vector<QuadMesh<int>> computeColorMaps(const std::vector<Matrix<T>>& maps) const;

 private:
  void requireIndex(unsigned int i, const char* where) const;
  // The warpings' shared walk, with a new warp from makeWarp per set;
  // progress notices only when `notify`; `where` names the caller.
  void warpOnto(const ShapeSet<T>& target,
                const std::function<std::unique_ptr<ShapeWarp<T>>()>& makeWarp, bool notify,
                const char* where);

  std::vector<ShapeSet<T>*> shapeSets_;
  std::vector<ShapeSet<T>> referenceSets_;
  std::vector<ShapeSetCorrespondence<T>> correspondences_;
  std::vector<Vector<int>> offsets_;
  std::vector<SquareMatrix<T>> transformMatrices_;
  std::vector<T> distances_;
};
