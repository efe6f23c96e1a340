// StackWriter: writes a whole Stack as a stack description file that
// StackReader reads back as the same stack, replacing the file atomically.
#pragma once

#include <ostream>
#include <string>

#include "stack/stackio.h"

class Stack;

// What is written, in this order: the version (1.03) and the stack's own
// values (name, length unit, default calibration and spacing, the last
// segmented and registered sections, annotation, image path policy); per
// section its image (file, mosaic tiles or voxel-matrix plane, preceded by
// the images directory when it changes), image size, position, calibration
// and registration where they differ from the defaults, and annotation;
// per model its attributes, then per item its own attributes and vertices
// (seven "x,y" to a line); per pose its view; per standard image its name
// and text, calibration curve, fit and samples. Every text (names, file
// names, directories, annotations) is quoted with StackIO's escapes.
//
// Reading back gives the same stack, except for what the format does not
// hold: pixel heights are not written (the reader derives them as aspect
// ratio x width), a section's relative position equal to the default reads
// back as a relative position, clockwise contours read back turned, and
// images are found again by file name. Reals are written in the shortest
// form (6 to 9 significant digits, %g notation, "." as decimal point) that
// reads back to the same float; the file does not depend on the locale.
//
// Texts the format cannot give back unchanged (tabs, carriage returns,
// leading blanks or runs of blanks, or a literal escape word such as
// "__NL__") are refused: write checks each statement that carries a text
// by reading it back with the reader's own rules.
//
// Memory: each statement goes into the file as it is made, its texts
// escaped on the way and an item's vertices a block at a time, so that a
// save takes a few hundred kB beside the stack however long its texts and
// items are.
//
// Image directories: under the stack's absolute policy each is written as
// stored (runs of "/" collapsed); under the relative policy relative to
// the folder of the name given, which is the one the reader resolves them
// against (both folders compared with symbolic links resolved), or as
// stored when it no longer exists.
class StackWriter : public StackIO {
 public:
  StackWriter();
  ~StackWriter() override;

  // Writes the stack to `filename`, followed through symbolic links to the
  // file they name, through a temporary file in that file's folder that
  // replaces it only once everything is on disk: a crash or an error at any
  // moment leaves the old file or the new one whole. Returns true; every
  // failure throws FileWriteError naming the file written (for a link, the
  // file it names) and leaves the old file untouched: a section without an
  // image source a file can name or an item without section (found before
  // anything is written), a text the format cannot hold (each named in the
  // what text), a temporary file that cannot be created ("Cannot open file
  // for writing"), or any failure to write, sync or rename it ("Cannot
  // write file"). The stack is only read; the fatal-error count becomes 0.
  bool write(const Stack& stack, const std::string& filename);

  // The parts of the file, in the order write uses them; `baseDir` is the
  // folder that relative image directories start from (the name given, up
  // to its last "/"). They write
  // into `out` as they go and throw FileWriteError (without file name) on a
  // text the format cannot hold.
  void writeSlices(const Stack& stack, const std::string& baseDir, std::ostream& out);
  void writeModels(const Stack& stack, std::ostream& out);
  void writePoses(const Stack& stack, std::ostream& out);
  void writeStandardImages(const Stack& stack, std::ostream& out);
};
