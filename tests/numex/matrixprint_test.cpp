/*
 * Tests Matrix::print with the defaults: to std::cout it writes the title line and then one line
 * per row of fixed-width, two-decimal fields, for any element type. For other streams, only the
 * title and line ends go to the stream, while the elements appear on stderr. During printing, the
 * Numex IO transpose setting is forced off and then restored, even when the stream throws.
 * TearDown resets that global setting after every test.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <sstream>
#include <streambuf>

#include "matrixtesting.h"
#include "numex/numex.h"

namespace {

class MatrixPrint : public ::testing::Test {
 protected:
  // The transpose setting is process-wide, so each test turns it off again on the way out.
  void TearDown() override { Numex::setIOTranspose(false); }

  template <class T>
  static std::string printedToCout(const Matrix<T>& m, const std::string& name) {
    ::testing::internal::CaptureStdout();
    m.print(name, std::cout);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(MatrixPrint, OneRowPerLineWithTheDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(printedToCout(matrixOf<double>({{1, 2.5, -3}, {10000, -0.0, -0.004}}), "m"),
            "m\n   1.00   2.50  -3.00\n10000.00  -0.00  -0.00\n");
  // A NaN prints as 0.00, and int and bool elements print as reals.
  EXPECT_EQ(printedToCout(matrixOf<double>({{nan}}), ""), "   0.00\n");
  EXPECT_EQ(printedToCout(matrixOf<int>({{5}}), ""), "   5.00\n");
  EXPECT_EQ(printedToCout(matrixOf<bool>({{true}}), ""), "   1.00\n");
  // Zero rows print only the title line, and nothing at all with an empty title; a 2 x 0 matrix
  // prints two empty lines.
  EXPECT_EQ(printedToCout(Matrix<double>(0, 3), "title"), "title\n");
  EXPECT_EQ(printedToCout(Matrix<double>(0, 3), ""), "");
  EXPECT_EQ(printedToCout(Matrix<double>(2, 0), ""), "\n\n");
}

TEST_F(MatrixPrint, TransposeSettingIsForcedOffAndRestored) {
  Numex::setIOTranspose(true);
  EXPECT_EQ(printedToCout(matrixOf<int>({{1, 2}, {3, 4}}), "m"),
            "m\n   1.00   2.00\n   3.00   4.00\n");
  EXPECT_TRUE(Numex::getIOTranspose());
}

TEST_F(MatrixPrint, OtherStreamsGetTheTitleAndLineEnds) {
  std::ostringstream os;
  ::testing::internal::CaptureStderr();
  matrixOf<int>({{1, 2}, {3, 4}}).print("m", os);
  // All four elements reach stderr with no line breaks, while os gets the title plus one newline
  // per row.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "   1.00   2.00   3.00   4.00");
  EXPECT_EQ(os.str(), "m\n\n\n");
}

// A stream that fails every write, and throws on failure.
class FailingBuffer : public std::streambuf {
 protected:
  // Every write reaches overflow and fails with eof; with badbit exceptions set, the ostream then
  // throws std::ios_base::failure.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(MatrixPrint, AFailingStreamStillRestoresTheSetting) {
  Numex::setIOTranspose(true);
  FailingBuffer buffer;
  std::ostream os(&buffer);
  os.exceptions(std::ios::badbit);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(matrixOf<int>({{1}}).print("", os), std::ios_base::failure);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Numex::getIOTranspose());
}

}  // namespace
