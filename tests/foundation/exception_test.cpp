/*
 * Checks the error classes through their public interface: their default texts, the report written
 * by the stream operator, the numbered call list, and how errors thrown by throwFileError and
 * refuseElementType, or passed on by relayError, reach a catcher. A helper renders any Exception
 * to a string so that whole reports can be compared. The call list starts with the Where entry at
 * index zero. Each later addCall or addWhere appends the next number. The tests pin both the
 * list's own text and the report that embeds it.
 */
#include "foundation/exception.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>

#include "foundation/elementtypes.h"
#include "foundation/fileerror.h"
#include "foundation/fileformaterror.h"
#include "foundation/filereaderror.h"
#include "foundation/fileexistserror.h"
#include "foundation/filesyncerror.h"
#include "foundation/filewriteerror.h"
#include "foundation/matherror.h"
#include "foundation/programerror.h"
#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"

namespace {

// Uses the stream operator, so the test sees exactly the text a log would receive.
std::string report(const Exception& e) {
  std::ostringstream os;
  os << e;
  return os.str();
}

// A lone [0] entry ends with its own newline and the report adds one more, which gives the final
// empty line.
TEST(Exception, DefaultPrintsFourLinesAndAnEmptyOne) {
  EXPECT_EQ(report(Exception()),
            "Exception raised:\n"
            "  What: Undocumented error\n"
            "  Where: \n"
            "  [0] \n"
            "\n");
}

TEST(Exception, SubclassesCarryTheirDefaultWhatText) {
  const struct {
    std::string what;
    std::string expected;
  } cases[] = {
      {Exception().getWhat(), "Undocumented error"},
      {FileError().getWhat(), "Undocumented file error"},
      {FileFormatError().getWhat(), "Undocumented file format error"},
      {FileReadError().getWhat(), "Undocumented file read error"},
      {FileWriteError().getWhat(), "Undocumented file write error"},
      {FileSyncError().getWhat(), "Undocumented file sync error"},
      {FileExistsError().getWhat(), "Undocumented file exists error"},
      {MathError().getWhat(), "Undocumented mathematical error"},
      {ProgramError().getWhat(), "Undocumented program error"},
      {RangeError().getWhat(), "Undocumented range error"},
      {SizeError().getWhat(), "Undocumented size error"},
      {TypeError().getWhat(), "Undocumented type error"},
      {UsageError().getWhat(), "Undocumented usage error"},
      {ValueError().getWhat(), "Undocumented value error"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.what, c.expected);
  // A file error built without arguments names no file.
  EXPECT_EQ(FileReadError().getFile(), "");
}

// setWhere fills entry [0] and the Where line, while addCall and addWhere both append, so "a", "b"
// and "c" become [1] to [3] in call order. Entries are joined by newlines with none after the
// last.
TEST(Exception, CallListIsNumberedAndSharedByBothNames) {
  Exception e;
  e.setWhere("void f()");
  e.addCall("a");
  e.addWhere("b");
  e.addCall("c");
  EXPECT_EQ(e.callStack(), "[0] void f()\n[1] a\n[2] b\n[3] c");
  EXPECT_EQ(report(e),
            "Exception raised:\n"
            "  What: Undocumented error\n"
            "  Where: void f()\n"
            "  [0] void f()\n[1] a\n[2] b\n[3] c\n");
}

TEST(Exception, CopyContinuesTheNumbering) {
  Exception e;
  e.addCall("a");
  e.addCall("b");
  // The copy takes the three entries and goes on at [3]. Adding to it leaves the original's list
  // unchanged, so each object owns its own list.
  Exception copy(e);
  copy.addCall("c");
  EXPECT_EQ(copy.callStack(), "[0] \n[1] a\n[2] b\n[3] c");
  EXPECT_EQ(e.callStack(), "[0] \n[1] a\n[2] b");
}

TEST(Exception, EntryNumbersAreNotLimitedToFourDigits) {
  Exception e;
  // With the initial [0] entry, 10000 calls make 10001 entries, the last numbered [10000]. Its
  // text "[10000] x" is 9 characters, hence the substr of the final 9.
  for (int i = 0; i < 10000; ++i) e.addCall("x");
  const std::string stack = e.callStack();
  EXPECT_NE(stack.find("\n[9999] x\n[10000] x"), std::string::npos);
  EXPECT_EQ(stack.substr(stack.size() - 9), "[10000] x");
}

void readSomething() {
  // The three arguments become where, what and file, in that order.
  throwFileError<FileReadError>("void readSomething()", "Cannot open file for reading",
                                "/tmp/x.sdf");
}

void relaySomething() {
  try {
    readSomething();
  } catch (Exception& e) {
    // Rethrows as an Exception that keeps what and where and appends this function to the call
    // list.
    relayError(e, "void relaySomething()");
  }
}

TEST(Exception, RelayDropsTheSubclassAndTheFileName) {
  // The FileError handler comes first, so a surviving subclass would be reported rather than
  // swallowed by the general handler. typeid on the reference gives the dynamic type, so the
  // equality fails for any subclass.
  try {
    relaySomething();
    FAIL() << "no error";
  } catch (FileError&) {
    FAIL() << "a relayed error must arrive as a plain Exception";
  } catch (Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));
    EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
    EXPECT_EQ(e.getWhere(), "void readSomething()");
    EXPECT_EQ(e.callStack(), "[0] void readSomething()\n[1] void relaySomething()");
  }
}

TEST(Exception, FileErrorWithoutRelayKeepsItsClassAndFile) {
  try {
    readSomething();
    FAIL() << "no error";
  } catch (FileReadError& e) {
    EXPECT_EQ(e.getFile(), "/tmp/x.sdf");
    // Without a relay the list holds only the thrower's entry.
    EXPECT_EQ(e.callStack(), "[0] void readSomething()\n");
  }
}

TEST(Exception, RefusedElementTypeNamesTheType) {
  try {
    // The template argument decides the type name in the message, and the string becomes where.
    refuseElementType<unsigned int>("unsigned int Vector<unsigned int>::mean()");
    FAIL() << "no error";
  } catch (TypeError& e) {
    EXPECT_EQ(e.getWhat(), "Method not available for type 'unsigned int'");
    EXPECT_EQ(e.getWhere(), "unsigned int Vector<unsigned int>::mean()");
  }
}

}  // namespace
