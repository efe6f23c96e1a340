// CurveStackTriangulation<T>: tiles the contours of a curve stack, two
// consecutive levels at a time, into the triangles of a triangle mesh.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geometry/curvestack.h"
#include "geometry/trimesh.h"

// All the work is done by the constructor; getTriMesh() then gives the
// result: vertex g of the mesh is the stack vertex of vertex number g (level
// l's vertex j has the number n_0 + ... + n_(l-1) + j), and the triangles
// of the pair of levels (k - 1, k) follow those of the pair before. A closed
// pair gives nLo + nUp triangles, an open one nLo + nUp - 2; a pair with a
// level of no vertex gives none.
//
// Each pair is walked by one march from a start pair to the ends of both
// contours, each step advancing the upper contour (the triangle (U_j, L_i,
// U_j+1)) or the lower one ((U_j, L_i, L_i+1)), so for two counter-
// clockwise contours with the upper at the larger z the triangles face out
// of the tube. Open stacks are always tiled by open method 1 from the first
// vertices, whatever the code. Closed stacks start at the nearest vertex
// pair (the lowest lower, then upper position on ties), close with the
// shorter diagonal, and choose the steps by the method code:
//   1 shortest diagonal: the upper advances when |U_j+1 - L_i|^2 <=
//     |U_j - L_i+1|^2;
//   2 normalised arc length: the contour whose next step keeps the two
//     walked fractions of perimeter closer (the lower on ties); a contour of
//     length 0 stays at fraction 0. This is the one the morphometry uses;
//   3 acute triangles: the candidate that is not acute when exactly one is,
//     else the smaller sum of squared sides (the lower on ties);
//   4 least total area over the whole pair by dynamic programming, from the
//     nearest pair searched with the upper contour outside; its triangles
//     have the opposite orientation, and it costs O(nLo nUp) time.
// Contours are taken in their own turning sense: contours of opposite
// senses give a twisted band.
//
// The stack is copied and detached first, so the per-vertex arrays index
// vertex numbers whatever servers the given levels stand on. Exists for
// float, double and long double.
template <class T>
class CurveStackTriangulation {
 public:
  // Tiles the stack with the method code (1 .. 4; any other code on a
  // closed stack of two levels or more throws UsageError "no such method")
  // and computes the mesh's normals. A stack of fewer than two levels gives
  // an empty mesh.
  CurveStackTriangulation(const CurveStack<T>& stack, int method);
  ~CurveStackTriangulation();
  CurveStackTriangulation(const CurveStackTriangulation<T>&) = delete;
  CurveStackTriangulation<T>& operator=(const CurveStackTriangulation<T>&) = delete;

  // Stores the code; nothing is recomputed.
  void setMethod(int method) { method_ = method; }
  TriMesh<T>& getTriMesh() { return triMesh_; }
  // At least two levels.
  bool check(const CurveStack<T>& stack) const;
  // The mesh's vertices (copies in vertex-number order), the triangle
  // records (2N - n_0 - n_(L-1), less 2(L - 1) when open, all naming vertex
  // 0) and the zeroed per-vertex normal sums and facet counts.
  void initArrays(const CurveStack<T>& stack);
  // Record k becomes (i, j, l); its unit normal is added to the normal sums
  // of the three vertices and their facet counts grow by one. The mesh is
  // not changed. UsageError "Index out of range" for k or a vertex out of
  // range.
  void setTriangle(unsigned int k, unsigned int i, unsigned int j, unsigned int l);
  // Per vertex, whether the contour turns counter-clockwise (or goes
  // straight) there on the axes 0 and 1, neighbours taken cyclically; all
  // true for fewer than two vertices.
  Vector<bool> convexityMap(const Curve<T>& curve) const;
  static T absT(T x) { return x < T(0) ? -x : x; }
  // The records and the per-vertex arrays, readable, to standard output.
  void print(const std::string& label) const;

  // The tilings. Each appends to the mesh the triangles of every pair of
  // the stack, which must be the one initArrays was run on; a second call
  // appends the tiling again.
  void triangulateOpenCurveStack(const CurveStack<T>& stack);
  void triangulateOpenCurveStackMethod1(const CurveStack<T>& stack);
  // As method 1 with the normalised arc-length rule; also fills the
  // records and per-vertex arrays, record r being mesh triangle r.
  void triangulateOpenCurveStackMethod2(const CurveStack<T>& stack);
  void triangulateClosedCurveStack(const CurveStack<T>& stack);
  void triangulateClosedCurveStackMethod1(const CurveStack<T>& stack);
  void closedCaseGanapathy(const CurveStack<T>& stack);
  void triangulateClosedCurveStackMethod3(const CurveStack<T>& stack);
  void optimal(const CurveStack<T>& stack);

 private:
  // The rules choosing a free step of the march.
  enum class Rule { ShortestDiagonal, ArcLength, Acute };

  void tileOpen(const CurveStack<T>& stack, Rule rule, bool records);
  void tileClosed(const CurveStack<T>& stack, Rule rule);
  // Adds the record's normal and counts to the per-vertex arrays.
  void account(const std::array<unsigned int, 3>& record);

  int method_;
  TriMesh<T> triMesh_;
  // The detached copy of the stack; the records name its vertices.
  CurveStack<T> stack_;
  std::vector<std::array<unsigned int, 3>> triangles_;
  VertexStack<T> normals_;
  VertexStack<int> nFacets_;
};
