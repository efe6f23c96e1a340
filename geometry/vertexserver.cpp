// VertexServer<T>: slots, growth, appending and reference counting.
#include "geometry/vertexserver.h"

#include <algorithm>
#include <climits>
#include <new>

#include "foundation/elementtypes.h"
#include "foundation/valueerror.h"

namespace {

// Pages of at least 16 and at most 4096 vertices, about the growth step, so
// that a server grown one vertex at a time allocates once every 16
// vertices and a large step does not leave a large page mostly unused.
int pageShift(int growth) {
  // The shift starts at 4 (16 vertices) and grows until the page reaches the growth step or the
  // cap of 12 (4096 vertices). Example: growth 100 gives shift 7, pages of 128; growth 1 stays at
  // 16.
  int shift = 4;
  while (shift < 12 && (1 << shift) < growth) ++shift;
  return shift;
}

}  // namespace

// Members initialise in declaration order, so growth_ is already resolved (size when below 1) when
// rows_ takes its page shift from it.
template <class T>
VertexServer<T>::VertexServer(int space, int size, int capacity, int growth)
    : space_(space),
      size_(size),
      growth_(growth < 1 ? size : growth),
      refs_(0),
      rows_(space, pageShift(growth_)) {
  // A capacity below the size would leave live indexes without a slot.
  setCapacity(capacity > 0 ? std::max(capacity, size) : size);
}

// An empty server with zero space is made first; operator= then replaces all of it.
template <class T>
VertexServer<T>::VertexServer(const VertexServer<T>& other)
    : space_(0), size_(0), growth_(0), refs_(0), rows_(0, pageShift(0)) {
  *this = other;
}

template <class T>
VertexServer<T>& VertexServer<T>::operator=(const VertexServer<T>& other) {
  if (this == &other) return *this;
  // The other's vectors of another size are copied into a local map first, so a failure there
  // leaves this server untouched.
  std::unique_ptr<OtherVertices> others;
  if (other.other_ != nullptr) {
    others = std::make_unique<OtherVertices>();
    for (const auto& [slot, vertex] : *other.other_)
      others->emplace(slot, std::make_unique<Vector<T>>(*vertex));
  }
  rows_.copyFrom(other.rows_);
  other_.swap(others);
  // This server's kept-aside vectors are dropped, and none of the other's aside vectors are
  // copied.
  aside_.reset();
  space_ = other.space_;
  size_ = other.size_;
  growth_ = other.growth_;
  return *this;
}

template <class T>
VertexServer<T>::~VertexServer() = default;

template <class T>
Vector<T>& VertexServer<T>::otherOrView(int i) const {
  // This is only reached when other_ is non-null; a slot without its own vector falls back to the
  // shallow view over its row.
  const auto found = other_->find(i);
  return found != other_->end() ? *found->second : rows_.view(i);
}

template <class T>
Vector<T>* VertexServer<T>::ownVector(int i) const {
  if (other_ == nullptr) return nullptr;
  const auto found = other_->find(i);
  return found != other_->end() ? found->second.get() : nullptr;
}

template <class T>
void VertexServer<T>::dropOthersFrom(int i) {
  // lower_bound(i) erases every key at i or above, whether the vector is kept aside or in use.
  if (aside_ != nullptr) {
    aside_->erase(aside_->lower_bound(i), aside_->end());
    if (aside_->empty()) aside_.reset();
  }
  if (other_ == nullptr) return;
  other_->erase(other_->lower_bound(i), other_->end());
  // An emptied map goes back to null, so isUniform and the accessors return to their single null
  // test.
  if (other_->empty()) other_.reset();
}

// A vector of another size is never freed while references to it may be
// held: only its slot's destruction releases it.
template <class T>
void VertexServer<T>::setVertex(int i, const Vector<T>& v) {
  Vector<T>* const own = ownVector(i);
  // A vertex of space coordinates goes back into the blocks. Its own vector, if any, still gets
  // the values so that references held to it see them.
  if (v.getSize() == space_) {
    if (own != nullptr) *own = v;
    T* const row = rows_.row(i);
    // v may be vertex i itself.
    if (v.data() != row) std::copy_n(v.data(), space_, row);
    // The slot's own vector moves from other_ to aside_. The vertex is served from its row again,
    // but the vector survives for the references already handed out.
    if (own == nullptr) return;
    if (aside_ == nullptr) aside_ = std::make_unique<OtherVertices>();
    aside_->insert(other_->extract(i));
    if (other_->empty()) other_.reset();
    return;
  }
  // The slot already has a vector of another size, so assigning in place keeps the address
  // references point to.
  if (own != nullptr) {
    *own = v;
    return;
  }
  if (other_ == nullptr) other_ = std::make_unique<OtherVertices>();
  // A vector kept aside for this slot is refilled and moved back into use rather than allocated
  // anew.
  if (aside_ != nullptr) {
    const auto kept = aside_->find(i);
    if (kept != aside_->end()) {
      *kept->second = v;
      other_->insert(aside_->extract(kept));
      if (aside_->empty()) aside_.reset();
      return;
    }
  }
  other_->emplace(i, std::make_unique<Vector<T>>(v));
}

template <class T>
void VertexServer<T>::setVertex(int i, const VertexServer<T>& from, int j) {
  // This fast path applies when neither server holds vectors of another size and the spaces match.
  // It copies raw rows without making any vector view; the same slot of the same server is
  // skipped.
  if (from.other_ == nullptr && from.space_ == space_ && other_ == nullptr) {
    const T* const source = from.rows_.row(j);
    T* const target = rows_.row(i);
    if (source != target) std::copy_n(source, space_, target);
    return;
  }
  // Otherwise from[j] is taken as a vector, which may create the views of its block.
  setVertex(i, from[j]);
}

template <class T>
void VertexServer<T>::setCapacity(int n) {
  // A negative count is reported as an allocation failure.
  if (n < 0) throw std::bad_alloc();
  if (n == getCapacity()) return;
  // The blocks resize first; vectors of another size at n and above are then dropped, and the size
  // is clamped to the new capacity.
  rows_.resize(n);
  dropOthersFrom(n);
  size_ = std::min(size_, n);
}

template <class T>
void VertexServer<T>::setSize(int n) {
  const int c = getCapacity();
  if (n > c) {
    // Example: capacity 10, growth 4, n 19 give ceil(9 / 4) = 3 steps, so capacity 22. The
    // arithmetic runs in long long, and a result past INT_MAX falls back to exactly n.
    const long long step = growth_ < 1 ? 1 : growth_;
    const long long steps = (static_cast<long long>(n) - c + step - 1) / step;
    const long long capacity = c + steps * step;
    setCapacity(capacity > INT_MAX ? n : static_cast<int>(capacity));
  }
  size_ = n;
}

template <class T>
void VertexServer<T>::append(const VertexServer<T>& other) {
  const char* const where = "void VertexServer<T>::append(const VertexServer&)";
  // Both checks run before setSize, so a rejected append changes nothing.
  if (&other == this) throwError<ValueError>(where, "Cannot append server to itself");
  if (other.space_ != space_) throwError<ValueError>(where, "Incompatible server space dimension");
  // The old size and the other's size are read before setSize changes size_.
  const int s = size_;
  const int m = other.size_;
  setSize(s + m);
  for (int i = 0; i < m; ++i) setVertex(s + i, other, i);
}

template <class T>
void VertexServer<T>::clear() {
  // Capacity and vectors of another size all go; space, growth and refs stay.
  rows_.resize(0);
  other_.reset();
  aside_.reset();
  size_ = 0;
}

template <class T>
void VertexServer<T>::deref() {
  // The guard keeps a server that was never referenced from being deleted by a stray deref.
  if (refs_ <= 0) return;
  if (--refs_ == 0) delete this;
}

template <class T>
void VertexServer<T>::print(const std::string& title, std::ostream& os) const {
  if (!title.empty()) os << title << std::endl;
  os << "  address  = " << static_cast<const void*>(this) << std::endl;
  os << "  refs     = " << refs_ << std::endl;
  os << "  space    = " << space_ << std::endl;
  os << "  capacity = " << getCapacity() << std::endl;
  os << "  size     = " << size_ << std::endl;
  os << "  growth   = " << growth_ << std::endl;
  // Only live vertices are printed; slots between size and capacity are not.
  for (int i = 0; i < size_; ++i) {
    os << "    " << i << ": ";
    (*this)[i].print("", os);
  }
}

#define VELDRA_INSTANTIATE(T) template class VertexServer<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
