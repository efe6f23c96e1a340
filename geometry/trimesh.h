// TriMesh<T>: the triangle surface: vertices, triangles naming them, vertex
// normals and the triangles around each vertex; its measures, inside test,
// nearest point, text body and ASCII STL export.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_TRIMESH_H
#define VELDRA_GEOMETRY_TRIMESH_H

#include <iosfwd>
#include <string>
#include <vector>

#include "geometry/rowblocks.h"
#include "geometry/triangle.h"
#include "geometry/trianglestars.h"
#include "geometry/vertices.h"

// A point list with triangles: triangle t names three vertices by their
// positions in the vertex list (the one numbering every member uses), in
// creation order. Normals, when present, are one unit vector per vertex on a
// server of their own: the mean direction of the unit normals of the
// triangles around the vertex, every triangle weighing the same; a face's
// normal is (b - a) x (c - b), so its orientation follows the vertex order.
// The star of vertex i lists the triangles using it, once per occurrence.
//
// What is filled depends on how the mesh was made: addTriangle adds
// triangles without registering them in the stars (the measures, queries,
// normals and STL export need no stars); setTriangles, append, setSize and
// read keep one star per vertex. append and setSize leave the normals stale
// until computeNormals. Copies share the vertex server (and the normals'
// server); triangles and stars are copied. clone() is the point list's:
// the vertices alone (type code 6).
//
// The measures and queries expect a closed surface in space 3 and refuse
// another space with SizeError "Mesh space must be 3". Triangle numbers
// must name vertices; the members that compute on triangles check them
// (UsageError "Index out of range"). Exists for int, float, double and long
// double; the int mesh has no normals, areas, inside test or nearest point
// (TypeError). Const members attach temporary views to the vertex server:
// one thread at a time per mesh and its server.
//
// Storage. The triangles lie side by side, three vertex numbers each, in
// blocks that never move (a triangle's Vector<unsigned int> is made, with
// those of its block, when getTriangleIndexes first asks for it); the stars
// are two flat arrays. Building, smoothing and exporting a mesh allocate
// per block and per mesh, never per triangle.
template <class T>
class TriMesh : public Vertices<T> {
 public:
  // --- Construction and assignment ---

  // No vertex, triangle, normal or star.
  TriMesh();
  // The vertices of v (sharing its server); no triangle, normal or star.
  explicit TriMesh(const Vertices<T>& v);
  // `size` vertices of `space` coordinates on a new server, listed 0 ..
  // size - 1; SizeError "Invalid size" for a negative space or size.
  TriMesh(int space, int size, int capacity, int growth);
  // An empty mesh loaded from a ".tm" file (see read).
  explicit TriMesh(const std::string& fileName);
  // Shares the vertex and normal servers, copies triangles and stars.
  TriMesh(const TriMesh<T>& other);
  // The virtual assign.
  TriMesh<T>& operator=(const TriMesh<T>& other);
  using Vertices<T>::operator=;
  ~TriMesh() override;

  // From another mesh, member by member; from a plain point list, its
  // vertices without triangles, normals or stars.
  void assign(const VertexClient<T>& other) override;
  // ShapeType::TriangleMesh (8).
  ShapeType getShapeType() const override;

  // --- Triangles ---

  // Appends the triangle (a, b, c); nothing checked or registered.
  void addTriangle(unsigned int a, unsigned int b, unsigned int c);
  // Replaces the triangles by the list (each of three vertex numbers below
  // the vertex count, else UsageError "Index out of range" before anything
  // changes) and registers them in the stars, which it sizes to the vertex
  // count; lists already there are kept, so after a second call they may
  // name triangles that are gone, which neighbours, smoothNormals and
  // remove refuse (UsageError "Index out of range").
  void setTriangles(const std::vector<Vector<unsigned int>>& triangles);
  // The same from three vertex numbers per triangle, one after another.
  void setTriangles(const std::vector<unsigned int>& corners);
  // Removes triangle i (later ones move down) and renumbers the stars.
  // ValueError "Wrong value for removing a Triangle" for i out of range.
  void removeTriangle(unsigned int i);
  unsigned int getNumTriangles() const { return static_cast<unsigned int>(triangles_.rows()); }
  // The stored vertex numbers of triangle i (UsageError "Index out of
  // range").
  const Vector<unsigned int>& getTriangleIndexes(unsigned int i) const;
  // A closed Triangle<T> view on the vertices of triangle i (it shares the
  // server: writing through it moves the mesh). ValueError "Wrong value for
  // searching a Triangle" for i out of range.
  Triangle<T> triangle(unsigned int i) const;

  // --- Vertices ---

  // The point list's append, then one empty star per new vertex.
  void append(const Vertices<T>& other) override;
  using Vertices<T>::append;
  // Cuts or lengthens the vertex list to n (new entries continue the
  // numbering; the server must already hold them) and the stars with it.
  void setSize(unsigned int n);
  // Removes vertex i with its triangles; the later vertices move down, and
  // so do the vertex numbers the remaining triangles hold. UsageError
  // "Index out of range" for i out of range.
  void remove(unsigned int i);

  // --- Normals and adjacency ---

  // Recomputes every vertex normal; a vertex without triangle gets 0.
  // TypeError for int (when there is a vertex); the SizeError of the vector
  // product for a space other than 3 with triangles (whatever size the
  // vertices were given) or for a face with a vertex of another size.
  // Either leaves the normals as they were.
  void computeNormals();
  // computeNormals, then `passes` times: each normal becomes its old value
  // plus the old values of its neighbours, normalised (every pass reads the
  // previous pass only). Uses the stars.
  void smoothNormals(int passes);
  // The normal of vertex i (UsageError "Index out of range", also without
  // normals).
  const Vector<T>& getNormal(int i) const;
  // Writes v into the normal of vertex i, in place on the normals' server
  // (seen by copies sharing it).
  void setNormal(int i, const Vector<T>& v);
  bool hasNormals() const { return normals_.getNumVertices() > 0; }
  // The triangles around vertex i, in registration order (UsageError
  // "Index out of range" for i beyond the vertices).
  std::vector<unsigned int> star(unsigned int i) const;
  // The other vertices of the triangles around vertex i, each once, in
  // increasing order.
  std::vector<unsigned int> neighbours(unsigned int i) const;

  // --- Measures and queries ---

  // The signed enclosed volume: the sum over the triangles of
  // a . (b x e) / 6 about the centre of gravity (positive when the face
  // normals point out; integer quotient for int). SizeError "This shape
  // contains no vertex" without vertices, "This vector is empty." without
  // triangles.
  T volume() const;
  // The sum of the triangles' areas; 0 without triangles. TypeError for int
  // as soon as there is a triangle.
  T area() const;
  // The radius of the sphere of volume |volume()| (truncated for int).
  T equivalentRadius() const;
  // Whether p lies inside the closed surface or on it: the parity of the
  // crossings of a segment from p to a point outside the mesh's box, in up
  // to 64 directions. p is on the surface when it lies within eps (the
  // tolerance of Vector<T>::epsilon(), in the mesh's units) of a face that
  // the segment's box meets, by the distance to the face's nearest point,
  // so that a sliver face accepts no point far off its plane. A direction
  // is abandoned when its segment lies in a face's plane or meets a plane
  // within eps S of the face's edges, inside the face or out (S = max(1,
  // largest |coordinate| of the box)), where rounding could count a
  // crossing twice or miss it; when all are, the generalised winding number
  // decides (|w| >= 0.5, so either orientation). False outside the box.
  // O(triangles) per attempt; see TriMeshQuery<T> for many points.
  bool contains(const Vector<T>& p) const;
  // The distance from p to the surface; q receives the nearest point. The
  // first vertex starts, then the triangles in order (the first of equally
  // near ones wins). SizeError "This shape contains no vertex" for an empty
  // mesh.
  T closestPoint(const Vector<T>& p, Vector<T>& q) const;

  // --- Text body and STL ---

  // Writes "# 8", "# space", "# n", n vertex lines (every coordinate
  // followed by a blank), "# m", m lines "a b c", then "# 0", or "# 1" and n
  // normal lines when the mesh holds one normal per vertex. Numbers in the
  // stream's own formatting. A failing stream (also one failed before)
  // throws FileWriteError "Cannot write to file".
  void write(std::ostream& os) const override;
  // Reads such a body (marks unchecked, any white space between numbers)
  // into a new mesh, swapped in only when everything was read: normals read
  // are normalised, absent ones computed (none for int, which has no
  // normals); the stars are built. Any failure throws FileFormatError
  // "Invalid triangle mesh body: <item>" and leaves the mesh unchanged; the
  // type code must be 8, the space 1 .. 16, every vertex number below n,
  // the normals flag 0 or 1 (0 for int), the space 3 when normals are to be
  // computed for triangles, and each count no larger than the rest of a
  // seekable input can hold. Returns 8.
  int read(std::istream& is) override;
  // Writes the triangles as ASCII STL: "solid <name>", per triangle
  // "  facet normal nx ny nz", "    outer loop", three "      vertex x y z",
  // "    endloop", "  endfacet", then "endsolid <name>". The facet normal is
  // the face's unit normal (0 0 0 for a degenerate face). Bytes of the name
  // outside 0x20 .. 0x7E become "_" on those two lines. Stream failures as
  // write; TypeError for int, SizeError for a space other than 3 once there
  // is a triangle.
  void export2AsciiSTL(std::ostream& os) const;
  // The same into a file, written atomically (FileWriteError naming the
  // file; an existing file is replaced only on success).
  void export2AsciiSTL(const std::string& fileName) const;

 private:
  // Refuses vertex numbers beyond the vertex list.
  void requireValidTriangles(const char* where) const;
  // Refuses a space other than 3 when the mesh has vertices.
  void requireSpace3(const char* where) const;
  // The three vertex numbers of triangle t.
  const unsigned int* corners(unsigned int t) const { return triangles_.row(static_cast<int>(t)); }
  // The unit normal of triangle t into `normal` (3 elements), as
  // Triangle<T>::normal(true) forms it, with its errors.
  void faceNormal(unsigned int t, T* normal) const;
  // A second setTriangles keeps the lists already there, whose entries may
  // name triangles that are gone: refused (UsageError "Index out of range")
  // before they are read, in the list of vertex i or in any list.
  void requireCurrentStar(unsigned int i, const char* where) const;
  void requireCurrentStars(const char* where) const;
  // neighbours(i) into `result`, whose storage is reused.
  void neighboursInto(unsigned int i, std::vector<unsigned int>& result) const;

  detail::RowBlocks<unsigned int> triangles_;
  Vertices<T> normals_;
  TriangleStars stars_;
};

#endif  // VELDRA_GEOMETRY_TRIMESH_H
