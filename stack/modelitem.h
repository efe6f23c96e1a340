// ModelItem: one contour, line or point set of a model, drawn on one
// section in pixel coordinates of the section image, with its vertex
// selection and its own display attributes.
#pragma once

#include <vector>

#include "geometry/boundingbox.h"
#include "geometry/vertices.h"
#include "stack/modelitemproperties.h"
#include "stack/modelitemselection.h"

class Model;
class ModelItemOwner;
class StackSlice;

// Vertex k is (x, y): the column and the row of a pixel of the section
// image. How vertices are joined is the model's geometry: a Polygon item is
// a closed contour, a Polyline item an open line, a Polypoint item a set of
// points. The selection holds one flag per vertex, kept so by every vertex
// operation. The item's effective display attributes are its own completed
// by its model's defaults (getProperties() + model's getItemProperties()).
//
// Links and ownership. The model and slice pointers say where the item
// belongs; the model's and the section's lists (ModelItemOwner) say who
// holds it. setModel and setSlice set the pointers, attach and detach
// enter the item into and take it out of the lists, leaving the pointers
// set (so a detached item can be attached again, for undo). While some
// list holds the item, the lists own it and the first owner destroyed
// deletes it; an item no list holds belongs to whoever keeps it (hold it in
// a std::unique_ptr, and release() it once it is attached). The item
// remembers every list holding it: its destructor takes it out of all of
// them and never reads its model or slice pointers, which may name owners
// already gone.
//
// The vertex list never shares its store with a shape outside the item:
// vertices handed in are copied, so moving a vertex in place changes no
// caller's list (an undo snapshot taken with getVertices() must still be
// detached by whoever keeps it).
//
// Arithmetic on coordinates (distances, products, areas) is done in 64
// bits, so pixel coordinates far beyond 46 341 stay exact. Indexes and
// radii are not range-tested. Not copyable.
class ModelItem {
 public:
  // No model, no slice, no vertex (room for 20, growing by 20), nothing
  // selected, no own attribute.
  ModelItem();
  ModelItem(const ModelItem&) = delete;
  ModelItem& operator=(const ModelItem&) = delete;
  // Leaves every list that holds the item.
  ~ModelItem();

  // --- Links ---

  Model* getModel() { return model_; }
  const Model* getModel() const { return model_; }
  // detachFromModel() from the current model, then the pointer becomes m;
  // the item does not enter m's list.
  void setModel(Model& m);
  StackSlice* getSlice() { return slice_; }
  const StackSlice* getSlice() const { return slice_; }
  // The pointer only: to move an item, detachFromSlice, setSlice,
  // attachToSlice.
  void setSlice(StackSlice& s) { slice_ = &s; }
  // Enter the list of the model (slice), when its pointer is set; no
  // duplicate entry.
  void attachToModel();
  void attachToSlice();
  // attachToModel(), then attachToSlice().
  void attach();
  // Leave the list of the model (slice), when its pointer is set; the
  // pointer stays.
  void detachFromModel();
  void detachFromSlice();
  // detachFromModel(), then detachFromSlice().
  void detach();

  // --- Attributes and geometry ---

  ModelItemProperties& getProperties() { return properties_; }
  const ModelItemProperties& getProperties() const { return properties_; }
  // A copy of p, undefined attributes included.
  void setProperties(const ModelItemProperties& p) { properties_ = p; }
  // The model's geometry is Polygon or Polyline (Polygon). The model must
  // be set; an undefined geometry throws the ProgramError of
  // ModelProperties::getGeometry.
  bool isConnected() const;
  bool isClosed() const;
  ModelItemSelection& getSelection() { return selection_; }
  const ModelItemSelection& getSelection() const { return selection_; }

  // --- Vertices ---
  // The selection column says what becomes of the flags.

  int getSize() const { return vertices_.getNumVertices(); }
  const Vertices<int>& getVertices() const { return vertices_; }
  // The list becomes a copy of v; nothing selected.
  void setVertices(const Vertices<int>& v);
  // setVertices, except that a point list alone on a store that holds its
  // vertices in order (as Vertices(2, n, capacity, growth) makes one) is
  // taken as it stands instead of copied, so that a long list is never
  // held twice; v is left empty then.
  void takeVertices(Vertices<int>&& v);
  // p becomes the last vertex; every flag cleared.
  void appendVertex(const Vector<int>& p);
  // v's vertices follow the present ones (as setVertices on an empty item;
  // nothing for an empty v); every flag cleared.
  void appendVertices(const Vertices<int>& v);
  // p becomes vertex i (i may equal the count); a cleared flag at i.
  void insertVertex(int i, const Vector<int>& p);
  // Removes vertex i, or vertices i through j (both included), with their
  // flags.
  void removeVertex(int i);
  void removeVertices(int i, int j);
  // Vertex i takes p's coordinates in place; flags unchanged.
  void moveVertex(int i, const Vector<int>& p);
  // A new list on its own store holding the selected (unselected) vertices
  // in index order.
  Vertices<int> selectedVertices() const;
  Vertices<int> unselectedVertices() const;
  // Keeps the unselected vertices, none selected; nothing when no vertex
  // is selected.
  void removeSelectedVertices();
  // Keeps the selected vertices, all selected; nothing when every vertex
  // is selected (an empty item included).
  void removeUnselectedVertices();

  // --- Search (radius r and point p in image pixels) ---

  // Whether p lies within r of segment a-b: within r of the line when the
  // foot of the perpendicular falls strictly inside the segment, else, when
  // `ends`, within r of a or of b. A degenerate segment (a = b) is reached
  // through the end tests only.
  static bool pointNearSegment(const Vector<int>& a, const Vector<int>& b, const Vector<int>& p,
                               int r, bool ends);
  // The vertex nearest to p among those within r (distance r included;
  // the lower index on ties), or -1.
  int findNearestVertex(const Vector<int>& p, int r) const;
  // Where a vertex at p splits the segment near p: k for the first segment
  // (k - 1, k) within r (ends excluded), the count for the closing segment
  // of a closed item, the count for a point item (points are appended),
  // else -1 (always for fewer than two vertices).
  int findInsertion(const Vector<int>& p, int r) const;
  // Hit test at p: a point item gives its first point within r (not the
  // nearest); a line gives k for the first segment (k - 1, k) within r,
  // ends included; a contour tests its closing segment first (giving 0).
  // -1 when nothing is hit, for an item without vertices and for an
  // unknown geometry. For connected items only the sign means anything.
  int findNearVertex(const Vector<int>& p, int r) const;

  // --- Orientation and containment ---

  // A Polygon item whose shoelace sum over (x, y) is negative. Never for
  // other geometries, fewer than three vertices or zero area.
  bool isClockwise() const;
  // Reverses the vertex order of a Polygon item whose orientation differs
  // from `clockwise`; an item of zero area (fewer than three vertices
  // included) stays as it is. The flags keep their order.
  void setClockwise(bool clockwise);
  // This is a Polygon item, `other` lies on the same section object, and
  // some vertex of `other` is inside this contour (Curve<int>::contains on
  // (0, 1)). Vertices outside this contour's bounding box are rejected
  // before the crossing count, which gives the same answer. O(n + m) when
  // the boxes barely meet, O(n m) at worst.
  bool partiallyContains(const ModelItem& other) const;
  // The box of the vertices widened for drawing: with w the larger of the
  // effective line width and point size, each truncated toward zero, the
  // corners c1 - w and c2 + w + 1, kept within int. The model must be set.
  BoundingBox<int> boundingBox() const;

 private:
  friend class ModelItemOwner;

  // A new list of the vertices whose flag is `selected`, in index order.
  Vertices<int> verticesSelectedAs(bool selected) const;

  Model* model_;
  StackSlice* slice_;
  Vertices<int> vertices_;
  ModelItemSelection selection_;
  ModelItemProperties properties_;
  // The lists holding the item (normally its model's and its section's).
  std::vector<ModelItemOwner*> lists_;
};
