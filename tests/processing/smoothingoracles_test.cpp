// Oracles shared by every smoothing: a constant raster is a fixed point
// (the box sum once divided by its window).
#include <gtest/gtest.h>

#include "filtertesting.h"
#include "processing/gaussianfilter.h"
#include "processing/matrixresize.h"
#include "processing/maxfilter.h"
#include "processing/meanfilter.h"
#include "processing/medianfilter.h"
#include "processing/minfilter.h"
#include "processing/sumfilter.h"
#include "processing/volumeresize.h"
#include "processing/voxelmatrixerosion.h"

namespace {

TEST(SmoothingOracles, AConstantRasterIsAFixedPointOfEverySmoothing) {
  const double c = 37.0;
  const VoxelMatrix<double> constant = constantVolume<double>(9, 11, 8, c);
  for (int h : {1, 2, 3}) {
    SCOPED_TRACE("h " + std::to_string(h));
    // The window has w voxels per axis. For a constant raster each line stays constant, border
    // included: a long line's running window adds w equal values, and a short or border element is
    // scaled by w. So every voxel ends at c times w cubed, for example 37 × 125 for h = 2.
    const double w = 2 * h + 1;
    VoxelMatrix<double> v = constant;
    SumFilter<double> sum;
    sum.setHalfSize(h);
    sum.apply(v);
    // 37 times 27, 125 or 343 is an exact double, so dividing by w cubed restores exactly 37 and
    // EXPECT_EQ can compare exactly.
    v /= w * w * w;
    EXPECT_EQ(v, constant) << "box mean";

    VoxelMatrix<double> median = constant;
    MedianFilter<double> medianFilter;
    medianFilter.setHalfSize(h);
    medianFilter.apply(median);
    EXPECT_EQ(median, constant) << "median";

    // A minimum and then a maximum over the same window, which is a flat opening; each pass leaves
    // a constant raster unchanged.
    VoxelMatrix<double> opened = constant;
    MinFilter<double> min;
    min.setHalfSize(h);
    min.apply(opened);
    MaxFilter<double> max;
    max.setHalfSize(h);
    max.apply(opened);
    EXPECT_EQ(opened, constant) << "flat opening";

    VoxelMatrix<double> eroded = constant;
    VoxelMatrixErosion<double> erosion;
    // The structuring element is a cube of side 2h + 1 filled with zeros, the same window size as
    // the other filters.
    erosion.setStructElt(constantVolume<double>(2 * h + 1, 2 * h + 1, 2 * h + 1, 0.0));
    erosion.apply(eroded);
    EXPECT_EQ(eroded, constant) << "flat erosion";

    // The Gaussian keeps the constant wherever its whole kernel lies inside.
    VoxelMatrix<double> smoothed = constant;
    // Sigma is h/2: 0.5, 1 and 1.5. Only the centre voxel (4, 5, 4) is checked, within 1e-12,
    // because the kernel weights are summed in floating point.
    GaussianFilter<double> gaussian(h / 2.0);
    gaussian.apply(smoothed);
    EXPECT_NEAR(smoothed(4, 5, 4), c, 1e-12) << "Gaussian";

    // An integer image of another shape, 23 × 19 × 8. ASSERT_EQ stops at the first wrong pixel
    // instead of reporting each of the thousands.
    Image image(23, 19, 8);
    for (int i = 0; i < image.dataLength(); ++i) image.getData()[i] = 201;
    MeanFilter mean;
    mean.setHalfSize(h);
    mean.apply(image);
    for (int i = 0; i < image.dataLength(); ++i)
      ASSERT_EQ(image.getData()[i], 201) << "mean filter";
  }

  // Low-pass reductions take box means of it.
  VoxelMatrix<double> reduced = constant;
  VolumeResize<double> volumeResize;
  // The 9 × 11 × 8 volume shrinks to 4 × 5 × 3 on every axis, so each output voxel averages a
  // block of equal values.
  volumeResize.setSize(Vector<int>{4, 5, 3});
  volumeResize.apply(reduced);
  EXPECT_EQ(reduced, constantVolume<double>(4, 5, 3, c));
  // Plane 0 is a 9 × 11 matrix. It is reduced to 3 × 4 and compared with plane 0 of a 3 × 4 × 1
  // constant volume.
  PixelMatrix<double> plane = constant[0];
  MatrixResize<double> matrixResize;
  matrixResize.setLowPassFilteringEnabled(true);
  matrixResize.setSize(Vector<int>{3, 4});
  matrixResize.apply(plane);
  EXPECT_EQ(plane, constantVolume<double>(3, 4, 1, c)[0]);
}

}  // namespace
