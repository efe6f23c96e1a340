// Vertices<T>: the point list, an ordered list of server indexes into a
// shared VertexServer<T>; the base of curves and triangle meshes and the
// level type of vertex stacks.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_VERTICES_H
#define VELDRA_GEOMETRY_VERTICES_H

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Vertex k of the list is the server vertex named by index-list entry k.
// Entries are not validated and may repeat; a server may hold vertices the
// list does not name (several lists can stand on one server: copies, the
// edges of a curve, the levels of a stack). Copying a list shares the
// server and copies the entries only, so see Shape<T> on detach(). Removing
// entries never touches the server. Positions (0 .. n - 1) name list
// entries and are never checked. Exists for int, float, double and long
// double.
template <class T>
class Vertices : public Shape<T> {
 public:
  // The cursor of a point list: walks the entries in list order; its
  // locator is the one-component position.
  class __ConcreteVertexIterator : public ConcreteVertexIterator<T> {
   public:
    explicit __ConcreteVertexIterator(Vertices<T>& shape);
    std::unique_ptr<ConcreteVertexIterator<T>> clone() const override;
    const Vector<unsigned int>& locator() const override;
    int currentServerIndex() const override;
    const VertexServer<T>* currentServer() const override;
    void operator++(int) override;
    void operator++() override;
    void rewind() override;
    // The position in the index list; getNumVertices() once past the end.
    int position() const { return position_; }

   private:
    void moveTo(int position);

    Vertices<T>* shape_;
    int position_;
  };

  // No server, no entry: give it a server (assign, setServer) before
  // touching coordinates.
  Vertices();
  // A new server VertexServer(space, size, capacity, growth) and the
  // entries 0 .. size - 1.
  Vertices(int space, int size, int capacity, int growth);
  // An empty list loaded from a shape file (see load and read).
  explicit Vertices(const std::string& fileName);
  // Shares the other's server and copies its entries.
  Vertices(const Vertices<T>& other);
  // The virtual assign.
  Vertices<T>& operator=(const Vertices<T>& other);
  using Shape<T>::operator=;
  ~Vertices() override;

  // Takes the other's server and entries; name and extensions stay. A
  // client that is not a point list throws std::bad_cast, nothing changed.
  void assign(const VertexClient<T>& other) override;
  std::unique_ptr<Shape<T>> clone() const override;
  int getNumVertices() const override { return static_cast<int>(indexes_.size()); }
  // ShapeType::PointList (6).
  ShapeType getShapeType() const override;
  bool isComposite() const override { return false; }
  // The vertex at the position held in component 0 of the locator.
  Vector<T>& operator[](const Vector<unsigned int>& locator) override;
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override;
  // One component, below the vertex count.
  bool isValidLocator(const Vector<unsigned int>& locator) const override;

  // Reads a point-list body ("# code", "# dimension", "# count", then one
  // line of `dimension` numbers per vertex; header numbers may follow the
  // "#" directly or on a later line, and any non-blank character stands for
  // "#") into a new server holding exactly those vertices, listed 0 .. n-1.
  // Returns the code, which must be a point-list code (0, 1, 6 or 8).
  // Everything is checked before the list changes: a malformed, truncated
  // or inconsistent body throws FileFormatError "Invalid shape description
  // format" and leaves the list as it was. Floating coordinates accept nan
  // and inf.
  int read(std::istream& is) override;
  // Writes "# code", "# dimension", "# count" and one line per vertex, the
  // coordinates separated by single blanks (default stream formatting:
  // six significant digits; float printed as double). A vertex shorter than
  // the dimension, or vertices of dimension 0, throw FileWriteError before
  // anything is written; a failing stream throws FileWriteError
  // "Undocumented file write error".
  void write(std::ostream& os) const override;
  // The shape's print, " Size = " and the count, " Indexes = " and one line
  // per entry.
  void print(const std::string& title, std::ostream& os) const override;
  std::unique_ptr<ConcreteVertexIterator<T>> vertexIterator() override;
  using Shape<T>::vertexIterator;

  // Adds the other's vertices at the end: on the same server the entries
  // are shared (same server vertices), from another server they are copied
  // into new vertices of this server. A list appended to itself appends its
  // entries as they were; a list without a server starts an empty one.
  virtual void append(const Vertices<T>& other);

  // --- Entries and vertex access (unchecked) ---

  int getIndex(int i) const { return indexes_[i]; }
  void setIndex(int i, int index) { indexes_[i] = index; }
  Vector<T>& operator[](int i) { return (*this->getServer())[indexes_[i]]; }
  const Vector<T>& operator[](int i) const { return (*this->getServer())[indexes_[i]]; }
  Vector<T>& vertex(int i) { return (*this)[i]; }
  const Vector<T>& vertex(int i) const { return (*this)[i]; }
  // The coordinates of vertex i, read or written without making the
  // server's vector of that vertex (VertexServer<T>::coordinates).
  T* coordinates(int i) { return this->getServer()->coordinates(indexes_[i]); }
  const T* coordinates(int i) const { return this->getServer()->coordinates(indexes_[i]); }

  // --- Order and removal (the server is never touched) ---

  void reverse();
  // Rotates the list so that position i comes first; i <= 0 changes
  // nothing. O(n).
  void setOrigin(int i);
  // The first position whose coordinate on `axis` is largest (smallest);
  // 0 for fewer than two vertices.
  int findMax(int axis) const;
  int findMin(int axis) const;
  void remove(int i);
  // Removes positions i .. j (i <= j), both included.
  void remove(int i, int j);
  // Keeps positions i .. j, both included; nothing when i > j.
  void removeOutside(int i, int j);

  // --- Adding vertices ---

  // Adds one new server vertex (a copy of p, with p's size) and names it
  // at the end, at the front or before position i (0 .. n). Other lists on
  // the server keep their entries and see the server grow. The index list
  // grows geometrically and the server by its growth steps without moving
  // a vertex, so appending n vertices one by one takes O(n).
  void append(const Vector<T>& p);
  void prepend(const Vector<T>& p);
  void insert(int i, const Vector<T>& p);
  // Cuts or lengthens the list to n entries; new entries continue the
  // numbering (last + 1, ...; 0 .. n-1 on an empty list) when `number`, and
  // are 0 otherwise. The server is never touched.
  void setSize(int n, bool number);

  // --- Matching (exhaustive searches) ---

  // The positions i here and j in other of the nearest pair (squared
  // distance); the first pair in (i, j) order wins ties. O(n m) for small
  // lists; floating lists of more than 4096 pairs search a k-d tree on
  // other, O((n + m) log m), with the same answer. SizeError
  // "The other shape contains no vertex" when either list is empty.
  void closestPoints(const Vertices<T>& other, int& i, int& j) const;
  // Entry i: the position in other of the vertex nearest to vertex i (the
  // smallest position on ties). O(n m). SizeError "The other shape contains
  // no vertex" when other is empty and this is not.
  Vector<int> closestPointMap(const Vertices<T>& other) const;
  // The cyclic shift s (0 .. n-1) maximising the sum over k of
  // vertex((k + s) mod n) . other.vertex(k), accumulated in T (64 bits for
  // int); the first largest wins. SizeError "Size mismatch" for lists of
  // different lengths. O(n^2).
  int findMatch(const Vertices<T>& other) const;
  // setOrigin(findMatch(other)): afterwards vertex k answers to other's k.
  void match(const Vertices<T>& other);
  // The mean axis of the directions from `centre` to the vertices of a 2-D
  // list (angles doubled, so opposite directions are one axis), weighted by
  // their lengths when `weighted`: a 2-vector along the mean axis whose
  // length (0 .. 1) measures how concentrated the directions are. Vertices
  // at the centre are left out; with none left the result is NaN.
  // ProgramError "Space dimension is not 2" in another space. Shape<int>
  // returns an empty vector.
  Vector<T> meanDirection(const Vector<T>& centre, bool weighted) const;
  // The same about the centre of gravity (its SizeError when empty).
  Vector<T> meanDirection(bool weighted) const;

 private:
  void addPoint(int position, const Vector<T>& p);

  std::vector<int> indexes_;
};

#endif  // VELDRA_GEOMETRY_VERTICES_H
