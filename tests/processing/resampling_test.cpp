// Matrix and volume resampling: the swept passes against a transcription
// line by line, the examples, round trips of block rasters, low-pass
// smoothing, progress, refusals and halving.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "processing/matrixresize.h"
#include "processing/sumfilter.h"
#include "processing/volumeresize.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// One line of a raster through an accessor: the target samples at their
// scaled positions, written from the last down (enlarging) or the first up.
template <class T, class At>
void referenceLine(At at, int s, int d, bool alignEnds, bool linear, bool enlarging) {
  // f maps a target index to a source position. With end alignment, 2 to 3 gives f = 0.5 and
  // positions 0, 0.5, 1; a single target sample gets f = 0, which avoids dividing by zero. Without
  // it, 2 to 4 gives f = 0.5 and positions 0, 0.5, 1, 1.5.
  const float f = alignEnds
                      ? (d == 1 ? 0.0f : static_cast<float>(s - 1) / static_cast<float>(d - 1))
                      : static_cast<float>(s) / static_cast<float>(d);
  const auto value = [&](int j) {
    const float x = static_cast<float>(j) * f;
    const int k = static_cast<int>(std::floor(x));
    const float t = x - static_cast<float>(k);
    // Nearest mode takes the floor, not the rounded position: x = 1.5 reads sample 1.
    if (!linear) return at(k);
    // Linear mode blends sample k and sample k + 1, with k + 1 clamped to the last sample. The
    // weights are computed in float and then cast to T. With s = 2 and x = 1.5, both reads hit
    // sample 1.
    return static_cast<T>(1.0f - t) * at(k) + static_cast<T>(t) * at(std::min(k + 1, s - 1));
  };
  // The line is rewritten in place. When enlarging, f < 1, so target j reads only positions up to
  // j. Writing from the last index down therefore reads every source value before it is
  // overwritten.
  if (enlarging) {
    int j = d - 1;
    if (linear) {
      // In linear mode the last target sample is pinned to the last source sample before the loop.
      at(j) = at(s - 1);
      --j;
    }
    for (; j >= 0; --j) at(j) = value(j);
  } else {
    // When shrinking, f >= 1, so target j reads position j or later. Ascending order keeps those
    // entries unwritten.
    for (int j = 0; j < d; ++j) at(j) = value(j);
  }
}

// The 2-D resampler as written: rows, then each column element by element.
template <class T>
void referenceMatrix(PixelMatrix<T>& m, int R, int C, bool linear, bool lowPass) {
  const int r = m.getSize1();
  const int c = m.getSize2();
  if (r == R && c == C) return;
  // Both axes grow. The source is pasted into the top-left of R x C. Its r rows are stretched to C
  // columns, then every column is stretched to R rows, all with ends aligned.
  if (R >= r && C >= c) {
    PixelMatrix<T> big(R, C);
    big.paste(0, 0, m);
    m = big;
    for (int i = 0; i < r; ++i)
      referenceLine<T>([&](int j) -> T& { return m(i, j); }, c, C, true, linear, true);
    for (int j = 0; j < C; ++j)
      referenceLine<T>([&](int i) -> T& { return m(i, j); }, r, R, true, linear, true);
    return;
  }
  if (R <= r && C <= c) {
    int h = 0;
    if (lowPass) {
      // The box half size is the floor of the larger shrink ratio, so 8 x 8 to 4 x 4 gives h = 2.
      // The sum filter leaves totals that the division below turns into means over (2h + 1)^2
      // pixels.
      h = static_cast<int>(std::floor(std::max(static_cast<float>(r) / static_cast<float>(R),
                                               static_cast<float>(c) / static_cast<float>(C))));
      SumFilter<T> box;
      box.setHalfSize(h);
      box.apply(m);
    }
    // Without end alignment, each row shrinks into its first C entries, then those C columns
    // shrink into their first R entries. The crop then drops the stale remainder.
    if (C != c)
      for (int i = 0; i < r; ++i)
        referenceLine<T>([&](int j) -> T& { return m(i, j); }, c, C, false, linear, false);
    if (R != r)
      for (int j = 0; j < C; ++j)
        referenceLine<T>([&](int i) -> T& { return m(i, j); }, r, R, false, linear, false);
    PixelMatrix<T> block = m.copy(0, R - 1, 0, C - 1);
    if (lowPass) block /= static_cast<T>((2 * h + 1) * (2 * h + 1));
    m = block;
    return;
  }
  // A mixed resize first reduces to the smaller size on each axis, then enlarges. For example, 4 x
  // 2 to 2 x 4 goes through 2 x 2.
  referenceMatrix(m, std::min(r, R), std::min(c, C), linear, lowPass);
  referenceMatrix(m, R, C, linear, lowPass);
}

template <class T>
void referenceVolume(VoxelMatrix<T>& v, const std::vector<int>& to, bool linear, bool lowPass) {
  const std::vector<int> from = {v.getSize1(), v.getSize2(), v.getSize3()};
  if (from == to) return;
  bool grows = true;
  bool shrinks = true;
  for (int a = 0; a < 3; ++a) {
    grows = grows && to[a] >= from[a];
    shrinks = shrinks && to[a] <= from[a];
  }
  // As in 2-D, a mixed volume resize reduces to the per-axis minimum and then enlarges.
  if (!grows && !shrinks) {
    referenceVolume(v,
                    {std::min(from[0], to[0]), std::min(from[1], to[1]), std::min(from[2], to[2])},
                    linear, lowPass);
    referenceVolume(v, to, linear, lowPass);
    return;
  }
  int h = 0;
  if (grows) {
    VoxelMatrix<T> big(to[0], to[1], to[2]);
    big.paste(0, 0, 0, v);
    v = big;
  } else if (lowPass) {
    float ratio = 0;
    for (int a = 0; a < 3; ++a)
      ratio = std::max(ratio, static_cast<float>(from[a]) / static_cast<float>(to[a]));
    h = static_cast<int>(std::floor(ratio));
    SumFilter<T> box;
    box.setHalfSize(h);
    box.apply(v);
  }
  // When growing, every axis is swept, and an equal size gives f = 1, which copies. When
  // shrinking, an unchanged axis is skipped.
  const auto runs = [&](int a) { return grows || from[a] != to[a]; };
  // Only the first from[2] planes hold data after the paste. Each plane is swept along columns
  // (axis 1) for the source rows, then along rows (axis 0) for the target columns.
  for (int p = 0; p < from[2]; ++p) {
    if (runs(1))
      for (int i = 0; i < from[0]; ++i)
        referenceLine<T>([&](int j) -> T& { return v(i, j, p); }, from[1], to[1], false, linear,
                         grows);
    if (runs(0))
      for (int j = 0; j < to[1]; ++j)
        referenceLine<T>([&](int i) -> T& { return v(i, j, p); }, from[0], to[0], false, linear,
                         grows);
  }
  // The plane axis is swept last, through every target row and column. Unlike the matrix version,
  // volume enlargement does not align ends.
  if (runs(2))
    for (int i = 0; i < to[0]; ++i)
      for (int j = 0; j < to[1]; ++j)
        referenceLine<T>([&](int k) -> T& { return v(i, j, k); }, from[2], to[2], false, linear,
                         grows);
  if (!grows) {
    v = v.copy(0, to[0] - 1, 0, to[1] - 1, 0, to[2] - 1);
    // The divisor is the voxel count of the cube, (2h + 1)^3.
    if (lowPass) v /= static_cast<T>((2 * h + 1) * (2 * h + 1) * (2 * h + 1));
  }
}

template <class T>
class ResamplingTyped : public ::testing::Test {};
// The resampling tests run once per type in FloatingFilterTypes.
TYPED_TEST_SUITE(ResamplingTyped, FloatingFilterTypes);

TYPED_TEST(ResamplingTyped, SweptPassesMatchTheLineByLineTranscription) {
  using T = TypeParam;
  const unsigned int seed = 1305;
  // The fixed seed is shown in every failure message, so a failing draw can be reproduced.
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  const std::vector<std::vector<int>> sizes = {{1, 1}, {3, 5}, {7, 4}, {9, 9}, {16, 12}};
  // Every ordered pair of sizes is tried: equal sizes, pure growth, pure shrinkage, mixes and the
  // 1 x 1 edge, in both modes, with and without low-pass. Results must match the transcription
  // exactly.
  for (const auto& source : sizes)
    for (const auto& target : sizes)
      for (bool linear : {false, true})
        for (bool lowPass : {false, true}) {
          SCOPED_TRACE(sizeText({source[0], source[1]}) + " to " +
                       sizeText({target[0], target[1]}) + (linear ? " linear" : " nearest") +
                       (lowPass ? " low-pass" : ""));
          PixelMatrix<T> m = randomLevels<T>(source[0], source[1], 1, -50, 50, engine)[0];
          PixelMatrix<T> expected = m;
          referenceMatrix(expected, target[0], target[1], linear, lowPass);
          MatrixResize<T> resize;
          resize.setSize(Vector<int>{target[0], target[1]});
          resize.setInterpolationMode(linear ? InterpolationLinear : InterpolationNearest);
          resize.setLowPassFilteringEnabled(lowPass);
          resize.apply(m);
          EXPECT_TRUE(sameMatrixBits<T>(m, expected));
        }
  const std::vector<std::vector<int>> volumes = {{2, 3, 1}, {5, 4, 3}, {8, 6, 7}, {3, 9, 4}};
  for (const auto& source : volumes)
    for (const auto& target : volumes)
      for (bool linear : {false, true}) {
        SCOPED_TRACE(sizeText({source[0], source[1], source[2]}) + " to " +
                     sizeText({target[0], target[1], target[2]}));
        VoxelMatrix<T> v = randomLevels<T>(source[0], source[1], source[2], -50, 50, engine);
        VoxelMatrix<T> expected = v;
        // The transcription runs with low-pass on while the resizer keeps its default setting, so
        // the default must smooth reductions.
        referenceVolume(expected, target, linear, true);
        VolumeResize<T> resize;
        resize.setSize(Vector<int>{target[0], target[1], target[2]});
        resize.setInterpolationMode(linear ? InterpolationLinear : InterpolationNearest);
        resize.apply(v);
        EXPECT_TRUE(sameVolumeBits(v, expected));
      }
}

TEST(MatrixResize, TheExamplesOfBothModes) {
  MatrixResize<double> resize;
  resize.setInterpolationMode(InterpolationLinear);
  resize.setSize(Vector<int>{3, 3});
  PixelMatrix<double> m = matrixOf<double>({{1, 2}, {4, 8}});
  resize.apply(m);
  // With ends aligned, 2 to 3 gives f = 0.5. The top row becomes 1, 1.5, 2. The middle row
  // averages the rows (1, 2) and (4, 8), giving 2.5, 3.75, 5.
  EXPECT_EQ(m, matrixOf<double>({{1, 1.5, 2}, {2.5, 3.75, 5}, {4, 6, 8}}));

  resize.setInterpolationMode(InterpolationNearest);
  resize.setSize(Vector<int>{4, 4});
  PixelMatrix<double> n = matrixOf<double>({{1, 2}, {3, 4}});
  resize.apply(n);
  // Nearest 2 to 4 with ends aligned gives f = 1/3. The positions 0, 1/3, 2/3, 1 floor to 0, 0, 0,
  // 1, so the first sample appears three times.
  EXPECT_EQ(n, matrixOf<double>({{1, 1, 1, 2}, {1, 1, 1, 2}, {1, 1, 1, 2}, {3, 3, 3, 4}}));

  for (InterpolationMode mode : {InterpolationNearest, InterpolationLinear}) {
    resize.setInterpolationMode(mode);
    resize.setSize(Vector<int>{3, 5});
    PixelMatrix<double> row = matrixOf<double>({{1, 2, 3}});
    resize.apply(row);
    // Stretching a single row to three rows gives identical rows in both modes.
    EXPECT_EQ(row.getRow(0), row.getRow(1));
    EXPECT_EQ(row.getRow(0), row.getRow(2));
  }

  resize.setInterpolationMode(InterpolationNearest);
  resize.setSize(Vector<int>{2, 2});
  PixelMatrix<double> big =
      matrixOf<double>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  resize.apply(big);
  // f = 2 keeps rows and columns 0 and 2. By the reasoning of the next test, a 4 x 4 box leaves
  // this result the same with or without low-pass.
  EXPECT_EQ(big, matrixOf<double>({{1, 3}, {9, 11}}));
}

TEST(MatrixResize, LowPassFilteringTakesBoxMeans) {
  MatrixResize<float> resize;
  resize.setLowPassFilteringEnabled(true);
  resize.setSize(Vector<int>{2, 2});
  // A 4 x 4 matrix has no line longer than 2h = 4: the box leaves w^2 times
  // each value, and the division brings it back.
  PixelMatrix<float> m =
      matrixOf<float>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  resize.apply(m);
  EXPECT_EQ(m, matrixOf<float>({{1, 3}, {9, 11}}));

  std::mt19937 engine(8);
  // For 8 x 8 to 4 x 4, h = 2 and target (i, j) samples source (2i, 2j). Each result must
  // therefore be the 5 x 5 box sum there, divided by 25.
  const PixelMatrix<float> source = randomLevels<float>(8, 8, 1, 0, 9, engine)[0];
  PixelMatrix<float> smoothed = source;
  resize.setSize(Vector<int>{4, 4});
  resize.apply(smoothed);
  PixelMatrix<float> boxed = source;
  SumFilter<float> box;
  box.setHalfSize(2);
  box.apply(boxed);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(smoothed(i, j), boxed(2 * i, 2 * j) / 25.0f);

  PixelMatrix<float> five = constantVolume<float>(5, 5, 1, 3.0f)[0];
  five(2, 2) = 12.0f;
  resize.setSize(Vector<int>{4, 4});
  resize.apply(five);
  // At 5 to 4, f = 1.25, so target (1, 1) reads source (1, 1). Its 3 x 3 box covers the 12 at (2,
  // 2).
  EXPECT_EQ(five(1, 1), 4.0f) << "h = 1 from the ratio 1.25: (8 * 3 + 12) / 9";
}

// A mixed resize is a reduction to the smaller size on each axis followed by
// an enlargement, and tells the resizer's monitors nothing. With low-pass
// filtering, reducing 8 x 8 to the intermediate 4 x 8 smooths both axes
// with the 5 x 5 box of the row ratio 2, although only the rows shrink.
TEST(MatrixResize, AMixedResizeReducesThenEnlargesSilently) {
  struct Case {
    int rows, columns;
    std::vector<int> target, intermediate;
    int box;  // half size of the expected low-pass box, 0 without one
  };
  // The first case, 4 x 2 to 2 x 4, goes through 2 x 2 without a box. The second, 8 x 8 to 4 x 16,
  // goes through 4 x 8 with the box of half size 2.
  const std::vector<Case> cases = {{4, 2, {2, 4}, {2, 2}, 0}, {8, 8, {4, 16}, {4, 8}, 2}};
  std::mt19937 engine(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    const PixelMatrix<double> source = randomLevels<double>(c.rows, c.columns, 1, 0, 9, engine)[0];
    const auto target = [](const std::vector<int>& size) { return Vector<int>{size[0], size[1]}; };
    MatrixResize<double> resize;
    resize.setLowPassFilteringEnabled(c.box > 0);
    RecordingMonitor monitor;
    resize.addMonitor(monitor);
    resize.setSize(target(c.target));
    PixelMatrix<double> mixed = source;
    resize.apply(mixed);
    // The mixed resize reports nothing at all to the monitor, not even a start.
    EXPECT_TRUE(monitor.events.empty());

    PixelMatrix<double> stepwise = source;
    resize.setSize(target(c.intermediate));
    resize.apply(stepwise);
    if (c.box > 0) {
      PixelMatrix<double> boxed = source;
      SumFilter<double> box;
      box.setHalfSize(c.box);
      box.apply(boxed);
      const double divisor = (2 * c.box + 1) * (2 * c.box + 1);
      // Only rows shrink in the intermediate step, so the row step is 2 and columns map one to
      // one.
      const int step = c.rows / c.intermediate[0];
      for (int i = 0; i < c.intermediate[0]; ++i)
        for (int j = 0; j < c.intermediate[1]; ++j)
          EXPECT_EQ(stepwise(i, j), boxed(step * i, j) / divisor) << i << ", " << j;
    }
    resize.setSize(target(c.target));
    resize.apply(stepwise);
    // The one-call mixed resize must equal the two-step result exactly.
    EXPECT_EQ(mixed, stepwise);
  }
}

TEST(MatrixResize, AnEnlargementReportsRowsThenColumns) {
  MatrixResize<double> resize;
  RecordingMonitor monitor;
  resize.addMonitor(monitor);
  resize.setSize(Vector<int>{4, 6});
  PixelMatrix<double> m = constantVolume<double>(2, 3, 1, 1.0)[0];
  resize.apply(m);
  // Progress counts the 2 source rows stretched, then the 6 target columns: 8 steps in all.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/8", "2/8", "3/8", "4/8", "5/8",
                                                      "6/8", "7/8", "8/8", "finished"}));
  monitor.events.clear();
  // Applying again at the same size is a no-op and reports nothing. The reduction to 2 x 2 reports
  // nothing either.
  resize.apply(m);
  resize.setSize(Vector<int>{2, 2});
  resize.apply(m);
  EXPECT_TRUE(monitor.events.empty()) << "same size, and reductions, say nothing";
}

TEST(MatrixResize, BadTargetsAndEmptySourcesAreRefused) {
  MatrixResize<double> resize;
  PixelMatrix<double> m = matrixOf<double>({{1, 2}, {3, 4}});
  PixelMatrix<double> empty;
  const char* where = "void MatrixResize<T>::apply(PixelMatrix<T>&)";
  // A zero entry, a wrong count of entries, and an empty source are each refused with SizeError.
  // The trailing check confirms neither raster was touched.
  expectErrors({{"zero rows",
                 [&] {
                   resize.setSize(Vector<int>{0, 4});
                   resize.apply(m);
                 },
                 typeid(SizeError), where, "Invalid target size"},
                {"three entries",
                 [&] {
                   resize.setSize(Vector<int>{2, 2, 2});
                   resize.apply(m);
                 },
                 typeid(SizeError), where, "Invalid target size"},
                {"empty source",
                 [&] {
                   resize.setSize(Vector<int>{2, 2});
                   resize.apply(empty);
                 },
                 typeid(SizeError), where, "Cannot resample an empty raster"}},
               [&] {
                 EXPECT_EQ(m, matrixOf<double>({{1, 2}, {3, 4}}));
                 EXPECT_EQ(empty.getSize1(), 0);
               });
}

TEST(MatrixResize, HalvingAveragesBlocksOfFour) {
  MatrixResize<float> resize;
  RecordingMonitor monitor;
  resize.addMonitor(monitor);
  PixelMatrix<unsigned char> m = matrixOf<unsigned char>({{1, 2}, {3, 4}});
  // The block of four bytes is summed and shifted right by two, which truncates: (1 + 2 + 3 + 4)
  // >> 2 = 2. The halve call takes byte rasters even on a float resizer.
  resize.halve(m);
  EXPECT_EQ(m, matrixOf<unsigned char>({{2}}));
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));

  std::mt19937 engine(2);
  const PixelMatrix<unsigned char> odd = randomLevels<unsigned char>(5, 7, 1, 0, 255, engine)[0];
  PixelMatrix<unsigned char> halved = odd;
  // Odd sizes drop the last row and column: 5 x 7 becomes 2 x 3.
  resize.halve(halved);
  ASSERT_EQ(halved.getSize1(), 2);
  ASSERT_EQ(halved.getSize2(), 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(halved(i, j), (odd(2 * i, 2 * j) + odd(2 * i, 2 * j + 1) + odd(2 * i + 1, 2 * j) +
                               odd(2 * i + 1, 2 * j + 1)) >>
                                  2);
  PixelMatrix<unsigned char> row = matrixOf<unsigned char>({{1, 2, 3}});
  // One row halves to no rows.
  resize.halve(row);
  EXPECT_EQ(row.getSize1(), 0);

  monitor.events.clear();
  // A cancel requested before the call still takes effect in the next halve. The result is cropped
  // to 2 x 3 but keeps the unaveraged input bytes, and the monitor sees started, then canceled.
  resize.cancel();
  PixelMatrix<unsigned char> canceled = odd;
  resize.halve(canceled);
  EXPECT_EQ(canceled, PixelMatrix<unsigned char>(odd.copy(0, 1, 0, 2)))
      << "cropped, with the input bytes at their places";
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "canceled"}));
}

TEST(VolumeResize, TheExamplesOfBothModes) {
  // Builds a 1 x n x 1 volume so that only axis 1 is resampled, then reads the line back.
  const auto line = [](std::vector<double> values, int d, InterpolationMode mode) {
    VoxelMatrix<double> v(1, static_cast<int>(values.size()), 1);
    for (std::size_t j = 0; j < values.size(); ++j) v(0, static_cast<int>(j), 0) = values[j];
    VolumeResize<double> resize;
    resize.setInterpolationMode(mode);
    resize.setSize(Vector<int>{1, d, 1});
    resize.apply(v);
    std::vector<double> out;
    for (int j = 0; j < v.getSize2(); ++j) out.push_back(v(0, j, 0));
    return out;
  };
  // Volumes do not align ends, so 2 to 4 gives f = 0.5 and positions 0, 0.5, 1, 1.5. Nearest gives
  // 2, 2, 6, 6. Linear gives 2, 4, 6, and the last sample is pinned to 6.
  EXPECT_EQ(line({2, 6}, 4, InterpolationNearest), (std::vector<double>{2, 2, 6, 6}));
  EXPECT_EQ(line({2, 6}, 4, InterpolationLinear), (std::vector<double>{2, 4, 6, 6}));
  const std::vector<double> five = line({2, 6}, 5, InterpolationLinear);
  // 2 to 5 gives f = 0.4 and positions 0, 0.4, 0.8, 1.2, 1.6. Position 1.2 clamps to the last
  // sample and the final one is pinned. The tolerance allows for the float weights.
  const std::vector<double> expected = {2, 0.6 * 2 + 0.4 * 6, 0.2 * 2 + 0.8 * 6, 6, 6};
  for (int j = 0; j < 5; ++j)
    EXPECT_NEAR(five[static_cast<std::size_t>(j)], expected[static_cast<std::size_t>(j)], 1e-6);
  EXPECT_EQ(line({1, 2, 3, 4}, 2, InterpolationNearest), (std::vector<double>{1, 3}))
      << "low-pass on a line of four: h = 2 keeps each value";
}

TEST(VolumeResize, LowPassDivisorsAndCalibrations) {
  VolumeResize<double> resize;
  VoxelMatrix<double> constant = constantVolume<double>(8, 8, 8, 2.5);
  constant.setVoxelCalibration(micrometres());
  resize.setSize(Vector<int>{4, 4, 4});
  resize.apply(constant);
  // 8 to 4 on every axis gives ratio 2, so h = 2, and a constant volume stays constant.
  EXPECT_EQ(constant, constantVolume<double>(4, 4, 4, 2.5)) << "h = 2, divisor 125";
  EXPECT_EQ(constant.getVoxelCalibration().getVoxelSize(), micrometres().getVoxelSize())
      << "a reduction keeps the calibration, voxel sizes unscaled";

  VoxelMatrix<double> peak = constantVolume<double>(6, 6, 6, 1.0);
  peak(2, 2, 2) = 28.0;
  resize.setSize(Vector<int>{5, 5, 5});
  resize.apply(peak);
  // 6 to 5 gives f = 1.2, so target (2, 2, 2) reads source (2, 2, 2). The box there holds 26 ones
  // and the 28.
  EXPECT_EQ(peak(2, 2, 2), 2.0) << "h = 1 from the ratio 1.2: (26 + 28) / 27";

  std::mt19937 engine(6);
  VoxelMatrix<double> planesOnly = randomLevels<double>(10, 10, 8, 0, 9, engine);
  VoxelMatrix<double> boxed = planesOnly;
  SumFilter<double> box;
  box.setHalfSize(2);
  box.apply(boxed);
  resize.setSize(Vector<int>{10, 10, 4});
  resize.apply(planesOnly);
  // Only the planes halve, so target plane 1 reads source plane 2 with rows and columns unmoved.
  // The ratio 2 still gives the full 5 x 5 x 5 box.
  EXPECT_EQ(planesOnly(3, 7, 1), boxed(3, 7, 2) / 125.0) << "the full cube smooths every axis";

  VoxelMatrix<double> small = constantVolume<double>(2, 2, 3, 1.0);
  small.setVoxelCalibration(micrometres());
  resize.setSize(Vector<int>{4, 4, 6});
  resize.apply(small);
  // After an enlargement, the voxel size is the default calibration's.
  EXPECT_EQ(small.getVoxelCalibration().getVoxelSize(), VoxelCalibration().getVoxelSize())
      << "an enlargement drops the calibration";
}

TEST(VolumeResize, ResamplingByTwoAndBackReproducesBlockVolumes) {
  std::mt19937 engine(1306);
  const VoxelMatrix<float> coarse = randomLevels<float>(3, 4, 5, -9, 9, engine);
  VolumeResize<float> resize;
  // Low-pass is off, so reduction by two takes every even sample unaltered.
  resize.setLowPassFilteringEnabled(false);
  VoxelMatrix<float> blocks = coarse;
  resize.setSize(Vector<int>{6, 8, 10});
  resize.apply(blocks);
  for (int k = 0; k < 10; ++k)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 8; ++j) EXPECT_EQ(blocks(i, j, k), coarse(i / 2, j / 2, k / 2));
  VoxelMatrix<float> back = blocks;
  resize.setSize(Vector<int>{3, 4, 5});
  resize.apply(back);
  // Even samples of the blocks are the coarse values, so the round trip is exact in both
  // directions.
  EXPECT_EQ(back, coarse);
  resize.setSize(Vector<int>{6, 8, 10});
  resize.apply(back);
  EXPECT_EQ(back, blocks);

  // A block matrix halves to its blocks in both modes.
  const PixelMatrix<double> block = randomLevels<double>(6, 6, 1, 0, 9, engine)[0];
  PixelMatrix<double> expanded(12, 12);
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) expanded(i, j) = block(i / 2, j / 2);
  for (InterpolationMode mode : {InterpolationNearest, InterpolationLinear}) {
    MatrixResize<double> halve;
    halve.setInterpolationMode(mode);
    halve.setSize(Vector<int>{6, 6});
    PixelMatrix<double> m = expanded;
    // Halving samples even positions, where linear weights have t = 0, so both modes return the
    // block values.
    halve.apply(m);
    EXPECT_EQ(m, block);
  }
}

// A mixed resize of a volume is the reduction to the smaller size on each
// axis (smoothed by default) followed by the enlargement.
TEST(VolumeResize, AMixedResizeReducesThenEnlarges) {
  std::mt19937 engine(4);
  const VoxelMatrix<double> source = randomLevels<double>(4, 4, 2, 0, 9, engine);
  for (InterpolationMode mode : {InterpolationNearest, InterpolationLinear}) {
    SCOPED_TRACE(mode == InterpolationNearest ? "nearest" : "trilinear");
    VolumeResize<double> resize;
    resize.setInterpolationMode(mode);
    resize.setSize(Vector<int>{2, 2, 4});
    VoxelMatrix<double> mixed = source;
    // The stepwise path reduces 4 x 4 x 2 to 2 x 2 x 2, smoothed by default, then enlarges to 2 x
    // 2 x 4. It must equal the single mixed call exactly.
    resize.apply(mixed);
    VoxelMatrix<double> stepwise = source;
    resize.setSize(Vector<int>{2, 2, 2});
    resize.apply(stepwise);
    resize.setSize(Vector<int>{2, 2, 4});
    resize.apply(stepwise);
    EXPECT_EQ(mixed, stepwise);
  }
}

TEST(VolumeResize, ProgressBySourcePlanesThenTargetRows) {
  VolumeResize<double> resize;
  RecordingMonitor monitor;
  resize.addMonitor(monitor);
  VoxelMatrix<double> v = constantVolume<double>(2, 2, 3, 1.0);
  resize.setSize(Vector<int>{4, 4, 6});
  resize.apply(v);
  // An enlargement counts the 3 source planes and then the 4 target rows: 7 steps.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/7", "2/7", "3/7", "4/7", "5/7",
                                                      "6/7", "7/7", "finished"}));
  monitor.events.clear();
  resize.setSize(Vector<int>{2, 2, 3});
  resize.apply(v);
  // The reduction from 4 x 4 x 6 counts its 6 source planes and its 2 target rows: 8 steps.
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "1/8", "2/8", "3/8", "4/8", "5/8",
                                                      "6/8", "7/8", "8/8", "finished"}));
  monitor.events.clear();
  resize.apply(v);
  resize.setSize(Vector<int>{1, 1, 6});
  // Same size reports nothing, and neither does the mixed resize to 1 x 1 x 6.
  resize.apply(v);
  EXPECT_TRUE(monitor.events.empty()) << "same size, and mixed resizes, say nothing to this one";
}

TEST(VolumeResize, BadTargetsAndEmptySourcesAreRefused) {
  VolumeResize<float> resize;
  VoxelMatrix<float> v = constantVolume<float>(2, 2, 2, 1.0f);
  VoxelMatrix<float> empty;
  const char* where = "void VolumeResize<T>::apply(VoxelMatrix<T>&)";
  // The same three refusals as for matrices. The trailing check confirms the volume and the empty
  // source are unchanged.
  expectErrors({{"zero planes",
                 [&] {
                   resize.setSize(Vector<int>{2, 2, 0});
                   resize.apply(v);
                 },
                 typeid(SizeError), where, "Invalid target size"},
                {"two entries",
                 [&] {
                   resize.setSize(Vector<int>{2, 2});
                   resize.apply(v);
                 },
                 typeid(SizeError), where, "Invalid target size"},
                {"empty source",
                 [&] {
                   resize.setSize(Vector<int>{2, 2, 2});
                   resize.apply(empty);
                 },
                 typeid(SizeError), where, "Cannot resample an empty raster"}},
               [&] {
                 EXPECT_EQ(v, constantVolume<float>(2, 2, 2, 1.0f));
                 EXPECT_EQ(empty.getSize1(), 0);
               });
}

}  // namespace
