// The test of texts against the stack file: it answers as the writer
// decides, for texts it keeps and texts it refuses.
#include "stack/stackfiletext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "foundation/filewriteerror.h"
#include "stack/stack.h"
#include "stack/stackio.h"
#include "stack/stackwriter.h"
#include "stack/statementsyntax.h"
#include "stack/statementtokens.h"
#include "support/tempdir.h"

namespace {

// Whether the writer saves a stack annotated with the text.
bool writerKeeps(const std::string& text) {
  TempDir dir;
  Stack stack;
  stack.setAnnotation(text);
  try {
    StackWriter().write(stack, dir / "s.sdf");
    return true;
  } catch (const FileWriteError&) {
    return false;
  }
}

TEST(StackFileHoldsText, AnswersAsTheWriterDecides) {
  for (const auto& [text, held] : {
           std::pair<std::string, bool>{"", true},
           {";", true},
           {"a\" b", true},
           {"see #3", true},
           {"a__b", true},
           {"\xC3\xA9", true},
           {"\xFF", true},
           {"two\nlines", true},
           {"a\n b", true},
           {"a\n\nb", true},
           {"stack 1", true},
           {"a__NL__b", false},
           {"__SC__", false},
           {"__DQ__", false},
           {"__HS__", false},
           {"a__SC\nb", false},
           {"tab\there", false},
           {"cr\rhere", false},
           {" leading", false},
           {"trailing ", true},
           {"two  blanks", false},
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(stackFileHoldsText(text), held);
    EXPECT_EQ(writerKeeps(text), held);
  }
}

// The rule the writer applied before it followed texts piece by piece:
// the text quoted and escaped in a statement, read back with the reader's
// own rules. The reference the test must agree with.
bool readsBackInAStatement(const std::string& text) {
  std::string statement = "K \"" + StackIO::exportString(text) + "\";\n";
  detail::normaliseStatement(statement);
  StatementTokens tokens;
  tokens.split(statement);
  return tokens.size() == 2 && StackIO::importString(tokens[1]) == text;
}

// Random texts of the characters that count (the escaped ones, the letters
// of escape words, underscores, white space), and texts in which such
// endings lie across the 64 KiB pieces that long texts are followed in.
TEST(StackFileHoldsText, AgreesWithReadingTheTextBackInAStatement) {
  const char alphabet[] = {'_', '_',  'S', 'C', 'N', 'L',  'D', 'Q',   'H',
                           ';', '\n', '"', '#', ' ', '\t', 'a', '\xC3'};
  const unsigned int seed = 20261216;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::size_t> letter(0, sizeof alphabet - 1);
  std::uniform_int_distribution<int> length(0, 14);
  int held = 0;
  for (int k = 0; k < 20'000; ++k) {
    std::string text;
    for (int n = length(engine); n > 0; --n) text += alphabet[letter(engine)];
    const bool expected = readsBackInAStatement(text);
    held += expected;
    ASSERT_EQ(stackFileHoldsText(text), expected) << testing::PrintToString(text);
  }
  // Both answers are common, so both are compared.
  EXPECT_GT(held, 2'000);
  EXPECT_LT(held, 18'000);

  constexpr std::size_t kPiece = std::size_t(1) << 16;
  for (const std::string ending :
       {"__NL__", "a__SC\nb", "\nSC\n", ";SC;", "_;", "__\"", "x__SC__SC;", "#HS#__"}) {
    for (std::size_t filler = kPiece - 14; filler <= kPiece + 2; ++filler) {
      const std::string text = std::string(filler, 'x') + ending + std::string(100, 'y');
      ASSERT_EQ(stackFileHoldsText(text), readsBackInAStatement(text))
          << testing::PrintToString(ending) << " after " << filler << " letters";
    }
  }
}

}  // namespace
