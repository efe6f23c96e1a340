// VertexServer<T>: slots, growth, appending and reference counting.
#include "geometry/vertexserver.h"

#include <algorithm>
#include <climits>
#include <new>

#include "foundation/elementtypes.h"
#include "foundation/valueerror.h"

template <class T>
VertexServer<T>::VertexServer(int space, int size, int capacity, int growth)
    : space_(space), size_(size), growth_(growth < 1 ? size : growth), refs_(0) {
  // A capacity below the size would leave live indexes without a slot.
  setCapacity(capacity > 0 ? std::max(capacity, size) : size);
}

template <class T>
VertexServer<T>::VertexServer(const VertexServer<T>& other)
    : space_(0), size_(0), growth_(0), refs_(0) {
  *this = other;
}

template <class T>
VertexServer<T>& VertexServer<T>::operator=(const VertexServer<T>& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<Vector<T>>> copies;
  copies.reserve(other.slots_.size());
  for (const auto& slot : other.slots_) copies.push_back(std::make_unique<Vector<T>>(*slot));
  slots_.swap(copies);
  space_ = other.space_;
  size_ = other.size_;
  growth_ = other.growth_;
  return *this;
}

template <class T>
VertexServer<T>::~VertexServer() = default;

template <class T>
std::unique_ptr<Vector<T>> VertexServer<T>::newVertex() const {
  auto vertex = std::make_unique<Vector<T>>(static_cast<unsigned int>(space_));
  vertex->setZeros();
  return vertex;
}

template <class T>
void VertexServer<T>::setCapacity(int n) {
  if (n < 0) throw std::bad_alloc();
  const int c = getCapacity();
  if (n == c) return;
  if (n > c) {
    std::vector<std::unique_ptr<Vector<T>>> fresh;
    fresh.reserve(static_cast<std::size_t>(n - c));
    for (int i = c; i < n; ++i) fresh.push_back(newVertex());
    slots_.reserve(static_cast<std::size_t>(n));
    for (auto& vertex : fresh) slots_.push_back(std::move(vertex));
  } else {
    slots_.resize(static_cast<std::size_t>(n));
    slots_.shrink_to_fit();
    size_ = std::min(size_, n);
  }
}

template <class T>
void VertexServer<T>::setSize(int n) {
  const int c = getCapacity();
  if (n > c) {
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
  if (&other == this) throwError<ValueError>(where, "Cannot append server to itself");
  if (other.space_ != space_) throwError<ValueError>(where, "Incompatible server space dimension");
  const int s = size_;
  const int m = other.size_;
  setSize(s + m);
  for (int i = 0; i < m; ++i) *slots_[s + i] = *other.slots_[i];
}

template <class T>
void VertexServer<T>::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  size_ = 0;
}

template <class T>
void VertexServer<T>::deref() {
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
  for (int i = 0; i < size_; ++i) {
    os << "    " << i << ": ";
    slots_[i]->print("", os);
  }
}

#define VELDRA_INSTANTIATE(T) template class VertexServer<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
