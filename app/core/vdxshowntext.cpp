// The cut of texts shown from a stack.
#include "app/core/vdxshowntext.h"

#include <cstddef>

namespace {

// The bytes of the character at the start of `bytes` (not empty): the
// length of a whole and shortest UTF-8 sequence of a Unicode scalar value,
// else 1 (Qt shows one replacement character for each byte of anything
// else).
std::size_t characterBytes(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0xC2 || lead > 0xF4) return 1;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (bytes.size() < length) return 1;
  char32_t code = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0u) != 0x80u) return 1;
    code = (code << 6) | (next & 0x3Fu);
  }
  // The least code of each length: a smaller one is an overlong form.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < kLeast[length] || code > 0x10FFFF || surrogate ? 1 : length;
}

}  // namespace

std::string_view VDXShownText::prefix(std::string_view utf8, qsizetype characters) {
  std::size_t end = 0;
  for (qsizetype counted = 0; counted < characters && end < utf8.size(); ++counted)
    end += characterBytes(utf8.substr(end));
  return utf8.substr(0, end);
}

QString VDXShownText::cut(std::string_view utf8, qsizetype characters) {
  const std::string_view shown = prefix(utf8, characters);
  QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  if (shown.size() < utf8.size()) text += QChar(kCutMark);
  return text;
}

QString VDXShownText::cut(const QString& text, qsizetype characters) {
  // Each character is one or two code units: a text of no more units fits.
  if (text.size() <= characters) return text;
  qsizetype end = 0;
  for (qsizetype counted = 0; counted < characters && end < text.size(); ++counted) {
    const bool pair =
        text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    end += pair ? 2 : 1;
  }
  if (end == text.size()) return text;
  return text.left(end) + QChar(kCutMark);
}
