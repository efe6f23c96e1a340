// CurveStack<T>: the contours of one object stacked level by level, one
// contour per section, with its resampling into a quad mesh, the
// re-slicing of a mesh at the contours' planes and the resampling error.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_CURVESTACK_H
#define VELDRA_GEOMETRY_CURVESTACK_H

#include <iosfwd>
#include <memory>
#include <string>

#include "geometry/curve.h"
#include "geometry/vertexstack.h"

template <class T>
class QuadMesh;

// A vertex stack whose levels are all Curve<T> of the stack's own kind: open
// polylines or closed polygons; the stack's open flag is theirs. Every way
// in keeps that invariant: new levels come from newLevel() with the stack's
// flag, setOpen sets every level's, every insertion (the virtual ones of
// VertexStack<T> included) refuses a curve of the other kind, and reading
// takes the flag from the type code. Levels may stand on different servers
// (an inserted curve keeps its own) until detach() gathers them.
//
// Terms: the height is the number of levels; the level z of a level is the
// third coordinate of its first vertex. Consecutive levels of equal z come
// from one section holding several contours: the stack is then branching.
// Exists for int, float, double and long double; the int stack cannot
// resample (TypeError).
template <class T>
class CurveStack : public VertexStack<T> {
 public:
  // --- Construction and assignment ---

  // An empty closed stack: no level, no server.
  CurveStack();
  // An empty closed stack loaded from a shape file (see read).
  explicit CurveStack(const std::string& fileName);
  // A new server of height x width vertices of `space` coordinates
  // (capacity and growth below 1 mean height x width) and `height` levels,
  // level i naming server vertices i x width .. i x width + width - 1. A
  // negative size, or height x width beyond the int range, throws SizeError
  // "Invalid size" before anything is allocated.
  CurveStack(int space, int height, int width, int capacity, int growth, bool open);
  // The levels of any vertex stack as curves of the given kind, sharing the
  // stack's server and each level's server, with copies of their entries.
  CurveStack(const VertexStack<T>& stack, bool open);
  // Shares the server, copies every level (curve copies) and the flag; name
  // and extension shapes are not copied.
  CurveStack(const CurveStack<T>& other);
  // The virtual assign.
  CurveStack<T>& operator=(const CurveStack<T>& other);
  using VertexStack<T>::operator=;
  ~CurveStack() override;

  // The levels and flag of another curve stack (a quad mesh qualifies); any
  // other client throws std::bad_cast before anything changes.
  void assign(const VertexClient<T>& other) override;
  std::unique_ptr<Shape<T>> clone() const override;
  // ShapeType::OpenCurveStack (3) when open, ClosedCurveStack (2) when not.
  ShapeType getShapeType() const override;
  // Reads a stack body (VertexStack<T>::read, with its checks) and opens the
  // stack and every level exactly when the code read is 3; every other
  // accepted code gives a closed stack. Returns the code.
  int read(std::istream& is) override;
  // An empty Curve<T> of the stack's kind, without server.
  std::unique_ptr<Vertices<T>> newLevel() const override;

  bool isOpen() const { return open_; }
  // The flag of the stack and of every level.
  void setOpen(bool open);

  // --- Levels ---
  // Level i as a curve; UsageError "Index out of range" outside 0 ..
  // height - 1 (the first and last curve of a stack without level too).

  Curve<T>& level(int i);
  const Curve<T>& level(int i) const;
  Curve<T>& operator[](int i) { return level(i); }
  const Curve<T>& operator[](int i) const { return level(i); }
  using VertexStack<T>::operator[];
  Curve<T>& getFirstCurve();
  const Curve<T>& getFirstCurve() const;
  Curve<T>& getLastCurve();
  const Curve<T>& getLastCurve() const;

  // Places a curve copy of `curve` (sharing its server) before position i
  // (0 .. height; the height appends). `curve` must be a Curve<T>
  // (std::bad_cast otherwise) of the stack's kind, else TypeError "Closure
  // mismatch"; a position outside 0 .. height throws UsageError "Index out
  // of range". Nothing changes on an error. A stack without a server takes
  // the curve's.
  void insert(int i, const Vertices<T>& curve);
  // The base's virtual insertion goes through the same checks, so no plain
  // level can enter a curve stack.
  void insert(unsigned int i, const Vertices<T>& curve) override;
  void append(const Vertices<T>& curve) override;
  void prepend(const Vertices<T>& curve) override;
  // Every level of the other stack, through the checks above: the first
  // refused level stops, the levels before it stay added.
  using VertexStack<T>::append;
  using VertexStack<T>::prepend;

  // Two consecutive levels have the same level z (exact comparison). False
  // for fewer than two levels; true as well when a level has no vertex or
  // fewer than three coordinates, since no surface can be made of it.
  bool isBranching() const;

  // --- Quad meshes ---

  // Fills the mesh (levels all of the mesh's width on the mesh's own
  // server, as its numeric constructor makes them) from this stack and
  // gives it the stack's flag: each level resampled at equal arc-length
  // steps to the width (polygons from vertex 0, polylines keeping both
  // ends), each closed level turned cyclically to match the one below
  // (Vertices<T>::match; open levels keep their order), then each column
  // resampled as a polyline to the mesh's height. A stack without level or
  // a mesh of width 0 throws UsageError "The shape is empty", mesh
  // untouched. Stack levels without vertices throw the SizeError of the
  // curve resampling. Costs w^2 per closed level and n per column.
  void resample(QuadMesh<T>& mesh) const;
  // A new mesh of the stack's space and flag with `height` levels of
  // `width` vertices, filled by resample(QuadMesh&).
  std::unique_ptr<QuadMesh<T>> resample(int height, int width) const;
  // The mesh cut at the level z of every level of this stack: a new closed
  // or open (the mesh's flag) mesh of 3 coordinates, one level per stack
  // level, the mesh's width; vertex j of level i lies on column j of the
  // mesh at that z. Where the carried search does not bracket z, the column
  // is searched from its start; a column that never reaches z gives its end
  // nearer in z (level 0 on ties). A mesh of one level gives that level; a
  // mesh without level or of width 0 gives a result without vertices.
  // Edge<int> refuses the plane crossing: TypeError for int.
  std::unique_ptr<QuadMesh<T>> interpolate(const QuadMesh<T>& mesh) const;
  // Entry i: the largest distance from a vertex of level i to the nearest
  // vertex of interpolate(mesh) (any level). The errors of KDTree<T> for an
  // empty re-sliced mesh; TypeError "Undocumented type error" for int.
  Vector<T> resamplingError(const QuadMesh<T>& mesh) const;
  // For every vertex, (level, position) of the nearest vertex of `other`:
  // the vertex-stack map as a closed curve stack.
  CurveStack<int> closestPointMap(const CurveStack<T>& other) const;
  // Searches the smallest width, with the height that spaces the levels
  // about as far apart as the vertices of a level, whose mesh's largest
  // resamplingError entry stays within maxError; writes both and returns
  // that error. The widths grow from the largest level of more than 3
  // vertices (3 without one) by doubling, at most to 2^24 vertices, then
  // are bisected down from there. UsageError "Error bound must be positive"
  // for maxError <= 0 or NaN.
  T optimalResampling(T maxError, unsigned int& height, unsigned int& width) const;

 protected:
  // Level i unchecked, as a curve.
  Curve<T>& curveAt(int i);
  const Curve<T>& curveAt(int i) const;

 private:
  // The level z of level i.
  T levelZ(int i) const;
  // The largest resamplingError entry of the mesh resampled to h x w.
  T trialError(unsigned int h, unsigned int w) const;
  // nearest(zext / spacing of `level` resampled to w vertices), with the
  // guards of the search.
  unsigned int heightFor(T zext, const Curve<T>& level, unsigned int w) const;

  bool open_;
};

// QuadMesh<T>, which resample and interpolate return, derives from this
// class: its header comes after it.
#include "geometry/quadmesh.h"

#endif  // VELDRA_GEOMETRY_CURVESTACK_H
