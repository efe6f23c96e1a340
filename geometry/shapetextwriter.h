// ShapeTextWriter<T>: the number and line output of the shape text files.
#pragma once

#include <ostream>
#include <string>

#include "numex/numexvector.h"

// Writes header lines, vertex lines and separators to a stream, formatting
// numbers exactly as the stream's own insertion operators would (int as a
// decimal integer, float converted to double, double and long double as
// they are). On a stream with default formatting (precision 6, no format
// flags, no width, classic locale) the text is formatted locale-free into a
// local buffer and handed to the stream in large blocks; on any other
// stream every piece goes through the stream's operators. finish() must be
// called to hand over the rest; stream failures are the stream's (set an
// exception mask to have them thrown). Exists for int, float, double and
// long double.
template <class T>
class ShapeTextWriter {
 public:
  explicit ShapeTextWriter(std::ostream& os);
  ShapeTextWriter(const ShapeTextWriter<T>&) = delete;
  ShapeTextWriter<T>& operator=(const ShapeTextWriter<T>&) = delete;

  // "# " and the value, then a line feed.
  void header(int value);
  // Coordinates 0 .. space - 1 of the vertex separated by single blanks,
  // then a line feed. The vertex holds at least `space` coordinates.
  void vertexLine(const Vector<T>& vertex, int space);
  void number(T value);
  void text(const char* text);
  // Hands the buffered text to the stream and flushes it.
  void finish();

 private:
  void integer(int value);

  std::ostream& os_;
  bool direct_;
  std::string buffer_;
};
