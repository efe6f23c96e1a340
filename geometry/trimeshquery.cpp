// TriMeshQuery<T>: the box tree, the segment and distance descents, and the
// two queries on top of the mesh's own tests.
#include "geometry/trimeshquery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/meshinsidetest.h"

namespace {

// Triangles per leaf.
constexpr int kLeafSize = 4;

// Per triangle: box low (0..2), high (3..5), widened low (6..8), widened
// high (9..11).
constexpr int kBoxValues = 12;

}  // namespace

// Checks everything before building: space 3 when there are vertices, and every stored corner
// number below the vertex count (UsageError "Index out of range"). Then each triangle gets its
// exact box and a widened box, and the tree is built over the triangles' box centres.
template <class T>
TriMeshQuery<T>::TriMeshQuery(const TriMesh<T>& mesh)
    : mesh_(&mesh), box_(mesh.boundingBox()), slack_(T(0)) {
  const char* const where = "TriMeshQuery<T>::TriMeshQuery(const TriMesh<T>&)";
  const int n = mesh.getNumVertices();
  if (n > 0 && mesh.getSpace() != 3) throwError<SizeError>(where, "Mesh space must be 3");
  const unsigned int m = mesh.getNumTriangles();
  for (unsigned int t = 0; t < m; ++t) {
    const Vector<unsigned int>& c = mesh.getTriangleIndexes(t);
    for (int k = 0; k < 3; ++k)
      if (c[k] >= static_cast<unsigned int>(n)) throwError<UsageError>(where, "Index out of range");
  }
  // Past the check, no vertices means no triangles, since any corner number would have failed
  // against n = 0. The query keeps slack_ 0 and no nodes, and closestPoint then throws.
  if (n == 0) return;
  const T scale = detail::boxScale(box_);
  const T eps = Vector<T>::epsilon();
  const T unit = std::numeric_limits<T>::epsilon();
  // Beyond this distance no rounding of the mesh's tests reaches.
  const T rounding = T(4096) * unit * scale;
  // Pruning tolerance for nearest: a child is skipped only when its gap exceeds the best distance
  // by more than this.
  slack_ = T(4) * eps * scale + rounding;
  const T sqrt3 = std::sqrt(T(3));
  std::vector<T> centres(static_cast<std::size_t>(m) * 3);
  std::vector<T> boxes(static_cast<std::size_t>(m) * kBoxValues);
  for (unsigned int t = 0; t < m; ++t) {
    const Vector<unsigned int>& c = mesh.getTriangleIndexes(t);
    const Vector<T>& a = mesh[static_cast<int>(c[0])];
    const Vector<T>& b = mesh[static_cast<int>(c[1])];
    const Vector<T>& e = mesh[static_cast<int>(c[2])];
    // The crossing test works on the plane through the face's rounded
    // normal, which for a nearly degenerate face may stray from it by
    // about eps / |n|, along the axis the test drops (at most sqrt 3 times
    // farther).
    const T normal = (b - a).vectorProduct(e - b).norm();
    // A face with zero or non-finite normal length gets an infinite margin. Its widened box then
    // spans everything, so collect returns it for every segment.
    T margin = std::numeric_limits<T>::infinity();
    if (normal > T(0) && std::isfinite(normal))
      margin = slack_ + T(2) * sqrt3 * (eps / normal + rounding);
    T* const box = boxes.data() + static_cast<std::size_t>(t) * kBoxValues;
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min({a[k], b[k], e[k]});
      box[3 + k] = std::max({a[k], b[k], e[k]});
      box[6 + k] = box[k] - margin;
      box[9 + k] = box[3 + k] + margin;
      // Box centres decide only how triangles are split between children, not which ones a query
      // meets.
      centres[3 * t + k] = (box[k] + box[3 + k]) / T(2);
    }
  }
  order_.resize(m);
  std::iota(order_.begin(), order_.end(), 0u);
  // This only reserves capacity; build appends with push_back, so a larger tree still fits.
  nodes_.reserve(2 * static_cast<std::size_t>(m) / kLeafSize + 2);
  if (m > 0) build(0, static_cast<int>(m), centres, boxes);
}

// Claims its slot before recursing, so a parent precedes its children and the root is node 0. The
// node is filled in a local and stored at the end because the recursive push_backs may reallocate
// nodes_.
template <class T>
int TriMeshQuery<T>::build(int first, int count, const std::vector<T>& centres,
                           const std::vector<T>& boxes) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(Node{});
  Node node{};
  for (int k = 0; k < 3; ++k) {
    node.low[k] = node.reachLow[k] = std::numeric_limits<T>::infinity();
    node.high[k] = node.reachHigh[k] = -std::numeric_limits<T>::infinity();
  }
  T centreLow[3];
  T centreHigh[3];
  for (int k = 0; k < 3; ++k) {
    centreLow[k] = std::numeric_limits<T>::infinity();
    centreHigh[k] = -std::numeric_limits<T>::infinity();
  }
  for (int i = first; i < first + count; ++i) {
    const unsigned int t = order_[i];
    const T* const box = boxes.data() + static_cast<std::size_t>(t) * kBoxValues;
    for (int k = 0; k < 3; ++k) {
      node.low[k] = std::min(node.low[k], box[k]);
      node.high[k] = std::max(node.high[k], box[3 + k]);
      node.reachLow[k] = std::min(node.reachLow[k], box[6 + k]);
      node.reachHigh[k] = std::max(node.reachHigh[k], box[9 + k]);
      centreLow[k] = std::min(centreLow[k], centres[3 * t + k]);
      centreHigh[k] = std::max(centreHigh[k], centres[3 * t + k]);
    }
  }
  node.left = node.right = -1;
  node.first = first;
  node.count = count;
  // Splits along the axis where the centres spread widest, at the median found by nth_element.
  // Equal centres are ordered by triangle number, so the tree is deterministic. For example, count
  // 10 gives leaves of 2 and 3 on each side, since each 5 splits again.
  if (count > kLeafSize) {
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (centreHigh[k] - centreLow[k] > centreHigh[axis] - centreLow[axis]) axis = k;
    const int half = count / 2;
    const auto begin = order_.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [&](unsigned int a, unsigned int b) {
      return centres[3 * a + axis] < centres[3 * b + axis] ||
             (centres[3 * a + axis] == centres[3 * b + axis] && a < b);
    });
    node.left = build(first, half, centres, boxes);
    node.right = build(first + half, count - half, centres, boxes);
  }
  nodes_[index] = node;
  return index;
}

// Depth-first over an explicit stack, pushing right before left so the left child is visited
// first. The found triangles come out in leaf order and are appended to `found` without clearing
// it.
template <class T>
void TriMeshQuery<T>::collect(int root, const Vector<T>& a, const Vector<T>& b,
                              std::vector<unsigned int>& found) const {
  T d[3];
  T inverse[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = b[k] - a[k];
    // An axis the segment does not move along gets inverse 0; meets handles it by containment
    // instead of division.
    inverse[k] = d[k] != T(0) ? T(1) / d[k] : T(0);
  }
  // Whether the part a + s (b - a), 0 <= s <= 1, of the segment meets the
  // node's widened box, slab by slab.
  const auto meets = [&](const Node& node) {
    T enter = T(0);
    T leave = T(1);
    for (int k = 0; k < 3; ++k) {
      if (d[k] == T(0)) {
        if (a[k] < node.reachLow[k] || a[k] > node.reachHigh[k]) return false;
        continue;
      }
      T s0 = (node.reachLow[k] - a[k]) * inverse[k];
      T s1 = (node.reachHigh[k] - a[k]) * inverse[k];
      if (s0 > s1) std::swap(s0, s1);
      enter = std::max(enter, s0);
      leave = std::min(leave, s1);
      if (!(enter <= leave)) return false;
    }
    return true;
  };
  int pending[64];
  int top = 0;
  pending[top++] = root;
  while (top > 0) {
    const Node& node = nodes_[pending[--top]];
    if (!meets(node)) continue;
    if (node.left < 0) {
      for (int i = node.first; i < node.first + node.count; ++i) found.push_back(order_[i]);
    } else {
      pending[top++] = node.right;
      pending[top++] = node.left;
    }
  }
}

// Points outside the mesh's box, or any point when there are no triangles, are outside. Otherwise
// the mesh's segment test runs with candidates limited to triangles whose widened boxes meet the
// segment p to end. They are sorted into triangle order, and the walk stops when visit returns
// false. found_ is reused by every call.
template <class T>
bool TriMeshQuery<T>::contains(const Vector<T>& p) const {
  if (!box_.contains(p) || mesh_->getNumTriangles() == 0) return false;
  const auto candidates = [&](const Vector<T>&, const Vector<T>&, const Vector<T>& end,
                              auto visit) {
    found_.clear();
    collect(0, p, end, found_);
    std::sort(found_.begin(), found_.end());
    for (const unsigned int t : found_)
      if (!visit(t)) return;
  };
  return detail::insideBySegments(*mesh_, p, box_, candidates);
}

// At a leaf, the reused face view is pointed at each triangle's vertices and measured. At an inner
// node, the child whose exact box is nearer to p is descended first, so best shrinks early. A
// child is skipped when its gap exceeds best + slack_.
template <class T>
void TriMeshQuery<T>::nearest(int index, const Vector<T>& p, T& best, long long& bestTriangle,
                              Vector<T>& q, Triangle<T>& face, Vector<T>& point) const {
  const Node& node = nodes_[index];
  if (node.left < 0) {
    for (int i = node.first; i < node.first + node.count; ++i) {
      const unsigned int t = order_[i];
      const Vector<unsigned int>& c = mesh_->getTriangleIndexes(t);
      for (int k = 0; k < 3; ++k) face.setIndex(k, mesh_->getIndex(static_cast<int>(c[k])));
      const T d = face.closestPoint(p, point);
      // Equal distances go to the lower triangle number. A triangle never displaces the first
      // vertex (bestTriangle -1) at equal distance, matching TriMesh::closestPoint.
      if (d < best || (d == best && static_cast<long long>(t) < bestTriangle)) {
        best = d;
        bestTriangle = t;
        q = point;
      }
    }
    return;
  }
  const auto gap = [&](int child) {
    const Node& n = nodes_[child];
    T sum = T(0);
    for (int k = 0; k < 3; ++k) {
      const T below = n.low[k] - p[k];
      const T above = p[k] - n.high[k];
      const T g = std::max({below, above, T(0)});
      sum += g * g;
    }
    return std::sqrt(sum);
  };
  int first = node.left;
  int second = node.right;
  T firstGap = gap(first);
  T secondGap = gap(second);
  if (secondGap < firstGap) {
    std::swap(first, second);
    std::swap(firstGap, secondGap);
  }
  if (!(firstGap > best + slack_)) nearest(first, p, best, bestTriangle, q, face, point);
  if (!(secondGap > best + slack_)) nearest(second, p, best, bestTriangle, q, face, point);
}

// Starts from vertex 0, then descends from the root only when a tree was built. The face view's 0,
// 0, 0 corners are overwritten at every leaf.
template <class T>
T TriMeshQuery<T>::closestPoint(const Vector<T>& p, Vector<T>& q) const {
  if (mesh_->getNumVertices() == 0)
    throwError<SizeError>("T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&) const",
                          "This shape contains no vertex");
  const Vector<T> query(p);
  Vector<T> found = (*mesh_)[0];
  T best = found.distance(query);
  // The first vertex comes before every triangle.
  long long bestTriangle = -1;
  if (!nodes_.empty()) {
    Triangle<T> face(*mesh_, 0, 0, 0);
    Vector<T> point;
    nearest(0, query, best, bestTriangle, found, face, point);
  }
  q = found;
  return best;
}

#define VELDRA_INSTANTIATE(T) template class TriMeshQuery<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
