// MaskSurface<T>: a closed triangle mesh with the side of it that a density
// map keeps.
#pragma once

template <class T>
class TriMesh;

// The inside flag says what the mask keeps: true, what lies inside the mesh
// (voxels outside are excluded); false, what lies outside. The mesh is not
// owned: it must outlive the mask's use, and destroying or overwriting the
// mask leaves it alive. A plain value. Exists for int, float, double and
// long double.
template <class T>
class MaskSurface {
 public:
  // Inside flag true, no mesh.
  MaskSurface();
  ~MaskSurface();

  // Keeps the address of the mesh.
  void setTriMesh(TriMesh<T>& mesh) { mesh_ = &mesh; }
  // The mesh, null when none was given.
  TriMesh<T>* getTriMesh() { return mesh_; }
  const TriMesh<T>* getTriMesh() const { return mesh_; }
  void setInsideMask(bool inside) { inside_ = inside; }
  bool isInsideMask() const { return inside_; }

 private:
  bool inside_;
  TriMesh<T>* mesh_;
};
