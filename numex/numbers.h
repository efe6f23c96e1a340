// Numbers<T>: a summary-statistics record of optional fields.
#pragma once

#include <optional>
#include <ostream>

// Count, minimum, maximum, median, sum, mean and standard deviation of a
// series of values of type T. Every field is unset until its setter gives it
// a value, so a producer fills only what it computes (Vector<T>::numbers
// leaves the standard deviation unset). Records are independent values:
// copying copies the set fields and leaves the unset ones unset.
//
// A getter of an unset field raises UsageError "This field is not set"
// from the getter's where text, as "T Numbers<T>::getStddev() const".
template <class T>
class Numbers {
 public:
  // Unsets every field.
  void clear();

  void setCount(unsigned int count) { count_ = count; }
  void setMinimum(T minimum) { minimum_ = minimum; }
  void setMaximum(T maximum) { maximum_ = maximum; }
  void setMedian(T median) { median_ = median; }
  void setSum(T sum) { sum_ = sum; }
  void setMean(T mean) { mean_ = mean; }
  void setStddev(T stddev) { stddev_ = stddev; }

  unsigned int getCount() const;
  T getMinimum() const;
  T getMaximum() const;
  T getMedian() const;
  T getSum() const;
  T getMean() const;
  T getStddev() const;

  // Writes a float record; see below.
  friend std::ostream& operator<<(std::ostream& os, const Numbers<float>& numbers);

 private:
  std::optional<unsigned int> count_;
  std::optional<T> minimum_;
  std::optional<T> maximum_;
  std::optional<T> median_;
  std::optional<T> sum_;
  std::optional<T> mean_;
  std::optional<T> stddev_;
};

// Writes the seven lines "Count:   ", "Minimum: ", "Median:  ", "Maximum: ",
// "Sum:     ", "Mean:    " and "StdDev:  ", each followed by its value in the
// stream's current format (floats widened to double) and std::endl; an unset
// field writes "-" as its value.
std::ostream& operator<<(std::ostream& os, const Numbers<float>& numbers);
