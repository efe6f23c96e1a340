// StackReconstruction<T>: the maps that place the items drawn on the
// sections of a stack in one 3-D world frame, and the 3-D shapes of a model
// or an item made with them.
#pragma once

#include <memory>

#include "geometry/vertexstack.h"
#include "geometry/vertices.h"
#include "numex/numexmatrix.h"
#include "numex/numexvector.h"

class Model;
class ModelItem;
class Stack;

// World frame: x to the right, y up (image rows turned upward), z the
// section depth, all in the length unit of the sections' calibrations,
// taken as stored. Row i of the maps sends pixel (x, y) of section i to
// world x = r0 x + r1 y + r2 and world y = r3 x + r4 y + r5, and entry i of
// the z map is the section's depth (absolute position).
//
// computeMaps() chains the sections in stack order. A pixel (x, y) of
// section i is first placed about the image centre with rows turned
// upward, (pw (x - W/2), -ph (y - H/2)), with pw x ph the section's pixel
// size and W x H the columns and rows its image source describes (not the
// display size); it is then turned by minus the sum of the rotation angles
// of sections 0 to i, and moved by the sum of their shifts (h pw, -v ph),
// each turned by the angle accumulated before its section. A positive
// angle thus turns its section and every later one clockwise. All
// arithmetic is in T (float or double).
//
// The maps describe the stack as it was at the last setStack or
// computeMaps: the owner computes them again after a change of
// registrations, positions, spacings, calibrations or of the sections
// themselves, before applying. Applying reads the items as they are.
// An item whose section is not in the stack (or has no row of the maps)
// is reported on standard error as "invalid stack/item pair in
// StackReconstruction (ignored)" and yields an empty shape. Several
// reconstructions may read one unchanging stack at once. Exists for float
// and double.
template <class T>
class StackReconstruction {
 public:
  // No stack, no maps.
  StackReconstruction();
  // setStack(s).
  explicit StackReconstruction(const Stack& s);

  // Remembers s (not owned), then computeMaps().
  void setStack(const Stack& s);
  // One pass over the sections, O(n). Without a stack nothing happens. A
  // section without image source throws the ProgramError of
  // Slice::getImageSource, the rows before it filled and the others 0.
  void computeMaps();

  // The n x 6 maps and the n depths.
  const Matrix<T>& getMaps() const { return maps_; }
  const Vector<T>& getZMap() const { return zMap_; }

  // A new 3-D shape of all items of m, one level per item: the sections in
  // stack order, on each section its items in the section's order (so two
  // items on one section are two levels at one depth). A Polygon model
  // gives a closed CurveStack<T>, a Polyline model an open one, a
  // Polypoint model a VertexStack<T>; the levels stand on one store of the
  // result's own. A model without items gives a stack without levels.
  std::unique_ptr<VertexStack<T>> apply(const Model& m) const;
  // A new 3-D shape of one item: a closed Curve<T> for a Polygon model, an
  // open one for a Polyline model, a Vertices<T> for points, on a store of
  // its own.
  std::unique_ptr<Vertices<T>> apply(const ModelItem& it) const;

 private:
  // Writes the 3-D vertices of the pixels of a section with map row `row`
  // into the store's vertices from `first` on.
  void mapPixels(const Vertices<int>& pixels, int row, VertexServer<T>& server, int first) const;

  const Stack* stack_;
  Matrix<T> maps_;
  Vector<T> zMap_;
};
