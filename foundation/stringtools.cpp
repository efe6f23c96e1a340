// Cutting texts into tokens and writing integers as texts.
#include "foundation/stringtools.h"

std::vector<std::string> StringTools::tokenize(const std::string& text,
                                               const std::string& separators) {
  std::vector<std::string> tokens;
  // An empty text or one made only of separators gives npos here, so no token comes out.
  std::size_t start = text.find_first_not_of(separators);
  while (start != std::string::npos) {
    // The last token has end npos, and substr clamps that count to the end of the text: ",a,,b"
    // with "," gives "a" and then "b".
    const std::size_t end = text.find_first_of(separators, start);
    tokens.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return tokens;
}

std::string StringTools::toString(int value) { return std::to_string(value); }

std::string StringTools::toString(int value, int width, char fill) {
  const std::string digits = toString(value);
  // The comparison is done in int, so a width at or below the digit count, or a negative width,
  // pads nothing: -5 in a width of 4 gets 2 fill characters.
  const std::size_t padding =
      width > static_cast<int>(digits.size()) ? static_cast<std::size_t>(width) - digits.size() : 0;
  return std::string(padding, fill) + digits;
}
