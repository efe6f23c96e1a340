// ShapeTextWriter<T>: locale-free number formatting with block output.
#include "geometry/shapetextwriter.h"

#include <charconv>
#include <locale>
#include <type_traits>

#include "foundation/elementtypes.h"

namespace {

// Large enough for one number in any format written here.
constexpr int kNumberCapacity = 64;
// Buffered text is handed to the stream once it reaches 65536 bytes.
constexpr std::size_t kBlockSize = 1 << 16;

// True when operator<< would print numbers as %g with precision 6.
bool hasDefaultFormatting(const std::ostream& os) {
  // Any of these flags changes how a number prints. Only dec may be set, and together with
  // precision 6, width 0 and the classic locale, to_chars reproduces operator<< output exactly.
  const std::ios_base::fmtflags significant = std::ios_base::floatfield | std::ios_base::showpos |
                                              std::ios_base::showpoint | std::ios_base::uppercase |
                                              std::ios_base::basefield | std::ios_base::showbase;
  return (os.flags() & significant) == std::ios_base::dec && os.precision() == 6 &&
         os.width() == 0 && os.getloc() == std::locale::classic();
}

// What operator<< prints for a coordinate: float goes through double.
template <class T>
auto printable(T value) {
  // Promoting float to double gives to_chars the same value operator<< formats.
  if constexpr (std::is_same_v<T, float>) {
    return static_cast<double>(value);
  } else {
    return value;
  }
}

template <class U>
void appendNumber(std::string& buffer, U value) {
  char text[kNumberCapacity];
  std::to_chars_result result;
  if constexpr (std::is_integral_v<U>) {
    result = std::to_chars(text, text + kNumberCapacity, value);
  } else {
    // General format with precision 6 is %g at the default precision: 0.1234567 becomes
    // "0.123457".
    result = std::to_chars(text, text + kNumberCapacity, value, std::chars_format::general, 6);
  }
  buffer.append(text, result.ptr);
}

}  // namespace

template <class T>
ShapeTextWriter<T>::ShapeTextWriter(std::ostream& os)
    : os_(os), direct_(!hasDefaultFormatting(os)) {
  // The reserve adds slack for the numbers appended after the threshold, before text() next checks
  // it.
  if (!direct_) buffer_.reserve(kBlockSize + kNumberCapacity * 4);
}

template <class T>
void ShapeTextWriter<T>::integer(int value) {
  if (direct_) {
    os_ << value;
  } else {
    // Numbers never trigger a hand-over; only text() tests the threshold, so the buffer can pass
    // kBlockSize by the numbers written since.
    appendNumber(buffer_, value);
  }
}

template <class T>
void ShapeTextWriter<T>::number(T value) {
  if (direct_) {
    os_ << printable(value);
  } else {
    appendNumber(buffer_, printable(value));
  }
}

template <class T>
void ShapeTextWriter<T>::text(const char* text) {
  if (direct_) {
    os_ << text;
    return;
  }
  buffer_ += text;
  if (buffer_.size() >= kBlockSize) {
    os_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
}

template <class T>
void ShapeTextWriter<T>::header(int value) {
  text("# ");
  integer(value);
  text("\n");
}

template <class T>
void ShapeTextWriter<T>::vertexLine(const Vector<T>& vertex, int space) {
  for (int k = 0; k < space; ++k) {
    number(vertex[k]);
    // A blank follows each coordinate but the last, and a line feed follows the last; space 0
    // writes nothing.
    text(k + 1 < space ? " " : "\n");
  }
}

template <class T>
void ShapeTextWriter<T>::finish() {
  if (!buffer_.empty()) os_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  // Cleared, so a second finish() hands nothing over twice.
  buffer_.clear();
  os_.flush();
}

#define VELDRA_INSTANTIATE(T) template class ShapeTextWriter<T>;
VELDRA_SHAPE_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
