// MarchingCubes<T>: corner values, edge vertices, the face and interior
// tests, the case dispatch over the published tables and the mesh builder.
#include "processing/marchingcubes.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "processing/marchingcubestables.h"

namespace mc = detail::marchingcubes;

namespace {

// A corner value with T's arithmetic, except that int wraps around instead
// of overflowing (a quotient by -1 negates), as its volume arithmetic does.
template <class T>
struct Value {
  T v;

  static T wrap(std::uint64_t bits) { return static_cast<T>(static_cast<std::uint32_t>(bits)); }
  friend Value operator+(Value a, Value b) {
    if constexpr (std::is_integral_v<T>) {
      return {wrap(static_cast<std::uint32_t>(a.v) +
                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.v)))};
    } else {
      return {a.v + b.v};
    }
  }
  friend Value operator-(Value a, Value b) {
    if constexpr (std::is_integral_v<T>) {
      return {wrap(static_cast<std::uint64_t>(static_cast<std::uint32_t>(a.v)) -
                   static_cast<std::uint32_t>(b.v))};
    } else {
      return {a.v - b.v};
    }
  }
  friend Value operator*(Value a, Value b) {
    if constexpr (std::is_integral_v<T>) {
      return {wrap(static_cast<std::uint64_t>(static_cast<std::uint32_t>(a.v)) *
                   static_cast<std::uint32_t>(b.v))};
    } else {
      return {a.v * b.v};
    }
  }
  friend Value operator/(Value a, Value b) {
    if constexpr (std::is_integral_v<T>) {
      if (b.v == -1) return Value{0} - a;
    }
    return {a.v / b.v};
  }
  Value magnitude() const { return v < T(0) ? Value{0} - *this : *this; }
  bool atOrAbove() const { return v >= T(0); }
};

// The face and interior tests decide on det = A C - B D and count
// |det| below FLT_EPSILON times |A C| + |B D| as a tie: relative, so that
// scaling the samples and the iso value together changes no decision. An
// absolute FLT_EPSILON would make every ambiguous face of a map of small
// values a tie, and where tied and decided faces meet in one cell their
// results can form a pattern that no field has (case 13 then emits nothing
// and the surface has a hole).
template <class T>
long double tieTolerance(Value<T> a, Value<T> b, Value<T> c, Value<T> d) {
  const long double ac = static_cast<long double>((a * c).v);
  const long double bd = static_cast<long double>((b * d).v);
  return static_cast<long double>(FLT_EPSILON) * (std::abs(ac) + std::abs(bd));
}

// Whether the n values are all finite: the exponent bits tested whole rows
// at a time for float and double.
template <class T>
bool allFinite(const T* values, int n) {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, std::uint64_t>;
    constexpr Bits exponent =
        std::is_same_v<T, float> ? Bits(0x7f800000u) : Bits(0x7ff0000000000000ull);
    Bits infinite = 0;
    for (int j = 0; j < n; ++j) {
      Bits bits;
      std::memcpy(&bits, values + j, sizeof bits);
      infinite |= static_cast<Bits>((bits & exponent) == exponent);
    }
    return infinite == 0;
  } else {
    return std::all_of(values, values + n, [](T x) { return std::isfinite(x); });
  }
}

// The offsets of the corners 0 .. 7 from the cell's lowest corner.
constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Edge code -> (from, to) corners, as the interior test measures crossings.
constexpr int kEdgeEnds[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Edge code -> axis and offset of its starting lattice point.
struct EdgeStart {
  int axis, di, dj, dk;
};
constexpr EdgeStart kEdgeStart[12] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0},
                                      {0, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1},
                                      {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 1, 1, 0}, {2, 0, 1, 0}};

// The faces of the face test: corners A, B, C, D in cyclic order.
constexpr int kFace[6][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3},
                             {3, 7, 4, 0}, {0, 3, 2, 1}, {4, 7, 6, 5}};

// For a reference edge of the interior test, the three parallel edges
// (from, to) on which B, C and D are taken.
constexpr int kParallel[12][3][2] = {
    {{3, 2}, {7, 6}, {4, 5}}, {{0, 3}, {4, 7}, {5, 6}}, {{1, 0}, {5, 4}, {6, 7}},
    {{2, 1}, {6, 5}, {7, 4}}, {{7, 6}, {3, 2}, {0, 1}}, {{4, 7}, {0, 3}, {1, 2}},
    {{5, 4}, {1, 0}, {2, 3}}, {{6, 5}, {2, 1}, {3, 0}}, {{3, 7}, {2, 6}, {1, 5}},
    {{0, 4}, {3, 7}, {2, 6}}, {{1, 5}, {0, 4}, {3, 7}}, {{2, 6}, {1, 5}, {0, 4}}};

// The faces (bits 1 .. 6, as the face codes number them) that hold each
// edge code: a triangle whose three edges share a face lies in that face.
constexpr unsigned char kEdgeFaces[12] = {
    (1 << 1) | (1 << 5), (1 << 2) | (1 << 5), (1 << 3) | (1 << 5), (1 << 4) | (1 << 5),
    (1 << 1) | (1 << 6), (1 << 2) | (1 << 6), (1 << 3) | (1 << 6), (1 << 4) | (1 << 6),
    (1 << 1) | (1 << 4), (1 << 1) | (1 << 2), (1 << 2) | (1 << 3), (1 << 3) | (1 << 4)};

// Face f of a cell as a lattice face: the axis it is perpendicular to, the
// offset of its lowest corner from the cell's, and the side of the face the
// cell lies on (0 below, 1 above).
struct LatticeFace {
  int axis, di, dj, dk, side;
};
constexpr LatticeFace kLatticeFace[7] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 0},
                                         {1, 0, 1, 0, 0}, {0, 0, 0, 0, 1}, {2, 0, 0, 0, 1},
                                         {2, 0, 0, 1, 0}};

// The edge codes in the order in which the inside vertex sums them.
constexpr int kInsideOrder[12] = {0, 2, 4, 6, 1, 3, 5, 7, 8, 9, 10, 11};

// The mean of the cell's edge vertices, each given by vertex(code) as three
// floats or null; the sum runs in float in kInsideOrder.
template <class Vertex>
std::array<float, 3> meanOfEdgeVertices(Vertex vertex) {
  std::array<float, 3> sum = {0.0f, 0.0f, 0.0f};
  int count = 0;
  for (const int code : kInsideOrder) {
    const float* p = vertex(code);
    if (p == nullptr) continue;
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
    ++count;
  }
  for (float& c : sum) c /= static_cast<float>(count);
  return sum;
}

// Appends the (row, column, plane) triples of `xyz` to `list` in one step.
void appendVertices(Vertices<float>& list, const std::vector<float>& xyz) {
  const int n = static_cast<int>(xyz.size() / 3);
  if (n == 0) return;
  Vertices<float> block(3, n, 0, 0);
  for (int v = 0; v < n; ++v)
    for (int c = 0; c < 3; ++c) block[v][c] = xyz[3 * static_cast<std::size_t>(v) + c];
  list.append(block);
}

}  // namespace

template <class T>
MarchingCubes<T>::MarchingCubes() = default;

template <class T>
MarchingCubes<T>::~MarchingCubes() = default;

template <class T>
void MarchingCubes<T>::setVolume(const VoxelMatrix<T>& volume, bool closedSurface) {
  volume_ = &volume;
  closedSurface_ = closedSurface;
  impossibleCells_ = 0;
}

template <class T>
void MarchingCubes<T>::setPosition(int i, int j, int k) {
  i_ = i;
  j_ = j;
  k_ = k;
}

template <class T>
std::array<int, 3> MarchingCubes<T>::edgeCounts(int s1, int s2, int s3, bool closedSurface) {
  if (s1 <= 0 || s2 <= 0 || s3 <= 0) return {0, 0, 0};
  const std::int64_t a = s1, b = s2, c = s3;
  const std::int64_t counts[3] = {closedSurface ? (a + 1) * (b + 2) * (c + 2) : (a - 1) * b * c,
                                  closedSurface ? (a + 2) * (b + 1) * (c + 2) : a * (b - 1) * c,
                                  closedSurface ? (a + 2) * (b + 2) * (c + 1) : a * b * (c - 1)};
  for (const std::int64_t n : counts)
    if (n > INT_MAX)
      throwError<SizeError>(
          "static std::array<int, 3> MarchingCubes<T>::edgeCounts(int, int, int, bool)",
          "The volume is too large for iso-surface extraction.");
  return {static_cast<int>(counts[0]), static_cast<int>(counts[1]), static_cast<int>(counts[2])};
}

template <class T>
unsigned char MarchingCubes<T>::fillCube(T isoValue, std::vector<T>& cube) const {
  const int s1 = volume_->getSize1();
  const int s2 = volume_->getSize2();
  const int s3 = volume_->getSize3();
  unsigned int caseIndex = 0;
  for (int p = 0; p < 8; ++p) {
    const int a = i_ + kCorner[p][0];
    const int b = j_ + kCorner[p][1];
    const int c = k_ + kCorner[p][2];
    if (a < 0 || b < 0 || c < 0 || a >= s1 || b >= s2 || c >= s3) {
      cube[p] = T(-1);
      continue;
    }
    cube[p] = (Value<T>{(*volume_)(a, b, c)} - Value<T>{isoValue}).v;
    if (cube[p] >= T(0)) caseIndex |= 1u << p;
  }
  return static_cast<unsigned char>(caseIndex);
}

template <class T>
void MarchingCubes<T>::fillHalfCubeClosedSurface(T isoValue, std::vector<T>& halfCube) const {
  const int points[4][3] = {{i_, j_, k_}, {i_ + 1, j_, k_}, {i_, j_ + 1, k_}, {i_, j_, k_ + 1}};
  for (int n = 0; n < 4; ++n) {
    const int* q = points[n];
    halfCube[n] = volume_->contains(q[0], q[1], q[2])
                      ? (Value<T>{(*volume_)(q[0], q[1], q[2])} - Value<T>{isoValue}).v
                      : T(-1);
  }
}

template <class T>
void MarchingCubes<T>::fillHalfCubeOpenSurface(T isoValue, std::vector<T>& halfCube) const {
  const Value<T> iso{isoValue};
  halfCube[0] = (Value<T>{(*volume_)(i_, j_, k_)} - iso).v;
  halfCube[1] =
      i_ < volume_->getSize1() - 1 ? (Value<T>{(*volume_)(i_ + 1, j_, k_)} - iso).v : halfCube[0];
  halfCube[2] =
      j_ < volume_->getSize2() - 1 ? (Value<T>{(*volume_)(i_, j_ + 1, k_)} - iso).v : halfCube[0];
  halfCube[3] =
      k_ < volume_->getSize3() - 1 ? (Value<T>{(*volume_)(i_, j_, k_ + 1)} - iso).v : halfCube[0];
}

template <class T>
int MarchingCubes<T>::forIdx(int i, int j, int k, int axis) const {
  std::int64_t n1 = volume_->getSize1();
  std::int64_t n2 = volume_->getSize2();
  std::int64_t a = i, b = j, c = k;
  if (closedSurface_) {
    n1 += 2;
    n2 += 2;
    ++a;
    ++b;
    ++c;
  }
  switch (axis) {
    case 0:
      return static_cast<int>((n2 * c + b) * (n1 - 1) + a);
    case 1:
      return static_cast<int>(((n2 - 1) * c + b) * n1 + a);
    case 2:
      return static_cast<int>((n2 * c + b) * n1 + a);
    default:
      return 0;
  }
}

template <class T>
void MarchingCubes<T>::layerValues(T isoValue, int i, Layer& layer) const {
  const int s1 = volume_->getSize1();
  const int s2 = volume_->getSize2();
  const int s3 = volume_->getSize3();
  const int start = closedSurface_ ? -1 : 0;
  const std::size_t columns = closedSurface_ ? s2 + 2 : s2;
  const std::size_t planes = closedSurface_ ? s3 + 2 : s3;
  std::vector<T>& values = layer.values;
  layer.finite = true;
  if (i < 0 || i >= s1) {
    values.assign(columns * planes, T(-1));
  } else {
    // The samples fill every point but the closed mode's outer layer.
    values.resize(columns * planes);
    if (closedSurface_) {
      std::fill_n(values.begin(), planes, T(-1));
      std::fill_n(values.end() - static_cast<std::ptrdiff_t>(planes), planes, T(-1));
      for (std::size_t column = 1; column + 1 < columns; ++column) {
        values[column * planes] = T(-1);
        values[column * planes + planes - 1] = T(-1);
      }
    }
    const Value<T> iso{isoValue};
    // Row i of a band of planes at a time, so that the transposed writes
    // fill whole cache lines.
    constexpr int kBand = 16;
    for (int k0 = 0; k0 < s3; k0 += kBand) {
      const int band = std::min(kBand, s3 - k0);
      const T* rows[kBand];
      // The rows of a layer lie a plane apart, beyond what the processor
      // foresees: those of the next band are fetched while this one is read.
      for (int k = k0 + kBand; k < std::min(s3, k0 + 2 * kBand); ++k) {
        const char* ahead = reinterpret_cast<const char*>((*volume_)[k][i].data());
        for (std::size_t byte = 0; byte < s2 * sizeof(T); byte += 64)
          __builtin_prefetch(ahead + byte);
      }
      for (int q = 0; q < band; ++q) {
        rows[q] = (*volume_)[k0 + q][i].data();
        if constexpr (!std::is_integral_v<T>) layer.finite = layer.finite && allFinite(rows[q], s2);
      }
      for (int j = 0; j < s2; ++j) {
        T* out = values.data() + static_cast<std::size_t>(j - start) * planes +
                 static_cast<std::size_t>(k0 - start);
        for (int q = 0; q < band; ++q) out[q] = (Value<T>{rows[q][j]} - iso).v;
      }
    }
  }
  const std::size_t count = values.size();
  layer.classes.resize(count + 1);
  const T* const v = values.data();
  unsigned char* const classes = layer.classes.data();
  for (std::size_t n = 0; n < count; ++n)
    classes[n] = static_cast<unsigned char>((v[n] >= T(0)) | ((v[n] < T(0)) << 1));
  classes[count] = 0;
}

namespace {

// Calls visit(n) for every n below count whose flags[n] is not 0, in order,
// passing over eight flags at a time where all are 0.
template <class Visit>
void forEachFlagged(const unsigned char* flags, std::size_t count, Visit visit) {
  std::size_t n = 0;
  for (; n + 8 <= count; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, flags + n, 8);
    if (word == 0) continue;
    for (std::size_t m = n; m < n + 8; ++m)
      if (flags[m] != 0) visit(m);
  }
  for (; n < count; ++n)
    if (flags[n] != 0) visit(n);
}

// Whether two classes lie on opposite sides of the iso value, as a bit.
inline unsigned char opposite(unsigned char a, unsigned char b) {
  return static_cast<unsigned char>(((a & b >> 1) | (a >> 1 & b)) & 1);
}

}  // namespace

template <class T>
template <class Found>
void MarchingCubes<T>::crossLayer(int i, const Layer& here, const Layer& next, Found found) const {
  // The half cubes of fillHalfCubeClosedSurface and fillHalfCubeOpenSurface
  // from the layer values; in open mode a neighbour past the end repeats
  // the point's own value, so no crossing is found toward it. The axes that
  // cross are found for a whole column of points at once, from the classes.
  const int sizes[3] = {volume_->getSize1(), volume_->getSize2(), volume_->getSize3()};
  const bool closed = closedSurface_;
  const int start = closed ? -1 : 0;
  const std::size_t planes = closed ? sizes[2] + 2 : sizes[2];
  const std::size_t points = static_cast<std::size_t>(sizes[2] - start);
  std::vector<unsigned char> crossingList(points);
  unsigned char* const crossings = crossingList.data();
  for (int j = start; j < sizes[1]; ++j) {
    const std::size_t row = static_cast<std::size_t>(j - start) * planes;
    const T* d = here.values.data() + row;
    const T* dNext = next.values.data() + row;
    const T* dColumn = d + planes;
    const unsigned char* c = here.classes.data() + row;
    const unsigned char* cNext = next.classes.data() + row;
    const unsigned char* cColumn = c + planes;
    const bool first = closed || i != sizes[0] - 1;
    const bool second = closed || j != sizes[1] - 1;
    for (std::size_t n = 0; n < points; ++n)
      crossings[n] = static_cast<unsigned char>((first ? opposite(c[n], cNext[n]) : 0) |
                                                (second ? opposite(c[n], cColumn[n]) : 0) << 1 |
                                                opposite(c[n], c[n + 1]) << 2);
    if (!closed && points > 0) crossings[points - 1] &= 3;
    forEachFlagged(crossings, points, [&](std::size_t n) {
      const int k = start + static_cast<int>(n);
      const T d0 = d[n];
      const bool above = d0 >= T(0);
      const int point[3] = {i, j, k};
      for (int a = 0; a < 3; ++a) {
        if (!(crossings[n] & (1u << a))) continue;
        const Value<T> v0{d0};
        const Value<T> v1{a == 0 ? dNext[n] : a == 1 ? dColumn[n] : d[n + 1]};
        const int p = point[a];
        float along;
        if (above) {
          along = p == sizes[a] - 1
                      ? static_cast<float>(p)
                      : static_cast<float>((Value<T>{T(p)} + (v0 / (v0 - v1)).magnitude()).v);
        } else {
          along = p < 0 ? static_cast<float>(p + 1)
                        : static_cast<float>((Value<T>{T(p)} + (v0 / (v1 - v0)).magnitude()).v);
        }
        found(a, j, k, along);
      }
    });
  }
}

template <class T>
void MarchingCubes<T>::computeVertices(T isoValue, Vertices<float>& xVertices,
                                       Vector<int>& xIndices, Vertices<float>& yVertices,
                                       Vector<int>& yIndices, Vertices<float>& zVertices,
                                       Vector<int>& zIndices) {
  Vertices<float>* const lists[3] = {&xVertices, &yVertices, &zVertices};
  Vector<int>* const indices[3] = {&xIndices, &yIndices, &zIndices};
  // Positions continue those the lists already hold.
  const int before[3] = {xVertices.getNumVertices(), yVertices.getNumVertices(),
                         zVertices.getNumVertices()};
  std::vector<float> found[3];
  const int last[3] = {volume_->getSize1() - 1, volume_->getSize2() - 1, volume_->getSize3() - 1};
  Layer here;
  Layer next;
  const int start = closedSurface_ ? -1 : 0;
  if (last[0] >= 0 && last[1] >= 0 && last[2] >= 0) layerValues(isoValue, start, next);
  for (int i = start; i <= last[0] && last[1] >= 0 && last[2] >= 0; ++i) {
    std::swap(here, next);
    layerValues(isoValue, i + 1, next);
    crossLayer(i, here, next, [&](int a, int j, int k, float along) {
      const int point[3] = {i, j, k};
      for (int c = 0; c < 3; ++c) found[a].push_back(c == a ? along : static_cast<float>(point[c]));
      (*indices[a])[forIdx(i, j, k, a)] = before[a] + static_cast<int>(found[a].size() / 3) - 1;
    });
  }
  setPosition(last[0], last[1], last[2]);
  for (int a = 0; a < 3; ++a) appendVertices(*lists[a], found[a]);
}

template <class T>
bool MarchingCubes<T>::testFace(signed char face, const std::vector<T>& cube) const {
  const int f = face < 0 ? -face : face;
  if (f < 1 || f > 6) return face >= 0;
  const Value<T> a{cube[kFace[f - 1][0]]};
  const Value<T> b{cube[kFace[f - 1][1]]};
  const Value<T> c{cube[kFace[f - 1][2]]};
  const Value<T> d{cube[kFace[f - 1][3]]};
  const Value<T> det = a * c - b * d;
  // A tie puts the saddle on the iso value, which counts as above.
  if (det.v == T(0) || std::abs(static_cast<long double>(det.v)) < tieTolerance(a, b, c, d))
    return face >= 0;
  return (Value<T>{T(face)} * a * det).atOrAbove();
}

template <class T>
bool MarchingCubes<T>::testInterior(signed char s, const std::vector<T>& cube,
                                    unsigned char caseNumber, unsigned char config,
                                    unsigned char subconfig) const {
  using V = Value<T>;
  const auto c = [&](int p) { return V{cube[p]}; };
  // The value at fraction t on the edge from corner p to corner q.
  const auto at = [&](int p, int q, V t) { return c(p) + (c(q) - c(p)) * t; };
  V a{0}, b{0}, cc{0}, d{0};
  int edge = -1;
  switch (caseNumber) {
    case 4:
    case 10: {
      const V quadratic = (c(4) - c(0)) * (c(6) - c(2)) - (c(7) - c(3)) * (c(5) - c(1));
      const V linear =
          c(2) * (c(4) - c(0)) + c(0) * (c(6) - c(2)) - c(1) * (c(7) - c(3)) - c(3) * (c(5) - c(1));
      if (quadratic.v == T(0)) return s > 0;
      const V t = V{0} - linear / (V{2} * quadratic);
      if (t.v < T(0) || t.v > T(1)) return s > 0;
      a = at(0, 4, t);
      b = at(3, 7, t);
      cc = at(2, 6, t);
      d = at(1, 5, t);
      break;
    }
    case 6:
      edge = mc::test6[config][2];
      break;
    case 7:
      edge = mc::test7[config][4];
      break;
    case 12:
      edge = mc::test12[config][3];
      break;
    case 13:
      edge = mc::tiling13_5_1[config][subconfig][0];
      break;
    default:
      break;
  }
  if (caseNumber != 4 && caseNumber != 10 && edge >= 0 && edge < 12) {
    const int p = kEdgeEnds[edge][0];
    const int q = kEdgeEnds[edge][1];
    const V t = c(p) / (c(p) - c(q));
    a = V{0};
    b = at(kParallel[edge][0][0], kParallel[edge][0][1], t);
    cc = at(kParallel[edge][1][0], kParallel[edge][1][1], t);
    d = at(kParallel[edge][2][0], kParallel[edge][2][1], t);
  }
  // A C - B D not above the tie tolerance (negative, or a tie).
  const auto belowTie = [&] {
    const long double x = static_cast<long double>((a * cc - b * d).v);
    return x <= 0 || x < tieTolerance(a, b, cc, d);
  };
  const int bits = (a.atOrAbove() ? 1 : 0) | (b.atOrAbove() ? 2 : 0) | (cc.atOrAbove() ? 4 : 0) |
                   (d.atOrAbove() ? 8 : 0);
  switch (bits) {
    case 5:
      return belowTie() ? s > 0 : s < 0;
    case 10:
      return belowTie() ? s < 0 : s > 0;
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
      return s < 0;
    default:
      return s > 0;
  }
}

template <class T>
int MarchingCubes<T>::buildInsideVertex(Vertices<float>& insideVertices,
                                        const Vertices<float>& xVertices,
                                        const Vector<int>& xIndices, const Vertices<float>&,
                                        const Vector<int>& yIndices, const Vertices<float>&,
                                        const Vector<int>& zIndices,
                                        unsigned int insideOffset) const {
  const Vector<int>* indices[3] = {&xIndices, &yIndices, &zIndices};
  const std::array<float, 3> mean = meanOfEdgeVertices([&](int code) -> const float* {
    const EdgeStart& e = kEdgeStart[code];
    const int n = (*indices[e.axis])[forIdx(i_ + e.di, j_ + e.dj, k_ + e.dk, e.axis)];
    return n < 0 ? nullptr : xVertices[n].data();
  });
  insideVertices.append(Vector<float>{mean[0], mean[1], mean[2]});
  return static_cast<int>(insideOffset) + insideVertices.getNumVertices() - 1;
}

template <class T>
template <class Emit, class Inside>
void MarchingCubes<T>::dispatch(unsigned char caseIndex, const std::vector<T>& cube, Emit emit,
                                Inside inside) const {
  const int caseNumber = mc::cases[caseIndex][0];
  const int config = mc::cases[caseIndex][1];
  const auto face = [&](int f) { return testFace(static_cast<signed char>(f), cube); };
  const auto interior = [&](int s, int sub) {
    return testInterior(static_cast<signed char>(s), cube, static_cast<unsigned char>(caseNumber),
                        static_cast<unsigned char>(config), static_cast<unsigned char>(sub));
  };
  switch (caseNumber) {
    case 1:
      emit(mc::tiling1[config], 1, 0);
      break;
    case 2:
      emit(mc::tiling2[config], 2, 0);
      break;
    case 3:
      if (face(mc::test3[config])) {
        emit(mc::tiling3_2[config], 4, 0);
      } else {
        emit(mc::tiling3_1[config], 2, 0);
      }
      break;
    case 4:
      if (interior(mc::test4[config], 0)) {
        emit(mc::tiling4_1[config], 2, 0);
      } else {
        emit(mc::tiling4_2[config], 6, 0);
      }
      break;
    case 5:
      emit(mc::tiling5[config], 3, 0);
      break;
    case 6:
      if (face(mc::test6[config][0])) {
        emit(mc::tiling6_2[config], 5, 0);
      } else if (interior(mc::test6[config][1], 0)) {
        emit(mc::tiling6_1_1[config], 3, 0);
      } else {
        // The published row of 9 triangles around the inside vertex; a row
        // of 7 without it would leave holes.
        emit(mc::tiling6_1_2[config], 9, inside());
      }
      break;
    case 7: {
      int subconfig = 0;
      if (face(mc::test7[config][0])) subconfig += 1;
      if (face(mc::test7[config][1])) subconfig += 2;
      if (face(mc::test7[config][2])) subconfig += 4;
      switch (subconfig) {
        case 0:
          emit(mc::tiling7_1[config], 3, 0);
          break;
        case 1:
          emit(mc::tiling7_2[config][0], 5, 0);
          break;
        case 2:
          emit(mc::tiling7_2[config][1], 5, 0);
          break;
        case 4:
          emit(mc::tiling7_2[config][2], 5, 0);
          break;
        case 3:
          emit(mc::tiling7_3[config][0], 9, inside());
          break;
        case 5:
          emit(mc::tiling7_3[config][1], 9, inside());
          break;
        case 6:
          emit(mc::tiling7_3[config][2], 9, inside());
          break;
        default:
          if (interior(mc::test7[config][3], 7)) {
            emit(mc::tiling7_4_2[config], 9, 0);
          } else {
            emit(mc::tiling7_4_1[config], 5, 0);
          }
      }
      break;
    }
    case 8:
      emit(mc::tiling8[config], 2, 0);
      break;
    case 9:
      emit(mc::tiling9[config], 4, 0);
      break;
    case 10:
    case 12: {
      const bool ten = caseNumber == 10;
      const bool a = face(ten ? mc::test10[config][0] : mc::test12[config][0]);
      const bool b = face(ten ? mc::test10[config][1] : mc::test12[config][1]);
      if (a && b) {
        emit(ten ? mc::tiling10_1_1_[config] : mc::tiling12_1_1_[config], 4, 0);
      } else if (a) {
        emit(ten ? mc::tiling10_2[config] : mc::tiling12_2[config], 8, inside());
      } else if (b) {
        emit(ten ? mc::tiling10_2_[config] : mc::tiling12_2_[config], 8, inside());
      } else if (interior(ten ? mc::test10[config][2] : mc::test12[config][2], 0)) {
        emit(ten ? mc::tiling10_1_1[config] : mc::tiling12_1_1[config], 4, 0);
      } else {
        emit(ten ? mc::tiling10_1_2[config] : mc::tiling12_1_2[config], 8, 0);
      }
      break;
    }
    case 11:
      emit(mc::tiling11[config], 4, 0);
      break;
    case 13: {
      int pattern = 0;
      for (int m = 0; m < 6; ++m)
        if (face(mc::test13[config][m])) pattern += 1 << m;
      const int v = mc::subconfig13[pattern];
      if (v < 0) {
        ++impossibleCells_;
      } else if (v == 0) {
        emit(mc::tiling13_1[config], 4, 0);
      } else if (v <= 6) {
        emit(mc::tiling13_2[config][v - 1], 6, 0);
      } else if (v <= 18) {
        emit(mc::tiling13_3[config][v - 7], 10, inside());
      } else if (v <= 22) {
        emit(mc::tiling13_4[config][v - 19], 12, inside());
      } else if (v <= 26) {
        if (interior(mc::test13[config][6], v - 23)) {
          emit(mc::tiling13_5_1[config][v - 23], 6, 0);
        } else {
          emit(mc::tiling13_5_2[config][v - 23], 10, 0);
        }
      } else if (v <= 38) {
        emit(mc::tiling13_3_[config][v - 27], 10, inside());
      } else if (v <= 44) {
        emit(mc::tiling13_2_[config][v - 39], 6, 0);
      } else {
        emit(mc::tiling13_1_[config], 4, 0);
      }
      break;
    }
    case 14:
      emit(mc::tiling14[config], 4, 0);
      break;
    default:
      break;
  }
}

template <class T>
void MarchingCubes<T>::addTriangles(unsigned char caseIndex, const std::vector<T>& cube,
                                    std::vector<Vector<unsigned int>>& triangles,
                                    Vertices<float>& insideVertices,
                                    const Vertices<float>& xVertices, const Vector<int>& xIndices,
                                    const Vertices<float>& yVertices, const Vector<int>& yIndices,
                                    const Vertices<float>& zVertices, const Vector<int>& zIndices,
                                    unsigned int& insideOffset) const {
  dispatch(
      caseIndex, cube,
      [&](const char* row, int n, int insideVertex) {
        addCubeTriangles(row, static_cast<unsigned char>(n), triangles, xIndices, yIndices,
                         zIndices, insideVertex);
      },
      [&] {
        return buildInsideVertex(insideVertices, xVertices, xIndices, yVertices, yIndices,
                                 zVertices, zIndices, insideOffset);
      });
}

template <class T>
void MarchingCubes<T>::addCubeTriangles(const char* row, unsigned char n,
                                        std::vector<Vector<unsigned int>>& triangles,
                                        const Vector<int>& xIndices, const Vector<int>& yIndices,
                                        const Vector<int>& zIndices, int insideVertex) const {
  const Vector<int>* indices[3] = {&xIndices, &yIndices, &zIndices};
  for (int t = 0; t < n; ++t) {
    Vector<unsigned int> triangle(3);
    for (int q = 0; q < 3; ++q) {
      const int code = row[3 * t + q];
      if (code == 12) {
        triangle[q] = static_cast<unsigned int>(insideVertex);
        continue;
      }
      const EdgeStart& e = kEdgeStart[code];
      triangle[q] = static_cast<unsigned int>(
          (*indices[e.axis])[forIdx(i_ + e.di, j_ + e.dj, k_ + e.dk, e.axis)]);
    }
    triangles.push_back(std::move(triangle));
  }
}

template <class T>
typename MarchingCubes<T>::Surface MarchingCubes<T>::extract(const VoxelMatrix<T>& volume,
                                                             T isoValue, bool closedSurface) {
  const char* const where =
      "TriMesh<float> MarchingCubes<T>::buildMesh(const VoxelMatrix<T>&, T, bool)";
  setVolume(volume, closedSurface);
  const int s1 = volume.getSize1();
  const int s2 = volume.getSize2();
  const int s3 = volume.getSize3();
  Surface surface;
  edgeCounts(s1, s2, s3, closedSurface);
  // No sample, no surface; a volume whose header alone was read holds none.
  if (s1 <= 0 || s2 <= 0 || s3 <= 0 || static_cast<int>(volume.heldPlanes()) < s3) return surface;
  // A NaN is neither above nor below (no edge vertex where a cell expects
  // one) and an infinity interpolates to NaN coordinates: the layers find
  // them as they read the samples, and nothing is returned.
  const auto requireFinite = [&](const Layer& layer) {
    if (layer.finite) return;
    impossibleCells_ = 0;
    throwError<ValueError>(where, "The volume holds a value that is not finite.");
  };

  // The pass over the lattice and the pass over the cells run layer by
  // layer along the first axis: the cells of slab i are visited as soon as
  // the crossings of layers i and i + 1 are known, and the vertex numbers of
  // the edges starting on a layer are kept for two layers only (in place of
  // index vectors over the whole lattice). Vertices, triangles and their
  // order are those of the two full passes: each axis's vertices come in
  // lattice order, and the second- and third-axis numbers, which follow all
  // first-axis vertices, get their offsets at the end.
  const int start = closedSurface ? -1 : 0;
  const int points2 = closedSurface ? s2 + 2 : s2;
  const int points3 = closedSurface ? s3 + 2 : s3;
  const std::size_t layerSize =
      static_cast<std::size_t>(points2) * static_cast<std::size_t>(points3);
  const auto slot = [&](int j, int k) {
    return static_cast<std::size_t>(j - start) * points3 + static_cast<std::size_t>(k - start);
  };
  // Layer buffers: [which][axis]; an entry is read only for an edge whose
  // corners lie on different sides of the iso value, which its layer's pass
  // has written.
  std::vector<int> layers[2][3];
  for (auto& layer : layers)
    for (auto& axis : layer) axis.resize(layerSize);
  std::vector<float> found[3];

  std::vector<unsigned int>& triangles = surface.triangles;
  // The axis of each triangle corner's vertex number (3: an inside vertex).
  std::vector<unsigned char> axes;
  std::vector<float> inside;
  std::vector<T> cube(8, T(0));
  // Triangles lying in a cell face, by lattice face: where the cells on both
  // sides lay some, their tunnels meet through the face and the walls go.
  struct Wall {
    std::int64_t face;
    int side;
    std::size_t triangle;
  };
  std::vector<Wall> walls;
  const auto faceKey = [&](int f) {
    const LatticeFace& l = kLatticeFace[f];
    const std::int64_t point =
        ((static_cast<std::int64_t>(k_ + l.dk) + 1) * (s2 + 2) + (j_ + l.dj) + 1) * (s1 + 2) +
        (i_ + l.di) + 1;
    return point * 3 + l.axis;
  };

  // The cells of slab c, from the buffers of layers c (lower) and c + 1.
  std::vector<unsigned char> caseIndexes(layerSize);
  std::vector<unsigned char> mixed(layerSize);
  const auto visitSlab = [&](int c, std::vector<int>(&lower)[3], std::vector<int>(&upper)[3],
                             const Layer& low, const Layer& high) {
    const auto number = [&](int code) {
      const EdgeStart& e = kEdgeStart[code];
      return (e.di ? upper : lower)[e.axis][slot(j_ + e.dj, k_ + e.dk)];
    };
    const auto emit = [&](const char* row, int n, int insideVertex) {
      for (int t = 0; t < n; ++t) {
        unsigned int faces = 0x7e;
        for (int q = 0; q < 3; ++q) {
          const int code = row[3 * t + q];
          if (code == 12) {
            triangles.push_back(static_cast<unsigned int>(insideVertex));
            axes.push_back(3);
            faces = 0;
            continue;
          }
          triangles.push_back(static_cast<unsigned int>(number(code)));
          axes.push_back(static_cast<unsigned char>(kEdgeStart[code].axis));
          faces &= kEdgeFaces[code];
        }
        if (faces != 0) {
          int f = 1;
          while (!(faces & (1u << f))) ++f;
          walls.push_back({faceKey(f), kLatticeFace[f].side, triangles.size() / 3 - 1});
        }
      }
    };
    const auto makeInside = [&] {
      const std::array<float, 3> mean = meanOfEdgeVertices([&](int code) -> const float* {
        if ((cube[kEdgeEnds[code][0]] >= T(0)) == (cube[kEdgeEnds[code][1]] >= T(0)))
          return nullptr;
        return found[kEdgeStart[code].axis].data() + 3 * static_cast<std::size_t>(number(code));
      });
      inside.insert(inside.end(), mean.begin(), mean.end());
      return static_cast<int>(inside.size() / 3 - 1);
    };

    // The corners of fillCube from the values of layers c and c + 1; only
    // cells with both signs reach the tables. The case indexes of a whole
    // column of cells are formed at once from the classes.
    const int end2 = closedSurface ? s2 : s2 - 1;
    const int end3 = closedSurface ? s3 : s3 - 1;
    const std::size_t cells = static_cast<std::size_t>(end3 - start);
    for (int j = start; j < end2; ++j) {
      const std::size_t row = static_cast<std::size_t>(j - start) * points3;
      const T* v0 = low.values.data() + row;
      const T* v1 = high.values.data() + row;
      const T* v2 = v1 + points3;
      const T* v3 = v0 + points3;
      const unsigned char* a0 = low.classes.data() + row;
      const unsigned char* a1 = high.classes.data() + row;
      const unsigned char* a2 = a1 + points3;
      const unsigned char* a3 = a0 + points3;
      unsigned char* const indexes = caseIndexes.data();
      unsigned char* const mixedCells = mixed.data();
      for (std::size_t n = 0; n < cells; ++n) {
        // Bit 0 of a class: at or above the iso value.
        const unsigned int index = (a0[n] & 1u) | (a1[n] & 1u) << 1 | (a2[n] & 1u) << 2 |
                                   (a3[n] & 1u) << 3 | (a0[n + 1] & 1u) << 4 |
                                   (a1[n + 1] & 1u) << 5 | (a2[n + 1] & 1u) << 6 |
                                   (a3[n + 1] & 1u) << 7;
        indexes[n] = static_cast<unsigned char>(index);
        mixedCells[n] = static_cast<unsigned char>(index != 0 && index != 255);
      }
      forEachFlagged(mixedCells, cells, [&](std::size_t n) {
        const T corners[8] = {v0[n],     v1[n],     v2[n],     v3[n],
                              v0[n + 1], v1[n + 1], v2[n + 1], v3[n + 1]};
        std::copy(corners, corners + 8, cube.begin());
        setPosition(c, j, start + static_cast<int>(n));
        dispatch(indexes[n], cube, emit, makeInside);
      });
    }
  };

  // Corner values of layers i - 1, i and i + 1.
  Layer previous;
  Layer here;
  Layer next;
  layerValues(isoValue, start, next);
  requireFinite(next);
  int current = 0;
  for (int i = start; i < s1; ++i) {
    std::swap(previous, here);
    std::swap(here, next);
    layerValues(isoValue, i + 1, next);
    requireFinite(next);
    std::vector<int>(&layer)[3] = layers[current];
    crossLayer(i, here, next, [&](int a, int j, int k, float along) {
      const int point[3] = {i, j, k};
      for (int q = 0; q < 3; ++q) found[a].push_back(q == a ? along : static_cast<float>(point[q]));
      layer[a][slot(j, k)] = static_cast<int>(found[a].size() / 3 - 1);
    });
    if (i > start) visitSlab(i - 1, layers[1 - current], layers[current], previous, here);
    current = 1 - current;
  }
  // The last slab of closed mode meets the virtual layer, which has no
  // crossing: its index buffer is never read.
  if (closedSurface) visitSlab(s1 - 1, layers[1 - current], layers[current], here, next);

  // Vertex numbers: first-axis vertices, then second, third, inside ones.
  const std::size_t counts[3] = {found[0].size() / 3, found[1].size() / 3, found[2].size() / 3};
  const std::size_t offsets[4] = {0, counts[0], counts[0] + counts[1],
                                  counts[0] + counts[1] + counts[2]};
  for (std::size_t n = 0; n < triangles.size(); ++n)
    triangles[n] += static_cast<unsigned int>(offsets[axes[n]]);
  std::vector<float>& vertices = surface.vertices;
  vertices.reserve(3 * offsets[3] + inside.size());
  for (const std::vector<float>& list : found)
    vertices.insert(vertices.end(), list.begin(), list.end());
  vertices.insert(vertices.end(), inside.begin(), inside.end());

  if (!walls.empty()) {
    std::sort(walls.begin(), walls.end(), [](const Wall& a, const Wall& b) {
      return a.face < b.face || (a.face == b.face && a.triangle < b.triangle);
    });
    std::vector<bool> dropped(triangles.size() / 3, false);
    bool any = false;
    for (std::size_t w = 0; w < walls.size();) {
      std::size_t next = w;
      int sides = 0;
      while (next < walls.size() && walls[next].face == walls[w].face)
        sides |= 1 << walls[next++].side;
      if (sides == 3) {
        for (std::size_t m = w; m < next; ++m) dropped[walls[m].triangle] = true;
        any = true;
      }
      w = next;
    }
    if (any) {
      std::size_t kept = 0;
      for (std::size_t t = 0; t < dropped.size(); ++t) {
        if (dropped[t]) continue;
        for (int q = 0; q < 3; ++q) triangles[3 * kept + q] = triangles[3 * t + q];
        ++kept;
      }
      triangles.resize(3 * kept);
    }
  }
  return surface;
}

template <class T>
TriMesh<float> MarchingCubes<T>::buildMesh(const VoxelMatrix<T>& volume, T isoValue,
                                           bool closedSurface) {
  const Surface surface = extract(volume, isoValue, closedSurface);
  const std::size_t count = surface.vertices.size() / 3;
  if (count > static_cast<std::size_t>(INT_MAX))
    throwError<SizeError>(
        "TriMesh<float> MarchingCubes<T>::buildMesh(const VoxelMatrix<T>&, T, bool)",
        "The volume is too large for iso-surface extraction.");
  // The mesh takes the vertex list's server whole.
  Vertices<float> vertices(3, static_cast<int>(count), 0, 0);
  for (std::size_t v = 0; v < count; ++v)
    std::copy_n(surface.vertices.begin() + static_cast<std::ptrdiff_t>(3 * v), 3,
                vertices.coordinates(static_cast<int>(v)));
  TriMesh<float> mesh(vertices);
  mesh.setTriangles(surface.triangles);
  mesh.computeNormals();
  return mesh;
}

#define VELDRA_INSTANTIATE(T) template class MarchingCubes<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
