// The cut of texts shown from a stack, and the tool tips that show them.
#include "app/core/vdxshowntext.h"

#include <QStringView>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstddef>

namespace {

// The bytes of the character at the start of `bytes` (not empty): those of
// its sequence, else 1 (Qt shows one replacement character for each byte
// of anything else).
std::size_t characterBytes(std::string_view bytes) {
  char32_t code = 0;
  return std::max<std::size_t>(VDXShownText::decode(bytes, code), 1);
}

// Where a tool tip may break a line without showing anything.
constexpr char16_t kPlaceToBreak = u'\u200b';
// The longest run without a place to break, in UTF-16 units, that a tool
// tip keeps as it is: shorter than its line (80 "x" wide) even in
// characters twice as wide as "x".
constexpr qsizetype kUnbrokenRun = 32;

}  // namespace

std::size_t VDXShownText::decode(std::string_view utf8, char32_t& code) {
  const auto lead = static_cast<unsigned char>(utf8.front());
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (utf8.size() < length) return 0;
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[k]);
    if ((next & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  // The least code of each length: a smaller one is an overlong form.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < kLeast[length] || value > 0x10FFFF || surrogate) return 0;
  code = value;
  return length;
}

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

QStringList VDXShownText::listed(const QStringList& entries) {
  if (entries.size() <= kListedEntries) return entries;
  QStringList shown = entries.first(kListedEntries);
  shown.append(QStringLiteral("and %1 more").arg(entries.size() - kListedEntries));
  return shown;
}

QString VDXShownText::toolTip(const QString& text) {
  if (text.isEmpty()) return text;
  QString shown;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype from = 0, to = breaks.toNextBoundary(); to != -1;
       from = to, to = breaks.toNextBoundary()) {
    if (to - from <= kUnbrokenRun) {
      shown += QStringView(text).sliced(from, to - from);
      continue;
    }
    characters.setPosition(from);
    for (qsizetype at = from, next = characters.toNextBoundary(); next != -1 && next <= to;
         at = next, next = characters.toNextBoundary()) {
      shown += QStringView(text).sliced(at, next - at);
      if (next < to) shown += QChar(kPlaceToBreak);
    }
  }
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped() +
         QStringLiteral("</p>");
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
