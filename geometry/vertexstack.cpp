// VertexStack<T>: levels, their cursor, gathering onto one server, the
// stack text body and the nearest-vertex map.
#include "geometry/vertexstack.h"

#include <algorithm>
#include <climits>
#include <istream>
#include <ostream>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "geometry/shapetextreader.h"
#include "geometry/shapetextwriter.h"
#include "geometry/shapewriting.h"
#include "geometry/vertexarray.h"

namespace {

// The capacity a server reaches when it starts with `first` vertices (and
// growth step `first`) and grows by VertexServer<T>::setSize for each later
// count; the reader then allocates it once.
long long grownCapacity(const std::vector<int>& counts) {
  // No level means no capacity.
  if (counts.empty()) return 0;
  // The step mirrors the server's growth (counts[0], read as 1 when below 1). Example: counts 4,
  // 3, 6 reach size 7 and capacity 8, then size 13 and capacity 16.
  const long long step = counts[0] < 1 ? 1 : counts[0];
  long long size = counts[0];
  long long capacity = counts[0];
  for (std::size_t l = 1; l < counts.size(); ++l) {
    size += counts[l];
    if (size > capacity) capacity += (size - capacity + step - 1) / step * step;
  }
  return capacity;
}

}  // namespace

// --- The cursor ---

template <class T>
VertexStack<T>::__ConcreteVertexIterator::__ConcreteVertexIterator(VertexStack<T>& stack)
    : stack_(&stack), level_(0) {
  // The locator has two entries: the level and the position within it.
  this->locator_.setSize(2);
  // enterLevel(0) skips any empty levels at the bottom.
  enterLevel(0);
}

template <class T>
VertexStack<T>::__ConcreteVertexIterator::__ConcreteVertexIterator(
    const __ConcreteVertexIterator& other)
    : ConcreteVertexIterator<T>(other),
      stack_(other.stack_),
      level_(other.level_),
      levelCursor_(other.levelCursor_ != nullptr
                       ? std::make_unique<LevelCursor>(*other.levelCursor_)
                       : nullptr) {}

template <class T>
VertexStack<T>::__ConcreteVertexIterator::~__ConcreteVertexIterator() = default;

template <class T>
void VertexStack<T>::__ConcreteVertexIterator::enterLevel(int l) {
  // Each level from l on gets a fresh cursor, and the first with a current vertex is kept. If none
  // has one, levelCursor_ stays null and level_ ends at the height, which ends the walk.
  levelCursor_.reset();
  for (level_ = l; level_ < stack_->getHeight(); ++level_) {
    auto cursor = std::make_unique<LevelCursor>((*stack_)[level_]);
    if (cursor->current() != nullptr) {
      levelCursor_ = std::move(cursor);
      return;
    }
  }
}

template <class T>
void VertexStack<T>::__ConcreteVertexIterator::advance() {
  // Past the end, advancing does nothing.
  if (levelCursor_ == nullptr) return;
  (*levelCursor_)++;
  // When the level runs out, the walk continues at the next non-empty level.
  if (levelCursor_->current() == nullptr) enterLevel(level_ + 1);
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> VertexStack<T>::__ConcreteVertexIterator::clone() const {
  return std::make_unique<__ConcreteVertexIterator>(*this);
}

template <class T>
Vector<T>* VertexStack<T>::__ConcreteVertexIterator::current() {
  return levelCursor_ != nullptr ? levelCursor_->current() : nullptr;
}

template <class T>
const Vector<T>* VertexStack<T>::__ConcreteVertexIterator::current() const {
  return levelCursor_ != nullptr ? levelCursor_->current() : nullptr;
}

template <class T>
const Vector<unsigned int>& VertexStack<T>::__ConcreteVertexIterator::locator() const {
  // The locator is filled when asked for. Past the end it reads (height, 0).
  this->locator_[0] = static_cast<unsigned int>(level_);
  this->locator_[1] =
      levelCursor_ != nullptr ? static_cast<unsigned int>(levelCursor_->position()) : 0u;
  return this->locator_;
}

template <class T>
int VertexStack<T>::__ConcreteVertexIterator::currentServerIndex() const {
  // Past the end there is no server index (-1) and no server.
  return levelCursor_ != nullptr ? levelCursor_->currentServerIndex() : -1;
}

template <class T>
const VertexServer<T>* VertexStack<T>::__ConcreteVertexIterator::currentServer() const {
  return levelCursor_ != nullptr ? levelCursor_->currentServer() : nullptr;
}

template <class T>
void VertexStack<T>::__ConcreteVertexIterator::operator++(int) {
  advance();
}

template <class T>
void VertexStack<T>::__ConcreteVertexIterator::operator++() {
  advance();
}

template <class T>
void VertexStack<T>::__ConcreteVertexIterator::rewind() {
  enterLevel(0);
}

// --- Construction and assignment ---

template <class T>
VertexStack<T>::VertexStack() = default;

// The base makes one server of height * width vertices. Level l references it at indexes l * width
// + j; for example, with width 3, level 1 holds 3, 4 and 5.
template <class T>
VertexStack<T>::VertexStack(int space, int height, int width, int capacity, int growth)
    : Shape<T>(space, height * width, capacity, growth) {
  levels_.reserve(static_cast<std::size_t>(height));
  for (int l = 0; l < height; ++l) {
    std::unique_ptr<Vertices<T>> level = VertexStack<T>::newLevel();
    level->setServer(*this->getServer());
    level->setSize(width, true);
    for (int j = 0; j < width; ++j) level->setIndex(j, l * width + j);
    levels_.push_back(std::move(level));
  }
}

template <class T>
VertexStack<T>::VertexStack(const std::string& fileName) {
  this->load(fileName);
}

// The base copy takes the other's server, and each level is copied through copiedLevels.
template <class T>
VertexStack<T>::VertexStack(const VertexStack<T>& other)
    : Shape<T>(other), levels_(copiedLevels(other)) {}

template <class T>
VertexStack<T>& VertexStack<T>::operator=(const VertexStack<T>& other) {
  this->assign(other);
  return *this;
}

template <class T>
VertexStack<T>::~VertexStack() = default;

template <class T>
std::vector<std::unique_ptr<Vertices<T>>> VertexStack<T>::copiedLevels(
    const VertexStack<T>& other) const {
  std::vector<std::unique_ptr<Vertices<T>>> copies;
  copies.reserve(other.levels_.size());
  for (const auto& level : other.levels_) {
    // newLevel makes the level object, and assignment copies the source level into it.
    std::unique_ptr<Vertices<T>> copy = newLevel();
    *copy = *level;
    copies.push_back(std::move(copy));
  }
  return copies;
}

template <class T>
void VertexStack<T>::assign(const VertexClient<T>& other) {
  // The reference dynamic_cast throws std::bad_cast when other is not a VertexStack.
  const auto& stack = dynamic_cast<const VertexStack<T>&>(other);
  if (&stack == this) return;
  // Every new level exists before anything of this stack changes.
  std::vector<std::unique_ptr<Vertices<T>>> copies = copiedLevels(stack);
  // The base assign runs directly, taking the other's server without coming back into this
  // override.
  VertexClient<T>::assign(other);
  // The old levels go into copies and are destroyed when it goes out of scope.
  levels_.swap(copies);
}

template <class T>
void VertexStack<T>::detach() {
  VertexServer<T>* const own = this->getServer();
  if (own == nullptr) return;
  // This counts the references the stack itself accounts for: its own plus one per level on its
  // server.
  const int sharing =
      1 + static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [own](const auto& level) {
        return level->getServer() == own;
      }));
  // The server stays only if those are all its references and every level is on it. Example:
  // height 3 with refs 4 stays; refs 5 means another holder, so the stack gathers.
  if (own->getRefs() == sharing && sharing == getHeight() + 1) return;

  // The temporary holder owns a fresh server sized for all vertices until the stack takes it.
  VertexClient<T> holder(getSpace(), getNumVertices(), 0, 0);
  VertexServer<T>& server = *holder.getServer();
  int k = 0;
  // Vertices are copied in level order from whichever server each level uses, so levels on
  // different servers end up on one.
  for (const auto& level : levels_)
    for (int j = 0; j < level->getNumVertices(); ++j)
      server.setVertex(k++, *level->getServer(), level->getIndex(j));
  k = 0;
  // Each level then moves to the new server with consecutive indexes that match the copy order.
  for (auto& level : levels_) {
    level->setServer(server);
    for (int j = 0; j < level->getNumVertices(); ++j) level->setIndex(j, k++);
  }
  // The stack takes the server last; holder then drops its reference, leaving the stack and its
  // levels as the holders.
  this->setServer(server);
}

template <class T>
std::unique_ptr<Shape<T>> VertexStack<T>::clone() const {
  return std::make_unique<VertexStack<T>>(*this);
}

template <class T>
int VertexStack<T>::getSpace() const {
  // Space comes from the server, else from the first level, else 0.
  if (this->getServer() != nullptr) return this->getServer()->getSpace();
  return levels_.empty() ? 0 : levels_[0]->getSpace();
}

template <class T>
int VertexStack<T>::getNumVertices() const {
  int n = 0;
  for (const auto& level : levels_) n += level->getNumVertices();
  return n;
}

template <class T>
ShapeType VertexStack<T>::getShapeType() const {
  return ShapeType::LevelStack;
}

template <class T>
Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) {
  // The locator is not checked; isValidLocator is the check.
  return (*levels_[locator[0]])[static_cast<int>(locator[1])];
}

template <class T>
const Vector<T>& VertexStack<T>::operator[](const Vector<unsigned int>& locator) const {
  return (*levels_[locator[0]])[static_cast<int>(locator[1])];
}

template <class T>
bool VertexStack<T>::isValidLocator(const Vector<unsigned int>& locator) const {
  // locator[0] is compared with the level count before it is used as an index.
  return locator.getSize() == 2 && locator[0] < levels_.size() &&
         locator[1] < static_cast<unsigned int>(levels_[locator[0]]->getNumVertices());
}

template <class T>
std::unique_ptr<ConcreteVertexIterator<T>> VertexStack<T>::vertexIterator() {
  return std::make_unique<__ConcreteVertexIterator>(*this);
}

// --- Text body ---

template <class T>
int VertexStack<T>::read(std::istream& is) {
  ShapeTextReader in(is, "int VertexStack<T>::read(istream&)");
  // Curve stacks and quad meshes are stacks of levels too.
  const auto [code, space] =
      in.opening({ShapeType::ClosedCurveStack, ShapeType::OpenCurveStack, ShapeType::ClosedQuadMesh,
                  ShapeType::OpenQuadMesh, ShapeType::LevelStack});
  const int height = in.count();

  // Counts and coordinates grow with what was actually read, never from a
  // header count alone.
  std::vector<int> counts;
  std::vector<T> coordinates;
  // The first level count is read only when there is a level. With height 0, a trailing count is
  // consumed if one is present.
  if (height > 0)
    counts.push_back(in.count());
  else if (!in.atEnd())
    in.count();
  for (int l = 0; l < height; ++l) {
    // A level of zero-coordinate vertices with vertices in it is rejected.
    if (space == 0 && counts[l] > 0) in.fail();
    in.coordinates(static_cast<long long>(space) * counts[l], coordinates);
    // The next level's count follows this level's coordinates.
    if (l + 1 < height) counts.push_back(in.count());
  }

  // The vertex count comes from the coordinates actually read, not from the header counts.
  const long long n = space == 0 ? 0 : static_cast<long long>(coordinates.size()) / space;
  const long long capacity = grownCapacity(counts);
  const int growth = counts.empty() ? 0 : counts[0];
  // A capacity that int cannot hold fails before any allocation.
  if (capacity > INT_MAX) in.fail();
  VertexClient<T> holder(space, static_cast<int>(n), static_cast<int>(capacity), growth);
  VertexServer<T>& server = *holder.getServer();
  // The constructor turns a growth below 1 into the size, so the read growth is set back
  // explicitly.
  server.setGrowth(growth);
  for (long long i = 0; i < n; ++i)
    std::copy_n(coordinates.begin() + i * space, space, server.coordinates(static_cast<int>(i)));

  std::vector<std::unique_ptr<Vertices<T>>> levels;
  levels.reserve(counts.size());
  // r runs on across levels, so each level's indexes follow those of the levels before it.
  int r = 0;
  for (const int count : counts) {
    std::unique_ptr<Vertices<T>> level = newLevel();
    level->setSize(count, true);
    for (int j = 0; j < count; ++j) level->setIndex(j, r++);
    level->setServer(server);
    levels.push_back(std::move(level));
  }
  // The stack's server and levels change only after the whole new server and all levels exist.
  this->setServer(server);
  levels_.swap(levels);
  return code;
}

template <class T>
void VertexStack<T>::write(std::ostream& os) const {
  detail::requireWritable(*this, "void VertexStack<T>::write(ostream&) const");
  // A stream failure names no function here.
  detail::writeShapeBody<T>(os, "", [this](ShapeTextWriter<T>& out) {
    const int space = getSpace();
    // The output is the type code, the space and the height, then per level a blank line, its
    // count and its vertex lines.
    out.header(static_cast<int>(getShapeType()));
    out.header(space);
    out.header(getHeight());
    for (const auto& level : levels_) {
      out.text("\n\n");
      out.header(level->getNumVertices());
      for (int j = 0; j < level->getNumVertices(); ++j) out.vertexLine((*level)[j], space);
    }
  });
}

template <class T>
void VertexStack<T>::print(const std::string& title, std::ostream& os) const {
  Shape<T>::print(title, os);
  os << " Height: " << getHeight() << std::endl;
  // After the base print comes the height, then each level's own print.
  for (const auto& level : levels_) level->print("", os);
}

// --- Levels ---

template <class T>
void VertexStack<T>::insert(unsigned int i, const Vertices<T>& level) {
  // The level is copied into a new object that the stack owns.
  insertLevel(i, std::make_unique<Vertices<T>>(level));
}

template <class T>
void VertexStack<T>::insertLevel(unsigned int i, std::unique_ptr<Vertices<T>> level) {
  Vertices<T>& inserted = *level;
  levels_.insert(levels_.begin() + i, std::move(level));
  // The first level that brings a server gives a serverless stack that server.
  if (this->getServer() == nullptr && inserted.getServer() != nullptr)
    this->setServer(*inserted.getServer());
}

template <class T>
void VertexStack<T>::append(const Vertices<T>& level) {
  // Appending means inserting after the current top level.
  insert(static_cast<unsigned int>(getHeight()), level);
}

template <class T>
void VertexStack<T>::prepend(const Vertices<T>& level) {
  insert(0u, level);
}

template <class T>
void VertexStack<T>::append(const VertexStack<T>& other) {
  // Level objects never move, so the sources stay valid while levels are
  // added, also when other is this stack.
  std::vector<const Vertices<T>*> sources;
  for (const auto& level : other.levels_) sources.push_back(level.get());
  for (const Vertices<T>* level : sources) append(*level);
}

template <class T>
void VertexStack<T>::prepend(const VertexStack<T>& other) {
  std::vector<const Vertices<T>*> sources;
  for (const auto& level : other.levels_) sources.push_back(level.get());
  // Prepending the sources in reverse keeps their order. For levels A, B, C, prepending C, then B,
  // then A leaves A B C at the front.
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) prepend(**it);
}

template <class T>
std::unique_ptr<Vertices<T>> VertexStack<T>::newLevel() const {
  return std::make_unique<Vertices<T>>();
}

template <class T>
void VertexStack<T>::remove(unsigned int i) {
  // The index is not checked.
  levels_.erase(levels_.begin() + i);
}

template <class T>
void VertexStack<T>::reverse() {
  std::reverse(levels_.begin(), levels_.end());
}

template <class T>
void VertexStack<T>::sort(int axis) {
  // Each level is ordered by the axis coordinate of its first vertex.
  const auto key = [this, axis](int l) { return (*levels_[l])[0][axis]; };
  const int h = getHeight();
  // Selection sort takes the earliest minimum for each position; only the level pointers are
  // swapped.
  for (int i = 0; i + 1 < h; ++i) {
    int best = i;
    for (int l = i + 1; l < h; ++l)
      if (key(l) < key(best)) best = l;
    if (best != i) levels_[i].swap(levels_[best]);
  }
}

template <class T>
Vertices<T> VertexStack<T>::cat() const {
  // The result has its own server holding all vertices, filled level by level in walk order.
  Vertices<T> result(getSpace(), getNumVertices(), 0, 0);
  int k = 0;
  for (const auto& level : levels_)
    for (int j = 0; j < level->getNumVertices(); ++j) result[k++] = (*level)[j];
  return result;
}

// --- Matching ---

template <class T>
VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack<T>& other) const {
  const int n = getNumVertices();
  // The result has width 0 and capacity n. Its levels are sized below, and the server size is set
  // to n so every index used is live.
  VertexStack<int> result(2, getHeight(), 0, n, 0);
  result.getServer()->setSize(n);
  int k = 0;
  for (int l = 0; l < getHeight(); ++l) {
    Vertices<int>& level = result[l];
    level.setSize(levels_[l]->getNumVertices(), true);
    for (int j = 0; j < level.getNumVertices(); ++j) level.setIndex(j, k++);
  }
  // An empty stack returns its map of empty levels without looking at other.
  if (n == 0) return result;
  if (other.getNumVertices() == 0)
    throwError<SizeError>(
        "VertexStack<int> VertexStack<T>::closestPointMap(const VertexStack&) const",
        "The other shape contains no vertex");
  const VertexArray<T> a(*this);
  const VertexArray<T> b(other);
  // The error names vector subtraction, the same one a vertex-by-vertex comparison would raise.
  VertexArray<T>::requireComparable(a, b, "Vector<T> Vector<T>::operator-(const Vector&) const",
                                    "Incompatible vector dimensions");
  const std::vector<Vector<unsigned int>> locators = VertexArray<T>::locators(other);
  const int d = a.dimension();
  VertexServer<int>& server = *result.getServer();
  for (int i = 0; i < n; ++i) {
    T best = VertexArray<T>::sdistance(a[i], b[0], d);
    int nearest = 0;
    for (int j = 1; j < b.size(); ++j) {
      const T s = VertexArray<T>::sdistance(a[i], b[j], d);
      // The strict comparison keeps the earliest vertex of other's walk among equal distances.
      if (best > s) {
        best = s;
        nearest = j;
      }
    }
    // Vertex i of the result holds the level and position of its nearest vertex in other.
    server[i][0] = static_cast<int>(locators[nearest][0]);
    server[i][1] = static_cast<int>(locators[nearest][1]);
  }
  return result;
}

#define VELDRA_INSTANTIATE(T) template class VertexStack<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
