// QuadMeshPainterGL<T>: draws a quad mesh as a lit, smooth-shaded surface,
// as a wire mesh or as its curve stack, with its caps.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/render/curvestackpaintergl.h"
#include "geometry/quadmesh.h"

// With h levels of w vertices, V(i, j) vertex j of level i:
// - Surface: one triangle strip per band between levels r - 1 and r, each
//   column giving N(r - 1, j), V(r - 1, j), N(r, j), V(r, j); a closed mesh
//   repeats column 0 at the end of each strip. Nothing for h < 2.
// - Mesh: the levels, then the columns (open curves across the levels),
//   each drawn by a temporary curve painter with a copy of the attributes
//   (lines only, no normals).
// - Any other mode: the curve stack's drawing.
// Then, in every mode, the begin cap and then the end cap, each when the
// attributes set its flag true and the mesh has it, drawn as a quad mesh
// of its own with the same attributes. No colour of its own: colour,
// opacity and shininess come from the pre-draw step.
//
// Normals: the triangles of the quad (a, b, e, d) between columns c and
// c + 1 of a band, a = V(r, c), b = V(r, c + 1), d = V(r + 1, c), e = V(r + 1,
// c + 1), have the unit normals (d - a) x (b - a) and (d - b) x (e - b); a
// closed mesh also has the quad from column w - 1 back to column 0. N(i,
// j) is the unit sum of the normals of both triangles of each of the four
// quads that meet at V(i, j), each counting once whatever its area;
// missing quads (beyond the end levels, beyond the end columns of an open
// mesh) count zero, and a zero sum stays zero. They point inward for
// counter-clockwise levels stacked along +z.
//
// setShape computes the normals of the mesh and of its caps once, in
// O(h w): the mesh must not change while it is set (set it again after a
// change). The mesh is referred to, not owned; it must be three-dimensional.
// Opaque unless the attributes set a transparency other than exactly 255.
template <class T>
class QuadMeshPainterGL : public CurveStackPainterGL<T> {
 public:
  QuadMeshPainterGL();
  ~QuadMeshPainterGL() override;

  // Accepts a QuadMesh<T> only: TypeError "Non QuadMesh shape passed as
  // function argument" otherwise; SizeError "At least one vector have a
  // size different from 3" for a mesh whose vertices are not
  // three-dimensional. Either leaves the painter as it was.
  void setShape(const Shape<T>& shape) override;
  void setShape(const QuadMesh<T>& mesh) { setShape(static_cast<const Shape<T>&>(mesh)); }

  bool isOpaque() const override;
  void glDrawShape() const override;
  void glDrawSurface() const;

  // N(i, j) of the mesh set; the zero vector before any.
  Vector<T> getNormal(int i, int j) const;

 private:
  using Normal = std::array<T, 3>;

  // The triangle normals: row r + 1 of the buffer belongs to the band
  // between levels r and r + 1 (r = -1 .. h - 1); entries 2c and 2c + 1 to
  // the quad between columns c - 1 and c (c = 0 .. w; 0 and w both stand
  // for the closing quad).
  static std::vector<std::vector<Normal>> computeNormalBuffer(const QuadMesh<T>& mesh);
  static std::vector<Normal> computeNormals(const QuadMesh<T>& mesh);
  void glDrawMeshLines(const QuadMesh<T>& mesh) const;
  // The cap (when the mesh has it) with this painter's attributes.
  void glDrawCap(const std::unique_ptr<QuadMeshPainterGL<T>>& cap) const;

  int height_;
  int width_;
  std::vector<Normal> normals_;
  std::unique_ptr<QuadMeshPainterGL<T>> beginCap_;
  std::unique_ptr<QuadMeshPainterGL<T>> endCap_;
};
