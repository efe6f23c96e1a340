// VertexStack<T>: a shape made of an ordered sequence of levels, each a
// point list; the base of curve stacks and quad meshes.

// Shape<T>'s header first, outside the guard (see the end of shape.h).
#include "geometry/shape.h"

#ifndef VELDRA_GEOMETRY_VERTEXSTACK_H
#define VELDRA_GEOMETRY_VERTEXSTACK_H

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "geometry/vertices.h"

// The stack owns its levels (Vertices<T> or a derived kind made by the
// virtual newLevel()). Levels built by the stack (sized constructor, file
// reader, detach) stand on the stack's own server; a level inserted from a
// point list keeps sharing that list's server, and detach() gathers every
// level onto one private server. Every operation reads a level's
// coordinates through the level's own server. Copying shares servers and
// copies index lists only: see Shape<T> on detach(). Levels may be empty;
// the cursor walks the levels in order, passing over empty ones, with the
// locator (level, position). Level numbers are not checked. Exists for int,
// float, double and long double.
template <class T>
class VertexStack : public Shape<T> {
 public:
  // The cursor of a stack: each level's vertices in list order, level by
  // level, empty levels skipped.
  class __ConcreteVertexIterator : public ConcreteVertexIterator<T> {
   public:
    explicit __ConcreteVertexIterator(VertexStack<T>& stack);
    __ConcreteVertexIterator(const __ConcreteVertexIterator& other);
    __ConcreteVertexIterator& operator=(const __ConcreteVertexIterator&) = delete;
    ~__ConcreteVertexIterator() override;
    std::unique_ptr<ConcreteVertexIterator<T>> clone() const override;
    Vector<T>* current() override;
    const Vector<T>* current() const override;
    const Vector<unsigned int>& locator() const override;
    int currentServerIndex() const override;
    const VertexServer<T>* currentServer() const override;
    void operator++(int) override;
    void operator++() override;
    void rewind() override;

   private:
    using LevelCursor = typename Vertices<T>::__ConcreteVertexIterator;

    // Enters level l, or the first level after it that holds a vertex.
    void enterLevel(int l);
    void advance();

    VertexStack<T>* stack_;
    int level_;
    std::unique_ptr<LevelCursor> levelCursor_;
  };

  // No server, no level.
  VertexStack();
  // A new server of height * width vertices (capacity and growth as
  // VertexServer, below 1 meaning height * width) and `height` point-list
  // levels, level l naming server vertices l * width .. l * width + width-1.
  VertexStack(int space, int height, int width, int capacity, int growth);
  // An empty stack loaded from a shape file (see load and read).
  explicit VertexStack(const std::string& fileName);
  // Shares the other's servers: each level is a new point list on the
  // corresponding level's server with a copy of its entries.
  VertexStack(const VertexStack<T>& other);
  // The virtual assign.
  VertexStack<T>& operator=(const VertexStack<T>& other);
  using Shape<T>::operator=;
  ~VertexStack() override;

  // Takes the other's server and, for each of its levels, a new level made
  // by newLevel() and assigned from it. A client that is not a stack throws
  // std::bad_cast; any failure leaves the stack as it was.
  void assign(const VertexClient<T>& other) override;
  // Gives the stack and every level one private server holding the levels'
  // vertices in level order (consecutive runs, a vertex named twice becomes
  // two); nothing when they already share one server that nothing else
  // holds, or when the stack has no server. Old servers keep their other
  // clients.
  void detach() override;
  std::unique_ptr<Shape<T>> clone() const override;
  // The server's space; without a server the first level's, or 0.
  int getSpace() const override;
  int getNumVertices() const override;
  // ShapeType::LevelStack (7).
  ShapeType getShapeType() const override;
  bool isComposite() const override { return true; }
  // The vertex at position locator[1] of level locator[0].
  Vector<T>& operator[](const Vector<unsigned int>& locator) override;
  const Vector<T>& operator[](const Vector<unsigned int>& locator) const override;
  // Two components: a level below the height, a position below its count.
  bool isValidLocator(const Vector<unsigned int>& locator) const override;

  // Reads a stack body ("# code", "# dimension", "# levels", then per level
  // "# count" and its vertex lines) into one new server holding exactly the
  // file's vertices, the levels (made by newLevel()) naming consecutive
  // runs in file order. Returns the code, which must be a stack code (2, 3,
  // 4, 5 or 7). A stack of no level may end after its third header line.
  // A malformed, truncated or inconsistent body throws FileFormatError
  // "Invalid shape description format" and leaves the stack as it was.
  int read(std::istream& is) override;
  // Writes "# code", "# dimension", "# levels", then per level two empty
  // lines, "# count" and its vertex lines. Errors as Vertices<T>::write.
  void write(std::ostream& os) const override;
  // The shape's print, " Height: " and the height, then every level's print.
  void print(const std::string& title, std::ostream& os) const override;
  std::unique_ptr<ConcreteVertexIterator<T>> vertexIterator() override;
  using Shape<T>::vertexIterator;

  // --- Levels ---

  int getHeight() const { return static_cast<int>(levels_.size()); }
  Vertices<T>& operator[](int i) { return *levels_[i]; }
  const Vertices<T>& operator[](int i) const { return *levels_[i]; }
  // Places a plain point-list copy of `level` (sharing its server) before
  // position i (0 .. height). A stack without a server takes the level's.
  virtual void insert(unsigned int i, const Vertices<T>& level);
  // insert at the end, at the front.
  virtual void append(const Vertices<T>& level);
  virtual void prepend(const Vertices<T>& level);
  // Appends (prepends) every level of the other stack, keeping their order.
  // A stack added to itself adds its levels as they were.
  virtual void append(const VertexStack<T>& other);
  virtual void prepend(const VertexStack<T>& other);
  // A new empty level without a server: the kind's level type.
  virtual std::unique_ptr<Vertices<T>> newLevel() const;
  // Destroys level i.
  void remove(unsigned int i);
  void reverse();
  // Orders the levels by the coordinate on `axis` of their first vertex
  // (selection sort; equal keys in no kept order). Every level must hold a
  // vertex. O(height^2).
  void sort(int axis);
  // A point list on a new server holding copies of all vertices in walk
  // order.
  Vertices<T> cat() const;

  // --- Matching ---

  // A stack of this shape whose vertex (l, j) holds (m, i), the level and
  // position of the vertex of `other` nearest to this stack's vertex (l, j),
  // the first in (level, position) order on ties. O(n m). SizeError "The
  // other shape contains no vertex" when other is empty and this is not.
  VertexStack<int> closestPointMap(const VertexStack<T>& other) const;

 protected:
  // Places an owned level of the kind's type before position i (0 ..
  // height, unchecked); a stack without a server takes the level's. The
  // kinds whose levels are not plain point lists add levels through it.
  void insertLevel(unsigned int i, std::unique_ptr<Vertices<T>> level);

 private:
  std::vector<std::unique_ptr<Vertices<T>>> copiedLevels(const VertexStack<T>& other) const;

  std::vector<std::unique_ptr<Vertices<T>>> levels_;
};

#endif  // VELDRA_GEOMETRY_VERTEXSTACK_H
