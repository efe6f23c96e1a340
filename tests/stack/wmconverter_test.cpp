// Conversion between a world window and a model window.
#include "stack/wmconverter.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

WMConverter converter(unsigned wx, unsigned wy, unsigned ww, unsigned wh, unsigned mx, unsigned my,
                      unsigned mw, unsigned mh) {
  WMConverter c;
  c.setWorld(wx, wy, ww, wh);
  c.setModel(mx, my, mw, mh);
  return c;
}

TEST(WMConverter, NewConverter) {
  const WMConverter c;
  EXPECT_EQ(c.getWorldWidth(), 0u);
  EXPECT_EQ(c.getWorldHeight(), 0u);
  EXPECT_EQ(c.getModelX(), 0u);
  EXPECT_EQ(c.getModelY(), 0u);
  EXPECT_EQ(c.getModelWidth(), 0u);
  EXPECT_EQ(c.getModelHeight(), 0u);
}

TEST(WMConverter, PixelCentresMapOntoPixelCentres) {
  const WMConverter c = converter(0, 0, 101, 51, 0, 0, 201, 101);
  EXPECT_EQ(c.xToModel(100), 200);
  EXPECT_EQ(c.xToModel(50), 100);
  EXPECT_EQ(c.yToModel(50), 100);
  EXPECT_EQ(c.xToWorld(200), 100);
  EXPECT_EQ(c.yToWorld(100), 50);
  // 0.5 rounds up.
  EXPECT_EQ(c.xToWorld(1), 1);
  EXPECT_EQ(c.yToWorld(1), 1);
}

TEST(WMConverter, WindowOrigins) {
  const WMConverter c = converter(10, 20, 11, 11, 0, 0, 21, 21);
  EXPECT_EQ(c.xToModel(10), 0);
  EXPECT_EQ(c.yToModel(30), 20);
  EXPECT_EQ(c.xToWorld(0), 10);
  EXPECT_EQ(c.yToWorld(20), 30);
  const WMConverter shifted = converter(0, 0, 11, 11, 5, 7, 21, 21);
  EXPECT_EQ(shifted.xToModel(10), 25);
  EXPECT_EQ(shifted.yToWorld(7), 0);
}

// Coordinates left of or above the window origin convert on the same line,
// halves rounding up, where unsigned differences would wrap.
TEST(WMConverter, NegativeCoordinates) {
  const WMConverter c = converter(0, 0, 101, 51, 0, 0, 201, 101);
  EXPECT_EQ(c.xToModel(-5), -10);
  EXPECT_EQ(c.yToModel(-3), -6);
  EXPECT_EQ(c.xToWorld(-3), -1);
  EXPECT_EQ(c.xToWorld(-1), 0);
  const WMConverter offset = converter(10, 0, 11, 11, 0, 0, 21, 21);
  EXPECT_EQ(offset.xToModel(7), -6);
}

// The world quotient is rounded to single precision before the half is
// added: 4707 x 4096 / 20945 = 920.49997612... is 920.5 as a float, so the
// result is 921 where double precision would give 920 (found by search
// over window widths, checked with Python's struct float rounding).
// Coordinates of a damaged file: a result past the int range saturates
// instead of wrapping to the other end.
TEST(WMConverter, ResultsBeyondTheIntRangeSaturate) {
  const WMConverter c = converter(0, 0, 101, 101, 1000, 1000, 201, 201);
  EXPECT_EQ(c.xToModel(INT_MAX), INT_MAX);
  EXPECT_EQ(c.yToModel(INT_MAX - 10), INT_MAX);
  EXPECT_EQ(c.xToModel(INT_MIN / 2), INT_MIN + 1000);
  EXPECT_EQ(c.xToModel(INT_MIN), INT_MIN);
  const WMConverter toWorld = converter(1000, 1000, 201, 201, 0, 0, 101, 101);
  EXPECT_EQ(toWorld.xToWorld(INT_MAX), INT_MAX);
  EXPECT_EQ(toWorld.xToWorld(INT_MIN), INT_MIN);
}

TEST(WMConverter, WorldQuotientInSinglePrecision) {
  const WMConverter c = converter(0, 0, 4097, 4097, 0, 0, 20946, 20946);
  EXPECT_EQ(c.xToWorld(4707), 921);
  EXPECT_EQ(c.yToWorld(4707), 921);
}

TEST(WMConverter, Registrations) {
  const WMConverter c = converter(0, 0, 101, 51, 0, 0, 201, 101);
  Registration r;
  r.setHorShift(10);
  r.setVerShift(-4);
  r.setRotationAngle(12.5f);
  const Registration model = c.toModel(r);
  EXPECT_EQ(model.getHorShift(), 20);
  EXPECT_EQ(model.getVerShift(), -8);
  EXPECT_EQ(model.getRotationAngle(), 12.5f);
  const Registration back = c.toWorld(model);
  EXPECT_EQ(back, r);
}

TEST(WMConverter, Lengths) {
  EXPECT_EQ(converter(0, 0, 4, 4, 0, 0, 6, 6).lengthToModel(3), 4);
  EXPECT_EQ(converter(0, 0, 101, 51, 0, 0, 201, 101).lengthToModel(100), 199);
  EXPECT_EQ(converter(0, 0, 4, 4, 0, 0, 4, 4).lengthToModel(0), 0);
  // Back to the world: 4 x 4 / 6 = 2.67 truncated; the heights play no part.
  EXPECT_EQ(converter(0, 0, 4, 9, 0, 0, 6, 1).lengthToWorld(4), 2);
  EXPECT_EQ(converter(0, 0, 201, 101, 0, 0, 101, 51).lengthToWorld(100), 199);
  // Large lengths stay exact where a 32-bit product would wrap.
  EXPECT_EQ(converter(0, 0, 70000, 2, 0, 0, 70000, 2).lengthToWorld(70000), 70000);
}

TEST(WMConverter, WorldSize) {
  const WMConverter c = converter(3, 5, 37, 23, 11, 2, 113, 70);
  EXPECT_EQ(c.getWorldWidth(), 37u);
  EXPECT_EQ(c.getWorldHeight(), 23u);
}

TEST(WMConverter, RoundTripWhenTheModelIsLarger) {
  const WMConverter c = converter(3, 5, 37, 23, 11, 2, 113, 70);
  for (int x = -40; x < 80; ++x) {
    EXPECT_EQ(c.xToWorld(c.xToModel(x)), x) << x;
    EXPECT_EQ(c.yToWorld(c.yToModel(x)), x) << x;
  }
}

}  // namespace
