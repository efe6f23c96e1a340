// NeighbourhoodFilter: the window parameters of the local filters (half
// size, square or round window) and the offset lists of round windows.
#pragma once

#include "numex/numexvector.h"

// A parameter holder that a local filter derives from beside its raster
// bases. The window spans 2h + 1 elements along each axis around the
// current element, h being the half size; in ball mode it is the disc (2-D)
// or ball (3-D) of radius h instead of the square or cube. Values are read
// by the filter at the start of each apply; a half size below 1 leaves the
// raster untouched, by the filters' common rule.
//
// Ball mode is a property of the filter class: a filter that supports round
// windows calls setAcceptBallMode(true) in its constructor, and only then
// does setBallMode(true) succeed.
class NeighbourhoodFilter {
 public:
  // Half size 1, ball mode off and not accepted.
  NeighbourhoodFilter();
  virtual ~NeighbourhoodFilter();

  // Stores h without check (0 and negative values included).
  virtual void setHalfSize(int h);
  int getHalfSize() const { return halfSize_; }

  void setAcceptBallMode(bool accept) { acceptBallMode_ = accept; }
  bool acceptBallMode() const { return acceptBallMode_; }
  // ProgramError "This filter does not accept ball mode" for true on a
  // filter that does not accept it (the flag keeps its value); false always
  // succeeds.
  void setBallMode(bool on);
  bool ballMode() const { return ballMode_; }

  // Offset lists: entry n of di, dj (and dk) together is one offset along
  // rows, columns (and planes) from the current element. The lists hold
  // every integer point of the closed disc (ball) of radius r, points on
  // the circle (sphere) included, decided exactly in integer arithmetic, in
  // the order di ascending, then dj ascending (then dk ascending): for
  // r = 1 the disc is (-1, 0), (0, -1), (0, 0), (0, 1), (1, 0). Sizes for r =
  // 0 .. 4: 1, 5, 13, 29, 49 points (disc) and 1, 7, 33, 123, 257 (ball). A
  // negative r gives empty lists.
  //
  // Each vector is resized to the point count, in argument order, through
  // Vector::setSize: a shallow vector raises its UsageError, the vectors
  // before it keep their new size. A count that a vector cannot hold
  // (above INT_MAX points) raises SizeError "Neighbourhood too large"
  // before any vector changes. O(r) + O(points) for the disc, O(r^2) +
  // O(points) for the ball.
  static void initCircularNeighborhood(int r, Vector<int>& di, Vector<int>& dj);
  static void initSphericalNeighborhood(int r, Vector<int>& di, Vector<int>& dj, Vector<int>& dk);

 private:
  int halfSize_ = 1;
  bool acceptBallMode_ = false;
  bool ballMode_ = false;
};
