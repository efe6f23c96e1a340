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

// The escapes of quoted texts, in the order StackIO::exportString applies
// them and importString undoes them: each character the syntax cannot hold
// in a quoted text (a one-character text) and the word that stands for it.
// No word holds an escaped character, so each escape leaves the others'
// words alone and escaping is one substitution per character.
struct Escape {
  const char* character;
  const char* word;
};
inline constexpr Escape kEscapes[] = {
    {";", "__SC__"}, {"\n", "__NL__"}, {"\"", "__DQ__"}, {"#", "__HS__"}};
inline constexpr std::size_t kEscapeWordLength = 6;

// For each byte, the index of its escape in kEscapes, or -1: a character
// is looked up once per byte of every text written.
struct EscapeIndex {
  signed char of[256];
};
constexpr EscapeIndex makeEscapeIndex() {
  EscapeIndex index{};
  for (signed char& entry : index.of) entry = -1;
  for (std::size_t k = 0; k < sizeof kEscapes / sizeof kEscapes[0]; ++k)
    index.of[static_cast<unsigned char>(kEscapes[k].character[0])] = static_cast<signed char>(k);
  return index;
}
inline constexpr EscapeIndex kEscapeIndex = makeEscapeIndex();

// The escape word of a character; null for a character that needs none.
inline const char* escapeWordOf(char c) {
  const int k = kEscapeIndex.of[static_cast<unsigned char>(c)];
  return k < 0 ? nullptr : kEscapes[k].word;
}

// Hands `piece` the text StackIO::exportString(text) makes, in order,
// without making it: the runs of `text` that need no escape and the escape
// words between them (each a std::string_view valid for the call).
// O(length); allocates nothing.
template <class Piece>
void forEachExportedPiece(std::string_view text, Piece&& piece) {
  std::size_t done = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char* const word = escapeWordOf(text[at]);
    if (word == nullptr) continue;
    if (at > done) piece(text.substr(done, at - done));
    piece(std::string_view(word, kEscapeWordLength));
    done = at + 1;
  }
  if (done < text.size()) piece(text.substr(done));
}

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
// At most `bound` bytes of `text`, for a message: a longer text is cut at
// the start of a character (characterPrefix) and marked with a trailing
// "…".
std::string quotedPart(std::string_view text, std::size_t bound);

// Appends the shortest text of 6 to 9 significant digits in %g notation
// ("." as decimal point) that reads back as the same float.
void appendReal(std::string& out, float value);
// Appends the shortest text that reads back as the same double.
void appendReal(std::string& out, double value);
// Appends the value in fixed notation with two decimals.
void appendFixed2(std::string& out, float value);
void appendInteger(std::string& out, long long value);

}  // namespace detail
