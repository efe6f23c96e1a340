/*
 * Each ask4 reader prints "<Input> " and the prompt to the output stream, then reads one value; on
 * refused input it throws a ValueError whose what is "Invalid input" and whose where names the
 * reader. The helper turns either outcome into text, so one table can cover all three number
 * readers.
 */
#include "foundation/ask4.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/valueerror.h"

namespace {

// The answer of one prompt: its value as text, or the error's where text.
template <class T>
std::string answer(T (*ask)(const std::string&, std::istream&, std::ostream&),
                   const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  try {
    std::ostringstream value;
    // Streaming the value gives the float column its default six-digit form, so 99999999999 prints
    // as 1e+11 and 4294967295 as 4.29497e+09.
    value << ask("Size", in, out);
    EXPECT_EQ(out.str(), "<Input> Size: ");
    return value.str();
  } catch (ValueError& e) {
    EXPECT_EQ(e.getWhat(), "Invalid input");
    EXPECT_TRUE(in.good() || in.eof()) << "the stream must be usable after a refusal";
    return e.getWhere();
  }
}

TEST(Ask4, AnswersTable) {
  const std::string refusedInt = "int ask4int(const string&)";
  const std::string refusedUint = "unsigned int ask4uint(const string&)";
  const std::string refusedFloat = "float ask4float(const string&)";
  const struct {
    const char* input;
    std::string asInt, asUint, asFloat;
  } cases[] = {
      {"12", "12", "12", "12"},
      {"  -5\n", "-5", refusedUint, "-5"},
      {" - 5", refusedInt, refusedUint, refusedFloat},
      {"abc", refusedInt, refusedUint, refusedFloat},
      {"", refusedInt, refusedUint, refusedFloat},
      {"2.5", "2", "2", "2.5"},
      {"99999999999", refusedInt, refusedUint, "1e+11"},
      {"4294967295", refusedInt, "4294967295", "4.29497e+09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(answer(&ask4int, c.input), c.asInt);
    EXPECT_EQ(answer(&ask4uint, c.input), c.asUint);
    EXPECT_EQ(answer(&ask4float, c.input), c.asFloat);
  }
}

TEST(Ask4, StringIsOneWordAndEndOfInputIsRefused) {
  EXPECT_EQ(answer(&ask4string, "  hello world\n"), "hello");
  // Input of only blanks ends before any word is found and is refused like a bad number.
  EXPECT_EQ(answer(&ask4string, " \n "), "string ask4string(const string&)");
}

TEST(Ask4, RefusalDropsTheRestOfTheLine) {
  std::istringstream in("abc 5\n-3 4\n7\n");
  std::ostringstream out;
  // Each refusal also drops the rest of its line, so the 5 and the 4 are never read and the third
  // prompt gets 7.
  EXPECT_THROW(ask4int("n", in, out), ValueError);
  EXPECT_THROW(ask4uint("n", in, out), ValueError);
  EXPECT_EQ(ask4uint("n", in, out), 7u);
  EXPECT_EQ(out.str(), "<Input> n: <Input> n: <Input> n: ");
}

}  // namespace
