// The test of texts against the stack file: it answers as the writer
// decides, for texts it keeps and texts it refuses.
#include "stack/stackfiletext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/filewriteerror.h"
#include "stack/stack.h"
#include "stack/stackwriter.h"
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

}  // namespace
