// The lexical rules of stack description files, shared by the reader,
// which applies them, and the writer, which checks with them that each
// statement it writes reads back as it was meant: statement assembly from
// lines, normalisation, tokens, and the text of numbers.
// Internal to stack/.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// The words of a calibration curve's fit kinds 0, 1 and 2.
inline constexpr const char* kFitNames[] = {"Linear", "Polynomial2", "Polynomial3"};

// White space as the C locale's isspace has it, whatever the process
// locale: blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isStatementSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads statements from a stream of lines. A line's text ends at its first
// "#" (which drops the character before it too, and the whole line when it
// stands first); lines are joined with nothing in between up to and
// including the first one whose text holds a ";".
class StatementAssembler {
 public:
  enum class Outcome { Statement, End, Unterminated };

  // The next non-empty statement, normalised (normaliseStatement), into
  // `statement`. End when the stream holds no further text; Unterminated
  // when it ends inside a statement that has text. `consumed` grows by the
  // bytes read, line feeds included.
  Outcome next(std::istream& in, std::string& statement, std::uint64_t& consumed);

 private:
  std::string line_;
};

// In place: leading and trailing white space removed, every run of white
// space made one blank, then the last character (the ";" of a well-formed
// statement) removed.
void normaliseStatement(std::string& statement);

// The tokens of a normalised statement, as views into it: the
// blank-separated pieces, a piece opening with a double quote (and not
// closing it) running on over the following pieces up to the first one
// that closes it; then the quotes around a token are stripped (a token of
// one or two double quotes becomes empty, an unclosed one keeps its
// opening quote).
void splitStatement(std::vector<std::string_view>& tokens, std::string_view statement);

// The integer at the start of the text (optional sign, decimal digits);
// false when there is none or it exceeds 32 bits. Text after it is ignored.
bool parseInteger(std::string_view text, int& value);
// The real at the start of the text as strtod reads it under the "C"
// locale; false when there is none or it is not finite.
bool parseReal(const std::string& text, double& value);

// Appends the shortest text of 6 to 9 significant digits in %g notation
// ("." as decimal point) that reads back as the same float.
void appendReal(std::string& out, float value);
// Appends the shortest text that reads back as the same double.
void appendReal(std::string& out, double value);
// Appends the value in fixed notation with two decimals.
void appendFixed2(std::string& out, float value);
void appendInteger(std::string& out, long long value);

}  // namespace detail
