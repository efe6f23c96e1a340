// Reading stack description files.
#include "stack/stackreader.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/fileinfo.h"
#include "foundation/filereaderror.h"
#include "foundation/lengthunit.h"
#include "foundation/valueerror.h"
#include "image/imagepath.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"
#include "stack/calibrationcurve.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackfilename.h"
#include "stack/standardimage.h"
#include "stack/standardsample.h"
#include "stack/statementsyntax.h"

namespace {

using Tokens = StackReader::Tokens;

// The largest mosaic grid and quad mesh a file may ask for (the model
// dialog's bound).
constexpr int kMaxGrid = 1000;
// This bound is used by RESAMPLING for both mesh sides; kMaxGrid bounds a mosaic's rows and
// columns in SLICE.
constexpr int kMaxMeshSize = 1000;

// A FIFO would block the read and a device never end it.
bool isRegularFile(const std::string& path, std::uint64_t* size = nullptr) {
  struct stat entry;
  // stat follows symbolic links, so a link to a regular file is accepted. A failed stat and any
  // other kind of entry both give false.
  if (::stat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return false;
  if (size != nullptr) *size = static_cast<std::uint64_t>(entry.st_size);
  return true;
}

// The image layer's own refusal, for a name that is no regular file.
void requireRegularFile(const std::string& path) {
  // The error is thrown as a FileReadError naming the path, so the handlers treat a missing or
  // special file the same way as an image file they cannot open.
  if (!isRegularFile(path))
    throwFileError<FileReadError>("void StackReader::requireRegularFile(const string&)",
                                  "Cannot open file for reading", path);
}

void requireArguments(const Tokens& tokens, std::size_t count) {
  // The tokens include the keyword, so n arguments make n + 1 tokens. For example, "SHIFT 3 4" has
  // 3 tokens, which matches a count of 2.
  if (tokens.size() != count + 1) throw StackReader::NumArgsError();
}

template <class T>
T& current(T* object) {
  // Having no current object of the kind a statement needs is a context error, not an argument
  // error.
  if (object == nullptr) throw StackReader::ContextError();
  return *object;
}

int integerArgument(std::string_view token) {
  int value = 0;
  if (!detail::parseInteger(token, value)) throw StackReader::ArgValueError();
  return value;
}

int integerArgument(std::string_view token, int low, int high) {
  const int value = integerArgument(token);
  // Both bounds are inclusive; for example, a mosaic accepts rows from 1 to 1000.
  if (value < low || value > high) throw StackReader::ArgValueError();
  return value;
}

double doubleArgument(std::string_view token) {
  double value = 0.0;
  if (!detail::parseReal(token, value)) throw StackReader::ArgValueError();
  return value;
}

float floatArgument(std::string_view token) {
  const float value = static_cast<float>(doubleArgument(token));
  // A double outside the float range becomes infinite when cast, so "1e40" is refused here, and
  // NaN is refused as well.
  if (!std::isfinite(value)) throw StackReader::ArgValueError();
  return value;
}

// Pixel sizes and ratios divide and size images: only finite values above 0.
float positiveArgument(std::string_view token) {
  const float value = floatArgument(token);
  // The negated test also refuses NaN; 0 is refused along with negative values.
  if (!(value > 0.0f)) throw StackReader::ArgValueError();
  return value;
}

float nonNegativeArgument(std::string_view token) {
  const float value = floatArgument(token);
  if (value < 0.0f) throw StackReader::ArgValueError();
  return value;
}

// Every other text, "TRUE" and "yes" included, reads as false; this argument never causes a
// refusal.
bool booleanArgument(std::string_view token) { return token == "1" || token == "true"; }

std::string textArgument(std::string_view token) { return StackIO::importString(token); }

// A text that names a file or a folder: a path holds no zero byte (the
// system would read the name only up to it) and is shorter than PATH_MAX.
std::string fileArgument(std::string_view token) {
  std::string name = textArgument(token);
  // A name of PATH_MAX bytes or more is refused, as is one holding a zero byte, because the system
  // would read such a name only up to that byte.
  if (name.size() >= PATH_MAX || name.find('\0') != std::string::npos)
    throw StackReader::ArgValueError();
  return name;
}

// "x,y", or "v" for (v, v).
void vertexArgument(std::string_view token, int& x, int& y) {
  const std::size_t comma = token.find(',');
  // Everything before the comma, or the whole token when there is no comma, must be an integer.
  // For example, "12,-3" gives (12, -3) and "7" gives (7, 7).
  if (!detail::parseInteger(token.substr(0, comma), x)) throw StackReader::ArgValueError();
  if (comma == std::string_view::npos)
    y = x;
  else if (!detail::parseInteger(token.substr(comma + 1), y))
    throw StackReader::ArgValueError();
}

template <class E>
E enumerationArgument(std::string_view token, E (*parse)(const std::string&), E unknown) {
  // The parser returns `unknown` for a text it does not know, and such a text is refused as an
  // argument error.
  const E value = parse(std::string(token));
  if (value == unknown) throw StackReader::ArgValueError();
  return value;
}

// At most StackReader::kQuotedBytes of a text of the file, for a log line.
std::string quotedForLog(std::string_view text) {
  return detail::quotedPart(text, StackReader::kQuotedBytes);
}

// An error while a section's image source was set up, kept to be thrown
// once the section is in the stack: a file error as it is, any other error
// of the file (a volume of another element type) as a file error naming it,
// so that it is fatal too.
FileError heldError(const Exception& e, const std::string& file) {
  // A FileError is kept as it is, its file included. Any other error is copied into a FileError
  // with the same place and text, and the section's file added, so that applyStatement's FileError
  // branch counts it as fatal.
  if (const auto* fileError = dynamic_cast<const FileError*>(&e)) return *fileError;
  FileError error;
  error.setWhere(e.getWhere());
  error.setWhat(e.getWhat());
  error.setFile(file);
  return error;
}

}  // namespace

// The room for the log is taken once, here, and clearLog gives it back after each read, so later
// reads do not reserve it again.
StackReader::StackReader() { takeLogRoom(); }

StackReader::~StackReader() = default;

bool StackReader::read(Stack& stack, const std::string& fileName) {
  // Each read starts a new log and a new volume cache, so nothing from a previous read remains.
  clearLog();
  volumes_.clear();
  // The name messages give: the absolute one once it is made.
  std::string name;
  // This becomes true only once monitors have been told of the start; only then do they get the
  // finish and the calibrations get recomputed.
  bool started = false;
  try {
    name = absoluteStackFileName(fileName);
    std::uint64_t size = 0;
    // A name that is not a regular file, or a file that cannot be opened, returns false without
    // any log line and without notifying monitors.
    if (!isRegularFile(name, &size)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::string startText = "Reading " + name + "...";
    started = true;
    notifyStarted(startText);
    notifyProgressed(0, 100);
    // At least 1, so that the percentage computed in readStatements never divides by zero when the
    // file is empty.
    readOpened(in, stack, name, std::max<std::uint64_t>(size, 1));
  } catch (const std::bad_alloc&) {
    // Wherever memory was refused, from the name to the last statement:
    // what was made has let go of its memory on the way out, and the
    // statements before are in the stack, but the rest is lost: the stack
    // must not be kept as if it were whole. The line is made in the log's
    // own room.
    volumes_.clear();
    // name is empty only when memory failed while the absolute name was being made; the name as
    // given is quoted instead.
    appendFatalLineInRoom(name.empty() ? std::string_view(fileName) : std::string_view(name),
                          "Not enough memory for the stack description");
    countFatalError();
  }
  closeLog();
  // This is reached only when memory failed before the start was announced: the read reports
  // success, but the fatal error in the log marks the stack as unfit to keep.
  if (!started) return true;

  // Every calibration is computed once, after all statements have set its values, so the order of
  // the pixel statements in the file does not change the result. The stack default and each
  // section are handled the same way.
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.compute();
  stack.setDefaultPixelCalibration(calibration);
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    StackSlice& slice = *stack.getSlice(i);
    calibration = slice.getPixelCalibration();
    calibration.compute();
    slice.setPixelCalibration(calibration);
  }
  notifyProgressed(100, 100);
  notifyFinished("");
  return true;
}

void StackReader::readOpened(std::istream& in, Stack& stack, const std::string& name,
                             std::uint64_t size) {
  StackIOContext context;
  context.setStack(&stack);
  context.setStackFilename(name);
  // The name is absolute, so it normally holds a "/". The stack file's own folder then serves as
  // the default images folder, both for the stack and for this read's context.
  if (name.find('/') != std::string::npos) {
    stack.setImagesPath(FileInfo::dirName(name));
    context.setImagesPath(stack.getImagesPath());
  }
  // A file without a FileFormatVersion statement is read by the rules of version 1.0; a version
  // statement changes them for the statements that follow it.
  setFileFormatVersion(1.0f);

  Statements statements;
  try {
    // The stream's failures, a refused allocation included, end the
    // reading as exceptions instead of as a bad stream that looks alike.
    in.exceptions(std::ios::badbit);
    statements = readStatements(in, context, size);
  } catch (const std::bad_alloc&) {
    // read ends the reading for want of memory, whatever the stream says.
    throw;
  } catch (...) {
    // A read error of the file, whatever the library's exception type.
    if (!in.bad()) throw;
    volumes_.clear();
    appendFatalLine("Error: " + name + ": Cannot read file.");
    countFatalError();
    return;
  }
  // The cached volume sources are needed only while statements are read.
  volumes_.clear();
  if (!statements.recognised) {
    // When no keyword was recognised, the log of unknown keywords (possibly millions of lines from
    // a file of another kind) is dropped, and this one line says why. clearLog also resets the
    // fatal count, which then becomes 1.
    clearLog();
    appendFatalLine("Error: " + name +
                    ": Not a stack description file (no statement recognised).");
    countFatalError();
  } else if (!statements.applied) {
    // Its lines tell why, after this one.
    prependFatalLine("Error: " + name +
                     ": Not a stack description file (no statement could be applied).");
    countFatalError();
  }
}

StackReader::Statements StackReader::readStatements(std::istream& in, StackIOContext& context,
                                                    std::uint64_t size) {
  detail::StatementAssembler assembler;
  std::string statement;
  Tokens tokens;
  std::uint64_t consumed = 0;
  Statements statements;
  // Monitors hear of each new percent, not of every statement: a file may
  // hold millions.
  unsigned int percent = 0;
  for (;;) {
    const auto outcome = assembler.next(in, statement, consumed);
    // A statement cut off by the end of the file is logged only while there is room, like any
    // other rejection.
    if (outcome == detail::StatementAssembler::Outcome::Unterminated && keepsRejection())
      appendLog("Error: unterminated statement at end of file (ignored).");
    // Anything other than a complete statement, including Unterminated, ends the reading.
    if (outcome != detail::StatementAssembler::Outcome::Statement) return statements;
    splitItemString(tokens, statement);
    switch (applyStatement(tokens, context)) {
      case Applied::Yes:
        statements.applied = true;
        statements.recognised = true;
        break;
      case Applied::Rejected:
        statements.recognised = true;
        break;
      case Applied::NoKeyword:
        break;
    }
    // min keeps the value at 100 or below when more bytes are consumed than stat reported. For
    // example, 5,000,000 bytes consumed out of 20,000,000 gives 25.
    const auto now = static_cast<unsigned int>(std::min(consumed, size) * 100 / size);
    if (now != percent) {
      percent = now;
      notifyProgressed(percent, 100);
    }
  }
}

StackReader::Applied StackReader::applyStatement(const Tokens& tokens, StackIOContext& context) {
  // A fatal error (an image file that cannot be used) keeps its line
  // whatever came before: it says why the stack cannot be kept.
  const int fatalBefore = getNumFatalErrors();
  // Each line is passed as a function that builds it, so a line that is not kept is never built.
  // This matters for files with millions of rejected statements.
  const auto log = [this, fatalBefore](auto line) {
    if (getNumFatalErrors() > fatalBefore) {
      if (keepsFatalLine()) appendFatalLine(line());
    } else if (keepsRejection()) {
      appendLog(line());
    }
  };
  const auto keyword = [&tokens] { return quotedForLog(tokens.front()); };
  // A statement of no keyword is logged without throwing: a file may hold
  // millions, and throwing costs more than all the rest of their reading.
  const Keyword code = getKeyword(tokens.front());
  // None is the only result that takes this path; every other code has a handler.
  if (code == Keyword::None) {
    log([&] { return "Error on " + keyword() + ": unknown keyword (ignored)."; });
    return Applied::NoKeyword;
  }
  try {
    apply(code, tokens, context);
    return Applied::Yes;
  } catch (const ArgValueError&) {
    log([&] { return "Error on " + keyword() + ": invalid argument."; });
  } catch (const ContextError&) {
    log([&] { return "Error: " + keyword() + " is invalid in this context."; });
  } catch (const FileError& e) {
    // The count is raised before logging, so the log lambda files this line among the fatal ones.
    countFatalError();
    log([&] {
      return "Error: " + quotedForLog(e.getFile()) + ": " + quotedForLog(e.getWhat()) + ".";
    });
  } catch (const NumArgsError&) {
    log([&] { return "Error on " + keyword() + ": invalid number of arguments."; });
  } catch (const Exception& e) {
    // Fatal too when the handler counted it so (a mosaic tile).
    log([&] { return "Error on " + keyword() + ": " + quotedForLog(e.getWhat()) + "."; });
  }
  // Every caught error gives Rejected: the statement was recognised but not applied, and the stack
  // keeps whatever the handler changed before it threw.
  return Applied::Rejected;
}

std::string StackReader::readItemString(std::ifstream& in) const {
  // A fresh assembler and counter are used for each call, and the byte count is thrown away: this
  // reads exactly one statement from the stream.
  detail::StatementAssembler assembler;
  std::string statement;
  std::uint64_t consumed = 0;
  // When the stream holds no complete statement, the result is empty rather than a partial
  // statement.
  if (assembler.next(in, statement, consumed) != detail::StatementAssembler::Outcome::Statement)
    statement.clear();
  return statement;
}

void StackReader::splitItemString(Tokens& tokens, const std::string& statement) const {
  tokens.split(statement);
}

void StackReader::parseTokens(const Tokens& tokens, StackIOContext& context) {
  const Keyword keyword = getKeyword(tokens.front());
  // Unlike applyStatement, this neither logs nor catches anything: an unknown keyword and every
  // handler error reach the caller.
  if (keyword == Keyword::None) throw KeywordError();
  apply(keyword, tokens, context);
}

void StackReader::apply(Keyword keyword, const Tokens& tokens, StackIOContext& context) {
  using Handler = void (StackReader::*)(const Tokens&, StackIOContext&);
  // The array is indexed by the keyword code, so its order must follow the Keyword enum exactly.
  // The static_assert below checks only the count. SliceSize1 and SliceSize2 are handled by
  // inputSliceWidth and inputSliceHeight.
  static constexpr Handler kHandlers[] = {
      &StackReader::inputAnnotation,
      &StackReader::inputBeginCapFlag,
      &StackReader::inputBrilliancy,
      &StackReader::inputCalibrationCurve,
      &StackReader::inputColor,
      &StackReader::inputEcoRendering,
      &StackReader::inputEndCapFlag,
      &StackReader::inputFileFormatVersion,
      &StackReader::inputFilledIn,
      &StackReader::inputFit,
      &StackReader::inputHidden3D,
      &StackReader::inputImage,
      &StackReader::inputImagesPath,
      &StackReader::inputAbsoluteImagesPathPolicy,
      &StackReader::inputLastSegmentedSlice,
      &StackReader::inputLastRegisteredSlice,
      &StackReader::inputLengthUnitScale,
      &StackReader::inputModel,
      &StackReader::inputModelItem,
      &StackReader::inputModelItemData,
      &StackReader::inputPixelAspect,
      &StackReader::inputPixelHeight,
      &StackReader::inputPixelWidth,
      &StackReader::inputPointsize,
      &StackReader::inputPose,
      &StackReader::inputPoseRotation,
      &StackReader::inputPoseShift,
      &StackReader::inputPoseZoom,
      &StackReader::inputAmbientLight,
      &StackReader::inputDiffuseLight,
      &StackReader::inputSpecularLight,
      &StackReader::inputPosition,
      &StackReader::inputPrimitive,
      &StackReader::inputRelPosition,
      &StackReader::inputRenderingMode,
      &StackReader::inputResampling,
      &StackReader::inputRotate,
      &StackReader::inputSample,
      &StackReader::inputSampleCoords,
      &StackReader::inputSampleValue,
      &StackReader::inputShift,
      &StackReader::inputSlice,
      &StackReader::inputSliceWidth,
      &StackReader::inputSliceHeight,
      &StackReader::inputStack,
      &StackReader::inputStackSlice,
      &StackReader::inputStandardImage,
      &StackReader::inputThickness,
      &StackReader::inputTransparency,
      &StackReader::inputVertexSymbol,
  };
  static_assert(sizeof kHandlers / sizeof kHandlers[0] == static_cast<int>(Keyword::None),
                "one handler per keyword code");
  (this->*kHandlers[static_cast<int>(keyword)])(tokens, context);
}

std::string StackReader::imageFile(const std::string& name, const StackIOContext& context,
                                   bool absoluteKept) const {
  // The folder usually ends in "/" already (the file's own folder, the
  // paths the writer stores): joined, not appended, so that no name a user
  // is shown holds "//".
  if (ensureFileFormatVersion(1.01f)) return joinImagePath(context.getImagesPath(), name);
  // Before version 1.01, an absolute name is kept as it is only where the caller allows it:
  // section files do, mosaic tiles do not. Every other name is joined with the stack's folder.
  if (absoluteKept && FileInfo::isAbsolutePath(name)) return name;
  return joinImagePath(context.getStack()->getImagesPath(), name);
}

void StackReader::addSlice(std::unique_ptr<StackSlice> slice, const std::string& name,
                           StackIOContext& context) {
  Stack& stack = *context.getStack();
  // The section starts from the stack's default calibration and relative position as they are when
  // this statement is read. Pixel or RELPOSITION statements that come later and lie outside a
  // section affect only sections created after them.
  slice->setName(name);
  slice->setPixelCalibration(stack.getDefaultPixelCalibration());
  slice->setRelativePosition(stack.getDefaultRelativePosition());
  slice->setStack(stack);
  // The added section becomes current, which clears any current model, item and sample.
  context.setSlice(&stack.addSlice(std::move(slice)));
}

void StackReader::inputAnnotation(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  const std::string annotation = textArgument(tokens[1]);
  // The annotation goes to the current section if there is one, otherwise to the stack.
  if (StackSlice* slice = context.getSlice())
    slice->setAnnotation(annotation);
  else
    context.getStack()->setAnnotation(annotation);
}

void StackReader::inputBeginCapFlag(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  current(context.getModelProperties()).setBeginCapFlag(booleanArgument(tokens[1]));
}

void StackReader::inputBrilliancy(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelProperties& properties = current(context.getModelProperties());
  properties.setSurfaceShininess(floatArgument(tokens[1]));
}

void StackReader::inputCalibrationCurve(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  StandardImage* image = context.getStandardImage();
  StackSlice* slice = context.getSlice();
  const std::string name = textArgument(tokens[1]);
  // There are two forms. After STANDARDIMAGE, the statement defines a new curve on that image.
  // After a section, it attaches the stack's curve of that name to the section. setSlice leaves
  // the standard image current, so a section that follows a standard image makes both non-null and
  // the statement is refused.
  if (image != nullptr && slice == nullptr) {
    auto curve = std::make_unique<CalibrationCurve>(*image);
    curve->setName(name);
    // The reference is taken before ownership moves to the image; it becomes the current curve,
    // which clears the standard image. A second curve therefore needs its own STANDARDIMAGE.
    CalibrationCurve& made = *curve;
    image->setCalibrationCurve(std::move(curve));
    context.setCalibrationCurve(&made);
  } else if (slice != nullptr && image == nullptr) {
    slice->setCalibrationCurve(context.getStack()->getCalibration(name));
  } else {
    throw ContextError();
  }
}

void StackReader::inputColor(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 3);
  ModelItemProperties& properties = current(context.getModelItemProperties());
  Vector<int> color(3);
  // Only the low 8 bits are kept: 256 gives 0, 300 gives 44 and −1 gives 255.
  for (int k = 0; k < 3; ++k) color[k] = integerArgument(tokens[k + 1]) & 0xFF;
  properties.setColor(color);
}

void StackReader::inputEcoRendering(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  current(context.getModelProperties()).setEconomicRendering(booleanArgument(tokens[1]));
}

void StackReader::inputEndCapFlag(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  current(context.getModelProperties()).setEndCapFlag(booleanArgument(tokens[1]));
}

void StackReader::inputFileFormatVersion(const Tokens& tokens, StackIOContext&) {
  requireArguments(tokens, 1);
  setFileFormatVersion(floatArgument(tokens[1]));
}

void StackReader::inputFilledIn(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  current(context.getModelItemProperties()).setVertexSymbolFilling(booleanArgument(tokens[1]));
}

void StackReader::inputFit(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  CalibrationCurve& curve = current(context.getCalibrationCurve());
  const auto* const fits = std::begin(detail::kFitNames);
  // The curve's fit code is the position of the text in detail::kFitNames.
  const auto* const fit = std::find(fits, std::end(detail::kFitNames), tokens[1]);
  // The older format's own refusal, kept for its log line.
  if (fit == std::end(detail::kFitNames)) throw ValueError();
  curve.setFit(static_cast<int>(fit - fits));
  // Marked so the curve is fitted again with the fit it has just been given.
  curve.setRefitPending(true);
}

void StackReader::inputHidden3D(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  // The file stores whether an item is hidden; the item stores whether it is visible.
  current(context.getModelItemProperties()).setRenderingVisibility(!booleanArgument(tokens[1]));
}

void StackReader::inputImage(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 3);
  StackSlice& slice = current(context.getSlice());
  // A tile needs a current section whose image source is of type 1. Only that type is then taken
  // as a mosaic and filled in place.
  if (!slice.hasImageSource() || slice.getImageSource().getType() != 1) throw ContextError();
  // Filled in place: a copy per statement would make a mosaic of n tiles
  // cost n^2. A refused tile leaves the mosaic as it was.
  auto& mosaic = dynamic_cast<ImageSourceFileMosaic&>(slice.editableImageSource());
  // Rows and columns in the file count from 1 and must fit the mosaic's grid. They are stored from
  // 0 below.
  const int row = integerArgument(tokens[1], 1, mosaic.getRows());
  const int col = integerArgument(tokens[2], 1, mosaic.getCols());
  // false: before version 1.01 an absolute tile name is still joined with the stack's folder.
  const std::string file = imageFile(fileArgument(tokens[3]), context, false);
  const char* const where = "void StackReader::inputImage(const Tokens&, StackIOContext&)";
  try {
    requireRegularFile(file);
    mosaic.setFilename(row - 1, col - 1, file);
  } catch (FileError& e) {
    // Logged with the tile's name and counted as fatal by applyStatement.
    e.addCall(where);
    throw;
  } catch (Exception& e) {
    // Counted as fatal here, before relayError, so applyStatement sees the count grow and files
    // the line among the fatal ones.
    countFatalError();
    relayError(e, where);
  }
}

void StackReader::inputImagesPath(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  const std::string path = fileArgument(tokens[1]);
  const bool absolute = FileInfo::isAbsolutePath(path);
  if (ensureFileFormatVersion(1.01f)) {
    // From version 1.01 on, only this read's folder changes. A relative path is added to the stack
    // file's folder as plain text, so "img/" after "/d/" gives "/d/img/". The stack's stored path
    // is left as it is.
    context.setImagesPath(absolute ? path : FileInfo::dirName(context.getStackFilename()) + path);
    return;
  }
  Stack& stack = *context.getStack();
  // Before version 1.01, the stack itself changes: its policy follows whether the path is
  // absolute, and a relative path is added to the stack's current folder.
  stack.setAbsoluteImagesPathPolicy(absolute);
  stack.setImagesPath(absolute ? path : stack.getImagesPath() + path);
}

void StackReader::inputAbsoluteImagesPathPolicy(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  context.getStack()->setAbsoluteImagesPathPolicy(booleanArgument(tokens[1]));
}

void StackReader::inputLastSegmentedSlice(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  context.getStack()->setLastSegmentedSlice(textArgument(tokens[1]));
}

void StackReader::inputLastRegisteredSlice(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  context.getStack()->setLastRegisteredSlice(textArgument(tokens[1]));
}

void StackReader::inputLengthUnitScale(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  const int scale = integerArgument(tokens[1]);
  const std::vector<int> scales = LengthUnit::availableScales();
  // Only the scales LengthUnit lists are accepted; the stack's unit is then copied, changed and
  // set back.
  if (std::find(scales.begin(), scales.end(), scale) == scales.end()) throw ArgValueError();
  Stack& stack = *context.getStack();
  LengthUnit unit = stack.getLengthUnit();
  unit.setScale(scale);
  stack.setLengthUnit(unit);
}

void StackReader::inputModel(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  auto model = std::make_unique<Model>();
  model->setName(textArgument(tokens[1]));
  // The new model becomes current, which clears the current section and item, so the item-default
  // statements that follow go to this model.
  context.setModel(&context.getStack()->addModel(std::move(model)));
}

void StackReader::inputModelItem(const Tokens& tokens, StackIOContext& context) {
  // The statements of an item follow it: a rejected item that left the
  // model or the item before it current would hand them to that one (its
  // item defaults, its vertices). A current section stays: none of them
  // reaches it.
  if (context.getSlice() == nullptr) context.setItem(nullptr);
  requireArguments(tokens, 2);
  Stack& stack = *context.getStack();
  // The last model of the name: a file lists each model's items right
  // after it, so models sharing a name keep their own items.
  const std::string modelName = textArgument(tokens[1]);
  // The search runs from the last model back to the first, so the most recent model with the name
  // is the one found.
  int m = stack.getNumModels() - 1;
  while (m >= 0 && stack.getModel(m)->getName() != modelName) --m;
  const int s = stack.findSlice(textArgument(tokens[2]));
  // Both the model and the section must already exist in the stack; otherwise no item is made.
  if (m < 0 || s < 0) throw ArgValueError();
  auto item = std::make_unique<ModelItem>();
  item->setModel(*stack.getModel(m));
  item->setSlice(*stack.getSlice(s));
  item->attach();
  // Released after attach, so the unique_ptr no longer deletes the item when this function ends;
  // it stays reachable as the current item.
  context.setItem(item.release());
}

void StackReader::inputModelItemData(const Tokens& tokens, StackIOContext& context) {
  // At least one vertex is required; an item statement sets the current item's vertices.
  if (tokens.size() < 2) throw NumArgsError();
  ModelItem& item = current(context.getItem());
  // An item counts its vertices in an int.
  if (tokens.size() - 1 > static_cast<std::size_t>(INT_MAX)) throw NumArgsError();
  const int n = static_cast<int>(tokens.size() - 1);
  // Made as the item keeps its list and handed over whole: a long item is
  // held once, by the item.
  Vertices<int> vertices(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    int* const vertex = vertices.coordinates(k);
    // Each token is one vertex: "MODELITEMDATA 1,2 5" gives (1, 2) and (5, 5). A bad token throws
    // before the item changes.
    vertexArgument(tokens[k + 1], vertex[0], vertex[1]);
  }
  // The whole list replaces the item's vertices in one move, so a refused statement leaves the old
  // list in place.
  item.takeVertices(std::move(vertices));
  item.setClockwise(false);
}

namespace {

// A pixel calibration statement: the current section's calibration, else
// the stack's default.
template <class Set>
void setCalibration(StackIOContext& context, std::string_view token, Set set) {
  // The value is checked before a target is chosen, so a refused value changes neither the section
  // nor the default. Each target is copied, changed and set back.
  const float value = positiveArgument(token);
  if (StackSlice* slice = context.getSlice()) {
    PixelCalibration calibration = slice->getPixelCalibration();
    (calibration.*set)(value);
    slice->setPixelCalibration(calibration);
  } else {
    Stack& stack = *context.getStack();
    PixelCalibration calibration = stack.getDefaultPixelCalibration();
    (calibration.*set)(value);
    stack.setDefaultPixelCalibration(calibration);
  }
}

}  // namespace

void StackReader::inputPixelAspect(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  setCalibration(context, tokens[1], &PixelCalibration::setAspectRatio);
}

void StackReader::inputPixelHeight(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  setCalibration(context, tokens[1], &PixelCalibration::setPixelHeight);
}

void StackReader::inputPixelWidth(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  setCalibration(context, tokens[1], &PixelCalibration::setPixelWidth);
}

void StackReader::inputPointsize(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelItemProperties& properties = current(context.getModelItemProperties());
  properties.setPointSize(nonNegativeArgument(tokens[1]));
}

void StackReader::inputPose(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  auto pose = std::make_unique<Pose>();
  pose->setName(textArgument(tokens[1]));
  pose->setStack(*context.getStack());
  // The attached pose becomes current without clearing any other current object.
  context.setPose(&Pose::attach(std::move(pose)));
}

void StackReader::inputPoseRotation(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 3);
  Pose& pose = current(context.getPose());
  // All three angles are parsed before any is set, so a bad one leaves the pose unchanged.
  const int x = integerArgument(tokens[1]);
  const int y = integerArgument(tokens[2]);
  const int z = integerArgument(tokens[3]);
  pose.setXRotation(x);
  pose.setYRotation(y);
  pose.setZRotation(z);
}

void StackReader::inputPoseShift(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 2);
  Pose& pose = current(context.getPose());
  // Both values are parsed before either is set, so a bad one leaves the pose unchanged.
  const int x = integerArgument(tokens[1]);
  const int y = integerArgument(tokens[2]);
  pose.setXTranslation(x);
  pose.setYTranslation(y);
}

namespace {

// A statement of one integer for the current pose.
void setPoseValue(const Tokens& tokens, StackIOContext& context, void (Pose::*set)(int)) {
  requireArguments(tokens, 1);
  Pose& pose = current(context.getPose());
  (pose.*set)(integerArgument(tokens[1]));
}

}  // namespace

void StackReader::inputPoseZoom(const Tokens& tokens, StackIOContext& context) {
  setPoseValue(tokens, context, &Pose::setZoom);
}

void StackReader::inputAmbientLight(const Tokens& tokens, StackIOContext& context) {
  setPoseValue(tokens, context, &Pose::setAmbientLight);
}

void StackReader::inputDiffuseLight(const Tokens& tokens, StackIOContext& context) {
  setPoseValue(tokens, context, &Pose::setDiffuseLight);
}

void StackReader::inputSpecularLight(const Tokens& tokens, StackIOContext& context) {
  setPoseValue(tokens, context, &Pose::setSpecularLight);
}

void StackReader::inputPosition(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  StackSlice& slice = current(context.getSlice());
  // The absolute position needs a current section; there is no stack default for it.
  slice.setAbsolutePosition(floatArgument(tokens[1]));
}

void StackReader::inputPrimitive(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelProperties& properties = current(context.getModelProperties());
  properties.setGeometry(
      enumerationArgument(tokens[1], &ModelProperties::toPrimitive, MPrimitive::Unknown));
}

void StackReader::inputRelPosition(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  const float position = floatArgument(tokens[1]);
  // Without a current section this sets the default that addSlice gives to sections created later.
  if (StackSlice* slice = context.getSlice())
    slice->setRelativePosition(position);
  else
    context.getStack()->setDefaultRelativePosition(position);
}

void StackReader::inputRenderingMode(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelProperties& properties = current(context.getModelProperties());
  properties.setRenderingMode(
      enumerationArgument(tokens[1], &ModelProperties::toRenderingMode, RenderingMode::Unknown));
}

void StackReader::inputResampling(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 2);
  ModelProperties& properties = current(context.getModelProperties());
  // Both sizes must lie between 1 and 1000 and are parsed before either is set.
  const int width = integerArgument(tokens[1], 1, kMaxMeshSize);
  const int height = integerArgument(tokens[2], 1, kMaxMeshSize);
  properties.setQuadMeshWidth(static_cast<unsigned int>(width));
  properties.setQuadMeshHeight(static_cast<unsigned int>(height));
}

void StackReader::inputRotate(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  StackSlice& slice = current(context.getSlice());
  // The registration is copied, changed and set back; the section stores it as a whole.
  Registration registration = slice.getRegistration();
  registration.setRotationAngle(floatArgument(tokens[1]));
  slice.setRegistration(registration);
}

void StackReader::inputSample(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  CalibrationCurve& curve = current(context.getCalibrationCurve());
  auto sample = std::make_unique<StandardSample>();
  sample->name = textArgument(tokens[1]);
  // The reference is taken before ownership moves to the curve. The sample becomes current but the
  // curve stays current, so further SAMPLE statements go to the same curve.
  StandardSample& added = *sample;
  curve.addSample(std::move(sample));
  context.setSample(&added);
}

void StackReader::inputSampleCoords(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 4);
  StandardSample& sample = current(context.getSample());
  int corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = integerArgument(tokens[k + 1]);
  // The box runs from the point (first, second) to the point (third, fourth).
  sample.box =
      BoundingBox<int>(Vector<int>{corners[0], corners[1]}, Vector<int>{corners[2], corners[3]});
}

void StackReader::inputSampleValue(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  StandardSample& sample = current(context.getSample());
  sample.value = doubleArgument(tokens[1]);
}

void StackReader::inputShift(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 2);
  StackSlice& slice = current(context.getSlice());
  Registration registration = slice.getRegistration();
  registration.setHorShift(integerArgument(tokens[1]));
  registration.setVerShift(integerArgument(tokens[2]));
  slice.setRegistration(registration);
}

void StackReader::inputSlice(const Tokens& tokens, StackIOContext& context) {
  // There are two forms. Name and file give a section showing one image; name, rows and columns
  // give an empty mosaic, for example "SLICE "s" 2 3" for a 2 × 3 grid.
  if (tokens.size() != 3 && tokens.size() != 4) throw NumArgsError();
  auto slice = std::make_unique<StackSlice>();
  std::optional<FileError> held;
  if (tokens.size() == 4) {
    // A bad grid size throws before the section is made, so no section is added.
    const int rows = integerArgument(tokens[2], 1, kMaxGrid);
    const int cols = integerArgument(tokens[3], 1, kMaxGrid);
    try {
      ImageSourceFileMosaic mosaic(rows, cols);
      // Read without tiles, the mosaic is named by the file describing it.
      mosaic.setDescriptionFile(context.getStackFilename());
      slice->setImageSource(mosaic);
    } catch (const ValueError&) {
      // A grid the mosaic refuses becomes an argument error, and again no section is added.
      throw ArgValueError();
    }
  } else {
    // true: before version 1.01 an absolute section file is kept as it is.
    const std::string file = imageFile(fileArgument(tokens[2]), context, true);
    try {
      requireRegularFile(file);
      ImageSourceFile source;
      source.setFilename(file);
      slice->setImageSource(source);
    } catch (const Exception& e) {
      // A file that is missing or cannot be used does not stop the section from being added: the
      // error is kept and thrown after the section, which has no image source, has been added.
      held = heldError(e, file);
    }
  }
  addSlice(std::move(slice), textArgument(tokens[1]), context);
  // The section stays, current, so that its statements still apply; the
  // stack is unfit to keep all the same.
  if (held) throw *held;
}

void StackReader::inputSliceWidth(const Tokens& tokens, StackIOContext& context) {
  // Only the context and the argument count are checked, in that order; the value is neither
  // parsed nor stored.
  current(context.getSlice());
  requireArguments(tokens, 1);
}

void StackReader::inputSliceHeight(const Tokens& tokens, StackIOContext& context) {
  current(context.getSlice());
  requireArguments(tokens, 1);
}

void StackReader::inputStackSlice(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 3);
  // The plane is parsed before any section is made, so a bad integer here adds no section.
  const int plane = integerArgument(tokens[3]);
  const std::string file = imageFile(fileArgument(tokens[2]), context, true);
  auto slice = std::make_unique<StackSlice>();
  std::optional<FileError> held;
  try {
    ImageSourceVoxelMatrixPlane source = volumeSource(file);
    // The plane must lie inside the volume's depth: with 40 planes, 0 to 39.
    if (plane < 0 || plane >= source.getSizes()[2]) throw ArgValueError();
    source.setPlane(plane);
    slice->setImageSource(source);
  } catch (const Exception& e) {
    held = heldError(e, file);
  }
  addSlice(std::move(slice), textArgument(tokens[1]), context);
  if (held) throw *held;
}

ImageSourceVoxelMatrixPlane StackReader::volumeSource(const std::string& file) {
  // Within one read, each volume file is checked only once; later sections get a copy of the
  // cached source.
  const auto known = volumes_.find(file);
  if (known != volumes_.end()) return known->second;
  requireRegularFile(file);
  // The header alone would give any file sizes (a text's bytes read as
  // numbers): the volume must be there.
  VoxelMatrix<float>::checkFile(file);
  ImageSourceVoxelMatrixPlane source;
  source.setVoxelMatrixFilename(file);
  volumes_.emplace(file, source);
  return source;
}

void StackReader::inputStack(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  context.getStack()->setName(textArgument(tokens[1]));
}

void StackReader::inputStandardImage(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 2);
  Stack& stack = *context.getStack();
  auto image = std::make_unique<StandardImage>();
  image->setName(textArgument(tokens[1]));
  image->setTag(textArgument(tokens[2]));
  image->setStack(stack);
  // The new standard image becomes current, which clears the current section, model, item and
  // curve.
  context.setStandardImage(&stack.addStandardImage(std::move(image)));
}

void StackReader::inputThickness(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelItemProperties& properties = current(context.getModelItemProperties());
  properties.setLineWidth(nonNegativeArgument(tokens[1]));
}

void StackReader::inputTransparency(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelProperties& properties = current(context.getModelProperties());
  // Any finite value is accepted; no range is checked here.
  properties.setSurfaceOpacity(floatArgument(tokens[1]));
}

void StackReader::inputVertexSymbol(const Tokens& tokens, StackIOContext& context) {
  requireArguments(tokens, 1);
  ModelItemProperties& properties = current(context.getModelItemProperties());
  properties.setVertexSymbol(
      enumerationArgument(tokens[1], &ModelItemProperties::toVertexSymbol, VertexSymbol::Unknown));
}
