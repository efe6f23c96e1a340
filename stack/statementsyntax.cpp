// Lexical rules of stack description files.
#include "stack/statementsyntax.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <streambuf>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace detail {

namespace {

// Numbers are read as the classic locale writes them, without switching the
// process locale (other threads read images meanwhile).
locale_t classicLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// The characters a stream buffer holds ahead of its reading position,
// scanned in place and taken at once, as the library's own getline does:
// reading them one call at a time costs several times more. A pointer to a
// protected member, named through this class, may be applied to any
// stream buffer.
class BufferedText : public std::streambuf {
 public:
  static const char* first(std::streambuf& buffer) { return (buffer.*&BufferedText::gptr)(); }
  static const char* last(std::streambuf& buffer) { return (buffer.*&BufferedText::egptr)(); }
  // n: at most last - first.
  static void take(std::streambuf& buffer, int n) { (buffer.*&BufferedText::gbump)(n); }
};

// The first line feed or carriage return of [first, last), else last: one
// pass, so that a line costs its own length whichever end it has (a search
// for one end and then for the other before it would scan all the text
// ahead of a CR-only line, all of a string stream's text).
const char* lineEnd(const char* first, const char* last) {
#if defined(__SSE2__)
  // Sixteen bytes at a time, as fast as memchr on lines of some dozens of
  // bytes, the stack files' usual.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; last - first >= 16; first += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const int ends =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
    if (ends != 0) return first + __builtin_ctz(static_cast<unsigned int>(ends));
  }
#endif
  while (first != last && *first != '\n' && *first != '\r') ++first;
  return first;
}

bool hasText(const std::string& text) {
  for (const char c : text)
    if (!isStatementSpace(c)) return true;
  return false;
}

}  // namespace

bool readLine(std::istream& in, std::string& line, std::uint64_t& consumed) {
  line.clear();
  const std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf& buffer = *in.rdbuf();
  constexpr int kEnd = std::char_traits<char>::eof();
  bool any = false;
  bool atEnd = false;
  try {
    for (;;) {
      // Fills the buffer when it is empty.
      if (buffer.sgetc() == kEnd) {
        atEnd = true;
        break;
      }
      any = true;
      const char* const first = BufferedText::first(buffer);
      // At most what a buffer's int position can take at once: a stream
      // whose buffer holds the whole text (a string's) may hold more.
      const char* const last =
          first + std::min<std::ptrdiff_t>(BufferedText::last(buffer) - first, INT_MAX);
      if (first == last) {
        // A buffer that holds nothing ahead: a character at a time.
        const char c = static_cast<char>(buffer.sbumpc());
        ++consumed;
        if (c == '\n' || c == '\r') {
          if (c == '\r' && buffer.sgetc() == '\n') consumed += buffer.sbumpc() != kEnd;
          break;
        }
        line += c;
        continue;
      }
      const char* const end = lineEnd(first, last);
      line.append(first, end);
      if (end == last) {
        BufferedText::take(buffer, static_cast<int>(end - first));
        consumed += static_cast<std::uint64_t>(end - first);
        continue;
      }
      // Taken before the buffer is filled again, which may overwrite it.
      const char ending = *end;
      BufferedText::take(buffer, static_cast<int>(end - first) + 1);
      consumed += static_cast<std::uint64_t>(end - first) + 1;
      if (ending == '\r' && buffer.sgetc() == '\n') consumed += buffer.sbumpc() != kEnd;
      break;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A read error, as the stream's own reads take it: the stream is bad,
    // and says so by its exception when asked to.
    in.setstate(std::ios::badbit);
    return false;
  }
  if (atEnd) in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
  return any;
}

StatementAssembler::Outcome StatementAssembler::next(std::istream& in, std::string& statement,
                                                     std::uint64_t& consumed) {
  statement.clear();
  while (readLine(in, line_, consumed)) {
    const std::size_t hash = line_.find('#');
    std::size_t kept = line_.size();
    if (hash != std::string::npos) kept = hash == 0 ? 0 : hash - 1;
    const bool ends = std::memchr(line_.data(), ';', kept) != nullptr;
    if (statement.empty()) {
      line_.resize(kept);
      statement.swap(line_);
    } else {
      statement.append(line_, 0, kept);
    }
    if (!ends) continue;
    normaliseStatement(statement);
    if (!statement.empty()) return Outcome::Statement;
  }
  return hasText(statement) ? Outcome::Unterminated : Outcome::End;
}

void normaliseStatement(std::string& statement) {
  std::size_t out = 0;
  bool blank = false;
  for (const char c : statement) {
    if (isStatementSpace(c)) {
      blank = out > 0;
      continue;
    }
    if (blank) statement[out++] = ' ';
    blank = false;
    statement[out++] = c;
  }
  statement.resize(out > 0 ? out - 1 : 0);
}

bool parseInteger(std::string_view text, int& value) {
  const char* first = text.data();
  const char* const last = first + text.size();
  // strtol's optional "+", which from_chars does not take.
  if (first != last && *first == '+') {
    ++first;
    if (first == last || *first < '0' || *first > '9') return false;
  }
  long long wide = 0;
  const auto result = std::from_chars(first, last, wide);
  if (result.ec != std::errc() || wide < INT_MIN || wide > INT_MAX) return false;
  value = static_cast<int>(wide);
  return true;
}

bool parseReal(std::string_view text, double& value) {
  // strtod reads up to a terminating zero.
  const std::string terminated(text);
  char* end = nullptr;
  const double parsed = ::strtod_l(terminated.c_str(), &end, classicLocale());
  if (end == terminated.c_str() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::size_t characterPrefix(std::string_view text, std::size_t bound) {
  if (text.size() <= bound) return text.size();
  std::size_t end = bound;
  const auto continues = [&text](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  for (int back = 0; back < 3 && end > 0 && continues(end); ++back) --end;
  return end;
}

std::string quotedPart(std::string_view text, std::size_t bound) {
  if (text.size() <= bound) return std::string(text);
  std::string cut(text.substr(0, characterPrefix(text, bound)));
  cut += "\u2026";
  return cut;
}

void appendReal(std::string& out, float value) {
  char buffer[64];
  for (int digits = 6;; ++digits) {
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                       std::chars_format::general, digits);
    float back = 0.0f;
    std::from_chars(buffer, written.ptr, back);
    if (digits == 9 || back == value || std::isnan(value)) {
      out.append(buffer, written.ptr);
      return;
    }
  }
}

void appendReal(std::string& out, double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

void appendFixed2(std::string& out, float value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                     std::chars_format::fixed, 2);
  out.append(buffer, written.ptr);
}

void appendInteger(std::string& out, long long value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

}  // namespace detail
