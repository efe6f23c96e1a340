// The test of texts against the stack file syntax.
#include "stack/stackfiletext.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "stack/statementsyntax.h"

namespace {

// The escaped text is followed in chunks of this many bytes.
constexpr std::size_t kChunk = std::size_t(1) << 16;

// A quoted text reads back with its white space as it is only when that is
// single blanks, none of them first: the reader makes every run of white
// space one blank, and a blank after the opening quote parts the text.
// Line feeds do not count: they are written escaped.
bool blanksComeBack(std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\n' || !detail::isStatementSpace(c)) continue;
    if (c != ' ' || k == 0 || text[k - 1] == ' ') return false;
  }
  return true;
}

// Whether two characters are the letters of an escape word ("SC" of
// "__SC__").
bool areWordLetters(char a, char b) {
  for (const detail::Escape& escape : detail::kEscapes)
    if (escape.word[2] == a && escape.word[3] == b) return true;
  return false;
}

// Whether the escapes of a text are undone into it for a reason seen in
// one look at it. Without an underscore in the text, the underscores of the
// escaped text are those of its escape words; a word can then be read
// where none was written only across two of them whose characters lie
// three apart with the letters of a word between (";SC\n" escapes to
// "__SC__SC__NL__", which holds "__SC__" across). Where no such place is,
// each word read back is one written, and nothing else is read as one.
bool escapesPlainlyComeBack(std::string_view text) {
  if (text.find('_') != std::string_view::npos) return false;
  for (std::size_t k = 0; k + 3 < text.size(); ++k)
    if (detail::escapeWordOf(text[k]) != nullptr && detail::escapeWordOf(text[k + 3]) != nullptr &&
        areWordLetters(text[k + 1], text[k + 2]))
      return false;
  return true;
}

// StackIO::replace of an escape word by its character, over a text handed
// in pieces: the same matches, found left to right and resuming after
// each; only the last characters, which may begin a word the next piece
// completes, wait for it.
class PiecewiseUnescape {
 public:
  explicit PiecewiseUnescape(const detail::Escape& escape)
      : word_(escape.word, detail::kEscapeWordLength), character_(escape.character[0]) {}

  // Appends to `out` the unescaped text up to where the next piece could
  // change it; with `last`, all of it.
  void feed(std::string_view piece, bool last, std::string& out) {
    pending_.append(piece);
    std::size_t done = 0;
    for (std::size_t at = pending_.find(word_); at != std::string::npos;
         at = pending_.find(word_, done)) {
      out.append(pending_, done, at - done);
      out += character_;
      done = at + word_.size();
    }
    const std::size_t held = last ? 0 : word_.size() - 1;
    const std::size_t settled = std::max(done, pending_.size() > held ? pending_.size() - held : 0);
    out.append(pending_, done, settled - done);
    pending_.erase(0, settled);
  }

 private:
  const std::string_view word_;
  const char character_;
  std::string pending_;
};

// Whether StackIO::importString(StackIO::exportString(text)) is `text`,
// found without making either: the escaped text goes, a chunk at a time,
// through the four replacements of importString in their order, and what
// comes out is compared with the text as it comes.
bool escapesComeBack(std::string_view text) {
  PiecewiseUnescape stages[] = {
      PiecewiseUnescape(detail::kEscapes[0]), PiecewiseUnescape(detail::kEscapes[1]),
      PiecewiseUnescape(detail::kEscapes[2]), PiecewiseUnescape(detail::kEscapes[3])};
  std::string chunk;
  std::string next;
  std::size_t compared = 0;
  bool same = true;
  const auto pass = [&](bool last) {
    for (PiecewiseUnescape& stage : stages) {
      next.clear();
      stage.feed(chunk, last, next);
      chunk.swap(next);
    }
    same =
        chunk.size() <= text.size() - compared && text.compare(compared, chunk.size(), chunk) == 0;
    compared += chunk.size();
    chunk.clear();
  };
  detail::forEachExportedPiece(text, [&](std::string_view piece) {
    while (same && !piece.empty()) {
      const std::size_t taken = std::min(piece.size(), kChunk - chunk.size());
      chunk.append(piece.substr(0, taken));
      piece.remove_prefix(taken);
      if (chunk.size() == kChunk) pass(false);
    }
  });
  if (same) pass(true);
  return same && compared == text.size();
}

}  // namespace

bool stackFileHoldsText(std::string_view text) {
  return blanksComeBack(text) && (escapesPlainlyComeBack(text) || escapesComeBack(text));
}
