// ShapeTextReader: tokens, header pairs and coordinates of shape files.
#include "geometry/shapetextreader.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>
#include <utility>

#include "foundation/elementtypes.h"
#include "foundation/fileformaterror.h"

namespace {

// No number of the file needs more; a longer run is not a number anyway.
constexpr std::size_t kMaxTokenLength = 256;

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The "C" locale, for the one parse that goes through the C library.
locale_t classicLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// A long double that from_chars refuses as out of range although it lies
// in the subnormal range: the library's long double parse reports every
// underflow, also one that still has a value. The writers print the
// smallest normal and the subnormals with six digits, which can land
// there, and what they write must read back. Zero (a value below every
// subnormal) and overflow stay refused, as for the other types.
bool parseSubnormal(const char* first, const char* last, long double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  const long double parsed = ::strtold_l(text.c_str(), &end, classicLocale());
  if (end != text.c_str() + text.size() || parsed == 0.0L || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// Parses the whole text as a T; false when it is not one or is out of range.
template <class T>
bool parse(const std::string& text, T& value) {
  const char* first = text.data();
  const char* const last = first + text.size();
  if (first != last && *first == '+') ++first;
  std::from_chars_result result;
  if constexpr (std::is_integral_v<T>) {
    result = std::from_chars(first, last, value);
  } else {
    result = std::from_chars(first, last, value, std::chars_format::general);
    if constexpr (std::is_same_v<T, long double>) {
      if (result.ec == std::errc::result_out_of_range && result.ptr == last)
        return parseSubnormal(first, last, value);
    }
  }
  return first != last && result.ec == std::errc() && result.ptr == last;
}

}  // namespace

ShapeTextReader::ShapeTextReader(std::istream& is, std::string where)
    : buffer_(is.rdbuf()), where_(std::move(where)) {}

void ShapeTextReader::fail() const {
  throwError<FileFormatError>(where_, "Invalid shape description format");
}

bool ShapeTextReader::skipBlanks() {
  if (buffer_ == nullptr) return false;
  int c = buffer_->sgetc();
  while (c != std::char_traits<char>::eof() && isBlank(c)) c = buffer_->snextc();
  return c != std::char_traits<char>::eof();
}

bool ShapeTextReader::atEnd() { return !skipBlanks(); }

bool ShapeTextReader::hasRoomFor(long long tokens) {
  if (tokens <= 0 || buffer_ == nullptr) return true;
  const auto here = buffer_->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return true;
  const auto end = buffer_->pubseekoff(0, std::ios::end, std::ios::in);
  buffer_->pubseekpos(here, std::ios::in);
  if (end == std::streampos(-1)) return true;
  const long long remaining = static_cast<long long>(end - here);
  return remaining >= 2 * tokens - 1;
}

ShapeTextReader::Opening ShapeTextReader::opening(std::initializer_list<ShapeType> kinds) {
  const int code = header();
  const auto hasCode = [code](ShapeType kind) { return static_cast<int>(kind) == code; };
  if (std::none_of(kinds.begin(), kinds.end(), hasCode)) fail();
  return {code, count()};
}

const std::string& ShapeTextReader::token() {
  if (!skipBlanks()) fail();
  token_.clear();
  int c = buffer_->sgetc();
  while (c != std::char_traits<char>::eof() && !isBlank(c)) {
    if (token_.size() == kMaxTokenLength) fail();
    token_.push_back(static_cast<char>(c));
    c = buffer_->snextc();
  }
  return token_;
}

int ShapeTextReader::header() {
  char mark = 0;
  return header(mark);
}

int ShapeTextReader::header(char& mark) {
  if (!skipBlanks()) fail();
  mark = static_cast<char>(buffer_->sbumpc());
  int value = 0;
  if (!parse(token(), value)) fail();
  return value;
}

int ShapeTextReader::count() {
  const int value = header();
  if (value < 0) fail();
  return value;
}

template <class T>
T ShapeTextReader::coordinate() {
  T value{};
  if (!parse(token(), value)) fail();
  return value;
}

template <class T>
void ShapeTextReader::coordinates(long long count, std::vector<T>& values) {
  for (long long k = 0; k < count; ++k) values.push_back(coordinate<T>());
}

#define VELDRA_INSTANTIATE(T)                  \
  template T ShapeTextReader::coordinate<T>(); \
  template void ShapeTextReader::coordinates<T>(long long, std::vector<T>&);
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
