// Colormap: the colour lookup table of an indexed 8-bit image, also the
// plain colour table of mesh colouring, density ramps and model colours.
#pragma once

#include <string>

#include "numex/numexvector.h"

// Three byte tables of one length, the size: cell i is the colour (red[i],
// green[i], blue[i]) that pixel value i stands for. Every member keeps the
// three lengths equal. Newly sized cells are not initialised. The tables
// hold at most a few hundred bytes; a colormap is a plain value (copies are
// deep, moves take the tables).
//
// Nothing here checks that a pixel value lies below the size: users of a
// colormap with fewer than 256 cells must look up through their own guard.
class Colormap {
 public:
  // Size 0: no table has storage.
  Colormap();
  // n cells, contents undefined. ValueError "Negative colormap size" for
  // n < 0.
  explicit Colormap(int n);

  // Each table whose length differs from n gets n undefined bytes (the old
  // contents are lost); a table of n cells keeps its bytes. ValueError
  // "Negative colormap size" for n < 0, nothing changed.
  void setSize(int n);
  // setSize(0).
  void clear();
  // The number of cells.
  int getSize() const { return red_.getSize(); }
  // The first byte of each table, null for size 0.
  unsigned char* getRed() { return red_.data(); }
  unsigned char* getGreen() { return green_.data(); }
  unsigned char* getBlue() { return blue_.data(); }
  const unsigned char* getRed() const { return red_.data(); }
  const unsigned char* getGreen() const { return green_.data(); }
  const unsigned char* getBlue() const { return blue_.data(); }

  // A grey ramp over the cells: cell i of n becomes i x 255 / (n - 1),
  // truncated, in all three tables (256 cells give the identity, one cell
  // gives 0). Size 0: nothing.
  void makeGrayscale();
  // Every cell becomes (r + g + b) / 3, truncated, in all three tables.
  void convertToGrayscale();

  // Predicates over every cell, all true for an empty colormap.
  // red = green = blue = i (never true beyond 256 cells).
  bool isIdentity() const;
  // red = green = blue.
  bool isGrayscale() const;
  // green = blue = 0.
  bool isRedOnly() const;
  // red = blue = 0.
  bool isGreenOnly() const;
  // red = green = 0.
  bool isBlueOnly() const;

  // Same size and the same three bytes in every cell.
  bool operator==(const Colormap& other) const;
  bool operator!=(const Colormap& other) const;

  // Writes the name and a line end (when the name is not empty), then one
  // line "i = r g b" per cell, each flushed, to standard output.
  void print(const std::string& name) const;

  // Sixteen fixed, distinct colours for successive models or shapes; cell
  // 0 black, cell 1 white, cell 2 red.
  static Colormap flag();
  // An n-cell ramp from blue (cell 0, (0, 0, 255)) through cyan, green and
  // yellow to red (cell n - 1, (255, 0, 0)), made of four logarithmic
  // quarters; 0 cells give an empty colormap. SizeError "Colormap dimension
  // is not a multiple of 4" unless n is a multiple of 4.
  static Colormap cold2Hot(unsigned int n);

 private:
  Vector<unsigned char> red_;
  Vector<unsigned char> green_;
  Vector<unsigned char> blue_;
};
