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

  // The lines of rejected statements a log keeps: a file may hold millions
  // of them, and one is enough to tell what a file's lines are like.
  static constexpr std::size_t kMaxLogLines = 1000;

  // One line per statement the last read rejected, oldest first, without
  // line feeds: the first kMaxLogLines of them, then, when there were more,
  // the last line "… and N more rejected statements" (singular for
  // one) counting those left out. A line that ends the reading before the
  // end of the file comes before that count.
  const std::vector<std::string>& getLog() const { return log_; }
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
  // The reader's bookkeeping. A new read starts with an empty log and no
  // fatal error; the log then holds room for the lines of rejected
  // statements it keeps and for three more, and the count line its own
  // room, so that what ends a reading for want of memory needs none.
  void clearLog();
  // Whether the line of one more rejected statement is kept; when it is
  // not, the statement is counted instead.
  bool keepsRejection();
  // Appends a line (a rejected statement's when keepsRejection said so;
  // beyond the bound, at most the three lines the room is kept for). No
  // allocation for a line moved in.
  void appendLog(std::string line) { log_.push_back(std::move(line)); }
  // Puts a line before all others (room as for appendLog).
  void prependLog(std::string line) { log_.insert(log_.begin(), std::move(line)); }
  // Appends the count of the rejected statements left out, when there
  // were any; allocates nothing.
  void closeLog();
  void countFatalError() { ++numFatalErrors_; }

 private:
  static std::map<Keyword, std::vector<std::string>> __keywordMap;
  static int __numInstances;

  std::vector<std::string> log_;
  // The rejected statements whose lines were left out.
  std::uint64_t omittedLines_ = 0;
  // The count line's text, its room taken when the log is cleared.
  std::string countLine_;
  int numFatalErrors_;
  float fileFormatVersion_;
};
