// DensityEstimator<T>: the base of the estimators that turn the vertices of
// several shapes into a density map over a box, with the mask surfaces that
// zero parts of the map and the percentiles of a finished map.
#pragma once

#include <memory>
#include <vector>

#include "foundation/progresssubject.h"
#include "geometry/boundingbox.h"
#include "image/voxelmatrix.h"
#include "statistics/grid.h"
#include "statistics/masksurface.h"

template <class T>
class Shape;

// The map's rows run along x, its columns along y and its planes along z:
// voxel (i, j, k) is cell (i, j, k) of the box cut into size1 x size2 x
// size3 cells (Grid<T>), and masks and percentiles place it at its cell
// centre. The caller sizes the map before compute.
//
// The estimator holds addresses of shapes (each at most once) and of mask
// surfaces, which must outlive its use. Masks made by setMaskShapes belong
// to the estimator, with their meshes, until clearMaskSurfaces or its
// destruction; masks given to addMaskSurface stay the caller's. The cancel
// flag is never read. Exists for float, double and long double.
template <class T>
class DensityEstimator : public ProgressSubject {
 public:
  DensityEstimator();
  // Removes every shape through the virtual removeShape, then frees the
  // masks it made.
  ~DensityEstimator() override;

  // Stored only; no estimator reads it.
  void setIntensityFlag(bool intensity) { intensity_ = intensity; }
  bool getIntensityFlag() const { return intensity_; }

  // Appends the shape unless it is held already.
  virtual void addShape(Shape<T>& shape);
  // Removes the shape (every entry of it); the others keep their order.
  virtual void removeShape(Shape<T>& shape);
  // removeShape for every shape, the last first.
  void clearShapes();
  // addShape for every shape of the list, in order (the list is extended).
  void setShapes(const std::vector<Shape<T>*>& shapes);
  const std::vector<Shape<T>*>& getShapes() const { return shapes_; }

  // Appends the mask unless it is held already.
  void addMaskSurface(MaskSurface<T>& mask);
  // Removes every entry of the mask.
  void removeMaskSurface(MaskSurface<T>& mask);
  // Empties the list and frees the masks setMaskShapes made.
  void clearMaskSurfaces();
  // Replaces the list by a copy of the given one.
  void setMaskSurfaces(const std::vector<MaskSurface<T>*>& masks);
  const std::vector<MaskSurface<T>*>& getMaskSurfaces() const { return masks_; }
  // Adds one inside mask per shape, over the closed triangle mesh of the
  // shape (QuadMesh<T>::toTriMesh(true), caps included). Every shape must be
  // a closed quad mesh: UsageError "A mask must be a closed quadrangular
  // surface" before any mask is added.
  void setMaskShapes(const std::vector<Shape<T>*>& shapes);

  // Fills the sized map over the box, ending with applyMasks.
  virtual void compute(VoxelMatrix<T>& map, const BoundingBox<T>& box) = 0;
  // Zeroes every voxel whose cell centre a mask excludes: an inside mask
  // excludes the centres outside its mesh, an outside mask those inside.
  // Progress: started ("Applying masks onto density map"), (i, size1) after
  // row i, finished (""), with or without masks. UsageError "A mask has no
  // surface" for a mask without mesh, SizeError "The box must have three
  // dimensions", and the mesh's refusals, before any voxel changes. The rows are shared out among
  // the WorkerThreads: the first tests the masks' meshes, every other one
  // copies of its own, which it builds itself.
  virtual void applyMasks(VoxelMatrix<T>& map, const BoundingBox<T>& box);
  // The cell centres of the map's voxels along each axis, x[i] = (i + 0.5)
  // w_0 / size1 + l_0 and so on, l the box's lower corner and w its widths
  // (Grid<T>::centers). SizeError "The box must have three dimensions".
  void initGridPositions(Vector<T>& x, Vector<T>& y, Vector<T>& z, const VoxelMatrix<T>& map,
                         const BoundingBox<T>& box) const;

  // The density at or below which each percentage (0 to 100) of the
  // shapes' vertices lies: the map sampled at every vertex (trilinear
  // between voxel centres, the nearest voxel elsewhere; a vertex's position
  // in cells counted from the first cell centre of the grid), the samples
  // sorted, and for p the sample at floor((N - 1) p / 100 + 0.5). NaN
  // samples are left out. An empty list gives an empty result. UsageError
  // "Invalid grid"; SizeError "The grid has no cell along some axis" (also
  // for a map without voxels along an axis); ValueError "Percentage out of
  // [0-100] range"; SizeError "This vector is empty." when there is no
  // sample. The vertices are sampled on the WorkerThreads.
  Vector<T> percentiles(const VoxelMatrix<T>& map, const Grid<T>& grid,
                        const Vector<float>& percentages) const;
  T percentile(const VoxelMatrix<T>& map, const Grid<T>& grid, float percentage) const;

 protected:
  // Refuses a box of fewer than three dimensions with SizeError "The box
  // must have three dimensions".
  static void requireSpatialBox(const BoundingBox<T>& box, const char* where);

 private:
  bool intensity_;
  std::vector<Shape<T>*> shapes_;
  std::vector<MaskSurface<T>*> masks_;
  // What setMaskShapes made: the masks and their meshes.
  std::vector<std::unique_ptr<MaskSurface<T>>> ownedMasks_;
  std::vector<std::unique_ptr<TriMesh<T>>> ownedMeshes_;
};
