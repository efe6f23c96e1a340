// TriMeshQuery<T>: a box tree over the triangles of a mesh that answers the
// mesh's inside test and nearest-point query for many points.
#pragma once

#include <vector>

#include "geometry/boundingbox.h"
#include "geometry/trimesh.h"

// Built once from a mesh (the density masks test every voxel of a map
// against one surface), it gives exactly what TriMesh<T>::contains and
// TriMesh<T>::closestPoint give, bit for bit, while looking only at the
// triangles near the point:
//   - contains visits, in increasing number, the triangles whose box,
//     widened by a margin, the probing segment meets. The margin exceeds
//     every distance at which a triangle can still answer anything but "no
//     contact" (the eps band of its on-surface test, the eps S band of the
//     abandoned attempts, the eps / |n| band, |n| twice its area, within
//     which the plane through a nearly degenerate face's rounded normal may
//     stray from the face, and rounding), so the triangles left out would
//     have answered "no contact" in the mesh's own walk; the winding number
//     of the last resort runs over all triangles as there.
//   - closestPoint skips a box farther than the best distance so far plus
//     4 eps S, and keeps the lowest triangle number among equal distances
//     (the first vertex before any triangle), as the mesh's walk does.
// The mesh must live, and keep its vertices and triangles, while the query
// is used; rebuild the query after a change. Building costs O(m log m) for
// m triangles; a query about O(log m) plus the triangles near the point.
// Not synchronised: the queries attach temporary views to the mesh's
// server, so one thread at a time, as for the mesh. Exists for float,
// double and long double.
template <class T>
class TriMeshQuery {
 public:
  // Indexes the mesh as it is now: SizeError "Mesh space must be 3" for
  // another space, UsageError "Index out of range" for a triangle naming no
  // vertex.
  explicit TriMeshQuery(const TriMesh<T>& mesh);

  // mesh.contains(p).
  bool contains(const Vector<T>& p) const;
  // mesh.closestPoint(p, q); SizeError "This shape contains no vertex" for
  // a mesh without vertices.
  T closestPoint(const Vector<T>& p, Vector<T>& q) const;

 private:
  struct Node {
    // The triangles' own box, and the box widened by their margins.
    T low[3];
    T high[3];
    T reachLow[3];
    T reachHigh[3];
    // Children (leaf: -1) or the range of `order` a leaf holds.
    int left;
    int right;
    int first;
    int count;
  };

  int build(int first, int count, const std::vector<T>& centres, const std::vector<T>& boxes);
  // Adds every triangle whose widened box the segment a b meets.
  void collect(int root, const Vector<T>& a, const Vector<T>& b,
               std::vector<unsigned int>& found) const;
  void nearest(int node, const Vector<T>& p, T& best, long long& bestTriangle, Vector<T>& q,
               Triangle<T>& face, Vector<T>& point) const;

  const TriMesh<T>* mesh_;
  BoundingBox<T> box_;
  T slack_;
  std::vector<Node> nodes_;
  std::vector<unsigned int> order_;
  // The candidates of one probing segment, kept between queries so that a
  // map's worth of inside tests allocates once.
  mutable std::vector<unsigned int> found_;
};
