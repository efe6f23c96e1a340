// FftwBuffer<T>: FFTW's aligned allocation, the process-wide plan cache and
// the planner lock.
#include "numeric/fftwbuffer.h"

#include <fftw3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/programerror.h"

namespace {

// The FFTW functions of one precision.
template <class T>
struct Fftw;

#define VELDRA_FFTW_API(T, P)                                                            \
  template <>                                                                            \
  struct Fftw<T> {                                                                       \
    using Plan = P##_plan;                                                               \
    using Complex = P##_complex;                                                         \
    static void* allocate(std::size_t bytes) { return P##_malloc(bytes); }               \
    static void release(void* p) { P##_free(p); }                                        \
    static Plan plan(int rank, const int* extents, Complex* data, int sign) {            \
      return P##_plan_dft(rank, extents, data, data, sign, FFTW_ESTIMATE);               \
    }                                                                                    \
    static void execute(Plan plan, Complex* data) { P##_execute_dft(plan, data, data); } \
    static void destroy(Plan plan) { P##_destroy_plan(plan); }                           \
  };
VELDRA_FFTW_API(float, fftwf)
VELDRA_FFTW_API(double, fftw)
VELDRA_FFTW_API(long double, fftwl)
#undef VELDRA_FFTW_API

// The one lock around FFTW's planners (all three precisions): FFTW allows
// only execution on several threads at once.
std::mutex& plannerMutex() {
  static std::mutex mutex;
  return mutex;
}

// The process-wide plans of one precision, most recently used kept. A plan
// is handed out as a shared pointer so that one evicted while another
// thread executes it is destroyed only after that execution.
template <class T>
class PlanCache {
 public:
  using Plan = typename Fftw<T>::Plan;
  using Complex = typename Fftw<T>::Complex;

  static PlanCache& instance() {
    static PlanCache cache;
    return cache;
  }

  // The plan of an in-place transform of the given rank, extents and sign.
  // `data` is an FFTW-aligned array of that shape; FFTW_ESTIMATE planning
  // does not touch it. Null when FFTW cannot plan it.
  std::shared_ptr<std::remove_pointer_t<Plan>> plan(int rank, const int* extents, int sign,
                                                    Complex* data) {
    // Declared before the lock, so that an evicted plan is destroyed after
    // the lock is released (its deleter takes the lock itself).
    std::shared_ptr<std::remove_pointer_t<Plan>> evicted;
    const std::lock_guard<std::mutex> lock(plannerMutex());
    ++clock_;
    for (Entry& entry : entries_) {
      if (entry.rank == rank && entry.extents[0] == extents[0] && entry.extents[1] == extents[1] &&
          entry.sign == sign) {
        entry.lastUse = clock_;
        return entry.plan;
      }
    }
    const Plan made = Fftw<T>::plan(rank, extents, data, sign);
    if (made == nullptr) return nullptr;
    std::shared_ptr<std::remove_pointer_t<Plan>> shared(made, destroyLocked);
    if (entries_.size() == kCapacity) {
      Entry* oldest = &entries_.front();
      for (Entry& entry : entries_) {
        if (entry.lastUse < oldest->lastUse) oldest = &entry;
      }
      evicted.swap(oldest->plan);
      *oldest = Entry{rank, {extents[0], extents[1]}, sign, clock_, shared};
    } else {
      entries_.push_back(Entry{rank, {extents[0], extents[1]}, sign, clock_, shared});
    }
    return shared;
  }

 private:
  // Plans are small, but contour lengths vary without bound.
  static constexpr std::size_t kCapacity = 64;

  struct Entry {
    int rank;
    int extents[2];
    int sign;
    std::uint64_t lastUse;
    std::shared_ptr<std::remove_pointer_t<Plan>> plan;
  };

  // Constructed after the mutex, so that the cache, and every plan it
  // holds, is destroyed before the mutex at the end of the process.
  PlanCache() { plannerMutex(); }

  static void destroyLocked(Plan plan) {
    const std::lock_guard<std::mutex> lock(plannerMutex());
    Fftw<T>::destroy(plan);
  }

  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace

template <class T>
FftwBuffer<T>::FftwBuffer(int n) : FftwBuffer(1, n, 1) {}

template <class T>
FftwBuffer<T>::FftwBuffer(int rows, int columns) : FftwBuffer(2, rows, columns) {}

template <class T>
FftwBuffer<T>::FftwBuffer(int rank, int rows, int columns)
    : rank_(rank),
      rows_(rows),
      columns_(columns),
      data_(static_cast<T*>(
          Fftw<T>::allocate(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) *
                            sizeof(typename Fftw<T>::Complex)))) {
  if (data_ == nullptr) throw std::bad_alloc();
}

template <class T>
FftwBuffer<T>::~FftwBuffer() {
  Fftw<T>::release(data_);
}

template <class T>
void FftwBuffer<T>::transform(int sign) {
  using Complex = typename Fftw<T>::Complex;
  Complex* const complex = reinterpret_cast<Complex*>(data_);
  // The second extent is 1 in 1-D, which keeps the cache key unique.
  const int extents[2] = {rows_, columns_};
  const auto plan = PlanCache<T>::instance().plan(rank_, extents, sign, complex);
  if (plan == nullptr)
    throwError<ProgramError>("void FftwBuffer<T>::transform(const int)", "FFT planning failed");
  Fftw<T>::execute(plan.get(), complex);
}

#define VELDRA_INSTANTIATE(T) template class FftwBuffer<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
