// Separable and Gaussian convolution: the swept passes against the line
// convolution of Vector<T>, bit for bit, the masked rule, scaling,
// refusals, progress and the Gaussian kernel.
#include "processing/separablefilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "processing/gaussianfilter.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// The passes as written: each row, each column copied out and back, each
// line across the planes, through Vector<T>::conv (masked when a mask is
// given); then the factor.
template <class T>
void referencePlane(PixelMatrix<T>& m, const Vector<T>& k1, const Vector<T>& k2,
                    const PixelMatrix<T>* mask) {
  // Rows are convolved with the second kernel and then columns with the first; each line is copied
  // out, convolved, and set back, with the matching mask row or column when there is a mask.
  for (int r = 0; r < m.getSize1(); ++r)
    m.setRow(r, mask != nullptr ? m[r].conv(k2, (*mask)[r]) : m[r].conv(k2));
  for (int c = 0; c < m.getSize2(); ++c)
    m.setColumn(
        c, mask != nullptr ? m.getColumn(c).conv(k1, mask->getColumn(c)) : m.getColumn(c).conv(k1));
}

// Each plane is filtered first, and then every line across the planes, at each (i, j), is
// convolved with the third kernel.
template <class T>
void referenceVolume(VoxelMatrix<T>& v, const Vector<T>& k1, const Vector<T>& k2,
                     const Vector<T>& k3, const VoxelMatrix<T>* mask) {
  for (int k = 0; k < v.getSize3(); ++k)
    referencePlane(v[k], k1, k2, mask != nullptr ? &(*mask)[k] : nullptr);
  // One line buffer and one mask buffer, each as long as the plane count, are reused for every (i,
  // j).
  Vector<T> line(static_cast<unsigned int>(v.getSize3()));
  Vector<T> maskLine(static_cast<unsigned int>(v.getSize3()));
  for (int i = 0; i < v.getSize1(); ++i)
    for (int j = 0; j < v.getSize2(); ++j) {
      for (int k = 0; k < v.getSize3(); ++k) {
        line[k] = v(i, j, k);
        if (mask != nullptr) maskLine[k] = (*mask)(i, j, k);
      }
      const Vector<T> out = mask != nullptr ? line.conv(k3, maskLine) : line.conv(k3);
      for (int k = 0; k < v.getSize3(); ++k) v(i, j, k) = out[k];
    }
}

// Weights are drawn from [-1, 2), so the kernels include negative weights and do not sum to one.
template <class T>
Vector<T> randomKernel(int length, std::mt19937& engine) {
  std::uniform_real_distribution<double> weight(-1.0, 2.0);
  Vector<T> k(static_cast<unsigned int>(length));
  for (int i = 0; i < length; ++i) k[i] = static_cast<T>(weight(engine));
  return k;
}

template <class T>
class SeparableFilterTyped : public ::testing::Test {};
// The typed suite runs once for each type in FloatingFilterTypes.
TYPED_TEST_SUITE(SeparableFilterTyped, FloatingFilterTypes);

TYPED_TEST(SeparableFilterTyped, SweptPassesMatchTheLineConvolutionBitForBit) {
  using T = TypeParam;
  const unsigned int seed = 1311;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  struct Case {
    int s1, s2, s3, l1, l2, l3;
  };
  // Kernels longer than the lines included.
  const std::vector<Case> cases = {{6, 7, 5, 3, 5, 1},
                                   {3, 2, 3, 5, 7, 5},
                                   {11, 17, 9, 9, 3, 7},
                                   {1, 1, 1, 3, 3, 3},
                                   {20, 5, 2, 1, 9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(sizeText({c.s1, c.s2, c.s3}));
    const Vector<T> k1 = randomKernel<T>(c.l1, engine);
    const Vector<T> k2 = randomKernel<T>(c.l2, engine);
    const Vector<T> k3 = randomKernel<T>(c.l3, engine);
    const VoxelMatrix<T> v0 = randomVolume<T>(c.s1, c.s2, c.s3, engine);
    const VoxelMatrix<T> mask = randomLevels<T>(c.s1, c.s2, c.s3, 0, 1, engine);
    for (bool masked : {false, true}) {
      SCOPED_TRACE(masked ? "masked" : "plain");
      SeparableFilter<T> filter;
      filter.setKernel1(k1);
      filter.setKernel2(k2);
      filter.setKernel3(k3);
      // Both masks are set, the plane mask for the PixelMatrix apply and the volume mask for the
      // VoxelMatrix apply, and each apply below compares against a reference built with its own
      // mask.
      if (masked) {
        filter.setMask(mask[0]);
        filter.setMask(mask);
      }
      // The plane test uses the first plane of the same random volume.
      PixelMatrix<T> m = v0[0];
      PixelMatrix<T> expectedPlane = m;
      referencePlane(expectedPlane, k1, k2, masked ? &mask[0] : nullptr);
      filter.apply(m);
      EXPECT_TRUE(sameMatrixBits<T>(m, expectedPlane));
      VoxelMatrix<T> v = v0;
      VoxelMatrix<T> expected = v0;
      referenceVolume(expected, k1, k2, k3, masked ? &mask : nullptr);
      filter.apply(v);
      EXPECT_TRUE(sameVolumeBits(v, expected));
    }
  }
}

TEST(SeparableFilter, LinesOfTheExamples) {
  // Kernel one is {1}, so on a one-row matrix only the second kernel acts, along the row; without
  // a mask, maskMatrix is built from the line but never set.
  const auto along = [](const std::vector<double>& kernel, const std::vector<double>& line,
                        const std::vector<double>* mask) {
    SeparableFilter<double> filter;
    filter.setKernel1(vectorOf<double>({1}));
    filter.setKernel2(vectorOf<double>(kernel));
    PixelMatrix<double> m = matrixOf<double>({line});
    const PixelMatrix<double> maskMatrix = matrixOf<double>({mask != nullptr ? *mask : line});
    if (mask != nullptr) filter.setMask(maskMatrix);
    filter.apply(m);
    return std::vector<double>(m[0].data(), m[0].data() + m.getSize2());
  };
  // A single 4 spreads into 4, 8, 4 under the weights 1, 2, 1.
  EXPECT_EQ(along({1, 2, 1}, {0, 0, 4, 0, 0}, nullptr), (std::vector<double>{0, 4, 8, 4, 0}));
  // Beyond the edge the line counts as zero: the first element becomes 2 * 4 = 8 and the second 1
  // * 4 = 4.
  EXPECT_EQ(along({1, 2, 1}, {4, 0, 0}, nullptr), (std::vector<double>{8, 4, 0}));
  EXPECT_EQ(along({1, 2, 3}, {0, 4, 0}, nullptr), (std::vector<double>{4, 8, 12}))
      << "the kernel is applied reversed";
  const std::vector<double> mask = {1, 1, 0};
  // The last element has mask 0 and keeps its 8; the masked elements follow the masked rule of
  // Vector<T>::conv.
  EXPECT_EQ(along({1, 1, 1}, {4, 0, 8}, &mask), (std::vector<double>{4, 8, 8}));

  // Kernels of one element scale by their product, then by the factor.
  SeparableFilter<float> single;
  single.setKernel1(vectorOf<float>({2}));
  single.setKernel2(vectorOf<float>({3}));
  single.setMultiplyBy(0.5f);
  PixelMatrix<float> m = matrixOf<float>({{1, 2}, {3, 4}});
  single.apply(m);
  // The product of the two kernels is 2 * 3 = 6, times 0.5 gives 3, so 1, 2, 3, 4 become 3, 6, 9,
  // 12.
  EXPECT_EQ(m, matrixOf<float>({{3, 6}, {9, 12}}));
}

TEST(SeparableFilter, TheFactorScalesOnlyUnmaskedResults) {
  SeparableFilter<double> filter;
  filter.setKernel1(vectorOf<double>({1, 2, 1}));
  filter.setKernel2(vectorOf<double>({1, 1, 1}));
  const PixelMatrix<double> m0 = matrixOf<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  PixelMatrix<double> plain = m0;
  filter.apply(plain);
  // A factor of one, whether set as a multiplier or a divisor, leaves the plain result unchanged.
  for (bool divide : {false, true}) {
    if (divide) {
      filter.setDivideBy(1.0);
    } else {
      filter.setMultiplyBy(1.0);
    }
    PixelMatrix<double> m = m0;
    filter.apply(m);
    EXPECT_EQ(m, plain);
  }
  filter.setMultiplyBy(2.0);
  PixelMatrix<double> doubled = m0;
  filter.apply(doubled);
  EXPECT_EQ(doubled, plain * 2.0);
  // The divisor takes the place of the earlier multiplier of 2: a constant volume of ones under
  // kernels {1, 2, 1}, {1, 1, 1} and {1} sums to 4 * 3 * 1 = 12 at the centre, and 12 / 4 = 3.
  filter.setDivideBy(4.0);
  VoxelMatrix<double> v = constantVolume<double>(3, 3, 3, 1.0);
  filter.setKernel3(vectorOf<double>({1}));
  filter.apply(v);
  EXPECT_EQ(v(1, 1, 1), 12.0 / 4.0);

  // An all-zero mask leaves every element as it was, even with a factor of 2 set.
  const PixelMatrix<double> zeros = constantVolume<double>(3, 3, 1, 0.0)[0];
  filter.setMask(zeros);
  filter.setMultiplyBy(2.0);
  PixelMatrix<double> untouched = m0;
  filter.apply(untouched);
  EXPECT_EQ(untouched, m0) << "nothing in the mask, whatever the factor";
  const PixelMatrix<double> ones = constantVolume<double>(3, 3, 1, 1.0)[0];
  filter.setMask(ones);
  PixelMatrix<double> masked = m0;
  filter.apply(masked);
  EXPECT_EQ(masked(1, 1), plain(1, 1)) << "the factor is not applied";
}

// The cases run in order on one filter, so each one builds on the last: empty kernels, then an
// even second kernel, then a volume with no third kernel, then a 1 x 3 mask against a 2 x 2
// raster; the closing check requires m and v to still equal their starting copies.
TEST(SeparableFilter, RefusalsChangeNothing) {
  SeparableFilter<double> filter;
  const PixelMatrix<double> m0 = matrixOf<double>({{1, 2}, {3, 4}});
  PixelMatrix<double> m = m0;
  const VoxelMatrix<double> v0 = numbered<double>(2, 2, 2);
  VoxelMatrix<double> v = v0;
  const PixelMatrix<double> wrong = matrixOf<double>({{1, 1, 1}});
  const char* where2 = "void SeparableFilterBase<T>::apply(PixelMatrix<T>&)";
  const char* where3 = "void SeparableFilterBase<T>::apply(VoxelMatrix<T>&)";
  expectErrors({{"empty kernels", [&] { filter.apply(m); }, typeid(SizeError), where2,
                 "Kernel length must be odd"},
                {"even kernel",
                 [&] {
                   filter.setKernel1(vectorOf<double>({1}));
                   filter.setKernel2(vectorOf<double>({1, 1}));
                   filter.apply(m);
                 },
                 typeid(SizeError), where2, "Kernel length must be odd"},
                {"no third kernel",
                 [&] {
                   filter.setKernel2(vectorOf<double>({1, 1, 1}));
                   filter.apply(v);
                 },
                 typeid(SizeError), where3, "Kernel length must be odd"},
                {"mask",
                 [&] {
                   filter.setMask(wrong);
                   filter.apply(m);
                 },
                 typeid(SizeError), "void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>&)",
                 "Mask and raster differ in size"}},
               [&] {
                 EXPECT_EQ(m, m0);
                 EXPECT_EQ(v, v0);
               });
}

// A 2 x 3 x 4 volume has 4 planes of 2 rows plus 3 columns, which is 20 lines, and 2 x 3 = 6 lines
// across the planes, 26 in all; progress is reported after each plane (5 lines) and then after
// each row index (3 lines).
TEST(SeparableFilter, VolumesReportPlanesThenRowIndices) {
  SeparableFilter<double> filter;
  filter.setKernel1(vectorOf<double>({1}));
  filter.setKernel2(vectorOf<double>({1}));
  filter.setKernel3(vectorOf<double>({1}));
  RecordingMonitor monitor;
  filter.addMonitor(monitor);
  VoxelMatrix<double> v = constantVolume<double>(2, 3, 4, 1.0);
  filter.apply(v);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "5/26", "10/26", "15/26", "20/26",
                                                      "23/26", "26/26", "finished"}));
  monitor.events.clear();
  // An empty volume reports nothing, and a plane gives only started and finished, with no counts.
  VoxelMatrix<double> empty;
  filter.apply(empty);
  PixelMatrix<double> m = v[0];
  filter.apply(m);
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished"}));
  const VoxelMatrix<double> mask = constantVolume<double>(2, 3, 4, 1.0);
  filter.setMask(mask);
  monitor.events.clear();
  filter.apply(v);
  EXPECT_TRUE(monitor.events.empty()) << "the masked run reports nothing";
}

// Each kernel has the tabled length, matches each tabled weight to within 5e-7 and sums to one to
// within 1e-15; kernels two and three equal kernel one.
TEST(GaussianFilter, KernelsOfTheTable) {
  struct Row {
    double sigma;
    std::vector<double> kernel;
  };
  const std::vector<Row> table = {
      {0, {1}},
      {0.25, {0.000335, 0.999330, 0.000335}},
      {0.5, {0.106507, 0.786986, 0.106507}},
      {1, {0.054489, 0.244201, 0.402620, 0.244201, 0.054489}},
      {1.5, {0.036633, 0.111281, 0.216745, 0.270682, 0.216745, 0.111281, 0.036633}},
      {2,
       {0.027631, 0.066282, 0.123832, 0.180174, 0.204164, 0.180174, 0.123832, 0.066282, 0.027631}}};
  for (const Row& row : table) {
    GaussianFilter<double> filter(row.sigma);
    const Vector<double>& k = filter.getKernel1();
    ASSERT_EQ(k.getSize(), static_cast<int>(row.kernel.size())) << "sigma " << row.sigma;
    double sum = 0;
    for (int i = 0; i < k.getSize(); ++i) {
      EXPECT_NEAR(k[i], row.kernel[static_cast<std::size_t>(i)], 5e-7) << "sigma " << row.sigma;
      sum += k[i];
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_EQ(filter.getKernel2(), k);
    EXPECT_EQ(filter.getKernel3(), k);
  }
  // A sigma just above 1 already gives a length of 7, where a sigma of 1 gives 5.
  EXPECT_EQ(GaussianFilter<float>(1.01f).getKernel2().getSize(), 7);

  GaussianFilter<long double> filter(1.0L);
  // setSigma rebuilds the kernel, and getHMask returns the same vector as getKernel1.
  filter.setSigma(1.0L);
  EXPECT_EQ(filter.getKernel1().getSize(), 5);
  filter.setSigma(2.0L);
  EXPECT_EQ(filter.getSigma(), 2.0L);
  EXPECT_EQ(filter.getKernel1().getSize(), 9);
  EXPECT_EQ(filter.getHMask(), filter.getKernel1());
  EXPECT_EQ(filter.getKernel3(), filter.getKernel1());
}

// A sigma of 1 gives a radius of 2, so only elements at least 2 away from every face see the full
// kernel; there the weights sum to one and 5 stays 5, while the border elements lose weight to the
// zero beyond the edge and fall below 5.
TEST(GaussianFilter, ConstantRastersStayConstantAwayFromTheBorders) {
  GaussianFilter<double> filter(1.0);
  VoxelMatrix<double> v = constantVolume<double>(9, 10, 11, 5.0);
  filter.apply(v);
  for (int k = 0; k < 11; ++k)
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 10; ++j) {
        const bool inner = i >= 2 && i < 7 && j >= 2 && j < 8 && k >= 2 && k < 9;
        if (inner) {
          EXPECT_NEAR(v(i, j, k), 5.0, 1e-13);
        } else {
          EXPECT_LT(v(i, j, k), 5.0);
        }
      }
}

TEST(GaussianFilter, ShortLinesAreTheZeroContinuedSum) {
  // 3 planes at radius 2: the plane lines are shorter than the kernel.
  GaussianFilter<double> filter(1.0);
  std::mt19937 engine(9);
  const VoxelMatrix<double> v0 = randomLevels<double>(4, 5, 3, 0, 9, engine);
  VoxelMatrix<double> v = v0;
  filter.apply(v);
  const Vector<double>& k = filter.getKernel1();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      for (int p = 0; p < 3; ++p) {
        double sum = 0;
        // Offset a reads kernel element 2 + a; positions outside the volume are skipped, which is
        // the zero continuation. The tabled kernel is symmetric, so reversing it does not change
        // the sum.
        for (int a = -2; a <= 2; ++a)
          for (int b = -2; b <= 2; ++b)
            for (int c = -2; c <= 2; ++c)
              if (v0.contains(i + a, j + b, p + c))
                sum += k[2 + a] * k[2 + b] * k[2 + c] * v0(i + a, j + b, p + c);
        EXPECT_NEAR(v(i, j, p), sum, 1e-12);
      }
}

TEST(GaussianFilter, AMaskKeepsTheElementsOutsideIt) {
  GaussianFilter<float> filter(1.5f);
  std::mt19937 engine(4);
  const PixelMatrix<float> m0 = randomLevels<float>(8, 9, 1, 0, 50, engine)[0];
  // The mask holds levels 0 and 1; elements where it is 0 must keep their values, and at least one
  // other element must change.
  const PixelMatrix<float> mask = randomLevels<float>(8, 9, 1, 0, 1, engine)[0];
  filter.setMask(mask);
  PixelMatrix<float> m = m0;
  filter.apply(m);
  int changed = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 9; ++j) {
      if (mask(i, j) == 0.0f) {
        EXPECT_EQ(m(i, j), m0(i, j));
      }
      changed += m(i, j) != m0(i, j);
    }
  EXPECT_GT(changed, 0);
}

// The Gaussian filter's masks and factor are a separable filter's: set by
// hand, they filter as the same settings of a SeparableFilter do, and a new
// sigma puts the Gaussian back into both masks.
TEST(GaussianFilter, MasksAndFactorFilterAsASeparableFilterDoes) {
  GaussianFilter<double> gaussian(1.0);
  const Vector<double> g = gaussian.getKernel1();
  const Vector<double> vertical = vectorOf<double>({1, 2, -1});
  const Vector<double> horizontal = vectorOf<double>({0, 1, 3});
  // setVMask and setHMask replace the Gaussian's first two kernels while its third stays g, so the
  // separable filter is given the same two masks, g as its third kernel, and the same factor.
  gaussian.setVMask(vertical);
  gaussian.setHMask(horizontal);
  gaussian.setMultiplyBy(0.5);
  SeparableFilter<double> separable;
  separable.setVMask(vertical);
  separable.setHMask(horizontal);
  separable.setKernel3(g);
  separable.setMultiplyBy(0.5);
  std::mt19937 engine(23);
  const VoxelMatrix<double> v0 = randomLevels<double>(4, 5, 3, 0, 9, engine);
  VoxelMatrix<double> byGaussian = v0;
  VoxelMatrix<double> bySeparable = v0;
  gaussian.apply(byGaussian);
  separable.apply(bySeparable);
  EXPECT_TRUE(sameVolumeBits(byGaussian, bySeparable));
  EXPECT_FALSE(sameVolumeBits(byGaussian, v0));

  gaussian.setDivideBy(4.0);
  separable.setDivideBy(4.0);
  PixelMatrix<double> planeByGaussian = v0[1];
  PixelMatrix<double> planeBySeparable = v0[1];
  gaussian.apply(planeByGaussian);
  separable.apply(planeBySeparable);
  EXPECT_TRUE(sameMatrixBits<double>(planeByGaussian, planeBySeparable));

  // Setting sigma to 2 and back to 1 shows that a new sigma rebuilds both masks and does not leave
  // the hand-set ones in place.
  gaussian.setSigma(2.0);
  gaussian.setSigma(1.0);
  EXPECT_EQ(gaussian.getVMask(), g);
  EXPECT_EQ(gaussian.getHMask(), g);
}

TEST(GaussianFilter, InvalidSigmasAreRefused) {
  GaussianFilter<double> filter(1.0);
  const Vector<double> kernel = filter.getKernel1();
  const char* where = "void GaussianFilter<T>::setSigma(T)";
  // Each refusal, including the one from the float constructor, must leave sigma at 1 and kernel
  // one unchanged.
  expectErrors(
      {{"NaN", [&] { filter.setSigma(std::nan("")); }, typeid(ValueError), where, "Invalid sigma"},
       {"negative", [&] { filter.setSigma(-0.5); }, typeid(ValueError), where, "Invalid sigma"},
       {"huge", [&] { filter.setSigma(536870912.0); }, typeid(ValueError), where, "Invalid sigma"},
       {"constructor", [] { GaussianFilter<float> f(-1.0f); }, typeid(ValueError),
        "GaussianFilter<T>::GaussianFilter(T)", "Invalid sigma"}},
      [&] {
        EXPECT_EQ(filter.getSigma(), 1.0);
        EXPECT_EQ(filter.getKernel1(), kernel);
      });
}

}  // namespace
