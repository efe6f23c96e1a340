// ShapeType: the type codes of the shape kinds, as getShapeType() returns
// them and as the first header line of a shape file holds them.
#pragma once

// A curve, curve stack or quad mesh reports its closed code when its open
// flag is false and the next code (closed + 1) when it is true; edges count
// as open curves and triangles as closed curves.
enum class ShapeType : int {
  ClosedCurve = 0,
  OpenCurve = 1,
  ClosedCurveStack = 2,
  OpenCurveStack = 3,
  ClosedQuadMesh = 4,
  OpenQuadMesh = 5,
  PointList = 6,     // Vertices<T>
  LevelStack = 7,    // VertexStack<T>
  TriangleMesh = 8,  // TriMesh<T>
};
