/*
 * Checks the record of summary statistics, in which each field is set or unset on its own. Getters
 * on unset fields throw UsageError naming the getter, and copies and assignment carry those set
 * states along. The stream operator writes seven labelled lines, with a dash for any unset field.
 */
#include "numex/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "foundation/usageerror.h"
#include "numex/numexvector.h"
#include "vectortesting.h"

namespace {

TEST(Numbers, CopiesAreIndependentAndKeepUnsetFields) {
  Numbers<double> source;
  source.setCount(4);
  Numbers<double> copy(source);
  EXPECT_EQ(copy.getCount(), 4u);
  // The copy keeps the source's unset mean unset, so reading it fails before any setter runs.
  EXPECT_THROW(copy.getMean(), UsageError);
  copy.setMean(2);
  // Setting the mean on the copy leaves the source's mean unset, so the two hold separate fields.
  EXPECT_THROW(source.getMean(), UsageError);
  copy.setMean(3);
  EXPECT_EQ(copy.getMean(), 3.0);
}

TEST(Numbers, AssignmentTakesTheSourcesFieldStates) {
  Numbers<int> full;
  full.setCount(1);
  full.setMinimum(1);
  full.setMaximum(2);
  full.setMedian(3);
  full.setSum(4);
  full.setMean(5);
  full.setStddev(6);
  // Self-assignment must keep every field, as the stddev read afterwards shows.
  full = full;
  EXPECT_EQ(full.getStddev(), 6);
  Numbers<int> partial;
  partial.setCount(7);
  partial.setSum(8);
  full = partial;
  EXPECT_EQ(full.getCount(), 7u);
  EXPECT_EQ(full.getSum(), 8);
  EXPECT_THROW(full.getMinimum(), UsageError);
  EXPECT_THROW(full.getStddev(), UsageError);
  // clear unsets every field, count included, so only fields set afterwards read back.
  full.clear();
  full.setMinimum(1);
  EXPECT_EQ(full.getMinimum(), 1);
  EXPECT_THROW(full.getCount(), UsageError);
}

TEST(Numbers, UnsetGettersNameThemselves) {
  const Numbers<float> empty;
  expectError<UsageError>([&] { empty.getStddev(); }, "T Numbers<T>::getStddev() const",
                          "This field is not set");
  expectError<UsageError>([&] { empty.getCount(); }, "unsigned int Numbers<T>::getCount() const",
                          "This field is not set");
}

TEST(Numbers, FloatRecordWritesSevenLabelledLines) {
  Numbers<float> n;
  n.setCount(4);
  n.setMinimum(1);
  n.setMaximum(4);
  n.setMedian(2.5f);
  n.setSum(10);
  n.setMean(2.5f);
  n.setStddev(std::sqrt(1.25f));
  std::ostringstream os;
  os << n;
  EXPECT_EQ(os.str(),
            "Count:   4\nMinimum: 1\nMedian:  2.5\nMaximum: 4\nSum:     10\nMean:    2.5\n"
            "StdDev:  1.11803\n");
}

TEST(Numbers, UnsetFieldsWriteADash) {
  std::ostringstream os;
  // Vector::numbers leaves the standard deviation unset here, so its line shows a dash.
  os << Vector<float>{1, 2, 3, 4}.numbers();
  EXPECT_EQ(os.str(),
            "Count:   4\nMinimum: 1\nMedian:  2.5\nMaximum: 4\nSum:     10\nMean:    2.5\n"
            "StdDev:  -\n");
}

}  // namespace
