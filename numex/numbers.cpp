// The summary-statistics record: optional fields and the float record's output.
#include "numex/numbers.h"

#include <string>
#include <type_traits>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"

namespace {

// Returns the value of a set field, or raises UsageError from the getter.
template <class V>
V fieldValue(const std::optional<V>& field, const char* getter) {
  // The getter's own signature is the where text, so the error names the getter that was called;
  // only a set field reaches the dereference below.
  if (!field) throwError<UsageError>(getter, "This field is not set");
  return *field;
}

// Writes one labelled line; an unset field shows as "-".
template <class V>
void writeField(std::ostream& os, const char* label, const std::optional<V>& field) {
  os << label;
  if (field) {
    // Only the float record is written here, where V is float for six fields and unsigned int for
    // the count, which takes the other branch.
    if constexpr (std::is_same_v<V, float>) {
      os << static_cast<double>(*field);
    } else {
      os << *field;
    }
  } else {
    os << '-';
  }
  // std::endl also flushes the stream after each of the seven lines.
  os << std::endl;
}

}  // namespace

// Assigning a default-constructed record empties every optional field at once, with no field
// listed by hand.
template <class T>
void Numbers<T>::clear() {
  *this = Numbers<T>();
}

template <class T>
unsigned int Numbers<T>::getCount() const {
  return fieldValue(count_, "unsigned int Numbers<T>::getCount() const");
}

template <class T>
T Numbers<T>::getMinimum() const {
  return fieldValue(minimum_, "T Numbers<T>::getMinimum() const");
}

template <class T>
T Numbers<T>::getMaximum() const {
  return fieldValue(maximum_, "T Numbers<T>::getMaximum() const");
}

template <class T>
T Numbers<T>::getMedian() const {
  return fieldValue(median_, "T Numbers<T>::getMedian() const");
}

template <class T>
T Numbers<T>::getSum() const {
  return fieldValue(sum_, "T Numbers<T>::getSum() const");
}

template <class T>
T Numbers<T>::getMean() const {
  return fieldValue(mean_, "T Numbers<T>::getMean() const");
}

template <class T>
T Numbers<T>::getStddev() const {
  return fieldValue(stddev_, "T Numbers<T>::getStddev() const");
}

// As a friend it reads the optional fields directly, so unset fields print "-" instead of raising
// through the getters; the median comes between minimum and maximum, not in field order.
std::ostream& operator<<(std::ostream& os, const Numbers<float>& numbers) {
  writeField(os, "Count:   ", numbers.count_);
  writeField(os, "Minimum: ", numbers.minimum_);
  writeField(os, "Median:  ", numbers.median_);
  writeField(os, "Maximum: ", numbers.maximum_);
  writeField(os, "Sum:     ", numbers.sum_);
  writeField(os, "Mean:    ", numbers.mean_);
  writeField(os, "StdDev:  ", numbers.stddev_);
  return os;
}

// The member definitions live in this file, so Numbers exists only for the element types this list
// names.
#define VELDRA_INSTANTIATE(T) template class Numbers<T>;
VELDRA_VECTOR_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
