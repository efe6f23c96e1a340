// Triangle meshes as surfaces, wire frames or vertices.
#include "app/render/trimeshpaintergl.h"

#include "foundation/elementtypes.h"
#include "foundation/typeerror.h"

namespace {

// Turns an unset smoothing attribute into -1, so that a set value and an unset one compare as
// plain integers in setAttributes.
int smoothingOf(const ShapePainterAttributesGL& attributes) {
  return attributes.useSmoothing() ? attributes.getSmoothing() : -1;
}

}  // namespace

template <class T>
TriMeshPainterGL<T>::TriMeshPainterGL() {
  this->setDisplayModeAttribute(DisplayModeGL::Surface);
}

template <class T>
TriMeshPainterGL<T>::~TriMeshPainterGL() = default;

template <class T>
void TriMeshPainterGL<T>::setShape(const Shape<T>& shape) {
  // Checked before the base call records anything, so a wrong type throws and the previous shape
  // stays.
  if (dynamic_cast<const TriMesh<T>*>(&shape) == nullptr)
    throwError<TypeError>("void TriMeshPainterGL<T>::setShape(...)",
                          "Non TriMesh shape passed as function argument");
  ShapePainterGL<T>::setShape(shape);
}

template <class T>
void TriMeshPainterGL<T>::setAttributes(const ShapePainterAttributesGL& attributes) {
  // Both values are taken before the base call replaces the attributes; if taken after it, the old
  // value would be lost.
  const int before = smoothingOf(this->getAttributes());
  const int after = smoothingOf(attributes);
  ShapePainterGL<T>::setAttributes(attributes);
  // Example: unset (-1) then 2 differ, so the mesh's normals get smoothNormals(2); a second set
  // with 2 compares equal and does nothing.
  if (before != after && this->hasShape())
    // Smoothing is a property of the drawn mesh's normals, which the
    // painter is asked to keep in step with its attributes.
    const_cast<TriMesh<T>&>(mesh()).smoothNormals(after);
}

template <class T>
bool TriMeshPainterGL<T>::isOpaque() const {
  const ShapePainterAttributesGL& attributes = this->getAttributes();
  return !attributes.useTransparency() || attributes.getTransparency() == 255.0f;
}

template <class T>
void TriMeshPainterGL<T>::glDrawShape() const {
  const ShapePainterAttributesGL& attributes = this->getAttributes();
  // An unset display mode becomes None and falls to the vertices branch, not to the Surface mode
  // the constructor sets.
  const DisplayModeGL mode =
      attributes.useDisplayMode() ? attributes.getDisplayMode() : DisplayModeGL::None;
  if (mode == DisplayModeGL::Surface)
    glDrawSurface();
  else if (mode == DisplayModeGL::Mesh)
    glDrawMesh();
  else
    VerticesPainterGL<T>::glDrawShape();
}

template <class T>
void TriMeshPainterGL<T>::glDrawSurface() const {
  const TriMesh<T>& m = mesh();
  // Read once per draw; for a mesh without normals, no normal call is made for any vertex.
  const bool normals = m.hasNormals();
  GLCalls& gl = GLCalls::current();
  gl.begin(GL_TRIANGLES);
  for (unsigned int t = 0; t < m.getNumTriangles(); ++t) {
    const Vector<unsigned int>& corners = m.getTriangleIndexes(t);
    for (int c = 0; c < 3; ++c) {
      const int v = static_cast<int>(corners[c]);
      if (normals) {
        const Vector<T>& n = m.getNormal(v);
        gl.normal(static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]),
                  static_cast<GLfloat>(n[2]));
      }
      // The normal goes before its vertex, since immediate-mode GL attaches the current normal to
      // the next vertex given.
      this->glVertex(gl, m[v]);
    }
  }
  gl.end();
}

template <class T>
void TriMeshPainterGL<T>::glDrawMesh() const {
  const TriMesh<T>& m = mesh();
  GLCalls& gl = GLCalls::current();
  gl.begin(GL_LINES);
  for (unsigned int t = 0; t < m.getNumTriangles(); ++t) {
    const Vector<unsigned int>& corners = m.getTriangleIndexes(t);
    const int a = static_cast<int>(corners[0]);
    const int b = static_cast<int>(corners[1]);
    const int c = static_cast<int>(corners[2]);
    // Each edge is a pair of vertices in the line block: corners 0, 1, 2 give 0-1, 1-2 and 0-2.
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{a, c}}) {
      this->glVertex(gl, m[from]);
      this->glVertex(gl, m[to]);
    }
  }
  gl.end();
}

// Defines the template for each type the macro lists, so these definitions link for those types
// only.
#define VELDRA_INSTANTIATE(T) template class TriMeshPainterGL<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
