// The process-wide settings by which vectors and matrices print their
// elements: field width, digits after the point, zero threshold and layout.
#pragma once

// Static members only; no object of Numex is ever made. The settings are
// plain process-wide values without locking: print from one thread only.
class Numex {
 public:
  Numex() = delete;

  // Minimum field width of one printed element (7 at start).
  static void setIOWidth(int width);
  static int getIOWidth();

  // Digits printed after the decimal point (2 at start).
  static void setIOPrecision(int precision);
  static int getIOPrecision();

  // An element whose magnitude is not at least this value prints as 0
  // (0 at start, so every number but NaN prints as it is).
  static void setIOEpsilon(float epsilon);
  static float getIOEpsilon();

  // false prints a vector on one line, true one element per line (false at start).
  static void setIOTranspose(bool transpose);
  static bool getIOTranspose();

 private:
  static int __io_width;
  static int __io_precision;
  static float __io_epsilon;
  static bool __io_transpose;
};
