/*
 * Tests FourierTransform for each type in FloatingElementTypes against a direct long double
 * evaluation of the discrete Fourier sum. Random inputs are drawn as values of T and kept in a
 * long double Sequence. They are split into separate real and imaginary Vector or Matrix parts,
 * transformed in place, and compared within a bound that grows with epsilon, log2 n and sqrt n.
 * Further tests cover unscaled round trips, spectrum shifts, power spectrum and phase angle,
 * refusal of mismatched sizes, and concurrent use from several threads.
 */
#include "numeric/fouriertransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/sizeerror.h"
#include "support/expecterror.h"
#include "support/typelists.h"

namespace {

// Pi to long double precision, so the reference sums are not limited by double.
const long double kPi = 3.141592653589793238462643383279L;

using Sequence = std::vector<std::complex<long double>>;

// Σ x[k] e^(sign 2πi jk / n), the definition summed directly in long double.
Sequence directTransform(const Sequence& x, int sign) {
  const std::size_t n = x.size();
  Sequence result(n);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < n; ++k) {
      // Reducing j k modulo n before scaling keeps the phase within one turn, which stays accurate
      // for large n; e.g. n = 8, j = k = 3 gives 9 % 8 = 1, a phase of 2π/8.
      result[j] +=
          x[k] * std::polar(1.0L, sign * 2 * kPi * static_cast<long double>((j * k) % n) / n);
    }
  }
  return result;
}

template <class T>
Sequence randomSequence(std::size_t n, std::mt19937& random) {
  // Each element takes two draws, real then imaginary, from [-1, 1), so a fixed seed always yields
  // the same sequence.
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  Sequence x(n);
  // Values of T, so that both sides transform the same numbers.
  for (auto& v : x) v = {static_cast<T>(draw(random)), static_cast<T>(draw(random))};
  return x;
}

template <class T>
void split(const Sequence& x, Vector<T>& re, Vector<T>& im) {
  // Both parts take the length of x; for sequences from randomSequence the narrowing to T loses
  // nothing.
  re.setSize(static_cast<int>(x.size()));
  im.setSize(static_cast<int>(x.size()));
  for (int k = 0; k < re.getSize(); ++k) {
    re[k] = static_cast<T>(x[k].real());
    im[k] = static_cast<T>(x[k].imag());
  }
}

// Error bound of an FFT of length n with inputs of magnitude about 1.
template <class T>
long double tolerance(std::size_t n) {
  // For n = 64 the factor is 64 · (1 + log2 65 ≈ 7.02) · 8, about 3595 times epsilon of T.
  return 64 * static_cast<long double>(std::numeric_limits<T>::epsilon()) *
         (1 + std::log2(n + 1.0L)) * std::sqrt(static_cast<long double>(n));
}

// |actual - expected| <= bound, compared in long double so that long double
// results keep their precision.
::testing::AssertionResult isClose(long double actual, long double expected, long double bound) {
  if (std::fabs(actual - expected) <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual << " differs from " << expected << " by more than " << bound;
}

template <class T>
void expectEqual(const Vector<T>& re, const Vector<T>& im, const Sequence& expected,
                 long double bound, const std::string& label) {
  // ASSERT returns from this helper only, so on a size mismatch the loop never indexes past the
  // expected sequence and the calling test goes on.
  ASSERT_EQ(re.getSize(), static_cast<int>(expected.size())) << label;
  for (int k = 0; k < re.getSize(); ++k) {
    EXPECT_TRUE(isClose(re[k], expected[k].real(), bound)) << label << " re " << k;
    EXPECT_TRUE(isClose(im[k], expected[k].imag(), bound)) << label << " im " << k;
  }
}

template <class T>
Vector<T> indices(int n, int offset) {
  // Element k holds k + offset, so after a permutation each value shows where it came from.
  Vector<T> v(static_cast<unsigned int>(n));
  for (int k = 0; k < n; ++k) v[k] = T(k + offset);
  return v;
}

// A rows x columns matrix whose element (r, c) is 10 r + c + offset.
template <class T>
Matrix<T> grid(int rows, int columns, int offset) {
  Matrix<T> m(rows, columns);
  for (int r = 0; r < rows; ++r) {
    // The value encodes the position, e.g. (1, 2) with offset 0 gives 12, so a shifted element's
    // origin can be read off.
    for (int c = 0; c < columns; ++c) m(r, c) = T(10 * r + c + offset);
  }
  return m;
}

template <class T>
class FourierTest : public ::testing::Test {
 protected:
  // One const transform per fixture; every test calls only const members on it.
  const FourierTransform<T> fft_{};
};
TYPED_TEST_SUITE(FourierTest, FloatingElementTypes);

TYPED_TEST(FourierTest, MatchesTheDirectSumInBothDirections) {
  using T = TypeParam;
  std::mt19937 random(31337);
  // The sizes mix 1, powers of two, primes and other composites.
  for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 12, 17, 64, 97, 100, 128}) {
    const Sequence x = randomSequence<T>(n, random);
    Vector<T> re, im;
    split(x, re, im);
    // Forward uses sign -1 in the exponent and backward sign +1; neither divides by n, matching
    // the direct sum as defined.
    this->fft_.computeForward(re, im);
    expectEqual(re, im, directTransform(x, -1), tolerance<T>(n), "forward n=" + std::to_string(n));
    // The parts are split again because the forward pass overwrote re and im in place.
    split(x, re, im);
    this->fft_.computeBackward(re, im);
    expectEqual(re, im, directTransform(x, +1), tolerance<T>(n), "backward n=" + std::to_string(n));
  }
}

TYPED_TEST(FourierTest, KnownSpectra) {
  using T = TypeParam;
  // A unit impulse transforms to all ones exactly, so no tolerance is used.
  Vector<T> re{1, 0, 0, 0}, im{0, 0, 0, 0};
  this->fft_.computeForward(re, im);
  EXPECT_EQ(re, (Vector<T>{1, 1, 1, 1}));
  EXPECT_EQ(im, (Vector<T>{0, 0, 0, 0}));

  Vector<T> constantRe{T(2.5), T(2.5), T(2.5), T(2.5), T(2.5), T(2.5)},
      constantIm{0, 0, 0, 0, 0, 0};
  this->fft_.computeForward(constantRe, constantIm);
  // A constant 2.5 over six points gives 6 · 2.5 = 15 at index 0 and zero elsewhere.
  expectEqual(constantRe, constantIm, {15, 0, 0, 0, 0, 0}, tolerance<T>(6), "constant");

  Vector<T> single{T(3)}, singleIm{T(-4)};
  this->fft_.computeForward(single, singleIm);
  // For n = 1 both directions leave the value unchanged, and the result is compared exactly.
  this->fft_.computeBackward(single, singleIm);
  EXPECT_EQ(single[0], T(3));
  EXPECT_EQ(singleIm[0], T(-4));
}

TYPED_TEST(FourierTest, ExponentSignsPlaceTheFirstHarmonic) {
  using T = TypeParam;
  const int n = 8;
  Vector<T> re(n), im(n);
  // The input is e^(2πik/n), the first harmonic: forward turns it into n at index 1, backward into
  // n at index n - 1 = 7.
  for (int k = 0; k < n; ++k) {
    re[k] = static_cast<T>(std::cos(2 * kPi * k / n));
    im[k] = static_cast<T>(std::sin(2 * kPi * k / n));
  }
  Vector<T> backRe(re), backIm(im);
  Sequence atOne(n), atLast(n);
  atOne[1] = n;
  atLast[n - 1] = n;
  this->fft_.computeForward(re, im);
  expectEqual(re, im, atOne, tolerance<T>(n), "forward");
  this->fft_.computeBackward(backRe, backIm);
  expectEqual(backRe, backIm, atLast, tolerance<T>(n), "backward");
}

TYPED_TEST(FourierTest, ForwardThenBackwardScalesByTheSize) {
  using T = TypeParam;
  std::mt19937 random(5);
  for (std::size_t n : {3, 16, 1000}) {
    const Sequence x = randomSequence<T>(n, random);
    Vector<T> re, im;
    split(x, re, im);
    this->fft_.computeForward(re, im);
    this->fft_.computeBackward(re, im);
    // Backward after forward returns n times the input, so the bound is scaled by n too; for n =
    // 1000 it is 1000 · tolerance(1000).
    Sequence scaled(x);
    for (auto& v : scaled) v *= static_cast<long double>(n);
    expectEqual(re, im, scaled, n * tolerance<T>(n), "n=" + std::to_string(n));
  }
}

// compute is the transform behind the named directions: it takes the size
// from re alone, so a longer im keeps the elements beyond it.
TYPED_TEST(FourierTest, ComputeTakesTheSignAndTheSizeOfTheRealPart) {
  using T = TypeParam;
  std::mt19937 random(12);
  const std::size_t n = 6;
  const Sequence x = randomSequence<T>(n, random);
  for (int sign : {-1, +1}) {
    Vector<T> re, im;
    split(x, re, im);
    im.append(Vector<T>{T(42)});
    this->fft_.compute(re, im, sign);
    EXPECT_EQ(im[static_cast<int>(n)], T(42));
    expectEqual(re, im, directTransform(x, sign), tolerance<T>(n), "sign " + std::to_string(sign));
  }
  // For matrices, compute with sign +1 must give exactly what computeBackward gives, row by row.
  Matrix<T> re = grid<T>(2, 3, 1), im = grid<T>(2, 3, -4);
  Matrix<T> namedRe(re), namedIm(im);
  this->fft_.compute(re, im, +1);
  this->fft_.computeBackward(namedRe, namedIm);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(re[r], namedRe[r]);
    EXPECT_EQ(im[r], namedIm[r]);
  }
}

TYPED_TEST(FourierTest, TwoDimensionsMatchTheDirectSum) {
  using T = TypeParam;
  std::mt19937 random(8);
  std::uniform_real_distribution<double> draw(-1.0, 1.0);
  for (const auto& [rows, columns] :
       std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}, {4, 5}, {7, 1}, {1, 7}, {8, 8}}) {
    Matrix<T> re(rows, columns), im(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        re(r, c) = T(draw(random));
        im(r, c) = T(draw(random));
      }
    }
    const Matrix<T> inputRe(re), inputIm(im);
    this->fft_.computeForward(re, im);
    const std::string label = std::to_string(rows) + "x" + std::to_string(columns);
    for (int a = 0; a < rows; ++a) {
      for (int b = 0; b < columns; ++b) {
        std::complex<long double> expected;
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < columns; ++c) {
            // Each index product is reduced modulo its own extent before the two fractions are
            // added, keeping each part of the phase within one turn.
            const long double phase =
                -2 * kPi *
                ((long double)((a * r) % rows) / rows + (long double)((b * c) % columns) / columns);
            expected +=
                std::complex<long double>(inputRe(r, c), inputIm(r, c)) * std::polar(1.0L, phase);
          }
        }
        EXPECT_TRUE(isClose(re(a, b), expected.real(), tolerance<T>(rows * columns))) << label;
        EXPECT_TRUE(isClose(im(a, b), expected.imag(), tolerance<T>(rows * columns))) << label;
      }
    }
    // Backward on the spectrum scales by rows · columns, e.g. 20 for 4 x 5, with the bound scaled
    // alike.
    this->fft_.computeBackward(re, im);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        EXPECT_TRUE(isClose(re(r, c), rows * columns * inputRe(r, c),
                            rows * columns * tolerance<T>(rows * columns)));
        EXPECT_TRUE(isClose(im(r, c), rows * columns * inputIm(r, c),
                            rows * columns * tolerance<T>(rows * columns)));
      }
    }
  }
}

TYPED_TEST(FourierTest, EmptyPairsAreLeftUnchanged) {
  using T = TypeParam;
  Vector<T> re, im;
  // Zero-length vectors, and matrices with zero rows or zero columns, are accepted, and their
  // sizes survive both directions.
  this->fft_.computeForward(re, im);
  this->fft_.computeBackward(re, im);
  EXPECT_EQ(re.getSize(), 0);
  Matrix<T> noRows(0, 4), noRowsIm(0, 4), noColumns(3, 0), noColumnsIm(3, 0);
  this->fft_.computeForward(noRows, noRowsIm);
  this->fft_.computeBackward(noColumns, noColumnsIm);
  EXPECT_EQ(noRows.getSize2(), 4);
  EXPECT_EQ(noColumns.getSize1(), 3);
}

TYPED_TEST(FourierTest, ShiftsMatchTheCentredSpectrumTables) {
  using T = TypeParam;
  // Hand-computed: shift moves index 0 to floor(n/2); ishift undoes it.
  const struct {
    int n;
    std::vector<int> shifted;
    std::vector<int> ishifted;
  } cases[] = {{0, {}, {}},
               {1, {0}, {0}},
               {2, {1, 0}, {1, 0}},
               {3, {2, 0, 1}, {1, 2, 0}},
               {4, {2, 3, 0, 1}, {2, 3, 0, 1}},
               {5, {3, 4, 0, 1, 2}, {2, 3, 4, 0, 1}},
               {6, {3, 4, 5, 0, 1, 2}, {3, 4, 5, 0, 1, 2}},
               {7, {4, 5, 6, 0, 1, 2, 3}, {3, 4, 5, 6, 0, 1, 2}}};
  // For even n, shift and ishift give the same order; for odd n they differ, e.g. n = 3 gives (2,
  // 0, 1) and (1, 2, 0). Each direction is followed by the opposite one, which must restore the
  // original order.
  for (const auto& c : cases) {
    for (const bool inverse : {false, true}) {
      // im carries the same labels plus 100, confirming that both parts move by the same
      // permutation.
      Vector<T> re = indices<T>(c.n, 0), im = indices<T>(c.n, 100);
      if (inverse) {
        this->fft_.ishift(re, im);
      } else {
        this->fft_.shift(re, im);
      }
      const std::vector<int>& expected = inverse ? c.ishifted : c.shifted;
      for (int k = 0; k < c.n; ++k) {
        EXPECT_EQ(re[k], T(expected[k])) << "n " << c.n << " inverse " << inverse << " at " << k;
        EXPECT_EQ(im[k], T(expected[k] + 100))
            << "n " << c.n << " inverse " << inverse << " at " << k;
      }
      if (inverse) {
        this->fft_.shift(re, im);
      } else {
        this->fft_.ishift(re, im);
      }
      EXPECT_EQ(re, indices<T>(c.n, 0)) << "round trip n " << c.n;
    }
  }
}

TYPED_TEST(FourierTest, TwoDimensionalShiftsMoveTheOrigin) {
  using T = TypeParam;
  const struct {
    int rows, columns, centreRow, centreColumn;
  } cases[] = {{3, 3, 1, 1}, {2, 3, 1, 1}, {4, 5, 2, 2}, {1, 1, 0, 0}, {5, 2, 2, 1}};
  // Shifting moves the origin element, 0 in re and 1000 in im, to (floor(rows/2),
  // floor(columns/2)); e.g. 5 x 2 puts it at (2, 1).
  for (const auto& c : cases) {
    Matrix<T> re = grid<T>(c.rows, c.columns, 0), im = grid<T>(c.rows, c.columns, 1000);
    this->fft_.shift(re, im);
    EXPECT_EQ(re(c.centreRow, c.centreColumn), T(0)) << c.rows << 'x' << c.columns;
    EXPECT_EQ(im(c.centreRow, c.centreColumn), T(1000)) << c.rows << 'x' << c.columns;
    this->fft_.ishift(re, im);
    EXPECT_EQ(re, (grid<T>(c.rows, c.columns, 0))) << c.rows << 'x' << c.columns;
    EXPECT_EQ(im, (grid<T>(c.rows, c.columns, 1000))) << c.rows << 'x' << c.columns;
  }
}

TYPED_TEST(FourierTest, TwoDimensionalShiftTable) {
  using T = TypeParam;
  // Rows (0, 1, 2) and (10, 11, 12): the rows change places and each row
  // turns as the 1-D tables of sizes 2 and 3 say.
  Matrix<T> re = grid<T>(2, 3, 0), im = grid<T>(2, 3, 0);
  const T* const formerSecondRow = re[1].data();
  this->fft_.shift(re, im);
  EXPECT_EQ(re[0], (Vector<T>{12, 10, 11}));
  EXPECT_EQ(re[1], (Vector<T>{2, 0, 1}));
  EXPECT_EQ(im, re);
  EXPECT_EQ(re[0].data(), formerSecondRow) << "rows exchange their storage";
  // The first ishift undoes the shift. The second applies ishift to the original: it swaps the
  // rows and turns each row by the size-3 ishift table (1, 2, 0).
  this->fft_.ishift(re, im);
  this->fft_.ishift(re, im);
  EXPECT_EQ(re[0], (Vector<T>{11, 12, 10}));
  EXPECT_EQ(re[1], (Vector<T>{1, 2, 0}));
}

TYPED_TEST(FourierTest, PowerSpectrumAndPhaseAngle) {
  using T = TypeParam;
  Vector<T> out(7);
  // The output is resized from 7 elements to the input length, and 3² + 4² = 25.
  this->fft_.powerSpectrum(out, Vector<T>{3}, Vector<T>{4});
  EXPECT_EQ(out, (Vector<T>{25}));
  Vector<T> re{T(-1), T(0), T(1)}, im{T(0), T(1), T(-1)};
  // The phase is atan2(im, re): (-1, 0) gives π, (0, 1) gives π/2 and (1, -1) gives -π/4.
  this->fft_.phaseAngle(out, re, im);
  ASSERT_EQ(out.getSize(), 3);
  EXPECT_EQ(out[0], static_cast<T>(kPi));
  EXPECT_EQ(out[1], static_cast<T>(kPi / 2));
  EXPECT_EQ(out[2], static_cast<T>(-kPi / 4));
  // The output may alias an input: writing into re while reading re and im gives 1, 1, 2.
  this->fft_.powerSpectrum(re, re, im);
  EXPECT_EQ(re, (Vector<T>{1, 1, 2}));

  Matrix<T> mre = grid<T>(2, 2, 1), mim = grid<T>(2, 2, 0), mout(5, 1);
  this->fft_.powerSpectrum(mout, mre, mim);
  ASSERT_EQ(mout.getSize1(), 2);
  ASSERT_EQ(mout.getSize2(), 2);
  // The 5 x 1 output becomes 2 x 2; row 1 of the grids is (11, 12) in mre and (10, 11) in mim.
  EXPECT_EQ(mout[1], (Vector<T>{11 * 11 + 10 * 10, 12 * 12 + 11 * 11}));
  this->fft_.phaseAngle(mout, mre, mim);
  EXPECT_EQ(mout(0, 0), T(0));
  EXPECT_EQ(mout(1, 0), std::atan2(T(10), T(11)));
}

TYPED_TEST(FourierTest, DifferentSizesAreRefusedWithoutChange) {
  using T = TypeParam;
  using Fft = FourierTransform<T>;
  const char* const what = "Real and imaginary parts have different sizes";
  // The shared four-argument signature lets all six operations share one table; transforms and
  // shifts ignore out.
  const struct {
    const char* where;
    std::function<void(const Fft&, Vector<T>&, Vector<T>&, Vector<T>&)> vectors;
    std::function<void(const Fft&, Matrix<T>&, Matrix<T>&, Matrix<T>&)> matrices;
  } cases[] = {
      {"void FourierTransform<T>::computeForward(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>&) { f.computeForward(re, im); },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>&) { f.computeForward(re, im); }},
      {"void FourierTransform<T>::computeBackward(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>&) { f.computeBackward(re, im); },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>&) { f.computeBackward(re, im); }},
      {"void FourierTransform<T>::shift(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>&) { f.shift(re, im); },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>&) { f.shift(re, im); }},
      {"void FourierTransform<T>::ishift(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>&) { f.ishift(re, im); },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>&) { f.ishift(re, im); }},
      {"void FourierTransform<T>::powerSpectrum(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>& out) {
         f.powerSpectrum(out, re, im);
       },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>& out) {
         f.powerSpectrum(out, re, im);
       }},
      {"void FourierTransform<T>::phaseAngle(...) const",
       [](const Fft& f, Vector<T>& re, Vector<T>& im, Vector<T>& out) {
         f.phaseAngle(out, re, im);
       },
       [](const Fft& f, Matrix<T>& re, Matrix<T>& im, Matrix<T>& out) {
         f.phaseAngle(out, re, im);
       }}};
  for (const auto& c : cases) {
    // The checks after each call require the size check to fail before any part, or the output, is
    // touched.
    Vector<T> re{1, 2, 3}, im{4, 5}, out{7};
    expectError<SizeError>([&] { c.vectors(this->fft_, re, im, out); }, c.where, what);
    EXPECT_EQ(re, (Vector<T>{1, 2, 3}));
    EXPECT_EQ(im, (Vector<T>{4, 5}));
    EXPECT_EQ(out, (Vector<T>{7}));

    // 2 x 3 and 3 x 2 hold the same number of elements but still count as different sizes.
    Matrix<T> mre = grid<T>(2, 3, 0), mim = grid<T>(3, 2, 0), mout = grid<T>(1, 1, 5);
    expectError<SizeError>([&] { c.matrices(this->fft_, mre, mim, mout); }, c.where, what);
    EXPECT_EQ(mre, (grid<T>(2, 3, 0)));
    EXPECT_EQ(mim, (grid<T>(3, 2, 0)));
    EXPECT_EQ(mout, (grid<T>(1, 1, 5)));
  }
}

TEST(FourierThreads, ConcurrentTransformsOfManySizesAgree) {
  // More sizes than the plan cache keeps, on several threads at once, so
  // that plans are made and released while others execute.
  const int threads = 4;
  const int sizes = 90;
  std::vector<std::vector<Vector<float>>> results(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, &results] {
      const FourierTransform<float> fft;
      for (int i = 0; i < sizes; ++i) {
        // n runs over every size from 1 to 90 once per thread, since 7 and 90 share no factor, in
        // an order that differs per thread: thread 0 starts 1, 8, 15 and thread 1 starts at 32.
        const int n = 1 + (i * 7 + t * 31) % sizes;
        Vector<float> re(n), im(n);
        for (int k = 0; k < n; ++k) {
          re[k] = float(k % 5);
          im[k] = float(k % 3) - 1;
        }
        fft.computeForward(re, im);
        fft.computeBackward(re, im);
        results[t].push_back(re);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) {
    for (int i = 0; i < sizes; ++i) {
      const Vector<float>& re = results[t][i];
      const int n = re.getSize();
      for (int k = 0; k < n; ++k)
        ASSERT_NEAR(re[k], float(n * (k % 5)), 1e-4f * n) << t << ' ' << n << ' ' << k;
    }
  }
}

}  // namespace
