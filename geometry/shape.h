// Shape<T>: the abstract base of every geometric object (point lists,
// curves, stacks, meshes), with the operations that need only a walk over
// the vertices: arithmetic, transforms, measures, distances, moments, rigid
// fitting and the shape text files.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geometry/concreteedgeiterator.h"
#include "geometry/concretevertexiterator.h"
#include "geometry/shapetype.h"
#include "geometry/vertexclient.h"
#include "numex/numexmatrix.h"
#include "numex/numexsquarematrix.h"
#include "numex/numexvector.h"

template <class T>
class BoundingBox;
template <class T>
class VertexVisits;
template <class T>
class CurveStack;
template <class T>
class ShapeSet;

// A shape is a VertexClient<T> (it reaches its coordinates through one
// shared VertexServer<T>) with a name and an owned set of extension shapes.
// Exists for int, float, double and long double.
//
// Sharing. Copying, cloning or assigning a shape shares its server and
// copies only index lists: a coordinate written through one shape changes
// every shape on that server until one of them calls detach(). A caller that
// keeps a copy (undo snapshot, cache, set clone, a copy for another thread)
// detaches it right after copying. The copy constructor copies neither the
// name nor the extension shapes; assignment keeps the target's.
//
// Extensions. Every shape owns an extension set but not the shapes listed
// in it; a kind that puts shapes of its own there deletes them itself. Only
// operator/= reaches the extension shapes. The set is made when the
// non-const getExtensions() first asks for it, so that a shape without
// extensions (each level of a stack) holds none: until then the const
// getExtensions() hands out one shared empty set.
//
// Walks. Vertex i of a shape is the i-th vertex of its cursor walk: index
// list order for a point list, level by level for a stack. The in-place
// operations change the server's coordinates without detaching, and change
// each distinct vertex object once per call, even when the shape names it at
// several positions. Locators, positions and axes passed in are not checked.
//
// Integer shapes truncate means and quotients toward zero and accumulate
// sums in 64 bits; members that need real numbers (norms, eigen and
// singular value decompositions) throw TypeError "Method not available for
// type 'int'" from the vector or matrix member that refuses the type.
template <class T>
class Shape : public VertexClient<T> {
 public:
  // No server, empty name, empty extension set.
  Shape();
  // A new server VertexServer(space, size, capacity, growth).
  Shape(int space, int size, int capacity, int growth);
  // Shares the other's server; empty name and a new empty extension set.
  Shape(const Shape<T>& other);
  using VertexClient<T>::operator=;
  // The virtual assign: the server and structure only, never the name or
  // the extensions.
  virtual Shape<T>& operator=(const Shape<T>& other);
  // Deletes the extension set (not the shapes it lists), then releases the
  // server.
  ~Shape() override;

  // --- The kind's interface ---

  // A new shape of the same kind sharing this one's server.
  virtual std::unique_ptr<Shape<T>> clone() const = 0;
  // Coordinates per vertex: the server's space, 0 without a server.
  virtual int getSpace() const;
  // All vertices, every level included for a composite shape.
  virtual int getNumVertices() const = 0;
  virtual ShapeType getShapeType() const = 0;
  // True for stacks of levels, false for point lists.
  virtual bool isComposite() const = 0;
  // The vertex at a locator, from the server (unchecked).
  virtual Vector<T>& operator[](const Vector<unsigned int>& locator) = 0;
  virtual const Vector<T>& operator[](const Vector<unsigned int>& locator) const = 0;
  // Whether the locator names a vertex of this shape (right number of
  // components, each in range). The base has no vertex and accepts none.
  virtual bool isValidLocator(const Vector<unsigned int>& locator) const;
  // Vertex-wise sum and difference with a shape of the same type code,
  // space and vertex count; otherwise UsageError "Shapes are not compatible
  // for addition" ("... for subtraction") and nothing changes. Vertices of
  // another size throw the SizeError of Vector<T>::operator+= (-=), earlier
  // vertices already changed.
  virtual void operator+=(const Shape<T>& other);
  virtual void operator-=(const Shape<T>& other);
  // The kind's text body: read returns the type code of the first header
  // line. See the kinds for the formats.
  virtual int read(std::istream& is) = 0;
  virtual void write(std::ostream& os) const = 0;
  // The title (when not empty), then "Shape: " and the name with the server.
  virtual void print(const std::string& title, std::ostream& os) const;
  // New cursors owned by the caller; the base ones have no vertex and no
  // edge. A kind overrides the non-const forms (and brings these into
  // scope with a using-declaration): the read-only forms hand out the same
  // cursors, which the read-only handles never write through.
  virtual std::unique_ptr<ConcreteVertexIterator<T>> vertexIterator();
  virtual std::unique_ptr<ConcreteVertexIterator<T>> vertexIterator() const;
  virtual std::unique_ptr<ConcreteEdgeIterator<T>> edgeIterator();
  virtual std::unique_ptr<ConcreteEdgeIterator<T>> edgeIterator() const;

  // --- Identity and extensions ---

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // The vertex count, getNumVertices().
  int getSize() const { return getNumVertices(); }
  // Never null. The shape's own set, made now when it has none.
  ShapeSet<T>* getExtensions();
  // Never null: the shape's own set, or a shared empty one before the
  // non-const form made it.
  const ShapeSet<T>* getExtensions() const;
  // The extension set holds at least one shape.
  bool hasExtensions() const;

  // --- In-place arithmetic and transforms ---

  // Multiplies every coordinate by s; extension shapes are not touched.
  void operator*=(T s);
  // Divides every coordinate by s, then the extension shapes in turn (each
  // vertex once across them all). Shape<int> refuses 0 with ValueError
  // "Division by zero" before anything changes; floating types keep IEEE.
  void operator/=(T s);
  // Adds t to every vertex: SizeError "Incompatible vector dimensions" from
  // Vector<T>::operator+= at the first vertex of another size.
  void translate(const Vector<T>& t);
  // Multiplies coordinate k of every vertex by s[k]: SizeError "Incorrect
  // number of scales" when s has not getSpace() elements, "Incompatible
  // vector dimensions" when a vertex is shorter; nothing changes then.
  void scale(const Vector<T>& s);
  void scale(const T& s);
  // Replaces every vertex v by M v (M acting on column vectors, k ascending
  // in T). M must be getSpace() x getSpace(), else SizeError "Incompatible
  // vector and matrix dimensions" before any change.
  void multiply(const Matrix<T>& m);
  // Translates by minus the centre of gravity (its SizeError on no vertex).
  void center();

  // --- Measures and flattening ---

  // The mean of the vertices (space coordinates). SizeError "This shape
  // contains no vertex" without vertices; "Incompatible vector dimensions"
  // for a vertex of another size.
  Vector<T> cog() const;
  // All coordinates, vertex by vertex (x0, y0, z0, x1, ...): getSize() *
  // getSpace() elements. A shorter vertex throws SizeError.
  Vector<T> toVector() const;
  // Whether some vertex holds fewer than getSpace() coordinates (a point
  // appended with fewer, a level on another server).
  bool hasShortVertex() const;
  // Writes such a vector back; another size throws UsageError "Size
  // mismatch between this shape and the argument vector", nothing changed.
  // A vertex named at several positions takes the last value.
  void fromVector(const Vector<T>& x);

  // --- Shape text files ---

  // Replaces the content with the file's body (the virtual read); the name
  // is taken unchanged. FileReadError "Cannot open file for reading" when it
  // cannot be opened, "Not enough memory for the shape" when the body is
  // more than memory holds (never std::bad_alloc); a malformed body throws
  // FileFormatError naming the file. A failure leaves the shape unchanged.
  void load(const std::string& fileName);
  // Writes the body to fileName, completed with "." and the kind's tag
  // (cv, cs, qm, vx, vs, tm) unless its suffix already is that tag (case
  // sensitive). Without `overwrite` an existing file throws FileWriteError
  // "File already exists". The file is written atomically: on any failure
  // the old file is intact and FileWriteError names the completed name.
  void save(const std::string& fileName, bool overwrite) const;
  // The name save writes for fileName: completed with the kind's tag as
  // save completes it.
  std::string savedFileName(const std::string& fileName) const;
  // A new shape of the kind named by the file's type code, read from it and
  // named after the file's base name. FileReadError when it cannot be
  // opened or held (as load); FileFormatError "Invalid shape description
  // format" when it does not start with "#" and an integer, "Unknown shape
  // type" for a code outside 0..8; ProgramError when no kind of that code is
  // registered.
  static std::unique_ptr<Shape<T>> loadFile(const std::string& fileName);
  // Writes one line per vertex pair: this shape's space coordinates, then
  // the differences target - this, each number followed by a tab. SizeError
  // "Space or size mismatch between shapes" before any file is touched;
  // FileWriteError "File <name> already exists" without `overwrite`; the
  // file is written atomically (FileWriteError "Cannot write file").
  void saveDeformations(const Shape<T>& target, const std::string& fileName, bool overwrite) const;
  // The same pairs as an open curve stack of one two-vertex level per
  // vertex: this shape's vertex, then the target's. SizeError "Space or size
  // mismatch between shapes" for another space or vertex count. Defined
  // beside CurveStack<T>.
  CurveStack<T> deformations(const Shape<T>& target) const;

  // --- Bounding box (defined beside BoundingBox<T>) ---

  // The rectified box of every vertex; zero corners of getSpace()
  // coordinates for a shape without vertices.
  BoundingBox<T> boundingBox() const;

  // --- Distances and nearest neighbours ---
  // Exhaustive searches by squared Euclidean distance (Vector<T>::sdistance)
  // in T; among equally near vertices the first in walk order wins. Vertices
  // of another size throw the SizeError of Vector<T>::sdistance. Results
  // have one entry per vertex of this shape, in walk order.

  // Squared distance between vertex i of this shape and of `other`.
  // ValueError "Argument shape is equal to this" when other is this object;
  // SizeError "The two shapes have distinct sizes" for other vertex counts.
  Vector<T> squareDistances(const Shape<T>& other) const;
  // sqrt(mean(squareDistances)); empty shapes throw the SizeError of
  // Vector<T>::mean, and int its TypeError.
  T rmsDistance(const Shape<T>& other) const;
  // Squared distance from each vertex to the nearest other vertex of this
  // shape (by position: a coincident vertex gives 0); one vertex gives 0.
  Vector<T> squareNearestNeighborDistances() const;
  // Squared distance from each vertex to the nearest vertex of `other`.
  // ValueError "Argument s is equal to this" when other is this object; an
  // empty other throws SizeError "This vector is empty.". O(n m).
  Vector<T> squareNearestNeighborDistances(const Shape<T>& other) const;
  // The square roots of the above (TypeError for int).
  Vector<T> nearestNeighborDistances(const Shape<T>& other) const;
  // Locator of the nearest vertex at a non-zero distance, or an empty
  // locator when every vertex coincides with this one.
  std::vector<Vector<unsigned int>> nearestNeighbors() const;
  // Locator in `other` of its vertex nearest to each vertex (other may be
  // this object). SizeError "The other shape contains no vertex" when other
  // is empty and this is not. O(n m).
  std::vector<Vector<unsigned int>> nearestNeighbors(const Shape<T>& other) const;
  // Mean and largest norm of the vertices; 0 and 0 without vertices
  // (TypeError for int otherwise).
  void stats(T& mean, T& maximum) const;

  // --- Moments and principal axes ---
  // A shape without vertices throws the SizeError of cog() first.

  // The d x d scatter matrix about the centre of gravity, sum over vertices
  // of (v_i - c_i)(v_j - c_j), not divided by the count; c is assigned to
  // `cog`. Shape<int> accumulates in 64 bits and throws RangeError "Moment
  // exceeds the int range" for an element beyond int.
  SquareMatrix<T> inertia(Vector<T>& cog) const;
  SquareMatrix<T> inertia() const;
  // Columns are the unit principal axes by decreasing variance (a proper
  // rotation, det +1); `eigenvalues` receives the variances (the
  // eigenvalues of inertia / count).
  SquareMatrix<T> principalAxes(Vector<T>& eigenvalues) const;
  SquareMatrix<T> principalAxes() const;
  // The principal-axes transform x' = R (x + t): t = -cog, R's rows the
  // principal axes (det +1). The shape is unchanged.
  void computePAT(Vector<T>& t, SquareMatrix<T>& r) const;
  // Moves the shape's own vertices by that transform (not its extensions).
  void applyPAT();

  // --- Least-squares rigid registration ---
  // The proper rotation R (det +1) and translation t with x' = R x + t that
  // carry this shape's vertices onto their partners in `other` in the least
  // squares sense (orthogonal Procrustes by singular value decomposition;
  // a reflection is turned into the nearest proper rotation by flipping the
  // pair with the smallest singular value). The centres are those of the
  // paired vertices. R is assigned before t; neither shape changes.
  // SizeError "This shape contains no vertex" for an empty shape (this one
  // first), "The dimensions of the two matrices differ" for another space.

  // Vertex k of this shape with vertex k of other; SizeError "The other
  // shape has fewer vertices than this shape". Extra vertices of other are
  // ignored.
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& r, const Shape<T>& other) const;
  // Vertex k of this shape with other[pairs[k]]; SizeError "Correspondence
  // list too short", RangeError "Invalid locator".
  void computeLSRegistration(Vector<T>& t, SquareMatrix<T>& r, const Shape<T>& other,
                             const std::vector<Vector<unsigned int>>& pairs) const;

 private:
  // Divides this shape's vertices and, recursively, its extensions' by s,
  // each vertex once across all of them.
  void divideOnce(T s, VertexVisits<T>& visits);

  std::unique_ptr<ShapeSet<T>> extensions_;
  std::string name_;
};

// The box, the curve stack and the extension set that members above hand
// out are defined after Shape<T>, the stack on it as its base: their headers
// come last. The headers of the shapes include this one before their guard,
// so that whichever of them is included first, each class still follows
// its bases.
#include "geometry/boundingbox.h"
#include "geometry/curvestack.h"
#include "geometry/shapeset.h"
