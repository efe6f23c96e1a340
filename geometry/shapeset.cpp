// ShapeSet<T>: entries and flags, comparisons of two sets, the set as one
// vertex stack, set-wide transforms, the mean shape and saving.
#include "geometry/shapeset.h"

#include <typeinfo>
#include <unordered_set>

#include "foundation/elementtypes.h"
#include "foundation/filewriteerror.h"
#include "foundation/pathcomponent.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/quadmesh.h"
#include "geometry/shape.h"
#include "geometry/shapemotion.h"
#include "geometry/vertexstack.h"
#include "geometry/vertices.h"
#include "numex/numexsquarematrix.h"

namespace {

// Messages shared by requirePartner and requirePresent, so every comparison reports the same
// failure with the same text and only its `where` differs.
const char* const kNullEntry = "Null entry in shape set";
const char* const kShortPartner = "The other set has fewer entries than this set";

// Adds the shape to the stack: a stack's levels, or a point list as one
// level; any other kind throws std::bad_cast.
template <class T>
void appendLevels(VertexStack<T>& stack, const Shape<T>& shape) {
  // The cast follows isComposite: a composite shape is read as a VertexStack and its levels go
  // after the existing ones. Any other shape is read as a Vertices list and inserted at index
  // getHeight(), which makes it the new last level, so levels keep the order of the shapes.
  if (shape.isComposite()) {
    stack.append(dynamic_cast<const VertexStack<T>&>(shape));
  } else {
    stack.insert(static_cast<unsigned int>(stack.getHeight()),
                 dynamic_cast<const Vertices<T>&>(shape));
  }
}

// The stack of every present entry (each a vertex stack when
// `stacksOnly`), extensions left out.
template <class T>
VertexStack<T> entryStack(const ShapeSet<T>& set, bool stacksOnly) {
  VertexStack<T> stack;
  // Null entries are skipped, so vertex k of the stack is vertex k of the present entries taken in
  // entry order; with `stacksOnly` a point-list entry throws std::bad_cast.
  for (int i = 0; i < set.getSize(); ++i) {
    const Shape<T>* const shape = set[i];
    if (shape == nullptr) continue;
    if (stacksOnly) {
      stack.append(dynamic_cast<const VertexStack<T>&>(*shape));
    } else {
      appendLevels(stack, *shape);
    }
  }
  return stack;
}

}  // namespace

template <class T>
ShapeSet<T>::ShapeSet() = default;

template <class T>
ShapeSet<T>::ShapeSet(const ShapeSet<T>& other) = default;

template <class T>
ShapeSet<T>& ShapeSet<T>::operator=(const ShapeSet<T>& other) = default;

template <class T>
ShapeSet<T>::~ShapeSet() = default;

template <class T>
std::unique_ptr<ShapeSet<T>> ShapeSet<T>::clone() const {
  // The clones go into unique_ptrs first, so a throwing clone() frees those already made. The set
  // is copied only once every clone exists. A pointer listed twice is cloned twice, for example
  // {A, null, A} gives {A1, null, A2}, so clear() on the result deletes both copies.
  std::vector<std::unique_ptr<Shape<T>>> copies;
  copies.reserve(shapes_.size());
  for (const Shape<T>* shape : shapes_)
    copies.push_back(shape != nullptr ? shape->clone() : nullptr);
  auto result = std::make_unique<ShapeSet<T>>(*this);
  // The copy brings the name and flags; only the pointers are swapped for the clones, index by
  // index, and copies has one slot per entry.
  for (std::size_t i = 0; i < copies.size(); ++i) result->shapes_[i] = copies[i].release();
  return result;
}

template <class T>
void ShapeSet<T>::clear() {
  // A pointer listed twice is still one shape.
  std::unordered_set<const Shape<T>*> deleted;
  for (Shape<T>* shape : shapes_)
    if (shape != nullptr && deleted.insert(shape).second) delete shape;
  shapes_.clear();
  // Both vectors are emptied together: every indexed loop relies on shapes_ and references_ having
  // the same length.
  references_.clear();
}

template <class T>
bool ShapeSet<T>::onlyReference() const {
  for (const bool reference : references_)
    if (!reference) return false;
  // An empty set gives false even though no flag is unset; {true, false} stops at the second flag.
  return !references_.empty();
}

template <class T>
bool ShapeSet<T>::onlyShapeType(ShapeType type) const {
  for (const Shape<T>* shape : shapes_)
    if (shape == nullptr || shape->getShapeType() != type) return false;
  return !shapes_.empty();
}

template <class T>
unsigned int ShapeSet<T>::numVertices() const {
  unsigned int n = 0;
  // The sum is unsigned int; the vertices of extension shapes are not included.
  for (const Shape<T>* shape : shapes_)
    if (shape != nullptr) n += static_cast<unsigned int>(shape->getSize());
  return n;
}

template <class T>
void ShapeSet<T>::addShape(Shape<T>* shape, bool reference) {
  // Pushed together so that entry i and flag i stay at the same index.
  shapes_.push_back(shape);
  references_.push_back(reference);
}

template <class T>
void ShapeSet<T>::removeShape(Shape<T>* shape) {
  // The match is by pointer identity and only the first one is removed; an absent pointer leaves
  // the set unchanged.
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    if (shapes_[i] == shape) {
      shapes_.erase(shapes_.begin() + static_cast<long>(i));
      references_.erase(references_.begin() + static_cast<long>(i));
      return;
    }
  }
}

template <class T>
ShapeSet<T> ShapeSet<T>::referenceShapeSet() const {
  ShapeSet<T> result;
  for (std::size_t i = 0; i < shapes_.size(); ++i)
    if (references_[i]) result.addShape(shapes_[i], true);
  return result;
}

template <class T>
void ShapeSet<T>::requirePartner(const ShapeSet<T>& other, const char* where) const {
  // Only a shorter partner is refused. Loops run to this set's size, so a partner of 5 entries
  // against 3 uses entries 0..2, while a partner of 2 throws.
  if (other.getSize() < getSize()) throwError<SizeError>(where, kShortPartner);
}

template <class T>
void ShapeSet<T>::requirePresent(const char* where) const {
  for (const Shape<T>* shape : shapes_)
    if (shape == nullptr) throwError<UsageError>(where, kNullEntry);
}

template <class T>
Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet<T>& other) const {
  const char* const where = "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const";
  // The size check comes first, so a short partner reports SizeError even when nulls are present.
  // Both sets are then checked because the loop dereferences entries of both. other.requirePresent
  // also covers the partner's entries past this set's size.
  requirePartner(other, where);
  requirePresent(where);
  other.requirePresent(where);
  Vector<T> result(static_cast<unsigned int>(getSize()));
  for (int i = 0; i < getSize(); ++i) result[i] = shapes_[i]->rmsDistance(*other.shapes_[i]);
  return result;
}

template <class T>
std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet<T>& other) const {
  const char* const where =
      "std::vector<Vector<T> > ShapeSet<T>::squareDistances(const ShapeSet&) const";
  requirePartner(other, where);
  requirePresent(where);
  other.requirePresent(where);
  std::vector<Vector<T>> result;
  result.reserve(shapes_.size());
  for (int i = 0; i < getSize(); ++i)
    result.push_back(shapes_[i]->squareDistances(*other.shapes_[i]));
  return result;
}

template <class T>
std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet<T>& other) const {
  const char* const where = "std::vector<Matrix<T> > ShapeSet<T>::sdistance(const ShapeSet&) const";
  requirePartner(other, where);
  // A null entry is not a mesh; entries that fail the test keep a default-constructed Matrix in
  // the result.
  const auto isMesh = [](const Shape<T>* shape) {
    return shape != nullptr && (shape->getShapeType() == ShapeType::ClosedQuadMesh ||
                                shape->getShapeType() == ShapeType::OpenQuadMesh);
  };
  std::vector<Matrix<T>> result(shapes_.size());
  for (int i = 0; i < getSize(); ++i) {
    if (!isMesh(shapes_[i]) || !isMesh(other.shapes_[i])) continue;
    const auto& mesh = dynamic_cast<const VertexStack<T>&>(*shapes_[i]);
    const auto& partner = dynamic_cast<const VertexStack<T>&>(*other.shapes_[i]);
    // Width comes from level 0 of each mesh. The partner must match it and have at least as many
    // levels. For example, 3 levels by 4 against a partner of 5 levels by 4 gives a 3 x 4 matrix
    // built from the partner's first 3 levels, while a partner width of 5 throws.
    const int height = mesh.getHeight();
    const int width = height > 0 ? mesh[0].getSize() : 0;
    const int partnerWidth = partner.getHeight() > 0 ? partner[0].getSize() : 0;
    if (partnerWidth != width || partner.getHeight() < height)
      throwError<SizeError>(where, "Incompatible mesh dimensions");
    // Every level of both meshes is checked before any is read, since the fill loop indexes c <
    // width on each one.
    for (int l = 0; l < height; ++l)
      if (mesh[l].getSize() < width || partner[l].getSize() < width)
        throwError<SizeError>(where, "Incompatible mesh dimensions");
    Matrix<T> distances(static_cast<unsigned int>(height), static_cast<unsigned int>(width));
    for (int l = 0; l < height; ++l)
      for (int c = 0; c < width; ++c) distances(l, c) = mesh[l][c].sdistance(partner[l][c]);
    result[i] = distances;
  }
  return result;
}

template <class T>
std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(
    const ShapeSet<T>& other) const {
  requirePartner(other,
                 "std::vector<std::vector<Vector<unsigned int> > > "
                 "ShapeSet<T>::nearestNeighbors(const ShapeSet&) const");
  std::vector<std::vector<Vector<unsigned int>>> result(shapes_.size());
  // Either entry null leaves an empty vector in slot i.
  for (int i = 0; i < getSize(); ++i)
    if (shapes_[i] != nullptr && other.shapes_[i] != nullptr)
      result[i] = shapes_[i]->nearestNeighbors(*other.shapes_[i]);
  return result;
}

template <class T>
Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet<T>& other) {
  requirePartner(other, "Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet&)");
  Vector<int> shifts(static_cast<unsigned int>(getSize()));
  shifts.setZeros();
  for (int i = 0; i < getSize(); ++i) {
    // dynamic_cast on a pointer yields null for a null entry or a shape that is not a QuadMesh.
    // Only this set's closed meshes are turned, while the partner may be open or closed.
    auto* const mesh = dynamic_cast<QuadMesh<T>*>(shapes_[i]);
    const auto* const partner = dynamic_cast<const QuadMesh<T>*>(other.shapes_[i]);
    if (mesh != nullptr && !mesh->isOpen() && partner != nullptr)
      shifts[i] = static_cast<int>(mesh->match(*partner));
  }
  return shifts;
}

template <class T>
ShapeSet<T> ShapeSet<T>::computeMean(const std::vector<ShapeSet<T>*>& sets) {
  ShapeSet<T> result;
  result.setName("mean");
  // sets[0] is dereferenced here, so it must not be null; the early result already carries the
  // name "mean".
  if (sets.empty() || sets[0]->getSize() == 0) return result;
  const int m = sets[0]->getSize();
  // sets[0] is checked against itself too. Every set needs at least m entries because the loop
  // below reads shapes_[i] of each for i < m.
  for (const ShapeSet<T>* set : sets)
    sets[0]->requirePartner(*set, "static ShapeSet<T> ShapeSet<T>::computeMean(...)");
  // The means belong to `owned` until every one of them exists.
  std::vector<std::unique_ptr<Shape<T>>> owned;
  std::vector<bool> references;
  for (int i = 0; i < m; ++i) {
    std::vector<const QuadMesh<T>*> meshes;
    const ShapeSet<T>* first = nullptr;
    // Quad meshes are gathered in set order, skipping nulls and other kinds; `first` is the
    // earliest set contributing one, and its flag is kept.
    for (const ShapeSet<T>* set : sets) {
      const auto* const mesh = dynamic_cast<const QuadMesh<T>*>(set->shapes_[i]);
      if (mesh == nullptr) continue;
      if (first == nullptr) first = set;
      meshes.push_back(mesh);
    }
    if (first == nullptr) {
      // The null entry keeps the result's indices aligned with those of sets[0].
      owned.push_back(nullptr);
      references.push_back(false);
      continue;
    }
    // If this mean throws, `owned` deletes the means already built and the result holds nothing
    // yet.
    std::unique_ptr<QuadMesh<T>> mean = QuadMesh<T>::mean(meshes);
    mean->setName(meshes[0]->getName());
    owned.push_back(std::move(mean));
    references.push_back(first->references_[i]);
  }
  // Ownership passes to the result only after every mean exists.
  for (int i = 0; i < m; ++i) result.addShape(owned[i].release(), references[i]);
  return result;
}

template <class T>
VertexStack<T> ShapeSet<T>::asVertexStack() const {
  VertexStack<T> stack;
  for (const Shape<T>* shape : shapes_) {
    if (shape == nullptr) continue;
    appendLevels(stack, *shape);
    // An extension stack follows its own shape's levels. For example, a point list, then a 3-level
    // stack with a 2-level extension set, gives 1 + 3 + 2 = 6 levels.
    if (shape->hasExtensions()) stack.append(shape->getExtensions()->asVertexStack());
  }
  stack.detach();
  return stack;
}

template <class T>
void ShapeSet<T>::computePAT(Vector<T>& translation, SquareMatrix<T>& rotation) const {
  // The temporary stack is built with stacksOnly, so a point-list entry throws std::bad_cast
  // before any computation.
  entryStack(*this, true).computePAT(translation, rotation);
}

template <class T>
void ShapeSet<T>::applyPAT() {
  Vector<T> translation;
  SquareMatrix<T> rotation;
  // The transform is computed once, before anything moves, so every entry gets the same one;
  // computing it inside the loop would see entries already moved.
  computePAT(translation, rotation);
  for (Shape<T>* shape : shapes_)
    if (shape != nullptr) moveWithExtensions(*shape, translation, rotation);
}

template <class T>
void ShapeSet<T>::computeLSRegistration(const ShapeSet<T>& other, Vector<T>& translation,
                                        SquareMatrix<T>& rotation) const {
  // Both sets are flattened the same way and paired vertex k to vertex k. A null in only one set,
  // or entries in a different order, shifts every later pair.
  entryStack(*this, true).computeLSRegistration(translation, rotation, entryStack(other, true));
}

template <class T>
void ShapeSet<T>::computeICPLSRegistration(const ShapeSet<T>& other, Vector<T>& translation,
                                           SquareMatrix<T>& rotation) const {
  const char* const where =
      "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet&, Vector<T>&, SquareMatrix<T>&) "
      "const";
  // These checks come before the stacks are built; the loop below dereferences entry i of both
  // sets.
  requirePartner(other, where);
  requirePresent(where);
  other.requirePresent(where);
  const VertexStack<T> source = entryStack(*this, false);
  const VertexStack<T> target = entryStack(other, false);
  // Each partner's locators move into the target stack: its levels follow
  // those of the earlier entries (a point list is one level).
  std::vector<Vector<unsigned int>> pairs;
  pairs.reserve(source.getSize());
  // The index in the target of the first level of the other set's entry i. For a point list and
  // then a 3-level stack, the offsets are 0, then 1, and the total is 4 afterwards.
  unsigned int levelOffset = 0;
  for (int i = 0; i < getSize(); ++i) {
    const Shape<T>& partner = *other.shapes_[i];
    for (Vector<unsigned int> locator : shapes_[i]->nearestNeighbors(partner)) {
      // For a stack, locator[0] is a level index and is shifted. For a point list, locator[0] is a
      // vertex index and becomes the pair (offset, index), since that list is one target level.
      if (partner.isComposite()) {
        locator[0] += levelOffset;
        pairs.push_back(locator);
      } else {
        pairs.push_back(Vector<unsigned int>{levelOffset, locator[0]});
      }
    }
    levelOffset +=
        partner.isComposite() ? dynamic_cast<const VertexStack<T>&>(partner).getHeight() : 1u;
  }
  // The pairs follow this set's entries in order, which is the order the source stack holds their
  // vertices.
  source.computeLSRegistration(translation, rotation, target, pairs);
}

template <class T>
std::unique_ptr<Shape<T>> ShapeSet<T>::average() const {
  const char* const where = "Shape<T>& ShapeSet<T>::average() const";
  // The empty check comes before requirePresent and before entry 0 is read.
  if (shapes_.empty()) return nullptr;
  requirePresent(where);
  if (!onlyShapeType(shapes_[0]->getShapeType()))
    throwError<UsageError>(where, "Shapes in this set are not of the same type");
  std::unique_ptr<Shape<T>> mean = shapes_[0]->clone();
  // Detached so the sums below do not change entry 0. Three entries give clone(0) + 1 + 2, then
  // division by 3.
  mean->detach();
  for (std::size_t i = 1; i < shapes_.size(); ++i) *mean += *shapes_[i];
  *mean /= static_cast<T>(shapes_.size());
  return mean;
}

template <class T>
void ShapeSet<T>::save(const std::string& directory, bool overwrite) const {
  // A slash is added unless the directory already ends with one: "out" and "out/" both give
  // "out/".
  const std::string separator = !directory.empty() && directory.back() == '/' ? "" : "/";
  for (const Shape<T>* shape : shapes_) {
    if (shape == nullptr) continue;
    // With directory "out", set name "train" and entry name "left", the path is "out/train-left".
    const std::string path = directory + separator + PathComponent::of(name_) + "-" +
                             PathComponent::of(shape->getName());
    // Each path is checked just before its save, so files written for earlier entries stay when a
    // later one throws.
    if (!PathComponent::liesInside(path, directory))
      throwFileError<FileWriteError>("void ShapeSet<T>::save(const string&, bool) const",
                                     "The file would lie outside the directory", path);
    shape->save(path, overwrite);
  }
}

// Explicit instantiation for each element type in VELDRA_SHAPE_TYPES, since the member definitions
// live only in this file.
#define VELDRA_INSTANTIATE(T) template class ShapeSet<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
