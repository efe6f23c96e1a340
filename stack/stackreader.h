// StackReader: reads a stack description file into a Stack, statement by
// statement, logging every statement it cannot apply instead of stopping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <string>

#include "image/imagesourcevoxelmatrixplane.h"
#include "stack/stackio.h"
#include "stack/stackiocontext.h"
#include "stack/stackslice.h"
#include "stack/statementtokens.h"

// Usage: StackReader r; bool opened = r.read(stack, "/data/x.sdf"); then
// r.getLog() (a line per rejected statement, up to a bound) and
// r.getNumFatalErrors().
// A stack read with fatal errors (a section image that could not be used)
// is not fit to keep: the caller discards it.
//
// Syntax. A line ends at a line feed (LF), a carriage return (CR) or both
// (CR LF), so that files of any of these line ends read alike. A "#" ends
// a line's text (a "#" in first place drops the line; later, the character
// before it goes too). A statement is the text of consecutive lines, joined
// with nothing in between, up to and including the first line holding a
// ";", with white space (the C locale's: blank, tab, CR, LF, VT, FF)
// collapsed to single blanks, trimmed, and its last character (the ";")
// removed. A statement left empty is skipped. Tokens
// are the blank-separated pieces, except that a piece opening with a double
// quote runs on, piece by piece, to the first piece that closes with one;
// the quotes are then stripped (StatementTokens). Texts are taken with
// their escapes undone (StackIO::importString).
//
// Arguments. Integers are decimal, optionally signed, within 32 bits;
// reals are read as strtod reads them under the "C" locale and must be
// finite (as floats where the target is a float); text after a number is
// ignored ("12abc" is 12). Booleans are true for "1" and "true" only. A
// vertex is "x,y" (or "v" for (v, v)).
//
// Rejections (one log line each, the statement changes nothing, not even
// which objects are current, and reading goes on; but a rejected item,
// MODELITEM, leaves no model or item current, so that the statements of
// the item it would have made reach neither the model's item defaults nor
// the item before it), kw being the keyword as written (an alias stays an
// alias):
//   "Error on kw: invalid number of arguments."
//   "Error: kw is invalid in this context."   (the object it needs is not
//                                                current)
//   "Error on kw: invalid argument."           (a number that is none, out
//     of range or not finite; a name of no enumeration value, model or
//     section; pixel sizes and ratios not above 0; a length unit off the
//     SI table; a mesh size outside 1..1000; a negative line width or point
//     size; a mosaic grid outside 1..1000; a tile or plane outside its
//     grid or volume; a file or folder name holding a zero byte or as long
//     as PATH_MAX)
//   "Error on kw: unknown keyword (ignored)."
//   "Error: file: what."   (fatal: an image or volume file of a section
//     that cannot be used, the section staying, without image, and
//     current; or a mosaic tile's file that cannot be read)
//   "Error on kw: what."   (any other error of the data model; a mosaic
//     tile that cannot be placed, which is also fatal)
//   "Error: unterminated statement at end of file (ignored)."
// A line quotes at most kQuotedBytes of kw, of file and of what, each cut
// at the start of a character and marked with a trailing "…" when
// longer. The log keeps the lines of the first kMaxLogLines statements
// rejected without a fatal error and, wherever they come, those of the
// first kMaxFatalLines fatal errors (getFatalLines gives their places), so
// that it always says why a stack is unfit to keep; it ends with
// "… and N more rejected statements" when it left lines out
// (getNumOmittedStatements gives N).
//
// Files that are no stack description. A file read to its end in which no
// statement has a keyword of the format (an empty file, a text, an image)
// is refused: its log is the one fatal line "Error: file: Not a stack
// description file (no statement recognised)." instead of a line per
// statement. One in which statements of the format were all rejected is
// refused too, by the fatal line "Error: file: Not a stack description
// file (no statement could be applied)." before their lines. The writer
// always writes the version statement, so a file it wrote is never
// refused so.
//
// Memory. Besides what the stack keeps, the reader holds one statement at
// a time: its text and one offset per token (8 bytes), and a log of
// bounded lines, so that its peak stays within a few times the file's
// size, however many tokens a statement has (an item's vertices are held
// once, by the item) and however many statements are rejected. Memory the
// system refuses never leaves read as std::bad_alloc: the reading stops
// there with the fatal line "Error: file: Not enough memory for the stack
// description." (what was read before stays in the stack, unfit to keep),
// made in room the reader takes when it is constructed, so that it needs
// no memory then. Refused before the reading starts (for the file's
// absolute name, the progress text), it ends the read the same way, the
// file named as given, the stack untouched and no progress notified. The
// reading stops with "Error: file: Cannot read file." on a read error.
//
// Images. The description file's name is made absolute against the
// working directory first, so that the images stay found, and a save
// writes paths that find them, wherever the process goes next. At the
// start both the stack's images path and the reader's images directory
// are the description file's directory (its name up to the last "/"); no
// pixel is read, only the headers of the files that sections name. Image
// and volume files must be regular files (a FIFO or a device is refused as
// "Cannot open file for reading"). From version 1.01 on, a file name is
// the current images directory and the name, joined by one "/"
// (joinImagePath); before it, as the older format resolved it, joined the
// same way.
//
// Numbers never depend on the process locale, and the process locale is
// never changed, so other threads may run meanwhile. Progress: started
// ("Reading <file>..."), a step each time the percent of the bytes read
// grows (after the statement that made it grow), finished; nothing when
// the file cannot be opened. One pass, O(file size); a volume file that
// sections show planes of is opened once per read.
class StackReader : public StackIO {
 public:
  // The rejections the statement handlers throw; read turns each into its
  // log line. KeywordError is parseTokens' for a statement of no keyword,
  // which read logs without it.
  class NumArgsError {};
  class ContextError {};
  class ArgValueError {};
  class KeywordError {};

  // Takes the room of the log (some 80 KB), so that a read can end its
  // log whatever becomes of memory.
  StackReader();
  ~StackReader() override;

  // Reads the file into `stack`, adding to what it holds. A relative name
  // is taken from the working directory, and ".sdf" is appended to a name
  // whose suffix is not exactly "sdf"; messages name the file by its
  // absolute name. False, with an
  // empty log and the stack untouched, when the file is not a regular file
  // or cannot be opened; true otherwise, whatever was rejected. The log and
  // the fatal count are those of this read; the version starts at 1.0.
  bool read(Stack& stack, const std::string& fileName);

  // The next statement of the stream, assembled and normalised as
  // described above (empty statements skipped); the empty text at the end
  // of the stream, also when an unterminated statement was left there.
  std::string readItemString(std::ifstream& in) const;
  // The statement's tokens, quotes stripped, escapes kept, into `tokens`
  // (which views into `statement`: keep it unchanged while they are used).
  using Tokens = StatementTokens;
  void splitItemString(Tokens& tokens, const std::string& statement) const;
  // Applies one tokenised statement (at least the keyword) through the
  // handler of its keyword; KeywordError when the first token is none.
  void parseTokens(const Tokens& tokens, StackIOContext& context);

  // One handler per keyword, each applying the statement `tokens` (the
  // keyword first) to the current objects of `context`, or throwing one of
  // the rejections above having changed nothing (except where a section is
  // kept despite its image file). Order of the checks: the number of
  // arguments, the current object, the values.
  void inputAnnotation(const Tokens& tokens, StackIOContext& context);
  void inputBeginCapFlag(const Tokens& tokens, StackIOContext& context);
  void inputBrilliancy(const Tokens& tokens, StackIOContext& context);
  void inputCalibrationCurve(const Tokens& tokens, StackIOContext& context);
  void inputColor(const Tokens& tokens, StackIOContext& context);
  void inputEcoRendering(const Tokens& tokens, StackIOContext& context);
  void inputEndCapFlag(const Tokens& tokens, StackIOContext& context);
  void inputFileFormatVersion(const Tokens& tokens, StackIOContext& context);
  void inputFilledIn(const Tokens& tokens, StackIOContext& context);
  void inputFit(const Tokens& tokens, StackIOContext& context);
  void inputHidden3D(const Tokens& tokens, StackIOContext& context);
  void inputImage(const Tokens& tokens, StackIOContext& context);
  void inputImagesPath(const Tokens& tokens, StackIOContext& context);
  void inputAbsoluteImagesPathPolicy(const Tokens& tokens, StackIOContext& context);
  void inputLastSegmentedSlice(const Tokens& tokens, StackIOContext& context);
  void inputLastRegisteredSlice(const Tokens& tokens, StackIOContext& context);
  void inputLengthUnitScale(const Tokens& tokens, StackIOContext& context);
  void inputModel(const Tokens& tokens, StackIOContext& context);
  void inputModelItem(const Tokens& tokens, StackIOContext& context);
  void inputModelItemData(const Tokens& tokens, StackIOContext& context);
  void inputPixelAspect(const Tokens& tokens, StackIOContext& context);
  void inputPixelHeight(const Tokens& tokens, StackIOContext& context);
  void inputPixelWidth(const Tokens& tokens, StackIOContext& context);
  void inputPointsize(const Tokens& tokens, StackIOContext& context);
  void inputPose(const Tokens& tokens, StackIOContext& context);
  void inputPoseRotation(const Tokens& tokens, StackIOContext& context);
  void inputPoseShift(const Tokens& tokens, StackIOContext& context);
  void inputPoseZoom(const Tokens& tokens, StackIOContext& context);
  void inputAmbientLight(const Tokens& tokens, StackIOContext& context);
  void inputDiffuseLight(const Tokens& tokens, StackIOContext& context);
  void inputSpecularLight(const Tokens& tokens, StackIOContext& context);
  void inputPosition(const Tokens& tokens, StackIOContext& context);
  void inputPrimitive(const Tokens& tokens, StackIOContext& context);
  void inputRelPosition(const Tokens& tokens, StackIOContext& context);
  void inputRenderingMode(const Tokens& tokens, StackIOContext& context);
  void inputResampling(const Tokens& tokens, StackIOContext& context);
  void inputRotate(const Tokens& tokens, StackIOContext& context);
  void inputSample(const Tokens& tokens, StackIOContext& context);
  void inputSampleCoords(const Tokens& tokens, StackIOContext& context);
  void inputSampleValue(const Tokens& tokens, StackIOContext& context);
  void inputShift(const Tokens& tokens, StackIOContext& context);
  void inputSlice(const Tokens& tokens, StackIOContext& context);
  // "SliceSize1" and "SliceSize2": the size the image itself gives, so
  // they only need a current section.
  void inputSliceWidth(const Tokens& tokens, StackIOContext& context);
  void inputSliceHeight(const Tokens& tokens, StackIOContext& context);
  void inputStack(const Tokens& tokens, StackIOContext& context);
  // A section showing one plane of a voxel-matrix file: name, file name,
  // plane; the file resolved as a "SLICE" file and checked as a whole
  // volume is (VoxelMatrix<float>::checkFile: a file shorter than the
  // volume its header claims, such as a text, is fatal), once per read.
  void inputStackSlice(const Tokens& tokens, StackIOContext& context);
  void inputStandardImage(const Tokens& tokens, StackIOContext& context);
  void inputThickness(const Tokens& tokens, StackIOContext& context);
  void inputTransparency(const Tokens& tokens, StackIOContext& context);
  void inputVertexSymbol(const Tokens& tokens, StackIOContext& context);

 private:
  // What became of a statement: applied, rejected, or of no keyword of the
  // format (and so rejected).
  enum class Applied { Yes, Rejected, NoKeyword };
  // What the statements of a file were.
  struct Statements {
    // Some had a keyword of the format.
    bool recognised = false;
    // Some were applied.
    bool applied = false;
  };

  // The reading of the opened file `name` (absolute) of `size` bytes:
  // its statements, then its fatal lines when it could not be read whole
  // or is no stack description.
  void readOpened(std::istream& in, Stack& stack, const std::string& name, std::uint64_t size);
  // The statements of the stream applied in turn, with their progress.
  // `size`: the file's bytes.
  Statements readStatements(std::istream& in, StackIOContext& context, std::uint64_t size);
  // The handler of the keyword (apply), with a rejection turned into its
  // log line.
  Applied applyStatement(const Tokens& tokens, StackIOContext& context);
  // The handler of the keyword.
  void apply(Keyword keyword, const Tokens& tokens, StackIOContext& context);
  // A source on the volume file, with no plane yet: the file is checked as
  // a whole volume and its header read at the first section of the read
  // that names it; later sections take a copy.
  ImageSourceVoxelMatrixPlane volumeSource(const std::string& file);
  // The file an image statement names, resolved as the current version
  // resolves it; `absoluteKept`: an absolute name stands as it is before
  // version 1.01 (sections, not tiles).
  std::string imageFile(const std::string& name, const StackIOContext& context,
                        bool absoluteKept) const;
  // Names the new section, gives it the stack's defaults and its stack,
  // appends it and makes it current.
  void addSlice(std::unique_ptr<StackSlice> slice, const std::string& name,
                StackIOContext& context);

  // The volumes whose planes sections of the present read show, by file
  // (those that could be used): the planes of a stack mostly name one.
  std::map<std::string, ImageSourceVoxelMatrixPlane> volumes_;
};
