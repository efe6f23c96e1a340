/*
 * Tests LengthUnit, a length unit fixed by a power-of-ten scale relative to the metre. Its name
 * and symbol come from a table of prefixes for the multiples of three from -24 to 24. Static lists
 * expose the table's scales, names and symbols in the same order.
 */
#include "foundation/lengthunit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The two-byte prefix symbol expected at scale -6; its size is asserted below.
const std::string micro = "\xC2\xB5";

// The table must be complete before any unit exists. A fresh process is the
// only place where no unit has been built yet, hence the death-test child.
TEST(LengthUnitDeathTest, TableIsFilledBeforeAnyUnitIsBuilt) {
  // The threadsafe style re-runs the test binary for the child instead of forking, so the child
  // really starts with no unit built.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Index 6 is scale -24 + 3·6 = -6, so the child exits 0 only when all 17 entries are present and
  // that entry is in place.
  EXPECT_EXIT(
      {
        const std::vector<std::string> symbols = LengthUnit::availableSymbols();
        std::exit(symbols.size() == 17 && symbols[6] == micro + "m" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LengthUnit, DefaultIsTheMetre) {
  const LengthUnit unit;
  EXPECT_EQ(unit.getScale(), 0);
  EXPECT_EQ(unit.name(), "meter");
  EXPECT_EQ(unit.symbol(), "m");
  EXPECT_EQ(unit.prefixName(), "");
  EXPECT_EQ(unit.prefixSymbol(), "");
}

TEST(LengthUnit, NamesAndSymbolsByScale) {
  const struct {
    int scale;
    const char* name;
    std::string symbol;
  } cases[] = {
      {-24, "yoctometer", "ym"}, {-6, "micrometer", micro + "m"}, {-3, "millimeter", "mm"},
      {3, "kilometer", "km"},    {24, "yottameter", "Ym"},        {1, "???meter", "???m"},
      {-7, "???meter", "???m"},
  };
  for (const auto& c : cases) {
    LengthUnit unit;
    unit.setScale(c.scale);
    EXPECT_EQ(unit.getScale(), c.scale);
    EXPECT_EQ(unit.name(), c.name);
    EXPECT_EQ(unit.symbol(), c.symbol);
  }
  LengthUnit odd;
  odd.setScale(1);
  EXPECT_EQ(odd.prefixName(), "???");
  EXPECT_EQ(odd.prefixSymbol(), "???");
  EXPECT_EQ(micro.size(), 2u);
}

TEST(LengthUnit, EqualityComparesScalesOnly) {
  // b passes through scale 5 first; only its final scale matters for equality.
  LengthUnit a, b;
  a.setScale(-3);
  b.setScale(5);
  b.setScale(-3);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.setScale(3);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

// The three lists run in step: each entry names the unit of its scale.
TEST(LengthUnit, AvailableListsAgreeWithTheUnits) {
  // Each index i maps to scale -24 + 3i, so index 8 is the metre and index 16 is scale 24.
  const std::vector<int> scales = LengthUnit::availableScales();
  const std::vector<std::string> names = LengthUnit::availableNames();
  const std::vector<std::string> symbols = LengthUnit::availableSymbols();
  ASSERT_EQ(scales.size(), 17u);
  ASSERT_EQ(names.size(), 17u);
  ASSERT_EQ(symbols.size(), 17u);
  for (std::size_t i = 0; i < scales.size(); ++i) {
    EXPECT_EQ(scales[i], -24 + 3 * static_cast<int>(i));
    LengthUnit unit;
    unit.setScale(scales[i]);
    EXPECT_EQ(names[i], unit.name());
    EXPECT_EQ(symbols[i], unit.symbol());
    EXPECT_EQ(names[i].find("???"), std::string::npos);
  }
  EXPECT_EQ(scales[8], 0);
  EXPECT_EQ(names[8], "meter");
  EXPECT_EQ(symbols[8], "m");
  EXPECT_EQ(names[0], "yoctometer");
  EXPECT_EQ(symbols[16], "Ym");
}

}  // namespace
