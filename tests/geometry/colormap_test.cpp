// Colour lookup tables: sizing, grey ramps, predicates, equality, printing
// and the two factories with their frozen tables.
#include "geometry/colormap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "support/colourcells.h"
#include "support/coutcapture.h"
#include "support/expecterror.h"

namespace {

using Cell = ColourCell;

// A default map has size 0 and null tables. setSize to the current size keeps the cells, and clear
// brings the tables back to null.
TEST(Colormap, SizingKeepsTablesOfTheSameLength) {
  Colormap map;
  EXPECT_EQ(map.getSize(), 0);
  EXPECT_EQ(map.getRed(), nullptr);
  map = colormapOf({{1, 2, 3}, {4, 5, 6}});
  map.setSize(2);
  EXPECT_EQ(cellsOf(map), (std::vector<Cell>{{1, 2, 3}, {4, 5, 6}})) << "same size keeps cells";
  map.setSize(5);
  EXPECT_EQ(map.getSize(), 5);
  map.clear();
  EXPECT_EQ(map.getSize(), 0);
  EXPECT_EQ(map.getBlue(), nullptr);

  Colormap kept = colormapOf({{7, 8, 9}});
  // Both a negative size given to the constructor and one given to setSize throw. The last check
  // shows that a failed setSize leaves the existing cell untouched.
  expectErrors({{"constructor", [] { Colormap(-1); }, typeid(ValueError), "Colormap::Colormap(int)",
                 "Negative colormap size"},
                {"setSize", [&] { kept.setSize(-3); }, typeid(ValueError),
                 "void Colormap::setSize(int)", "Negative colormap size"}},
               [&] {
                 EXPECT_EQ(cellsOf(kept), (std::vector<Cell>{{7, 8, 9}}));
               });
}

// Copy construction and assignment take their own tables: later writes to the source do not show
// in the copies. Self-assignment through a reference keeps the content.
TEST(Colormap, CopiesAreIndependent) {
  Colormap source = colormapOf({{1, 2, 3}, {4, 5, 6}});
  Colormap copy(source);
  source.getGreen()[1] = 99;
  EXPECT_EQ(cellsOf(copy), (std::vector<Cell>{{1, 2, 3}, {4, 5, 6}}));
  Colormap assigned = colormapOf({{0, 0, 0}});
  assigned = source;
  source.getRed()[0] = 42;
  EXPECT_EQ(cellsOf(assigned), (std::vector<Cell>{{1, 2, 3}, {4, 99, 6}}));
  const Colormap& same = assigned;
  assigned = same;
  EXPECT_EQ(cellsOf(assigned), (std::vector<Cell>{{1, 2, 3}, {4, 99, 6}}));
}

// Cell i of a grey ramp holds i * 255 / (size - 1), truncated. A ramp is an identity only when
// that equals i for each cell, which holds for sizes 0, 1 and 256.
TEST(Colormap, GreyRamps) {
  const struct {
    int size;
    std::vector<int> values;  // empty: not listed
    bool identity;
  } cases[] = {
      {0, {}, true},
      {1, {0}, true},
      {2, {0, 255}, false},
      {4, {0, 85, 170, 255}, false},
      // 255 / 6 = 42.5: the ramp truncates.
      {7, {0, 42, 85, 127, 170, 212, 255}, false},
      {256, {}, true},
      {257, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Colormap map(c.size);
    map.makeGrayscale();
    EXPECT_EQ(map.getSize(), c.size);
    EXPECT_TRUE(map.isGrayscale());
    EXPECT_EQ(map.isIdentity(), c.identity);
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(map.getRed()[i], c.values[i]);
    // The last cell reaches 255 only when there are at least two cells; a single cell is 0.
    if (c.size > 1) {
      EXPECT_EQ(map.getBlue()[c.size - 1], 255);
    }
  }

  // Each cell becomes the truncated mean of its three components: (255 + 255 + 254) / 3 gives 254,
  // (1 + 2 + 0) / 3 gives 1 and 90 / 3 gives 30.
  Colormap colour = colormapOf({{255, 255, 254}, {1, 2, 0}, {90, 0, 0}});
  colour.convertToGrayscale();
  EXPECT_EQ(cellsOf(colour), (std::vector<Cell>{{254, 254, 254}, {1, 1, 1}, {30, 30, 30}}));
}

TEST(Colormap, PredicatesAndEquality) {
  // A map is an identity when cell i is {i,i,i}. It is red-only when green and blue are 0 in every
  // cell, and likewise for the other colours. An empty map or a single black cell satisfies every
  // predicate.
  const struct {
    const char* label;
    std::vector<Cell> cells;
    bool identity, grey, red, green, blue;
  } cases[] = {
      {"empty", {}, true, true, true, true, true},
      {"identity", {{0, 0, 0}, {1, 1, 1}}, true, true, false, false, false},
      {"black", {{0, 0, 0}}, true, true, true, true, true},
      {"shifted grey", {{1, 1, 1}}, false, true, false, false, false},
      {"reds", {{0, 0, 0}, {9, 0, 0}}, false, false, true, false, false},
      {"greens", {{0, 3, 0}}, false, false, false, true, false},
      {"blues", {{0, 0, 3}, {0, 0, 0}}, false, false, false, false, true},
      {"colour in the last cell",
       {{0, 0, 0}, {1, 1, 1}, {2, 2, 3}},
       false,
       false,
       false,
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Colormap map = colormapOf(c.cells);
    EXPECT_EQ(map.isIdentity(), c.identity);
    EXPECT_EQ(map.isGrayscale(), c.grey);
    EXPECT_EQ(map.isRedOnly(), c.red);
    EXPECT_EQ(map.isGreenOnly(), c.green);
    EXPECT_EQ(map.isBlueOnly(), c.blue);
  }

  const Colormap base = colormapOf({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(Colormap(), Colormap());
  EXPECT_EQ(base, colormapOf({{1, 2, 3}, {4, 5, 6}}));
  // Each of these differs from base in its size or in a single component, and both == and != must
  // see the difference.
  for (const auto& other : {colormapOf({{1, 2, 3}}), colormapOf({{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}),
                            colormapOf({{1, 2, 3}, {5, 5, 6}}), colormapOf({{1, 2, 3}, {4, 6, 6}}),
                            colormapOf({{1, 2, 3}, {4, 5, 7}})}) {
    EXPECT_NE(base, other);
    EXPECT_FALSE(base == other);
  }
}

TEST(Colormap, PrintListsOneCellPerLine) {
  CoutCapture out;
  // An empty title prints no header line, and an empty map prints nothing at all.
  colormapOf({{0, 10, 255}, {3, 2, 1}}).print("");
  colormapOf({{7, 7, 7}}).print("grey");
  Colormap().print("");
  EXPECT_EQ(out.text(), "0 = 0 10 255\n1 = 3 2 1\ngrey\n0 = 7 7 7\n");
}

TEST(Colormap, FlagColoursAreDistinct) {
  // The flag map has 16 entries, and the set check shows that no two are equal.
  const Colormap flag = Colormap::flag();
  ASSERT_EQ(flag.getSize(), 16);
  const std::vector<Cell> cells = cellsOf(flag);
  EXPECT_EQ(std::set<Cell>(cells.begin(), cells.end()).size(), 16u);
  EXPECT_EQ(cells[0], (Cell{0, 0, 0}));
  EXPECT_EQ(cells[1], (Cell{255, 255, 255}));
  EXPECT_EQ(cells[2], (Cell{255, 0, 0}));
  EXPECT_EQ(cells[6], (Cell{170, 255, 127}));
  EXPECT_EQ(cells[15], (Cell{255, 0, 255}));
}

// The worked tables of the ramp: their cells of 254 and 219 pin the mixed
// single and double precision in which the ramp is computed.
TEST(Colormap, Cold2HotFrozenTables) {
  // Size 0 is accepted and gives an empty map.
  EXPECT_EQ(Colormap::cold2Hot(0).getSize(), 0);
  EXPECT_EQ(cellsOf(Colormap::cold2Hot(4)),
            (std::vector<Cell>{{0, 0, 255}, {0, 255, 0}, {254, 255, 0}, {255, 0, 0}}));
  EXPECT_EQ(cellsOf(Colormap::cold2Hot(16)), (std::vector<Cell>{{0, 0, 255},
                                                                {0, 0, 255},
                                                                {0, 127, 255},
                                                                {0, 202, 255},
                                                                {0, 255, 255},
                                                                {0, 255, 202},
                                                                {0, 255, 127},
                                                                {0, 255, 0},
                                                                {109, 255, 0},
                                                                {174, 255, 0},
                                                                {219, 255, 0},
                                                                {254, 255, 0},
                                                                {255, 219, 0},
                                                                {255, 174, 0},
                                                                {255, 109, 0},
                                                                {255, 0, 0}}));
  // 2, 6 and 257 are not multiples of 4 and are refused with a SizeError.
  for (const unsigned int n : {2u, 6u, 257u}) {
    SCOPED_TRACE(n);
    expectError<SizeError>([n] { Colormap::cold2Hot(n); },
                           "Colormap Colormap::cold2Hot(const unsigned int)",
                           "Colormap dimension is not a multiple of 4");
  }
}

// The density ramp of 256 cells: each quarter moves one component
// monotonically between its ends while the others hold.
TEST(Colormap, Cold2HotQuartersAreMonotonic) {
  const std::vector<Cell> cells = cellsOf(Colormap::cold2Hot(256));
  ASSERT_EQ(cells.size(), 256u);
  EXPECT_EQ(cells.front(), (Cell{0, 0, 255}));
  EXPECT_EQ(cells.back(), (Cell{255, 0, 0}));
  const struct {
    int first, moving, fixedA, valueA, fixedB, valueB, step;
  } quarters[] = {
      {0, 1, 0, 0, 2, 255, +1},    // green rises: blue to cyan
      {64, 2, 0, 0, 1, 255, -1},   // blue falls: cyan to green
      {128, 0, 1, 255, 2, 0, +1},  // red rises: green to yellow
      {192, 1, 0, 255, 2, 0, -1},  // green falls: yellow to red
  };
  // Within each quarter the two fixed components are checked on every cell. The moving one,
  // multiplied by the step sign, must never decrease from one cell to the next.
  for (const auto& q : quarters) {
    SCOPED_TRACE(q.first);
    for (int i = q.first; i < q.first + 64; ++i) {
      EXPECT_EQ(cells[i][q.fixedA], q.valueA) << i;
      EXPECT_EQ(cells[i][q.fixedB], q.valueB) << i;
      if (i > q.first) {
        EXPECT_GE((cells[i][q.moving] - cells[i - 1][q.moving]) * q.step, 0) << i;
      }
    }
  }
}

}  // namespace
