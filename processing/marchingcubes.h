// MarchingCubes<T>: iso-surfaces of volumes as triangle meshes, by the
// marching cubes with topological guarantees.
#pragma once

#include <array>
#include <vector>

#include "geometry/trimesh.h"
#include "image/voxelmatrix.h"

// The method of T. Lewiner, H. Lopes, A. W. Vieira and G. Tavares,
// "Efficient implementation of Marching Cubes' cases with topological
// guarantees" (Journal of Graphics Tools, 2003), with its published lookup
// tables (generated at build time from processing/tables/).
//
// Lattice and cells. The samples are the lattice points (i, j, k): row,
// column and plane of the volume. A corner value is the sample minus the iso
// value, in T; it lies at or above the iso value when >= 0 (a sample equal
// to the iso value is above). A cell is named by its lowest corner (i, j,
// k); corner p = 0 .. 7 sits at the offsets (0,0,0), (1,0,0), (1,1,0),
// (0,1,0), (0,0,1), (1,0,1), (1,1,1), (0,1,1) and is bit p of the cell's
// case index. In closed-surface mode the lattice has one more layer of
// points on every side, outside the volume and below the iso value (corner
// value -1 in units of T), so that surfaces reaching the border are closed
// there; in open mode only the volume's points exist and the surface stops
// at the border.
//
// Edges. Edge code 0 .. 11 names an edge of the current cell: 0 (corners 0,
// 1), 1 (1, 2), 2 (2, 3), 3 (3, 0), 4 (4, 5), 5 (5, 6), 6 (6, 7), 7 (7, 4),
// along the first (even codes) and second axes, then 8 .. 11 (0, 4), (1, 5),
// (2, 6), (3, 7) along the third; code 12 is the cell's inside vertex. Each
// lattice edge that changes sign carries one vertex at the zero of the
// linear interpolation, in sample-index coordinates (row, column, plane),
// shared by every cell and triangle using it; a vertex toward the virtual
// layer is placed on the outermost sample. The index vectors hold, per
// lattice edge along each axis (numbered by forIdx), the number of its
// vertex or -1.
//
// Cell operations read the position from i, j, k and the volume attached by
// setVolume (or buildMesh); they check nothing. The object keeps the current
// position, so one object serves one thread at a time; the tables are
// constant. Exists for int, float, double and long double: the int form
// computes every corner difference, product and quotient in int, wrapping
// instead of overflowing, so its vertices fall on lattice points.
template <class T>
class MarchingCubes {
 public:
  // No volume attached.
  MarchingCubes();
  ~MarchingCubes();

  // The iso-surface of `volume` at isoValue as a mesh of 3-component
  // vertices in sample-index coordinates (row, column, plane), without
  // calibration: first the vertices on first-axis edges, then second-axis,
  // then third-axis ones (each in lattice order, first index outermost),
  // then the inside vertices of the cells that need one; the triangles in
  // cell order, each cell's in table order. A triangle (a, b, c) has its
  // normal (b - a) x (c - a) toward the side at or above the iso value;
  // vertex normals are computed. closedSurface closes the surface where it
  // reaches the volume's border; otherwise it stops there.
  //
  // Where the tunnel tilings of two neighbouring cells both lay triangles
  // in their common face, those walls coincide; they are left out, so that
  // the tunnels join and a closed surface stays a closed 2-manifold (every
  // edge in two triangles of opposite orientation).
  //
  // The crossings and the cells are visited layer by layer along the first
  // axis, with vertex numbers kept for two layers: the result is that of the
  // full lattice pass with index vectors over the whole lattice
  // (computeVertices and the cell operations), in O(cells) time and
  // O(columns planes + output) memory.
  //
  // Errors, before anything is built: ValueError "The volume holds a value
  // that is not finite." (floating types); the SizeError of edgeCounts. A
  // volume without samples (a size of 0, or a header without planes) gives
  // the empty mesh.
  TriMesh<float> buildMesh(const VoxelMatrix<T>& volume, T isoValue, bool closedSurface);

  // Attaches a volume (not owned; it must outlive the calls) and the mode.
  void setVolume(const VoxelMatrix<T>& volume, bool closedSurface);
  // The current cell or lattice point.
  void setPosition(int i, int j, int k);

  // The sizes of the three index vectors (edges along the first, second and
  // third axis) for a volume of sizes s1 x s2 x s3: (s1 + 1)(s2 + 2)(s3 + 2)
  // ... closed, (s1 - 1) s2 s3 ... open; all 0 when a size is 0. SizeError
  // "The volume is too large for iso-surface extraction." when one exceeds
  // INT_MAX (closed cubes from 1289 samples a side).
  static std::array<int, 3> edgeCounts(int s1, int s2, int s3, bool closedSurface);

  // The corner values c0 .. c7 of the current cell into cube (8 elements
  // or more) and its case index; corners outside the volume are -1.
  unsigned char fillCube(T isoValue, std::vector<T>& cube) const;
  // The corner values of the lattice point and its forward neighbours along
  // the three axes, in that order, into halfCube (4 elements or more):
  // outside points -1 (closed), or a repetition of the point's own value
  // (open, so that no crossing is found toward them).
  void fillHalfCubeClosedSurface(T isoValue, std::vector<T>& halfCube) const;
  void fillHalfCubeOpenSurface(T isoValue, std::vector<T>& halfCube) const;
  // The index-vector entry of the edge along `axis` (0, 1, 2; 0 for any
  // other) that starts at lattice point (i, j, k): the edges of one axis are
  // numbered by their starting point, first index fastest, in the box of
  // lattice points one shorter along that axis.
  int forIdx(int i, int j, int k, int axis) const;
  // One pass over the lattice (first index outermost, third innermost,
  // from -1 in closed mode): appends every edge crossing to its axis's list
  // and writes its position in that list into the axis's index vector,
  // which must already have its edgeCounts size with every entry -1. Moves
  // the position.
  void computeVertices(T isoValue, Vertices<float>& xVertices, Vector<int>& xIndices,
                       Vertices<float>& yVertices, Vector<int>& yIndices,
                       Vertices<float>& zVertices, Vector<int>& zIndices);
  // The face test for a face code 1 .. 6 (its sign the side the table asks
  // about): whether the sign of the face's bilinear interpolant at its
  // saddle, A det, agrees with the code's. A tie (|det| below FLT_EPSILON
  // times |A C| + |B D|, so that no decision depends on the data's scale)
  // puts the saddle on the iso value, which agrees with a positive code.
  // Code 0 or beyond 6: face >= 0.
  bool testFace(signed char face, const std::vector<T>& cube) const;
  // The interior test of case numbers 4, 6, 7, 10, 12 and 13 (s the table's
  // code, subconfig the sub-case of case 13): whether the cell's interior
  // joins the two corners the code names, from the values on a
  // cross-section through the cell.
  bool testInterior(signed char s, const std::vector<T>& cube, unsigned char caseNumber,
                    unsigned char config, unsigned char subconfig) const;
  // Appends the mean of the current cell's edge vertices (edge codes 0, 2,
  // 4, 6, 1, 3, 5, 7, 8 .. 11, read from the merged xVertices through the
  // index vectors) to insideVertices and returns its mesh vertex number,
  // insideOffset + its position.
  int buildInsideVertex(Vertices<float>& insideVertices, const Vertices<float>& xVertices,
                        const Vector<int>& xIndices, const Vertices<float>& yVertices,
                        const Vector<int>& yIndices, const Vertices<float>& zVertices,
                        const Vector<int>& zIndices, unsigned int insideOffset) const;
  // Emits the triangles of the current cell of case index caseIndex (corner
  // values in cube), as the tables and tests select, into triangles.
  void addTriangles(unsigned char caseIndex, const std::vector<T>& cube,
                    std::vector<Vector<unsigned int>>& triangles, Vertices<float>& insideVertices,
                    const Vertices<float>& xVertices, const Vector<int>& xIndices,
                    const Vertices<float>& yVertices, const Vector<int>& yIndices,
                    const Vertices<float>& zVertices, const Vector<int>& zIndices,
                    unsigned int& insideOffset) const;
  // Appends the first n triangles of a table row for the current cell: edge
  // codes become the vertex numbers the index vectors hold, code 12 becomes
  // insideVertex.
  void addCubeTriangles(const char* row, unsigned char n,
                        std::vector<Vector<unsigned int>>& triangles, const Vector<int>& xIndices,
                        const Vector<int>& yIndices, const Vector<int>& zIndices,
                        int insideVertex) const;

  // The case-13 cells whose six face results form a pattern the tables mark
  // impossible (they emit nothing), counted since the last setVolume.
  unsigned long impossibleCells() const { return impossibleCells_; }

 private:
  // A whole extraction as flat lists: the mesh's vertices (row, column,
  // plane triples) and its triangles (vertex-number triples).
  struct Surface {
    std::vector<float> vertices;
    std::vector<unsigned int> triangles;
  };
  // The extraction of buildMesh without the mesh.
  Surface extract(const VoxelMatrix<T>& volume, T isoValue, bool closedSurface);

  // The lattice points of one layer (first index fixed), column by column,
  // planes contiguous, from the first lattice column and plane (-1 in
  // closed mode): each point's corner value, and its class as a bit set
  // (1: at or above the iso value, 2: below; NaN is neither), with room for
  // one more class past the end so that whole rows can be compared with
  // their shifted selves.
  struct Layer {
    std::vector<T> values;
    std::vector<unsigned char> classes;
    // Whether every sample read was finite.
    bool finite = true;
  };
  // Layer i: the sample minus the iso value, or -1 outside the volume;
  // also for the virtual layers -1 and size1. Notes whether the samples
  // were finite.
  void layerValues(T isoValue, int i, Layer& layer) const;
  // The crossings on the edges that start at the lattice points of layer i,
  // from its values and those of layer i + 1, in (column, plane) order:
  // found(axis, j, k, coordinate along the axis) for each.
  template <class Found>
  void crossLayer(int i, const Layer& here, const Layer& next, Found found) const;
  // The table rows of the current cell: emit(row, n, insideVertex) for each,
  // inside() making the inside vertex where a row needs one.
  template <class Emit, class Inside>
  void dispatch(unsigned char caseIndex, const std::vector<T>& cube, Emit emit,
                Inside inside) const;

  const VoxelMatrix<T>* volume_ = nullptr;
  int i_ = 0;
  int j_ = 0;
  int k_ = 0;
  bool closedSurface_ = false;
  mutable unsigned long impossibleCells_ = 0;
};
