// Model items: links, vertex editing with the selection, search, orientation
// and containment.
#include "stack/modelitem.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <typeinfo>

#include "geometry/curve.h"
#include "stack/model.h"
#include "stack/stackslice.h"
#include "stack/truncation.h"

namespace {

using Wide = std::int64_t;

Wide squaredDistance(const Vector<int>& p, const Vector<int>& q) {
  // The subtraction is widened first, so the difference and its square stay exact. For example, x
  // values 50000 and -50000 give dx = 100000 and dx² = 10^10, which is beyond int.
  const Wide dx = Wide(p[0]) - q[0];
  const Wide dy = Wide(p[1]) - q[1];
  return dx * dx + dy * dy;
}

// The growth of an item's own store.
constexpr int kGrowth = 20;

// A list of space 2 on a store of its own holding copies of v's vertices,
// so that the item never shares coordinates with v (nor names one vertex
// twice when v does).
Vertices<int> privateCopy(const Vertices<int>& v) {
  // The new list has n vertices on a fresh store. Each vertex is copied by its index through v's
  // server, so a vertex v names twice becomes two separate entries.
  Vertices<int> copy(2, v.getNumVertices(), 0, kGrowth);
  VertexServer<int>& server = *copy.getServer();
  for (int k = 0; k < v.getNumVertices(); ++k) server.setVertex(k, *v.getServer(), v.getIndex(k));
  return copy;
}

// Whether v is a list the item can take as it stands: a plain point list
// alone on its store, which holds exactly v's vertices, two coordinates
// each, listed once in order (a list just made by Vertices(2, n, capacity,
// growth)).
bool ownsItsStore(const Vertices<int>& v) {
  const VertexServer<int>* const server = v.getServer();
  // A derived list type, a shared store, another space, a non-uniform store or extra stored
  // vertices each send v to the copying path.
  if (typeid(v) != typeid(Vertices<int>) || server == nullptr || server->getRefs() != 1 ||
      server->getSpace() != 2 || !server->isUniform() || server->getSize() != v.getNumVertices())
    return false;
  // Index k must name stored vertex k. A reordered or repeated index list is copied instead.
  for (int k = 0; k < v.getNumVertices(); ++k)
    if (v.getIndex(k) != k) return false;
  return true;
}

// The 64-bit value is saturated to int before narrowing. For example, INT_MAX + 4 gives INT_MAX.
int clampedToInt(Wide value) { return static_cast<int>(std::clamp<Wide>(value, INT_MIN, INT_MAX)); }

}  // namespace

ModelItem::ModelItem() : model_(nullptr), slice_(nullptr), vertices_(2, 0, 20, 20) {}

ModelItem::~ModelItem() {
  // The lists, not the pointers: an owner being destroyed may still be
  // named by model_ or slice_.
  while (!lists_.empty()) lists_.back()->removeItem(*this);
}

void ModelItem::setModel(Model& m) {
  // The item leaves the old model's list before the pointer changes. Otherwise that list would go
  // on holding an item that names another model.
  detachFromModel();
  model_ = &m;
}

void ModelItem::attachToModel() {
  if (model_ != nullptr) model_->addItem(*this);
}

void ModelItem::attachToSlice() {
  if (slice_ != nullptr) slice_->addItem(*this);
}

void ModelItem::attach() {
  attachToModel();
  attachToSlice();
}

void ModelItem::detachFromModel() {
  if (model_ != nullptr) model_->removeItem(*this);
}

void ModelItem::detachFromSlice() {
  if (slice_ != nullptr) slice_->removeItem(*this);
}

void ModelItem::detach() {
  detachFromModel();
  detachFromSlice();
}

bool ModelItem::isConnected() const {
  // The test by value counts on the geometry enum placing Polygon and Polyline below 2.
  return static_cast<int>(model_->getProperties().getGeometry()) < 2;
}

bool ModelItem::isClosed() const {
  return model_->getProperties().getGeometry() == MPrimitive::Polygon;
}

void ModelItem::setVertices(const Vertices<int>& v) {
  // The selection is reset to the new vertex count, which keeps one flag per vertex.
  vertices_ = privateCopy(v);
  selection_.reset(getSize());
}

void ModelItem::takeVertices(Vertices<int>&& v) {
  // A list the item cannot take as it stands goes through the copying setVertices, and v keeps its
  // vertices.
  if (!ownsItsStore(v)) {
    setVertices(static_cast<const Vertices<int>&>(v));
    return;
  }
  vertices_ = v;
  // v lets go of the store, which is then the item's alone.
  v = Vertices<int>();
  // The caller's store may have been made with another growth, so it is given the item's own.
  vertices_.getServer()->setGrowth(kGrowth);
  selection_.reset(getSize());
}

void ModelItem::appendVertex(const Vector<int>& p) {
  vertices_.append(p);
  selection_.reset(getSize());
}

void ModelItem::appendVertices(const Vertices<int>& v) {
  if (v.getNumVertices() == 0) return;
  // An empty item simply takes a private copy, with no append.
  if (getSize() == 0) {
    setVertices(v);
    return;
  }
  // The appended vertices go through privateCopy, so the item's store never shares v's
  // coordinates.
  vertices_.append(privateCopy(v));
  selection_.reset(getSize());
}

void ModelItem::insertVertex(int i, const Vector<int>& p) {
  // The vertex and its cleared flag enter at the same index, so the flags of later vertices shift
  // along with them.
  vertices_.insert(i, p);
  selection_.insert(i, false);
}

void ModelItem::removeVertex(int i) {
  vertices_.remove(i);
  selection_.remove(i);
}

void ModelItem::removeVertices(int i, int j) {
  // Both lists drop the same inclusive range, so they keep the same length.
  vertices_.remove(i, j);
  selection_.remove(i, j);
}

// This writes into the item's own store, which no list handed in shares, so the flags and the
// other vertices stay as they are.
void ModelItem::moveVertex(int i, const Vector<int>& p) { vertices_[i] = p; }

Vertices<int> ModelItem::verticesSelectedAs(bool selected) const {
  // Indexes are collected first, so the result can be made at its exact size, with capacity and
  // growth 0. For example, flags (true, false, true) with selected = true keep indexes 0 and 2.
  std::vector<int> kept;
  for (int k = 0; k < getSize(); ++k)
    if (selection_.isSelected(k) == selected) kept.push_back(k);
  Vertices<int> result(vertices_.getSpace(), static_cast<int>(kept.size()), 0, 0);
  for (std::size_t k = 0; k < kept.size(); ++k) result[static_cast<int>(k)] = vertices_[kept[k]];
  return result;
}

Vertices<int> ModelItem::selectedVertices() const { return verticesSelectedAs(true); }

Vertices<int> ModelItem::unselectedVertices() const { return verticesSelectedAs(false); }

void ModelItem::removeSelectedVertices() {
  // With nothing selected, the vertices and the flags are left as they are.
  if (selection_.isEmpty()) return;
  setVertices(unselectedVertices());
}

void ModelItem::removeUnselectedVertices() {
  // When the selected count equals the vertex count, every vertex is selected and nothing is
  // removed.
  if (selection_.getSize() == getSize()) return;
  setVertices(selectedVertices());
  // setVertices cleared every flag, so the remaining vertices are all selected again.
  selection_.set(true);
}

bool ModelItem::pointNearSegment(const Vector<int>& a, const Vector<int>& b, const Vector<int>& p,
                                 int r, bool ends) {
  const Wide dx = Wide(b[0]) - a[0];
  const Wide dy = Wide(b[1]) - a[1];
  const Wide qx = Wide(p[0]) - a[0];
  const Wide qy = Wide(p[1]) - a[1];
  // dot is the projection of p - a on b - a, scaled by the length. The foot of the perpendicular
  // lies strictly inside the segment exactly when 0 < dot < length2, and a degenerate segment
  // (length2 = 0) never passes this test.
  const Wide dot = dx * qx + dy * qy;
  const Wide length2 = dx * dx + dy * dy;
  const Wide r2 = Wide(r) * r;
  if (0 < dot && dot < length2) {
    const Wide cross = dx * qy - dy * qx;
    const long double distance2 =
        static_cast<long double>(cross) * (static_cast<long double>(cross) / length2);
    if (static_cast<long double>(r2) >= distance2) return true;
  }
  if (!ends) return false;
  // The end tests use the same 64-bit squared distances, with distance r included.
  return squaredDistance(p, a) <= r2 || squaredDistance(p, b) <= r2;
}

int ModelItem::findNearestVertex(const Vector<int>& p, int r) const {
  const Wide r2 = Wide(r) * r;
  int nearest = -1;
  Wide nearestDistance = 0;
  for (int k = 0; k < getSize(); ++k) {
    const Wide d = squaredDistance(p, vertices_[k]);
    // The strict < on the distance keeps the lower index when two vertices are equally near.
    if (d <= r2 && (nearest < 0 || d < nearestDistance)) {
      nearest = k;
      nearestDistance = d;
    }
  }
  return nearest;
}

int ModelItem::findInsertion(const Vector<int>& p, int r) const {
  const int n = getSize();
  // Points are appended, so a point item always answers the count.
  if (!isConnected()) return n;
  for (int k = 1; k < n; ++k)
    if (pointNearSegment(vertices_[k - 1], vertices_[k], p, r, false)) return k;
  // The closing segment (n - 1, 0) answers n, so p is appended after the last vertex.
  if (n >= 2 && isClosed() && pointNearSegment(vertices_[n - 1], vertices_[0], p, r, false))
    return n;
  return -1;
}

int ModelItem::findNearVertex(const Vector<int>& p, int r) const {
  const int n = getSize();
  if (n == 0) return -1;
  switch (model_->getProperties().getGeometry()) {
    case MPrimitive::Polypoint: {
      const Wide r2 = Wide(r) * r;
      for (int k = 0; k < n; ++k)
        if (squaredDistance(p, vertices_[k]) <= r2) return k;
      return -1;
    }
    case MPrimitive::Polyline:
      for (int k = 1; k < n; ++k)
        if (pointNearSegment(vertices_[k - 1], vertices_[k], p, r, true)) return k;
      return -1;
    case MPrimitive::Polygon:
      for (int k = 0; k < n; ++k)
        if (pointNearSegment(vertices_[k == 0 ? n - 1 : k - 1], vertices_[k], p, r, true)) return k;
      return -1;
    default:
      return -1;
  }
}

namespace {

// Twice the signed area of the closed contour through the vertices, the
// closing edge first, in 64 bits.
Wide shoelaceSum(const Vertices<int>& v) {
  const int n = v.getNumVertices();
  // Fewer than three vertices enclose no area, so the sum is 0.
  if (n < 3) return 0;
  Wide sum = 0;
  for (int k = 0; k < n; ++k) {
    const int* previous = v.coordinates(k == 0 ? n - 1 : k - 1);
    const int* current = v.coordinates(k);
    // Each edge adds its cross product. For example, (0,0), (1,0), (1,1), (0,1) give the terms 0,
    // 0, 1, 1, a sum of 2, so the item is not clockwise.
    sum += Wide(previous[0]) * current[1] - Wide(previous[1]) * current[0];
  }
  return sum;
}

}  // namespace

// isClosed is tested first, so the shoelace sum is computed only for Polygon items.
bool ModelItem::isClockwise() const { return isClosed() && shoelaceSum(vertices_) < 0; }

void ModelItem::setClockwise(bool clockwise) {
  if (!isClosed()) return;
  const Wide sum = shoelaceSum(vertices_);
  // Reversing the vertices flips the sign of the sum. A zero sum (zero area) leaves the item as it
  // is, and the flags are not reordered.
  if (sum != 0 && (sum < 0) != clockwise) vertices_.reverse();
}

bool ModelItem::partiallyContains(const ModelItem& other) const {
  // Both items must point to the same section object, and a null section never matches.
  if (slice_ == nullptr || slice_ != other.slice_ || !isClosed() || getSize() == 0) return false;
  const BoundingBox<int> box = vertices_.boundingBox();
  const Curve<int> contour(vertices_, false);
  const Vertices<int>& points = other.vertices_;
  for (int k = 0; k < points.getNumVertices(); ++k)
    if (box.contains(points[k]) && contour.contains(points[k], 0, 1)) return true;
  return false;
}

BoundingBox<int> ModelItem::boundingBox() const {
  // The item's own attributes come first, and the model's defaults fill in those left undefined.
  const ModelItemProperties effective = properties_ + model_->getItemProperties();
  // For example, line width 2.7 and point size 3 give w = 3, so an x range of 10..20 widens to
  // 7..24.
  const Wide w = std::max(detail::truncatedToInt(effective.getLineWidth()),
                          detail::truncatedToInt(effective.getPointSize()));
  const BoundingBox<int> box = vertices_.boundingBox();
  Vector<int> lower = box.getVertex1();
  Vector<int> upper = box.getVertex2();
  for (int k = 0; k < lower.getSize(); ++k) {
    lower[k] = clampedToInt(lower[k] - w);
    // Adding w + 1 to an upper corner near INT_MAX could overflow, so the sum is made in 64 bits
    // and clamped.
    upper[k] = clampedToInt(upper[k] + w + 1);
  }
  return BoundingBox<int>(lower, upper);
}
