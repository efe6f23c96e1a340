// StatementTokens: the tokens of one statement of a stack description file,
// held as offsets into the statement's text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Tokens are the blank-separated pieces of a normalised statement (see
// StackReader), except that a piece opening with a double quote (and not
// closing it) runs on over the following pieces up to the first one that
// closes it; then the quotes around a token are stripped (a token of one or
// two double quotes reads as empty, an unclosed one keeps its opening quote
// and runs to the end of the statement). Runs of blanks part pieces as one
// blank does.
//
// A token costs one offset (8 bytes) whatever its length, so that a
// statement of many short tokens (an item's vertices) takes a few times its
// own size: a text per token would take 32 bytes and more each, a view 16.
// The views returned point into the statement split, which must stay
// unchanged while they and the list are used.
class StatementTokens {
 public:
  // Replaces the tokens by those of `statement`, allocating their storage
  // once at its size (a first pass counts them). O(length).
  void split(std::string_view statement);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Token k (below size()), quotes stripped.
  std::string_view operator[](std::size_t k) const;
  std::string_view front() const { return (*this)[0]; }

 private:
  // Calls end(offset) with the offset just past each token's text, quotes
  // included, in order.
  template <class End>
  static void scan(std::string_view statement, End end);

  std::string_view statement_;
  // Token k's text, quotes included, runs from the first non-blank at or
  // after ends_[k - 1] (0 for the first token) up to ends_[k].
  std::vector<std::size_t> ends_;
};
