// The tokens of a stack description statement.
#include "stack/statementtokens.h"

template <class End>
void StatementTokens::scan(std::string_view statement, End end) {
  bool open = false;
  std::size_t at = 0;
  while (at < statement.size()) {
    std::size_t pieceEnd = statement.find(' ', at);
    if (pieceEnd == std::string_view::npos) pieceEnd = statement.size();
    // Runs of blanks leave empty pieces, which are skipped here and never end a token.
    if (pieceEnd > at) {
      const char last = statement[pieceEnd - 1];
      // A piece opens a token when it starts with a quote but does not end with one: for "a b",
      // the piece "a opens and b" closes, giving one end. A lone " opens nothing.
      open = open ? last != '"' : statement[at] == '"' && last != '"';
      if (!open) end(pieceEnd);
    }
    at = pieceEnd + 1;
  }
  // A token still open ends at the statement's end.
  if (open) end(statement.size());
}

void StatementTokens::split(std::string_view statement) {
  std::size_t count = 0;
  // Counting first lets ends_ reserve exactly the size it needs.
  scan(statement, [&count](std::size_t) { ++count; });
  ends_.clear();
  ends_.reserve(count);
  scan(statement, [this](std::size_t end) { ends_.push_back(end); });
  statement_ = statement;
}

std::string_view StatementTokens::operator[](std::size_t k) const {
  const std::size_t start = k == 0 ? 0 : ends_[k - 1];
  const std::size_t first = statement_.find_first_not_of(' ', start);
  std::string_view token = statement_.substr(first, ends_[k] - first);
  if (token.front() == '"' && token.back() == '"')
    token = token.size() <= 2 ? std::string_view() : token.substr(1, token.size() - 2);
  return token;
}
