// TriMeshPainterGL<T>: draws a triangle mesh as a lit surface with the
// mesh's vertex normals, as a wire frame of its triangles' edges, or as
// its vertices.
#pragma once

#include "app/render/verticespaintergl.h"
#include "geometry/trimesh.h"

// Display mode Surface (the default): the triangles in stored order as one
// block of triangles, each vertex with its stored normal (none when the
// mesh has no normals). Mesh: one block of lines, for each triangle (a, b,
// c) the edges a-b, b-c and a-c (a shared edge twice), no normals. Any
// other mode: the vertices, as the vertices painter draws them. No colour
// of its own: colour, opacity and shininess come from the pre-draw step.
//
// The smoothing attribute becomes smoothing passes over the mesh's
// normals: when a new attribute set brings another smoothing value (unset
// counting as -1) while a mesh is set, the mesh recomputes its normals and
// smooths them that many times (none below 1). The painter thus changes
// the normals of the mesh it was given, and only on a change of the value:
// attributes applied before setShape leave the normals alone. The mesh is
// referred to, not owned, and read afresh at every draw. Opaque unless the
// attributes set a transparency other than exactly 255.
template <class T>
class TriMeshPainterGL : public VerticesPainterGL<T> {
 public:
  // Display mode Surface.
  TriMeshPainterGL();
  ~TriMeshPainterGL() override;

  // Accepts a TriMesh<T> only: TypeError "Non TriMesh shape passed as
  // function argument" otherwise, the painter keeping its shape.
  void setShape(const Shape<T>& shape) override;
  void setShape(const TriMesh<T>& mesh) { setShape(static_cast<const Shape<T>&>(mesh)); }
  void setAttributes(const ShapePainterAttributesGL& attributes) override;

  bool isOpaque() const override;
  void glDrawShape() const override;
  void glDrawSurface() const;
  void glDrawMesh() const;

 private:
  const TriMesh<T>& mesh() const { return static_cast<const TriMesh<T>&>(this->getShape()); }
};
