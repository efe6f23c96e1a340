/*
 * Checks how vectors print under the process-wide width, precision, zero-threshold and transpose
 * settings; the fixture resets these settings after each test. With the defaults, each element is
 * printed as a fixed-point number seven wide with two decimals, on one line after the name. When
 * transposed, the name and each element get a line of their own. Values within the threshold print
 * as zero, as does NaN, and widths and precisions of any size are honoured. For a stream other
 * than std::cout, the name and line ends go to that stream and the numbers to stderr.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <sstream>

#include "numex/numex.h"
#include "vectortesting.h"

namespace {

// Restores the process-wide print settings after each test.
class VectorPrint : public ::testing::Test {
 protected:
  // These values are the ones OneLineWithTheDefaults expects, so no test's changes leak into the
  // next.
  void TearDown() override {
    Numex::setIOWidth(7);
    Numex::setIOPrecision(2);
    Numex::setIOEpsilon(0.0f);
    Numex::setIOTranspose(false);
  }

  template <class T>
  static std::string printedToCout(const Vector<T>& v, const std::string& name) {
    ::testing::internal::CaptureStdout();
    // Only output written to std::cout is captured and returned.
    v.print(name, std::cout);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(VectorPrint, OneLineWithTheDefaults) {
  const struct {
    std::string printed, expected;
  } cases[] = {
      {printedToCout(Vector<int>{1, -2, 30}, "v = "), "v =    1.00  -2.00  30.00\n"},
      {printedToCout(Vector<bool>{true, false}, ""), "   1.00   0.00\n"},
      {printedToCout(Vector<char>{-1}, ""), "  -1.00\n"},
      {printedToCout(Vector<unsigned char>{255}, ""), " 255.00\n"},
      {printedToCout(Vector<double>{-0.0}, ""), "  -0.00\n"},
      {printedToCout(Vector<double>{123456.0}, "x"), "x123456.00\n"},
      {printedToCout(Vector<double>(), "empty"), "empty\n"},
  };
  // 123456.00 is wider than seven columns and is printed in full, directly after the name. An
  // empty vector prints only its name and a line end.
  for (const auto& c : cases) EXPECT_EQ(c.printed, c.expected);
}

TEST_F(VectorPrint, ZeroThresholdAndNaN) {
  Numex::setIOEpsilon(0.01f);
  // With threshold 0.01, 0.004 prints as 0.00 while -0.5 keeps its value.
  EXPECT_EQ(printedToCout(Vector<double>{0.004, -0.5}, ""), "   0.00  -0.50\n");
  Numex::setIOEpsilon(0.0f);
  // NaN prints as 0.00 even without a threshold.
  EXPECT_EQ(printedToCout(Vector<double>{std::numeric_limits<double>::quiet_NaN()}, ""),
            "   0.00\n");
}

TEST_F(VectorPrint, TransposedOneElementPerLine) {
  Numex::setIOTranspose(true);
  EXPECT_EQ(printedToCout(Vector<int>{1, 2}, "v"), "v\n   1.00\n   2.00\n");
  // Transposed, an empty vector with an empty name prints nothing, not even a line end.
  EXPECT_EQ(printedToCout(Vector<int>(), ""), "");
  EXPECT_EQ(printedToCout(Vector<int>(), "v"), "v\n");
}

TEST_F(VectorPrint, AnyWidthAndPrecisionFit) {
  Numex::setIOWidth(10);
  Numex::setIOPrecision(4);
  EXPECT_EQ(printedToCout(Vector<double>{3.14159}, ""), "    3.1416\n");
  Numex::setIOPrecision(3);
  Numex::setIOWidth(-12);
  // A negative width left-aligns, padding 2.500 to twelve columns.
  EXPECT_EQ(printedToCout(Vector<double>{2.5}, ""), "2.500       \n");
  // "%100000.1000000lf" needs more than 16 characters.
  Numex::setIOWidth(100000);
  Numex::setIOPrecision(1000000);
  const std::string printed = printedToCout(Vector<double>{0.5}, "");
  // One digit, the point, a million decimals and the line end: 1 + 1 + 1000000 + 1 = 1000003
  // characters.
  EXPECT_EQ(printed.size(), 1000003u);
  EXPECT_EQ(printed.substr(0, 4), "0.50");
}

TEST_F(VectorPrint, OtherStreamsGetTheNameAndLineEndsAndStderrTheNumbers) {
  std::ostringstream os;
  ::testing::internal::CaptureStderr();
  Vector<int>{1, 2}.print("v", os);
  // The numbers reach stderr with no line end; the name and its line end go to the given stream.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "   1.00   2.00");
  EXPECT_EQ(os.str(), "v\n");
}

}  // namespace
