// VoxelMatrixPainterGL<T>: a voxel matrix drawn as a cloud of points or
// symbols, one per voxel, sized by the voxel's value.
#pragma once

#include <cstdint>
#include <vector>

#include "app/render/paintergl.h"
#include "app/render/shapepainterattributesgl.h"
#include "image/voxelmatrix.h"

// The matrix's rows run along the box's x axis, its columns along y, its
// planes along z. Voxel (i, j, k) stands at the centre of cell (i, j, k) of
// the box cut into rows x columns x planes cells (Grid<T>), or, with node
// placement on, at the box's lower corner plus (i, j, k) times the node
// spacing width / (count - 1) per axis (0 for a single node): the two
// layouts of the density maps, counts per cell and Poisson values per
// node. Its symbol size is 0.45 times the smallest cell edge times v /
// vmax, vmax the largest value of the matrix: with the Dot symbol (or
// none) a point of that many pixels, with a solid symbol that solid of
// that radius in the box's units.
//
// Nothing is drawn without a matrix or a three-dimensional box, for an
// empty matrix, or when vmax is not above 0 (NaN included); voxels of a
// value not above 0, or NaN, are left out. The attributes' colour (with
// the transparency as its alpha), shininess and line width are applied
// around the whole cloud; the painter is always drawn in the canvas's
// opaque pass.
//
// Points are drawn by increasing value, equal values in i, j, k order
// (plane index innermost), so that each point size is sent once and its
// points share one GL_POINTS block. The order cannot show: the opaque pass
// blends nothing and every point of the cloud gets the same colour (one
// colour, one current normal, a light at infinity), so the depth test
// leaves the same picture whatever the order. Solid symbols, whose faces
// are lit each its own way, are drawn voxel by voxel in i, j, k order.
//
// The matrix is referred to, not owned, and must not change while it is
// set: its largest value and the drawing order are taken when it is set.
// GUI thread only.
template <class T>
class VoxelMatrixPainterGL : public PainterGL<T> {
 public:
  // The default attributes, no matrix, an empty box, cell centres.
  VoxelMatrixPainterGL();
  ~VoxelMatrixPainterGL() override;

  void setAttributes(const ShapePainterAttributesGL& attributes) { attributes_ = attributes; }
  const ShapePainterAttributesGL& getAttributes() const { return attributes_; }
  void setVoxelMatrix(const VoxelMatrix<T>& matrix);
  // Meaningful only once a matrix is set.
  const VoxelMatrix<T>& getVoxelMatrix() const { return *matrix_; }
  void setBoundingBox(const BoundingBox<T>& box) { box_ = box; }
  // Voxels at the nodes (on) or at the cell centres (off, the default).
  void setNodePlacement(bool nodes) { nodes_ = nodes; }
  bool getNodePlacement() const { return nodes_; }

  BoundingBox<T> boundingBox() const override { return box_; }
  void glDraw() const override;

 private:
  // The coordinates of the voxels along axis a.
  std::vector<float> positions(int axis, int count) const;
  // Every voxel in i, j, k order, the solids' way.
  void glDrawEachVoxel(const std::vector<float> (&at)[3], T scale, bool solids) const;
  // The points of orderedVoxels_ in blocks of one size.
  void glDrawPointsBySize(const std::vector<float> (&at)[3], T scale) const;

  ShapePainterAttributesGL attributes_;
  const VoxelMatrix<T>* matrix_;
  BoundingBox<T> box_;
  bool nodes_;
  // The largest value of the matrix; NaN without matrix or voxel.
  T largest_;
  // The linear indices (i-j-k order) of the voxels above 0, by increasing
  // value and, for equal values, index; empty when the matrix has too many
  // voxels to number in 32 bits (then every voxel is drawn in turn).
  std::vector<std::uint32_t> orderedVoxels_;
};
