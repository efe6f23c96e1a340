// VDXShownText: texts that come from a stack (names, annotations, the
// reader's log) cut to a length that widgets lay out at once, and tool tips
// that show such a text as it is.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <string_view>

// Qt shapes a paragraph whole before it shows any of it: a name or an
// annotation of a hundred million characters (a stack file may hold one)
// takes a minute and gigabytes, and longer ones make the shaping fail and
// bring the program down. Every text taken from a stack therefore reaches
// a widget through here:
// - whole when it has at most the bound's number of characters (Unicode
//   code points);
// - otherwise its first `bound` characters followed by the mark "…"
//   (U+2026).
// A cut falls between characters, never inside a UTF-8 sequence or a UTF-16
// surrogate pair. In UTF-8, each byte that starts no whole and shortest
// sequence of a character (a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate) counts as one character,
// as Qt shows one replacement character for each; so a character takes at
// most 4 bytes and only the part shown is ever decoded: the cost
// follows the bound, not the text.
//
// The bounds: Qt wraps a word too long for its line anywhere, at a cost
// that grows faster than the word (in the sanitizer build a word of 16,384
// characters takes a tenth of a second to lay out, one of 262,144 twelve
// seconds), so a text of a bound's length lays out at once whatever it
// holds.
//
// The cut is for the eyes only: stacks keep their texts whole, and a widget
// that shows a cut text never hands it back as the object's text (the
// annotation dialog refuses to edit such a text; lists and menus keep the
// object beside the name they show, the name box gives back the name it
// was given). Any thread.
class VDXShownText {
 public:
  // A name on one line: a stack, section, model or pose, a window title,
  // a list row, a table cell, a status bar field.
  static constexpr qsizetype kNameLength = 256;
  // One line of a log, of which a dialog shows dozens at once.
  static constexpr qsizetype kLineLength = 2048;
  // A text of several lines: an annotation (about five pages), a message.
  static constexpr qsizetype kTextLength = 16384;
  // What ends a cut text.
  static constexpr char16_t kCutMark = u'\u2026';
  // The entries a message lists, one a line, so that its box fits on the
  // screen (spot extraction may make a point model per spot, a moved
  // images folder refuse every section).
  static constexpr qsizetype kListedEntries = 20;

  static QString name(std::string_view utf8) { return cut(utf8, kNameLength); }
  static QString name(const QString& text) { return cut(text, kNameLength); }
  static QString text(std::string_view utf8) { return cut(utf8, kTextLength); }
  static QString text(const QString& text) { return cut(text, kTextLength); }

  // The text whole when it has at most `characters` characters, else its
  // first `characters` characters and kCutMark. `characters` >= 0.
  static QString cut(std::string_view utf8, qsizetype characters);
  static QString cut(const QString& text, qsizetype characters);

  // The item data role under which a list or table item that shows a text
  // cut (showName) keeps it whole. An item shown whole keeps no second
  // copy: a table may hold millions of cells.
  static constexpr int kWholeNameRole = Qt::UserRole + 1;

  // Shows `text` in a list or table item (QListWidgetItem,
  // QTableWidgetItem) as name() cuts it, keeping it whole when cut.
  template <class Item>
  static void showName(Item& item, const QString& text) {
    const QString shown = name(text);
    item.setText(shown);
    if (shown != text)
      item.setData(kWholeNameRole, text);
    else if (item.data(kWholeNameRole).isValid())
      item.setData(kWholeNameRole, QVariant());
  }
  // The text an item was given by showName, whole; for an item not set by
  // it, its text.
  template <class Item>
  static QString wholeName(const Item& item) {
    const QVariant whole = item.data(kWholeNameRole);
    return whole.isValid() ? whole.toString() : item.text();
  }

  // The first kListedEntries of `entries`, then "and N more" for the rest.
  static QStringList listed(const QStringList& entries);

  // The tool tip that shows `text` as it is, whatever it holds. Qt takes a
  // tool tip for markup when its first line holds a tag or an entity, and
  // shows a plain one on one line however long, past the screen's edge.
  // This one is markup that shows the text as typed (tags, entities, runs
  // of blanks, line breaks), which Qt wraps to lines of at most 80 "x"
  // wide, so that it fits on any screen. A line breaks only at a place to
  // break (after a blank, a hyphen, ...): a run of more than 32 UTF-16
  // units without one gets one between each two of its characters, a
  // zero-width space, which shows nothing. The text shows whole: cut it
  // first (name(), text()). Empty for an empty text (no tool tip). Cost
  // linear in the text's length.
  static QString toolTip(const QString& text);

  // The bytes of the whole and shortest UTF-8 sequence of a Unicode scalar
  // value at the start of `utf8` (not empty), its value then in `code`; 0
  // when none starts there.
  static std::size_t decode(std::string_view utf8, char32_t& code);

  // The first `characters` characters of `utf8`, all of it when it has no
  // more; for callers that show the bytes their own way.
  static std::string_view prefix(std::string_view utf8, qsizetype characters);
  // Whether `utf8` has at most `characters` characters: shown whole.
  static bool fits(std::string_view utf8, qsizetype characters) {
    return prefix(utf8, characters).size() == utf8.size();
  }
};
