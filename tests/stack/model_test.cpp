// Models: their active-contour settings and whether a model meets another
// on a common section.
#include "stack/model.h"

#include <gtest/gtest.h>

#include <string>

#include "stack/snakeconfig.h"
#include "stack/stack.h"
#include "support/coutcapture.h"
#include "support/stackfixtures.h"

namespace {

// The application's settings add fields of their own.
class FlaggedSnakeConfig : public SnakeConfig {
 public:
  // Extra state that setSnakeConfig is checked not to keep: the stored copy below is a plain
  // SnakeConfig.
  bool everySlice = true;
};

TEST(SnakeConfig, DefaultsAndPrint) {
  SnakeConfig c;
  EXPECT_EQ(c.getGradThreshold(), 20.0f);
  EXPECT_EQ(c.getDistance(), 100);
  EXPECT_EQ(c.getRegMin(), 0.5f);
  EXPECT_EQ(c.getRegMax(), 1.0f);
  EXPECT_EQ(c.getAlpha(), 1.0f);
  EXPECT_FALSE(c.isAdaptive());
  EXPECT_EQ(c.getScale(), 1u);
  c.setAlpha(2.5f);
  // A negative distance is accepted and printed as it stands.
  c.setDistance(-3);
  {
    // print writes to std::cerr: the name on its own line, then alpha, the two regularisation
    // bounds, distance and gradient threshold; adaptivity and scale are not printed.
    CoutCapture captured(std::cerr);
    c.print("cell");
    EXPECT_EQ(captured.text(),
              "cell\nAlpha = 2.5\nReg min = 0.5\nReg max = 1\nDistance = -3\n"
              "Grad Threshold = 20\n");
  }
  CoutCapture unnamed(std::cerr);
  // With an empty name no heading line is written, and the text starts with the first field.
  c.print("");
  EXPECT_EQ(unnamed.text().substr(0, 6), "Alpha ");
}

TEST(Model, KeepsItsOwnPlainSnakeSettings) {
  Model m;
  FlaggedSnakeConfig first;
  first.setAlpha(0.5f);
  first.setGradThreshold(7.0f);
  first.setRegMin(1.25f);
  first.setRegMax(2.5f);
  first.setDistance(50);
  first.setAdaptive(true);
  first.setScale(2);
  m.setSnakeConfig(first);
  ASSERT_TRUE(m.hasSnakeConfig());
  const SnakeConfig* stored = m.getSnakeConfig();
  // The dynamic type is SnakeConfig, so only the base part of the derived settings was kept.
  EXPECT_EQ(typeid(*stored), typeid(SnakeConfig));
  EXPECT_EQ(stored->getAlpha(), 0.5f);
  EXPECT_EQ(stored->getGradThreshold(), 7.0f);
  EXPECT_EQ(stored->getRegMin(), 1.25f);
  EXPECT_EQ(stored->getRegMax(), 2.5f);
  EXPECT_EQ(stored->getDistance(), 50);
  EXPECT_TRUE(stored->isAdaptive());
  EXPECT_EQ(stored->getScale(), 2u);

  SnakeConfig second;
  second.setAlpha(3.0f);
  m.setSnakeConfig(second);
  // A second setSnakeConfig overwrites the object already held instead of replacing it: the
  // pointer is unchanged and the fields, adaptivity included, take the new values.
  EXPECT_EQ(m.getSnakeConfig(), stored);
  EXPECT_EQ(stored->getAlpha(), 3.0f);
  EXPECT_FALSE(stored->isAdaptive());
}

class ContainmentTest : public ::testing::Test {
 protected:
  Stack stack;
  // Two sections, so an item can lie inside the contour in x and y yet on another section.
  StackSlice& first = appendSlice(stack);
  StackSlice& second = appendSlice(stack);
  Model& cells = appendModel(stack, MPrimitive::Polygon, "cells");
  Model& spots = appendModel(stack, MPrimitive::Polypoint, "spots");
  const Pixels square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

TEST_F(ContainmentTest, MeetsOnACommonSection) {
  addItem(cells, first, square);
  addItem(spots, first, Pixels{{30, 30}});
  EXPECT_FALSE(cells.partiallyContains(spots));
  addItem(spots, second, Pixels{{5, 5}});
  // Inside the contour once stacked, but on another section.
  EXPECT_FALSE(cells.partiallyContains(spots));
  addItem(spots, first, Pixels{{40, 40}, {3, 7}});
  // One point of the two, (3, 7), inside the square on the same section is enough.
  EXPECT_TRUE(cells.partiallyContains(spots));
}

TEST_F(ContainmentTest, OnlyContourModelsContain) {
  Model& lines = appendModel(stack, MPrimitive::Polyline, "lines");
  addItem(lines, first, square);
  addItem(spots, first, Pixels{{5, 5}});
  // A polyline model does not contain even a point inside its square, and cells has no item yet.
  EXPECT_FALSE(lines.partiallyContains(spots));
  EXPECT_FALSE(cells.partiallyContains(spots));
  // A point model does not contain a contour model.
  EXPECT_FALSE(spots.partiallyContains(cells));
  Model empty;
  addItem(cells, first, square);
  // Nothing of a model with no items is contained.
  EXPECT_FALSE(cells.partiallyContains(empty));
  EXPECT_TRUE(cells.partiallyContains(spots));
}

}  // namespace
