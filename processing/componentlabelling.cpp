// Two-pass connected-component labelling with an equivalence table.
#include "processing/componentlabelling.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/rangeerror.h"
#include "processing/filtersupport.h"
#include "processing/rowsweep.h"

namespace {

// The largest label that an element of T holds exactly.
template <class T>
std::int64_t exactLimit() {
  if constexpr (std::is_same_v<T, float>) {
    return std::int64_t{1} << 24;
  } else if constexpr (std::is_floating_point_v<T> || sizeof(T) >= 4) {
    return std::numeric_limits<int>::max();
  } else {
    return std::numeric_limits<T>::max();
  }
}

template <class T>
std::int64_t foregroundOf(const PixelMatrix<T>& m) {
  std::int64_t count = 0;
  for (int i = 0; i < m.getSize1(); ++i) {
    const T* x = m[i].data();
    for (int j = 0; j < m.getSize2(); ++j) count += x[j] != T(0);
  }
  return count;
}

// Bit b set when x[b] is foreground, for the `count` (at most 64) elements.
template <class T>
std::uint64_t foregroundWord(const T* x, int count) {
  // Bytes first, which the compiler compares many at a time, then eight
  // bytes of 0 or 1 gathered into eight bits by one multiplication.
  unsigned char bytes[64] = {};
  for (int b = 0; b < count; ++b) bytes[b] = x[b] != T(0);
  std::uint64_t word = 0;
  for (int b = 0; b < 64; b += 8) {
    std::uint64_t eight = 0;
    for (int k = 0; k < 8; ++k) eight |= std::uint64_t{bytes[b + k]} << (8 * k);
    word |= ((eight * 0x0102040810204080u) >> 56) << b;
  }
  return word;
}

// The rows of a 2-D raster or of the planes of a volume, with the labels
// kept in the elements (L = T) or in a label raster of the same sizes.
template <class T, class L>
class LabelRows {
 public:
  LabelRows(std::vector<PixelMatrix<T>*> planes, int rows, int columns)
      : planes_(std::move(planes)), columns_(columns) {
    if constexpr (!std::is_same_v<T, L>) {
      labels_.resize(planes_.size());
      for (auto& plane : labels_) plane.assign(static_cast<std::size_t>(rows) * columns, 0);
    }
  }

  const T* in(int k, int i) const { return (*planes_[static_cast<std::size_t>(k)])[i].data(); }
  T* raster(int k, int i) { return (*planes_[static_cast<std::size_t>(k)])[i].data(); }
  L* labels(int k, int i) {
    if constexpr (std::is_same_v<T, L>) {
      return raster(k, i);
    } else {
      return labels_[static_cast<std::size_t>(k)].data() + static_cast<std::size_t>(i) * columns_;
    }
  }

 private:
  std::vector<PixelMatrix<T>*> planes_;
  int columns_;
  std::vector<std::vector<L>> labels_;
};

}  // namespace

template <class T>
ComponentLabelling<T>::ComponentLabelling() = default;

template <class T>
ComponentLabelling<T>::~ComponentLabelling() = default;

template <class T>
void ComponentLabelling<T>::startTable(int sizes, int axes) {
  tableIncrement_ = sizes / axes;
  labelTable_.assign(static_cast<std::size_t>(std::max(1, tableIncrement_)), 0);
  labelTable_[0] = 0;
  numLabels_ = 0;
}

template <class T>
int ComponentLabelling<T>::newLabel() {
  makeRoom(1);
  const int k = ++numLabels_;
  labelTable_[static_cast<std::size_t>(k)] = k;
  return k;
}

template <class T>
[[gnu::always_inline]] inline int ComponentLabelling<T>::root(int label) {
  int* table = labelTable_.data();
  while (table[label] != label) {
    table[label] = table[table[label]];
    label = table[label];
  }
  return label;
}

template <class T>
int ComponentLabelling<T>::equivLabel(int a, int b, int c) {
  int* table = labelTable_.data();
  int m;
  if (a < b) {
    table[b] = a;
    table[c] = a;
    m = a;
  } else {
    table[a] = b;
    table[c] = b;
    m = b;
  }
  if (m <= c) return m;
  table[a] = c;
  table[b] = c;
  table[c] = c;
  return c;
}

template <class T>
void ComponentLabelling<T>::resolve() {
  int* table = labelTable_.data();
  int merged = 0;
  for (int k = 1; k <= numLabels_; ++k) {
    if (table[k] == k) {
      table[k] = k - merged;
    } else {
      table[k] = table[table[k]];
      ++merged;
    }
  }
  numLabels_ -= merged;
}

template <class T>
[[gnu::always_inline]] inline int ComponentLabelling<T>::rootOf(int label) {
  // Two steps reach the root of nearly every label; the walk is for the rest.
  const int* table = labelTable_.data();
  const int near = table[table[label]];
  return table[near] == near ? near : root(near);
}

template <class T>
void ComponentLabelling<T>::makeRoom(int extra) {
  const std::size_t needed =
      static_cast<std::size_t>(numLabels_) + static_cast<std::size_t>(extra) + 2;
  if (needed <= labelTable_.size()) return;
  const std::size_t growth = std::max<std::size_t>(
      static_cast<std::size_t>(std::max(1, tableIncrement_)), labelTable_.size());
  labelTable_.resize(std::max(needed, labelTable_.size() + growth));
}

template <class T>
template <class L>
void ComponentLabelling<T>::labelRow(const T* in, L* out, const L* up, const L* before, int n) {
  // The row goes by runs of foreground found in 64-element words, so the
  // background costs no work and no mispredicted test. Within a run every
  // element takes the same path, with selects instead of jumps: the cases
  // of the scan fall out of one rule. The roots of the labelled neighbours
  // all point to the smallest of them, which the element takes, except that
  // one labelled neighbour lends its label as it stands and none hands out
  // a new one. Absent neighbours read label 0, whose root is 0; counting 0
  // as the largest key keeps it out of the minimum and its entry at 0.
  makeRoom(n);
  int* table = labelTable_.data();
  int next = numLabels_ + 1;
  table[next] = next;
  // The left neighbour's label and root, kept at hand: the root is the
  // element's own result, which no later union of this element moved.
  int left = 0;
  int leftRoot = 0;
  int runEnd = -1;
  for (int base = 0; base < n; base += 64) {
    std::uint64_t word = foregroundWord(in + base, std::min(64, n - base));
    while (word != 0) {
      const int start = __builtin_ctzll(word);
      const std::uint64_t rest = ~(word >> start);
      const int length = rest == 0 ? 64 : __builtin_ctzll(rest);
      word = start + length >= 64 ? 0 : word & (~std::uint64_t{0} << (start + length));
      const int first = base + start;
      // A run cut only by the word boundary goes on with its left label.
      if (first != runEnd) {
        left = 0;
        leftRoot = 0;
      }
      runEnd = first + length;
      for (int j = first; j < runEnd; ++j) {
        const int above = static_cast<int>(up[j]);
        const int behind = static_cast<int>(before[j]);
        const int aboveRoot = rootOf(above);
        const int behindRoot = rootOf(behind);
        const unsigned int key = std::min({static_cast<unsigned int>(aboveRoot) - 1u,
                                           static_cast<unsigned int>(behindRoot) - 1u,
                                           static_cast<unsigned int>(leftRoot) - 1u});
        const int smallest = static_cast<int>(key + 1u);
        const int labelled = (above != 0) + (behind != 0) + (left != 0);
        const int own = labelled == 0 ? next : labelled == 1 ? above + behind + left : smallest;
        table[aboveRoot] = std::min(smallest, aboveRoot);
        table[behindRoot] = std::min(smallest, behindRoot);
        table[leftRoot] = std::min(smallest, leftRoot);
        next += labelled == 0;
        table[next] = next;
        out[j] = static_cast<L>(own);
        left = own;
        leftRoot = smallest == 0 ? own : smallest;
      }
    }
  }
  numLabels_ = next - 1;
}

template <class T>
template <class L, class AfterPlane>
bool ComponentLabelling<T>::label(const std::vector<PixelMatrix<T>*>& planes, int height, int width,
                                  const char* where, AfterPlane afterPlane) {
  LabelRows<T, L> rows(planes, height, width);
  // Stands for the neighbours outside the raster: no label.
  const std::vector<L> none(static_cast<std::size_t>(width), L(0));
  const int count = static_cast<int>(planes.size());
  for (int p = 0; p < count; ++p) {
    if (p == 0) {
      for (int i = 0; i < height; ++i)
        labelRow(rows.in(0, i), rows.labels(0, i), i > 0 ? rows.labels(0, i - 1) : none.data(),
                 none.data(), width);
    } else {
      // Row 0 of every later plane comes before the other rows of plane 1.
      if (p == 1)
        for (int k = 1; k < count; ++k)
          labelRow(rows.in(k, 0), rows.labels(k, 0), none.data(), rows.labels(k - 1, 0), width);
      for (int i = 1; i < height; ++i)
        labelRow(rows.in(p, i), rows.labels(p, i), rows.labels(p, i - 1), rows.labels(p - 1, i),
                 width);
    }
    if (!afterPlane(p)) return false;
  }
  resolve();
  if constexpr (!std::is_same_v<T, L>) {
    if (numLabels_ > exactLimit<T>()) {
      numLabels_ = 0;
      throwError<RangeError>(where, "Too many components for the element type");
    }
  }
  const int* table = labelTable_.data();
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < height; ++i) {
      const L* labels = rows.labels(k, i);
      T* out = rows.raster(k, i);
      for (int j = 0; j < width; ++j) out[j] = static_cast<T>(table[static_cast<int>(labels[j])]);
    }
  return true;
}

template <class T>
template <class AfterPlane>
bool ComponentLabelling<T>::labelPlanes(const std::vector<PixelMatrix<T>*>& planes, int height,
                                        int width, const char* where, AfterPlane afterPlane) {
  // Counting the foreground is needed only when the raster could hold more
  // of it than T holds labels.
  const std::int64_t elements = static_cast<std::int64_t>(planes.size()) * height * width;
  std::int64_t foreground = elements;
  if (elements > exactLimit<T>()) {
    foreground = 0;
    for (const PixelMatrix<T>* plane : planes) foreground += foregroundOf(*plane);
  }
  if (foreground <= exactLimit<T>()) return label<T>(planes, height, width, where, afterPlane);
  return label<std::int32_t>(planes, height, width, where, afterPlane);
}

namespace {

const char* const kLabellingApply2D = "void ComponentLabelling<T>::apply(PixelMatrix<T>&)";
const char* const kLabellingApply3D = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";

}  // namespace

template <class T>
void ComponentLabelling<T>::apply(PixelMatrix<T>& m) {
  this->notifyStarted("");
  startTable(m.getSize1() + m.getSize2(), 2);
  if (m.getSize1() > 0 && m.getSize2() > 0)
    labelPlanes({&m}, m.getSize1(), m.getSize2(), kLabellingApply2D, [](int) { return true; });
  this->notifyFinished("");
}

template <class T>
void ComponentLabelling<T>::apply(VoxelMatrix<T>& v) {
  const int planes = detail::planesOf(v);
  const int height = v.getSize1();
  const int width = v.getSize2();
  this->notifyStarted("");
  startTable(v.getSize1() + v.getSize2() + v.getSize3(), 3);
  if (planes == 0 || height <= 0 || width <= 0) {
    this->notifyFinished("");
    return;
  }
  const bool completed =
      labelPlanes(detail::planeList(v), height, width, kLabellingApply3D, [&](int p) {
        this->notifyProgressed(static_cast<unsigned int>(p + 1), static_cast<unsigned int>(planes));
        return !this->isCanceled();
      });
  if (completed) {
    this->notifyFinished("");
  } else {
    this->notifyCanceled("");
  }
}

#define INSTANTIATE(T) template class ComponentLabelling<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE
