// StackIO: what the stack description reader and writer share: the keyword
// table of the format, the escapes of texts, the format version, and the
// reading log with its count of fatal errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/progresssubject.h"

// The stack description file (".sdf") is text made of statements, each a
// keyword followed by its arguments and ended by ";" and a line feed.
// Names, file names, directories and annotations are written between
// double quotes with the four characters the syntax cannot hold in a
// quoted text replaced by escape words (exportString): ";" by "__SC__", a
// line feed by "__NL__", a double quote by "__DQ__" and "#" (which starts
// a comment anywhere on a line) by "__HS__"; the reader undoes them
// (importString). Numbers are always read and written with "." as decimal
// point, whatever the process locale.
//
// The keyword table is class-wide: the first StackIO constructed builds it
// (buildKeywordMap) and the last one destroyed empties it
// (eraseKeywordMap); construction and destruction may happen on several
// threads, and the table never changes while any StackIO is alive, so the
// static lookups are safe from any thread that holds one. Without a live
// StackIO the lookups find nothing.
class StackIO : public ProgressSubject {
 public:
  // The codes of the format's keywords, in the order of the table; each has
  // one or more spellings, the first being the one written. None (50)
  // stands for a text that is no keyword.
  enum class Keyword : int {
    Annotation = 0,
    BeginCap,
    Brilliancy,
    CalibrationCurve,
    Color,
    EcoRendering,
    EndCap,
    FileFormatVersion,
    FilledIn,
    Fit,
    Hidden3D,
    Image,
    ImagesPath,
    AbsoluteImagesPathPolicy,
    LastSegmentedSlice,
    LastRegisteredSlice,
    LengthUnitScale,
    Model,
    ModelItem,
    ModelItemData,
    PixAspect,
    PixHeight,
    PixWidth,
    PointSize,
    Pose,
    PoseRotation,
    PoseShift,
    PoseZoom,
    AmbientLight,
    DiffuseLight,
    SpecularLight,
    Position,
    Primitive,
    RelPosition,
    RenderingMode,
    Resampling,
    Rotate,
    Sample,
    SampleCoords,
    SampleValue,
    Shift,
    Slice,
    SliceSize1,
    SliceSize2,
    Stack,
    StackSlice,
    StandardImage,
    Thickness,
    Transparency,
    VertexSymbol,
    None
  };

  // Empty log, no fatal error, version 1.03; builds the keyword table when
  // no other StackIO is alive.
  StackIO();
  StackIO(const StackIO&) = delete;
  StackIO& operator=(const StackIO&) = delete;
  // The last StackIO alive empties the keyword table.
  ~StackIO() override;

  void setFileFormatVersion(float version) { fileFormatVersion_ = version; }
  float getFileFormatVersion() const { return fileFormatVersion_; }
  // Whether the rules of version v apply: the version plus 0.00001 is at
  // least v (in double precision, so that 1.01 as a float counts as 1.01).
  bool ensureFileFormatVersion(float v) const;

  // The most a message quotes of a text (a log line of a keyword, a file
  // name or an error's text; a writer's refusal of a text), in bytes; a
  // longer one is cut and marked with "…".
  static constexpr std::size_t kQuotedBytes = 256;
  // The lines of rejected statements a log keeps: a file may hold millions
  // of them, and one is enough to tell what a file's lines are like.
  static constexpr std::size_t kMaxLogLines = 1000;
  // The lines of fatal errors a log keeps besides them, wherever they come:
  // a stack with any is refused, and its log must say why; a file may still
  // name a million images that are not there.
  static constexpr std::size_t kMaxFatalLines = 1000;

  // One line per statement the last read rejected, oldest first, without
  // line feeds: those of the first kMaxLogLines statements rejected without
  // a fatal error and those of the first kMaxFatalLines fatal errors, each
  // in its place, then, when lines were left out, the last line "… and N
  // more rejected statements" (singular for one) counting them. A line
  // that ends the reading before the end of the file comes before that
  // count.
  const std::vector<std::string>& getLog() const { return log_; }
  // The positions in getLog() of the lines of fatal errors, in order.
  const std::vector<std::size_t>& getFatalLines() const { return fatalLines_; }
  // The rejected statements whose lines the log left out: the N of its
  // last line, 0 when it has none.
  std::uint64_t getNumOmittedStatements() const { return omittedLines_; }
  // The fatal errors of the last read (an image file that could not be
  // used); 0 after a write.
  int getNumFatalErrors() const { return numFatalErrors_; }

  // The code of the keyword one of whose spellings equals `text` exactly
  // (case counts); Keyword::None for any other text. O(length).
  static Keyword getKeyword(std::string_view text);
  // The first spelling of a keyword (None has none: empty text).
  static std::string getString(const Keyword& keyword);
  // Replaces every occurrence of `from` by `to`, scanning left to right and
  // resuming after each inserted `to`; nothing for an empty `from`.
  static void replace(std::string& text, const std::string& from, const std::string& to);
  // The escapes described above, in the order ";", line feed, double
  // quote, "#" (and back in the same order).
  static std::string exportString(const std::string& text);
  static std::string importString(std::string_view text);

  // Fill and empty the keyword table (the constructor and the destructor
  // call them; a caller that empties the table while a StackIO is alive
  // leaves the lookups without keywords).
  static void buildKeywordMap();
  static void eraseKeywordMap();

 protected:
  // The reader's bookkeeping. The log's room is taken once, by
  // takeLogRoom (the reader's constructor): the places of the lines it
  // keeps and of three more (a line that ends a reading, one that refuses
  // a file, the count), the count line's bytes and those of a line for
  // want of memory. Whatever becomes of memory afterwards, a read can
  // still end its log with them.
  void takeLogRoom();
  // A new read: an empty log, no fatal error, nothing left out. Allocates
  // nothing.
  void clearLog();
  // Whether the line of one more statement rejected without a fatal error
  // is kept; when it is not, the statement is counted instead.
  bool keepsRejection();
  // Whether the line of one more fatal error (countFatalError) is kept;
  // when it is not, its statement is counted among those left out.
  bool keepsFatalLine();
  // Appends the line of a rejected statement, kept as keepsRejection
  // said. No allocation for a line moved in.
  void appendLog(std::string line) { log_.push_back(std::move(line)); }
  // Appends the line of a fatal error (kept, as keepsFatalLine said, or
  // one that ends or refuses a reading).
  void appendFatalLine(std::string line);
  // Puts the line of a fatal error before all others.
  void prependFatalLine(std::string line);
  // Appends the fatal line "Error: <file>: <what>." in the room kept for
  // it, so that it needs no memory: a file name too long for the room
  // (longer than a path can be) is cut and marked with "…". Once per
  // read; `what` of at most 64 bytes.
  void appendFatalLineInRoom(std::string_view file, std::string_view what);
  // Appends the count of the rejected statements left out, when there
  // were any, in the room kept for it; allocates nothing.
  void closeLog();
  void countFatalError() { ++numFatalErrors_; }

 private:
  static std::map<Keyword, std::vector<std::string>> __keywordMap;
  static int __numInstances;

  static constexpr std::size_t kNotLogged = static_cast<std::size_t>(-1);

  std::vector<std::string> log_;
  std::vector<std::size_t> fatalLines_;
  // The lines of rejected statements kept without a fatal error.
  std::size_t rejectionLines_ = 0;
  // The rejected statements whose lines were left out.
  std::uint64_t omittedLines_ = 0;
  // The rooms of the count line and of the memory line. While logged, a
  // line holds its room's bytes; clearLog gives them back, so the room
  // taken once serves every read.
  std::string countLine_;
  std::string roomLine_;
  bool countLogged_ = false;
  std::size_t roomLineAt_ = kNotLogged;
  int numFatalErrors_;
  float fileFormatVersion_;
};
