// ShapeSet<T>: a named, ordered list of shapes with reference flags; the
// unit of the shape statistics and the container of a shape's extension
// shapes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/shapetype.h"
#include "numex/numexmatrix.h"
#include "numex/numexvector.h"

template <class T>
class Shape;
template <class T>
class SquareMatrix;
template <class T>
class VertexStack;

// Entry i is a shape pointer (null stands for a missing structure) with a
// reference flag; entry i of two sets describes the same structure. The set
// does not own its shapes: copying or destroying it leaves them alone. Only
// clear() deletes them, and clone() hands the caller new shapes that it
// empties with clear() before deleting the set. Comparisons pair entry i of
// this set with entry i of the other, which must have at least as many
// entries (SizeError "The other set has fewer entries than this set");
// members that read every entry refuse a null one with UsageError "Null
// entry in shape set". Not synchronised: a set and its shapes belong to one
// thread. Exists for int, float, double and long double.
template <class T>
class ShapeSet {
 public:
  // No entry, name "".
  ShapeSet();
  // Copies the name, the pointers and the flags; the shapes are shared.
  ShapeSet(const ShapeSet<T>& other);
  ShapeSet<T>& operator=(const ShapeSet<T>& other);
  // Deletes no shape.
  ~ShapeSet();

  // A new set of new shapes (each entry's clone(), sharing vertex servers:
  // detach them before changing them privately), nulls and flags kept.
  std::unique_ptr<ShapeSet<T>> clone() const;
  // Deletes every shape (each distinct one once) in list order, then
  // empties the set; the name stays.
  void clear();

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // The number of entries, null entries included.
  int getSize() const { return static_cast<int>(shapes_.size()); }
  int getNumShapes() const { return getSize(); }
  // Entry i (unchecked), possibly null.
  Shape<T>* operator[](int i) const { return shapes_[i]; }
  bool isReference(int i) const { return references_[i]; }
  // Every flag set, and at least one entry.
  bool onlyReference() const;
  // Every entry present and of this type, and at least one entry.
  bool onlyShapeType(ShapeType type) const;
  // The vertex count of the present entries (extensions not counted).
  unsigned int numVertices() const;

  // Appends an entry; null and repeated pointers are accepted.
  void addShape(Shape<T>* shape, bool reference);
  // Removes the first entry holding this pointer (not deleting it).
  void removeShape(Shape<T>* shape);
  // The flagged entries in order (flagged nulls included), sharing the
  // shapes, all flagged, named "".
  ShapeSet<T> referenceShapeSet() const;

  // rmsDistance of entry i to the other's entry i.
  Vector<T> rmsDistances(const ShapeSet<T>& other) const;
  // squareDistances of entry i to the other's entry i.
  std::vector<Vector<T>> squareDistances(const ShapeSet<T>& other) const;
  // For entries i that are quad meshes in both sets (type codes 4 and 5):
  // the levels x width matrix of squared distances between vertex c of
  // level l of the two meshes; 0 x 0 for every other entry. Meshes of
  // another width or with fewer levels in the other set throw SizeError
  // "Incompatible mesh dimensions".
  std::vector<Matrix<T>> sdistance(const ShapeSet<T>& other) const;
  // nearestNeighbors of entry i towards the other's entry i (locators in
  // the other entry); empty where either entry is null.
  std::vector<std::vector<Vector<unsigned int>>> nearestNeighbors(const ShapeSet<T>& other) const;
  // Turns every closed quad mesh of this set by the cyclic shift that best
  // matches the quad mesh at the same entry of the other set
  // (QuadMesh<T>::match, whose errors pass through); entry i of the result
  // is that shift, 0 for every entry left alone (null, not a closed quad
  // mesh, partner missing or not a quad mesh).
  Vector<int> matchSurfaces(const ShapeSet<T>& other);
  // The set "mean": for each entry index of the first set, the vertex-wise
  // mean (QuadMesh<T>::mean) of the quad meshes the sets hold there, named
  // and flagged as the first of them, or a null unflagged entry where no
  // set has one. The new meshes belong to the caller (clear() the set).
  // Empty for no set or an empty first set; every set needs at least the
  // first set's entries. Errors of the means pass through, and no mesh is
  // left behind.
  static ShapeSet<T> computeMean(const std::vector<ShapeSet<T>*>& sets);

  // Every present entry as levels (a stack's levels, a point list as one
  // level), each followed by the stack of its extension set. The result is
  // detached: changing it leaves the shapes unchanged. An entry that is
  // neither kind throws std::bad_cast.
  VertexStack<T> asVertexStack() const;
  // The principal-axes transform (x' = R (x + t)) of the union of the
  // present entries, each a vertex stack (std::bad_cast otherwise);
  // extensions left out. SizeError "This shape contains no vertex" for no
  // vertex; TypeError for int.
  void computePAT(Vector<T>& translation, SquareMatrix<T>& rotation) const;
  // Moves every present entry, and its extension shapes with it, by that
  // transform (translate, then multiply).
  void applyPAT();
  // The least-squares rigid motion (x' = R x + t) carrying the union of
  // this set's present entries onto the other's, vertex k onto vertex k;
  // each entry a vertex stack. Errors of Shape<T>::computeLSRegistration.
  void computeLSRegistration(const ShapeSet<T>& other, Vector<T>& translation,
                             SquareMatrix<T>& rotation) const;
  // One closest-point step: each vertex of entry i paired with its nearest
  // vertex of the other's entry i, then the least-squares rigid motion of
  // the union under those pairs. Every entry must be present.
  void computeICPLSRegistration(const ShapeSet<T>& other, Vector<T>& translation,
                                SquareMatrix<T>& rotation) const;
  // The vertex-wise mean of the entries (a detached clone of entry 0 plus
  // the others, divided by the count with its extension shapes), owned by
  // the caller; null for an empty set. All entries must be present and of
  // one type, else UsageError.
  std::unique_ptr<Shape<T>> average() const;

  // Saves every present entry as directory/<set name>-<entry name> plus the
  // kind's tag (Shape<T>::save). Each name becomes one path component (every
  // "/" and the leading run of "." become "_"); a path that would still
  // leave the directory throws FileWriteError. The first failure ends the
  // saving; files already written stay.
  void save(const std::string& directory, bool overwrite) const;

 private:
  void requirePartner(const ShapeSet<T>& other, const char* where) const;
  void requirePresent(const char* where) const;

  std::string name_;
  std::vector<Shape<T>*> shapes_;
  std::vector<bool> references_;
};

// Shape<T> and VertexStack<T>, which average and asVertexStack return, are
// defined after this class (Shape<T>'s header includes this one): their
// headers come last.
#include "geometry/shape.h"
#include "geometry/vertexstack.h"
