// The keyword table and the text escapes of stack description files.
#include "stack/stackio.h"

#include <limits.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "stack/statementsyntax.h"

namespace {

// Every spelling of every keyword, in code order; the first spelling of a
// keyword is the one written. The "K7P..." spellings and the older forms
// are still read.
const std::pair<StackIO::Keyword, std::vector<const char*>>& keywordForms(int code) {
  using K = StackIO::Keyword;
  // The table pairs each code with its spellings; the lookups read the keyword stored in each pair
  // and not its position, so an entry out of place would still be found under the right code. A
  // spelling listed under two keywords would be found under the first one only, because
  // keywordIndex keeps the first it meets.
  static const std::pair<K, std::vector<const char*>> kForms[] = {
      {K::Annotation, {"Annotation"}},
      {K::BeginCap, {"BeginCap"}},
      {K::Brilliancy, {"BRILLIANCY"}},
      {K::CalibrationCurve, {"CALIBRATIONCURVE"}},
      {K::Color, {"COLOR", "K7PCOLOR"}},
      {K::EcoRendering, {"ECORENDERING"}},
      {K::EndCap, {"EndCap"}},
      {K::FileFormatVersion, {"FileFormatVersion"}},
      {K::FilledIn, {"FILLEDIN", "K7PFILLEDIN"}},
      {K::Fit, {"FIT"}},
      {K::Hidden3D, {"HIDDEN3D", "K7PHIDDEN3D"}},
      {K::Image, {"IMAGE"}},
      {K::ImagesPath, {"ImagesPath", "IMAGESPATH", "IMAGESDIR"}},
      {K::AbsoluteImagesPathPolicy, {"AbsoluteImagesPathPolicy"}},
      {K::LastSegmentedSlice, {"LASTSEGMENTEDSLICE"}},
      {K::LastRegisteredSlice, {"LASTREGISTEREDSLICE"}},
      {K::LengthUnitScale, {"LengthUnitScale"}},
      {K::Model, {"MODEL", "K7PCLASS"}},
      {K::ModelItem, {"MODELITEM", "K7PITEM"}},
      {K::ModelItemData, {"MODELITEMDATA", "K7PDATA"}},
      {K::PixAspect, {"PIXASPECT", "ASPRATIO", "ASPECT"}},
      {K::PixHeight, {"PIXHEIGHT"}},
      {K::PixWidth, {"PIXWIDTH"}},
      {K::PointSize, {"POINTSIZE", "K7PRADIUS"}},
      {K::Pose, {"POSE"}},
      {K::PoseRotation, {"POSEROTATION"}},
      {K::PoseShift, {"POSESHIFT"}},
      {K::PoseZoom, {"POSEZOOM"}},
      {K::AmbientLight, {"AMBIENTLIGHT"}},
      {K::DiffuseLight, {"DIFFUSELIGHT"}},
      {K::SpecularLight, {"SPECULARLIGHT"}},
      {K::Position, {"POSITION", "DEPTH"}},
      {K::Primitive, {"PRIMITIVE", "K7PPRIMITIVE"}},
      {K::RelPosition, {"RELPOSITION", "RELDEPTH"}},
      {K::RenderingMode, {"RENDERINGMODE"}},
      {K::Resampling, {"RESAMPLING"}},
      {K::Rotate, {"ROTATE"}},
      {K::Sample, {"SAMPLE"}},
      {K::SampleCoords, {"SAMPLECOORDS"}},
      {K::SampleValue, {"SAMPLEVALUE"}},
      {K::Shift, {"SHIFT"}},
      {K::Slice, {"SLICE"}},
      {K::SliceSize1, {"SliceSize1"}},
      {K::SliceSize2, {"SliceSize2"}},
      {K::Stack, {"STACK"}},
      {K::StackSlice, {"StackSlice"}},
      {K::StandardImage, {"STANDARDIMAGE"}},
      {K::Thickness, {"THICKNESS", "K7PTHICKNESS"}},
      {K::Transparency, {"TRANSPARENCY"}},
      {K::VertexSymbol, {"VERTEXSYMBOL"}},
  };
  // The loops in keywordIndex and buildKeywordMap visit codes 0 to None−1 (None is 50), so this
  // count check keeps them inside the array. It checks only the count: a keyword left out while
  // another is listed twice would still compile.
  static_assert(sizeof kForms / sizeof kForms[0] == static_cast<int>(StackIO::Keyword::None),
                "one entry per keyword code");
  // There is no bounds check: only codes below Keyword::None may be passed.
  return kForms[code];
}

// The keyword of every spelling, found in constant time: a file may hold
// millions of statements, and the table has some eighty spellings.
const std::unordered_map<std::string_view, StackIO::Keyword>& keywordIndex() {
  // The index is built once, on first use; C++ makes that first initialisation thread-safe. Its
  // keys view string literals, which live for the whole program, so no key is left pointing at
  // freed text.
  static const auto index = [] {
    std::unordered_map<std::string_view, StackIO::Keyword> made;
    for (int code = 0; code < static_cast<int>(StackIO::Keyword::None); ++code) {
      const auto& [keyword, forms] = keywordForms(code);
      // emplace does not replace an existing key, so for a spelling met twice the first keyword
      // stays.
      for (const char* form : forms) made.emplace(form, keyword);
    }
    return made;
  }();
  return index;
}

// Guards the instance count, so that the table is built and emptied only
// while no other StackIO is being made or destroyed.
std::mutex& instancesMutex() {
  // A function-local static is built on first use, so the mutex exists even for a StackIO made
  // while static objects are still being built.
  static std::mutex mutex;
  return mutex;
}

using detail::kEscapes;

}  // namespace

// Filled only while at least one StackIO is alive; getKeyword and getString read it without the
// mutex.
std::map<StackIO::Keyword, std::vector<std::string>> StackIO::__keywordMap;
int StackIO::__numInstances = 0;

// 1.03 is only the starting value: readOpened sets 1.0 before every read.
StackIO::StackIO() : numFatalErrors_(0), fileFormatVersion_(1.03f) {
  // The count check and the build run under the same lock, so two first constructors on different
  // threads cannot both build the table, and none can use a half-built one.
  const std::lock_guard<std::mutex> lock(instancesMutex());
  if (__numInstances == 0) buildKeywordMap();
  ++__numInstances;
}

StackIO::~StackIO() {
  const std::lock_guard<std::mutex> lock(instancesMutex());
  // The count is lowered and tested under the lock, so a constructor on another thread waits
  // instead of meeting a table that is being emptied.
  if (--__numInstances == 0) eraseKeywordMap();
}

bool StackIO::ensureFileFormatVersion(float v) const {
  // The comparison is done in double with a margin of 0.00001, so a version read as the float
  // 1.01f still passes a test for 1.01f. For example, version 1.0 tested against 1.01 gives
  // 1.00001 < 1.01, which is false and selects the older rules; version 1.03 passes.
  return static_cast<double>(fileFormatVersion_) + 0.00001 >= static_cast<double>(v);
}

StackIO::Keyword StackIO::getKeyword(std::string_view text) {
  // The index holds the spellings the table is built from; without the
  // table the lookups find nothing.
  if (__keywordMap.empty()) return Keyword::None;
  const auto& index = keywordIndex();
  const auto found = index.find(text);
  return found == index.end() ? Keyword::None : found->second;
}

std::string StackIO::getString(const Keyword& keyword) {
  // front() assumes at least one spelling: every table entry has one, and None has no entry, so it
  // yields the empty text.
  const auto found = __keywordMap.find(keyword);
  return found == __keywordMap.end() ? std::string() : found->second.front();
}

void StackIO::replace(std::string& text, const std::string& from, const std::string& to) {
  // With an empty `from`, find would match at every position and the loop would never end.
  if (from.empty()) return;
  std::size_t at = text.find(from);
  // If there is nothing to replace, the text stays as it is and no new string is allocated.
  if (at == std::string::npos) return;
  std::string result;
  std::size_t done = 0;
  // Each search starts in the original text, just past the last match, so a `to` that contains
  // `from` is never scanned again. For example, replacing ";" by "__SC__" in "a;b;" gives
  // "a__SC__b__SC__" in a single pass.
  for (; at != std::string::npos; at = text.find(from, done)) {
    result.append(text, done, at - done);
    result += to;
    done = at + from.size();
  }
  // This copies the tail after the last match; when the text ends with a match, the tail is empty.
  result.append(text, done, std::string::npos);
  text = std::move(result);
}

std::string StackIO::exportString(const std::string& text) {
  std::string escaped = text;
  // Each character is replaced in turn, and importString undoes them in the same order. A text
  // that already holds an escape word, such as "__SC__", therefore comes back as ";".
  // stackFileHoldsText refuses such texts for this reason.
  for (const auto& [character, word] : kEscapes) replace(escaped, character, word);
  return escaped;
}

std::string StackIO::importString(std::string_view text) {
  std::string plain(text);
  for (const auto& [character, word] : kEscapes) replace(plain, word, character);
  return plain;
}

void StackIO::buildKeywordMap() {
  for (int code = 0; code < static_cast<int>(Keyword::None); ++code) {
    const auto& [keyword, forms] = keywordForms(code);
    // assign makes a fresh copy of the spellings, so building the table a second time leaves no
    // spelling twice.
    __keywordMap[keyword].assign(forms.begin(), forms.end());
  }
}

void StackIO::eraseKeywordMap() { __keywordMap.clear(); }

namespace {

// The lines a log keeps besides those of kept statements: one that ends
// a reading, one that refuses a file, and the count.
constexpr std::size_t kClosingLines = 3;
// "… and ", 20 digits at most, " more rejected statements".
constexpr std::size_t kCountLineBytes = 64;
// "Error: ", a path, ": ", a reason of at most 64 bytes, ".".
constexpr std::size_t kRoomLineBytes = PATH_MAX + 128;

}  // namespace

void StackIO::takeLogRoom() {
  // The log gets room for 1000 rejection lines, 1000 fatal lines and 3 closing lines, 2003 places
  // in all. The later push_back and emplace_back calls in a read therefore never need to
  // reallocate.
  log_.reserve(kMaxLogLines + kMaxFatalLines + kClosingLines);
  fatalLines_.reserve(kMaxFatalLines + kClosingLines);
  countLine_.reserve(kCountLineBytes);
  // This reserves PATH_MAX + 128 bytes, enough for "Error: ", a path, ": ", a reason of at most 64
  // bytes and ".".
  roomLine_.reserve(kRoomLineBytes);
}

void StackIO::clearLog() {
  // The count line, when logged, is the last.
  if (countLogged_) countLine_.swap(log_.back());
  // The room line is found by its index, which prependFatalLine keeps up to date. Swapping it back
  // returns the reserved buffer to roomLine_ instead of letting log_.clear() free it.
  if (roomLineAt_ != kNotLogged) roomLine_.swap(log_[roomLineAt_]);
  countLogged_ = false;
  roomLineAt_ = kNotLogged;
  // clear() keeps the vector's capacity, so the room taken by takeLogRoom serves the next read as
  // well.
  log_.clear();
  fatalLines_.clear();
  rejectionLines_ = 0;
  omittedLines_ = 0;
  numFatalErrors_ = 0;
}

bool StackIO::keepsRejection() {
  // Only lines of rejections without a fatal error count against this limit; fatal lines have
  // their own limit in keepsFatalLine.
  if (rejectionLines_ < kMaxLogLines) {
    ++rejectionLines_;
    return true;
  }
  ++omittedLines_;
  return false;
}

bool StackIO::keepsFatalLine() {
  // The size counts every fatal line, including lines that end or refuse a reading, so those also
  // use up the 1000 places.
  if (fatalLines_.size() < kMaxFatalLines) return true;
  ++omittedLines_;
  return false;
}

void StackIO::appendFatalLine(std::string line) {
  log_.push_back(std::move(line));
  // The position is that of the line just pushed, which is the last one.
  fatalLines_.push_back(log_.size() - 1);
}

void StackIO::prependFatalLine(std::string line) {
  log_.insert(log_.begin(), std::move(line));
  // Inserting at the front moves every line down by one place, so every stored position must grow
  // by one, the room line's included. This costs O(n), but it happens at most once per read.
  for (std::size_t& at : fatalLines_) ++at;
  fatalLines_.insert(fatalLines_.begin(), 0);
  if (roomLineAt_ != kNotLogged) ++roomLineAt_;
}

void StackIO::appendFatalLineInRoom(std::string_view file, std::string_view what) {
  constexpr std::string_view kCut = "\u2026";
  // The bytes of the line other than the file name. For example, a 43-byte `what` gives 7 + 2 + 43
  // + 1 = 53.
  const std::size_t fixed = std::strlen("Error: ") + std::strlen(": ") + what.size() + 1;
  // The room left for the file name is the reserved capacity minus the fixed part, held at 0 when
  // the fixed part is larger, so the line never grows past the buffer.
  const std::size_t room = roomLine_.capacity() - std::min(roomLine_.capacity(), fixed);
  roomLine_.assign("Error: ");
  if (file.size() <= room) {
    roomLine_.append(file);
  } else {
    // A name that is too long is cut to a prefix chosen by detail::characterPrefix, leaving space
    // for the "…" marker.
    roomLine_.append(file.substr(0, detail::characterPrefix(file, room - std::min(room, kCut.size()))))
        .append(kCut);
  }
  roomLine_.append(": ").append(what).append(".");
  // A default-constructed string allocates nothing, and the place in log_ was reserved. Swapping
  // then moves the filled buffer into the log without copying it.
  log_.emplace_back();
  log_.back().swap(roomLine_);
  // The position is kept so that prependFatalLine can shift it and clearLog can take the buffer
  // back.
  roomLineAt_ = log_.size() - 1;
  fatalLines_.push_back(roomLineAt_);
}

void StackIO::closeLog() {
  // With no line left out, nothing is appended and the count line keeps its room.
  if (omittedLines_ == 0) return;
  countLine_.assign("\u2026 and ");
  detail::appendInteger(countLine_, static_cast<long long>(omittedLines_));
  // For example, 2500 lines left out give "… and 2500 more rejected statements", while 1 gives the
  // singular.
  countLine_.append(omittedLines_ == 1 ? " more rejected statement" : " more rejected statements");
  log_.emplace_back();
  // As in appendFatalLineInRoom, the swap moves the reserved buffer into a reserved place, so
  // closing the log needs no memory.
  log_.back().swap(countLine_);
  countLogged_ = true;
}
