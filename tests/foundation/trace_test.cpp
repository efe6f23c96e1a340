/*
 * Checks the trace printed to standard output, captured by a CoutCapture for the length of each
 * test. Each enterFunction line shows how many times that name has been entered and pushes later
 * lines in by one "|   " level, and leaveFunction pulls them back out. OBSOLETE writes a two-line
 * warning at the current level.
 */
#include "foundation/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/coutcapture.h"

namespace {

// The trace counts are process-wide, so each test uses names of its own.
TEST(Trace, NestsCountsAndAlignsLeaveWithEnter) {
  CoutCapture out;
  Trace::enterFunction("nestF");
  Trace::enterFunction("nestF");
  Trace::enterFunction("nestG");
  Trace::eval("x");
  std::cout << 3 << std::endl;
  Trace::leaveFunction("nestG");
  Trace::leaveFunction("nestF");
  Trace::print("between");
  Trace::leaveFunction("nestF");
  // The count reads 3 here even though every earlier call has returned, so it is a running total
  // of entries per name, not the current nesting depth.
  Trace::enterFunction("nestF");
  Trace::leaveFunction("nestF");
  EXPECT_EQ(out.text(),
            "ENTER> nestF [1]\n"
            "|   ENTER> nestF [2]\n"
            "|   |   ENTER> nestG [1]\n"
            "|   |   |   EVAL> x = 3\n"
            "|   |   LEAVE> nestG\n"
            "|   LEAVE> nestF\n"
            "|   PRINT> between\n"
            "LEAVE> nestF\n"
            "ENTER> nestF [3]\n"
            "LEAVE> nestF\n");
}

TEST(Trace, ObsoleteWarnsAtTheTraceIndent) {
  CoutCapture out;
  Trace::enterFunction("obsoleteCaller");
  OBSOLETE("void ModelItem::removeSelection()", "void ModelItem::removeSelectedVertices()");
  Trace::leaveFunction("obsoleteCaller");
  EXPECT_EQ(out.text(),
            "ENTER> obsoleteCaller [1]\n"
            "|   *** WARNING: Obsolete call to void ModelItem::removeSelection()\n"
            "***   Replace by call to: void ModelItem::removeSelectedVertices()\n"
            "LEAVE> obsoleteCaller\n");
}

}  // namespace
