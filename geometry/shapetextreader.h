// ShapeTextReader: the checked tokenizer of the shape text files.
#pragma once

#include <initializer_list>
#include <istream>
#include <string>
#include <vector>

#include "geometry/shapetype.h"

// Reads the tokens of a shape file body straight from a stream's buffer:
// header pairs (one non-blank character, not compared with "#", then an
// integer, which may follow directly or on a later line) and coordinates.
// Tokens are runs of non-blank characters; blanks, tabs, CR and LF separate
// them. Numbers are parsed locale-independently: integers as plain decimal
// integers, floating values as decimal or exponent notation, nan, inf or
// infinity in any case; one leading "+" is accepted. A token must be a
// number as a whole.
//
// Every failure (end of input, a token that is not a number of the type, a
// value out of range) throws FileFormatError "Invalid shape description
// format" with the given where text and no file name (load adds it). The
// stream's buffer is left just after the last token read, so a kind can
// read its own body after the common header.
class ShapeTextReader {
 public:
  // The two header pairs that open every body.
  struct Opening {
    int code;
    int space;
  };

  ShapeTextReader(std::istream& is, std::string where);

  // The type code, which must be the code of one of the `kinds` a reader
  // accepts, then the dimension (not negative).
  Opening opening(std::initializer_list<ShapeType> kinds);
  // A header pair; its integer.
  int header();
  // The same, also handing out the pair's leading character.
  int header(char& mark);
  // A header pair whose integer must not be negative.
  int count();
  // One coordinate of element type T (int, float, double, long double).
  template <class T>
  T coordinate();
  // Appends `count` coordinates to `values`.
  template <class T>
  void coordinates(long long count, std::vector<T>& values);
  // False when the rest of the input is too short to hold `tokens` more
  // tokens (each a character and a separator, the last one's separator
  // aside); true when it may, or when the stream cannot tell its length.
  // Lets a count be refused before anything is sized or read from it.
  bool hasRoomFor(long long tokens);
  // True when only blanks remain.
  bool atEnd();
  // Throws the format error.
  [[noreturn]] void fail() const;

 private:
  // Skips blanks; false at the end of the input.
  bool skipBlanks();
  // The next token, at most a few hundred characters.
  const std::string& token();

  std::streambuf* buffer_;
  std::string where_;
  std::string token_;
};
