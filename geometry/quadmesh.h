// QuadMesh<T>: the regular grid surface made from a curve stack, with its
// two flat caps, its vertex colours, cyclic matching, averaging and the
// conversion into a triangle mesh.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_QUADMESH_H
#define VELDRA_GEOMETRY_QUADMESH_H

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/trimesh.h"
#include "numex/numexmatrix.h"

class Colormap;

// A curve stack whose levels all hold the width's number of vertices (the
// vertex count of level 0, 0 without level): grid vertex (i, j) is vertex j
// of level i, and (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j) make one
// quadrilateral; a closed mesh also joins vertex w - 1 of a level to vertex
// 0. The width rule is kept by the constructor from a curve stack, by the
// mesh's own prepend, append and insert of a curve and by reading; the
// level operations inherited from the curve stack do not check it.
//
// Caps (closed meshes only): closed 10-level meshes of the width that close
// the first and the last level with rings shrinking about the contour's
// centre of gravity, in the contour's plane, down to 1 % (scale factors 1,
// 0.9434, 0.8831, 0.8183, 0.7479, 0.6700, 0.5816, 0.4767, 0.3400, 0.01:
// the bands cover about equal areas). The mesh owns its caps and also lists
// them, not owning, in its extension set, so that division by a scalar and
// the shape transforms move them with the mesh; a cap leaves the set before
// it is deleted. A cap is never rebuilt by itself: a mesh whose end level
// changes in another way than through prepend, append and insert keeps its
// caps. Shape files hold the levels only.
//
// The colour mesh, when set, is an owned QuadMesh<int> of the mesh's height
// and width holding (red, green, blue), 0 .. 255, for each grid vertex; it
// is dropped whenever the mesh takes other dimensions, and it turns with
// the mesh in match().
//
// Exists for int, float, double and long double. The int mesh (colour
// meshes are int meshes) cannot build caps or become a triangle mesh
// (TypeError "Method undefined for type 'int'").
template <class T>
class QuadMesh : public CurveStack<T> {
 public:
  // --- Construction and assignment ---

  // An empty closed mesh: no level, width 0.
  QuadMesh();
  // The curve stack's numeric constructor (space, height, width, capacity,
  // growth, open flag): height levels of width vertices on one new server.
  QuadMesh(int space, int height, int width, int capacity, int growth, bool open);
  // A copy of the stack sharing its servers; levels of different sizes
  // throw SizeError "Curve size is not constant along the curve stack".
  explicit QuadMesh(const CurveStack<T>& stack);
  // An empty mesh loaded from a shape file (see read).
  explicit QuadMesh(const std::string& fileName);
  // Shares the servers; the caps are copied (new caps sharing the other
  // caps' servers, entered in this mesh's extension set); no colour mesh.
  QuadMesh(const QuadMesh<T>& other);
  // Levels, flag and copies of the other's caps (or none); the colour mesh
  // stays while the height and width still fit it. Nothing changes on an
  // error.
  QuadMesh<T>& operator=(const QuadMesh<T>& other);
  using CurveStack<T>::operator=;
  ~QuadMesh() override;

  // The curve stack's assignment (levels and flag, caps untouched), then
  // the colour mesh rule of operator=.
  void assign(const VertexClient<T>& other) override;
  // Storage of its own for the mesh and for each cap; the colour mesh is
  // not touched.
  void detach() override;
  std::unique_ptr<Shape<T>> clone() const override;
  // ShapeType::OpenQuadMesh (5) when open, ClosedQuadMesh (4) when not.
  ShapeType getShapeType() const override;
  // Level-by-level sum (difference) with another quad mesh, caps included:
  // a cap of this mesh is summed with the other's, or destroyed when the
  // other has none. std::bad_cast for another kind; SizeError "Incompatible
  // mesh heights" for another height. Every level and cap pair is checked
  // first: a mismatch (UsageError "Shapes are not compatible for addition"
  // of the shape sum, or a cap of another height) comes out as a plain
  // Exception whose call list ends with this operation, and nothing
  // changes.
  void operator+=(const Shape<T>& other) override;
  void operator-=(const Shape<T>& other) override;
  // Reads a stack body and opens the mesh exactly when the code is 5 (every
  // other accepted code gives a closed mesh). Levels of different sizes
  // throw FileFormatError "Curve size is not constant along the curve
  // stack". Nothing changes on an error; the caps stay as they are.
  int read(std::istream& is) override;

  int getWidth() const;
  bool hasBeginCap() const { return beginCap_ != nullptr; }
  bool hasEndCap() const { return endCap_ != nullptr; }
  // The caps, null when absent; the mesh keeps them.
  QuadMesh<T>* getBeginCap() { return beginCap_.get(); }
  const QuadMesh<T>* getBeginCap() const { return beginCap_.get(); }
  QuadMesh<T>* getEndCap() { return endCap_.get(); }
  const QuadMesh<T>* getEndCap() const { return endCap_.get(); }

  // --- Levels ---
  // A curve of the width (any size when the mesh has no level), else
  // SizeError "Incompatible curve size"; a curve of the other kind throws
  // the curve stack's TypeError "Closure mismatch". Then the cap the new
  // level makes stale is destroyed, and the curve stack inserts a copy.
  // Nothing changes on an error.

  void prepend(const Curve<T>& curve);
  void append(const Curve<T>& curve);
  // At 0 the begin cap goes, at the height (the new last level) the end cap.
  void insert(int index, const Curve<T>& curve);
  using CurveStack<T>::prepend;
  using CurveStack<T>::append;
  using CurveStack<T>::insert;

  // --- Caps ---

  // Replaces the begin (end) cap by a new one made from level 0 (the last
  // level). Nothing for an open mesh; SizeError "This mesh contains no
  // contour" without level. Should the cap fail (a level without vertex,
  // the int mesh), the mesh and its old cap are unchanged.
  void buildBeginCap();
  void buildEndCap();
  // Begin cap, then end cap.
  void buildCaps();
  // Fills `cap` (at least two levels) with rings from `contour` inwards:
  // level 0 the contour, the last level the contour scaled by 0.01 about
  // its centre of gravity, level k in between scaled by 1 - 0.99 t_k, t_k =
  // 1 - sqrt((L - 1 - k) / (L - 1)); then gives the cap storage of its own
  // and enters it in this mesh's extension set (not owned). The cap's
  // levels must stand on one server.
  void buildCap(const Curve<T>& contour, QuadMesh<T>& cap);
  // Removes the cap from the extension set and deletes it; nothing when
  // absent.
  void destroyBeginCap();
  void destroyEndCap();
  void destroyCaps();

  // --- Whole grids ---

  // The shift s (0 .. width - 1) that makes vertex (i, (j + s) mod w) of
  // this mesh best match vertex (i, j) of `other`: the largest sum of
  // their scalar products over the grid (in T, 64 bits for int), the
  // smallest shift on ties. SizeError "Incompatible mesh dimensions" for
  // another height or width, then TypeError "Cannot match open meshes".
  // O(h w^2).
  unsigned int findMatch(const QuadMesh<T>& other) const;
  // Renumbers every level of this mesh, of its caps and of its colour mesh
  // by findMatch(other) and returns the shift; nothing changes on an error.
  unsigned int match(const QuadMesh<T>& other);
  // The vertex-wise mean: a detached copy of the first mesh plus the others
  // (operator+=; a cap survives only while every mesh has one), divided by
  // the count. An empty list gives an empty mesh. Errors of the sums come
  // out as a plain Exception with "QuadMesh<T> QuadMesh<T>::mean(...)"
  // added to the call list.
  static std::unique_ptr<QuadMesh<T>> mean(const std::vector<const QuadMesh<T>*>& meshes);
  // Element (i, j): the mean over the meshes of the squared distance of
  // their vertex (i, j) to that of `mean`, in T (integer division for int).
  // SizeError "No mesh given" for an empty list, "Incompatible mesh
  // dimensions" for a mesh with fewer levels, a shorter level or another
  // space.
  static Matrix<T> varianceMap(const QuadMesh<T>& mean,
                               const std::vector<const QuadMesh<T>*>& meshes);
  // The curve stack's closest-point map against `other` as a quad mesh.
  QuadMesh<int> closestPointMap(const QuadMesh<T>& other) const;
  using CurveStack<T>::closestPointMap;

  // --- Colours ---

  // Takes the colour mesh (null removes it). One of another height or
  // width throws SizeError "Incompatible color array dimensions": it stays
  // with the caller and the old colour mesh stays in place.
  void setVertexColors(std::unique_ptr<QuadMesh<int>>&& colors);
  QuadMesh<int>* getVertexColors() { return colors_.get(); }
  const QuadMesh<int>* getVertexColors() const { return colors_.get(); }
  bool hasVertexColors() const { return colors_ != nullptr; }
  // A closed colour mesh with one level per row of `values` and one vertex
  // per column: the value's index 0 .. 255 between the smallest (0) and the
  // largest (255) value, floor((v - min) / (max - min) x 255) (an integer
  // quotient for int, so only the largest maps to 255; 0 when all values
  // are equal or for NaN), looked up in the colour map's three tables.
  // SizeError "Colormap has fewer than 256 cells"; a matrix without
  // elements throws the SizeError of Vector<T>::max.
  static std::unique_ptr<QuadMesh<int>> buildVertexColors(const Matrix<T>& values,
                                                          const Colormap& colormap);

  // --- Caps into the grid, triangles ---

  // Makes the caps' rings levels of the mesh (the begin cap's innermost
  // ring first, the end cap's last: 18 more levels with both caps) and
  // destroys the caps.
  void extendToCaps();
  // A new triangle mesh of space 3 holding grid vertex (i, j) as vertex
  // i x w + j, and two triangles per quadrilateral, (a, a + 1, a + w) and
  // (a + w, a + 1, a + w + 1), band after band (the closing quadrilateral of
  // a closed mesh last in its band). With `closed` true a closed mesh
  // becomes a closed surface: its caps (built on a copy when it has none)
  // join the grid and each innermost ring is closed by a fan from its vertex
  // 0, so that every edge lies on two triangles, once in each direction.
  // Otherwise the caps play no part (an open tube). The int mesh throws
  // TypeError "Method undefined for type 'int'"; a mesh of vertices whose
  // space is not 3, or that breaks the width rule, throws SizeError.
  std::unique_ptr<TriMesh<T>> toTriMesh(bool closed) const;

 private:
  // The cap rings without entering the set; nothing changes in this mesh.
  static void fillCap(const Curve<T>& contour, QuadMesh<T>& cap);
  // A new cap from the first (`begin`) or last level in `slot`; the errors
  // of buildBeginCap from `where`.
  void rebuildCap(std::unique_ptr<QuadMesh<T>>& slot, bool begin, const char* where);
  // Makes `cap` the begin (end) cap: the old one goes, the new one enters
  // the extension set.
  void adoptCap(std::unique_ptr<QuadMesh<T>>& slot, std::unique_ptr<QuadMesh<T>> cap);
  void destroyCap(std::unique_ptr<QuadMesh<T>>& slot);
  // Copies of the other's caps, entered in this mesh's extension set.
  void copyCapsOf(const QuadMesh<T>& other);
  // Drops a colour mesh that no longer has the mesh's dimensions.
  void dropStaleColors();
  // Refuses a level of the wrong width or kind before anything changes.
  void requireLevel(const Curve<T>& curve, const char* where) const;
  // Throws the first error that the vertex-wise sum with `other` would
  // meet, before anything changes.
  void requireSummable(const QuadMesh<T>& other, const char* where, bool subtract) const;
  void combine(const QuadMesh<T>& other, bool subtract);

  std::unique_ptr<QuadMesh<int>> colors_;
  std::unique_ptr<QuadMesh<T>> beginCap_;
  std::unique_ptr<QuadMesh<T>> endCap_;
};

#endif  // VELDRA_GEOMETRY_QUADMESH_H
