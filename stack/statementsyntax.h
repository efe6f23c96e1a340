// The lexical rules of stack description files, shared by the reader,
// which applies them, and the writer, which checks with them that each
// statement it writes reads back as it was meant: statement assembly from
// lines, normalisation and the text of numbers (StatementTokens splits a
// statement into its tokens).
// Internal to stack/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace detail {

// The words of a calibration curve's fit kinds 0, 1 and 2.
inline constexpr const char* kFitNames[] = {"Linear", "Polynomial2", "Polynomial3"};

// White space as the C locale's isspace has it, whatever the process
// locale: blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isStatementSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One line of the stream into `line`: its bytes up to a line feed, a
// carriage return, or a carriage return and a line feed together (the end
// is not kept), or up to the end of the stream; `consumed` grows by the
// bytes read, the end included. False when the stream had nothing left.
// One pass over the line's bytes, whichever end it has.
// A read error of the stream marks it bad (raising as its exception mask
// asks); refused memory leaves as std::bad_alloc.
bool readLine(std::istream& in, std::string& line, std::uint64_t& consumed);

// Reads statements from a stream of lines (readLine). A line's text ends at
// its first "#" (which drops the character before it too, and the whole
// line when it stands first); lines are joined with nothing in between up
// to and including the first one whose text holds a ";". Keeps nothing of
// the stream between calls.
class StatementAssembler {
 public:
  enum class Outcome { Statement, End, Unterminated };

  // The next non-empty statement, normalised (normaliseStatement), into
  // `statement`. End when the stream holds no further text; Unterminated
  // when it ends inside a statement that has text. `consumed` grows by the
  // bytes read, line ends included. A statement's first line is taken
  // into `statement`, not copied: a statement of one long line is held
  // once.
  Outcome next(std::istream& in, std::string& statement, std::uint64_t& consumed);

 private:
  std::string line_;
};

// In place: leading and trailing white space removed, every run of white
// space made one blank, then the last character (the ";" of a well-formed
// statement) removed.
void normaliseStatement(std::string& statement);

// The integer at the start of the text (optional sign, decimal digits);
// false when there is none or it exceeds 32 bits. Text after it is ignored.
bool parseInteger(std::string_view text, int& value);
// The real at the start of the text as strtod reads it under the "C"
// locale; false when there is none or it is not finite.
bool parseReal(std::string_view text, double& value);

// The length of the longest start of `text` of at most `bound` bytes that
// ends between two characters of UTF-8 (whose characters take up to 4
// bytes), for a log line that quotes a text cut.
std::size_t characterPrefix(std::string_view text, std::size_t bound);

// Appends the shortest text of 6 to 9 significant digits in %g notation
// ("." as decimal point) that reads back as the same float.
void appendReal(std::string& out, float value);
// Appends the shortest text that reads back as the same double.
void appendReal(std::string& out, double value);
// Appends the value in fixed notation with two decimals.
void appendFixed2(std::string& out, float value);
void appendInteger(std::string& out, long long value);

}  // namespace detail
