// Cutting texts into tokens and writing integers as texts.
#pragma once

#include <string>
#include <vector>

// Static string helpers; no state, safe to call from several threads.
class StringTools {
 public:
  // The maximal runs of `text` holding none of the characters of
  // `separators`, in order. Runs of separators count as one, leading and
  // trailing ones produce nothing, and no token is empty: an empty text or
  // one made only of separators gives no tokens. O(text × separators).
  static std::vector<std::string> tokenize(const std::string& text, const std::string& separators);

  // The decimal text of `value`, "-" first when negative.
  static std::string toString(int value);
  // toString(value) right-aligned in at least `width` characters, padded on
  // the left with `fill`, before any sign: -5 in 4 with '0' gives "00-5".
  // A longer text is not cut.
  static std::string toString(int value, int width, char fill);
};
