// The cut of texts shown from a stack: where it falls in UTF-8 and UTF-16,
// what counts as a character, and that a huge text costs what its shown
// part costs; the tool tips that show such texts.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <string>
#include <string_view>

#include "app/core/vdxshowntext.h"

namespace {

const QString kMark = QChar(VDXShownText::kCutMark);

// Each case: the text (UTF-8), the characters kept, what is shown.
struct CutCase {
  const char* name;
  std::string utf8;
  qsizetype characters;
  QString shown;
};

TEST(VDXShownText, CutsBetweenCharactersAndMarksTheCut) {
  const QString smiley = QString::fromUtf8("\xf0\x9f\x98\x80");  // U+1F600, a surrogate pair
  const CutCase cases[] = {
      {"empty", "", 3, ""},
      {"fits", "abc", 3, "abc"},
      {"one more", "abcd", 3, "abc" + kMark},
      {"none kept", "abc", 0, kMark},
      {"two-byte character at the cut", "ab\xc3\xa9z", 3, "ab" + QString(QChar(0xE9)) + kMark},
      {"three-byte character at the cut", "ab\xe2\x82\xacz", 3,
       QString::fromUtf8("ab\xe2\x82\xac") + kMark},
      {"four-byte character at the cut", "ab\xf0\x9f\x98\x80z", 3, "ab" + smiley + kMark},
      {"four-byte character fits", "ab\xf0\x9f\x98\x80", 3, "ab" + smiley},
      {"four-byte character past the cut", "ab\xf0\x9f\x98\x80", 2, "ab" + kMark},
      // Bytes of no whole and shortest sequence: one character each, as Qt
      // shows a replacement character for each.
      {"stray continuation bytes", "\x80\x80\x80\x80\x80", 2,
       QString::fromUtf8("\x80\x80") + kMark},
      {"sequence cut short", "a\xe2\x82z", 2, QString::fromUtf8("a\xe2") + kMark},
      {"sequence cut short at the end", "a\xe2\x82", 3, QString::fromUtf8("a\xe2\x82")},
      {"overlong form", "\xc0\xafz", 2, QString::fromUtf8("\xc0\xaf") + kMark},
      {"surrogate in UTF-8", "\xed\xa0\x80z", 3, QString::fromUtf8("\xed\xa0\x80") + kMark},
      {"bytes no character starts", "\xff\xfe\xfd", 2, QString::fromUtf8("\xff\xfe") + kMark},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VDXShownText::cut(c.utf8, c.characters), c.shown);
    // The same cut from the text decoded: a shown text cut again stays as
    // it is.
    const QString decoded = QString::fromStdString(c.utf8);
    EXPECT_EQ(VDXShownText::cut(decoded, c.characters), VDXShownText::cut(c.utf8, c.characters));
    EXPECT_EQ(VDXShownText::cut(c.shown, c.characters), c.shown);
  }
  // A high surrogate without its low half is one character of its own.
  const QString lone = QString(QChar(0xD83D)) + "ab";
  EXPECT_EQ(VDXShownText::cut(lone, 2), lone.left(2) + kMark);
  EXPECT_EQ(VDXShownText::cut("ab" + smiley + "c", 3), "ab" + smiley + kMark);
  EXPECT_EQ(VDXShownText::cut("ab" + smiley + "c", 2), "ab" + kMark);
}

// Names and texts keep their bounds; a text of ten million bytes is
// cut without being decoded whole.
TEST(VDXShownText, NamesAndTextsKeepTheirBoundsWhateverTheirLength) {
  const std::string huge(10'000'000, 'x');
  struct Bound {
    QString (*shown)(std::string_view);
    qsizetype characters;
  };
  for (const Bound& b : {Bound{&VDXShownText::name, VDXShownText::kNameLength},
                         Bound{&VDXShownText::text, VDXShownText::kTextLength}}) {
    SCOPED_TRACE(b.characters);
    const std::string fits(static_cast<std::size_t>(b.characters), 'x');
    EXPECT_EQ(b.shown(fits), QString::fromStdString(fits));
    EXPECT_EQ(b.shown(huge), QString::fromStdString(fits) + kMark);
  }
  EXPECT_EQ(VDXShownText::prefix(huge, 10), std::string_view(huge).substr(0, 10));
  EXPECT_EQ(VDXShownText::name(QString(300, QLatin1Char('n'))).size(),
            VDXShownText::kNameLength + 1);
}

// A tool tip shows its text as typed, its markup read back as plain text.
// Its lines break where the text has a place to break, and within a run too
// long for a line, between characters: never inside a pair of surrogates
// or between a letter and its accent.
TEST(VDXShownText, ToolTipsShowTheTextAndBreakOnlyBetweenCharacters) {
  const QString placeToBreak = QChar(0x200b);  // a zero-width space
  // U+1D400, a letter (emoji have places to break between them).
  const QString boldA = QString::fromUtf8("\xf0\x9d\x90\x80");
  struct Case {
    const char* name;
    QString text;
    bool broken;
  };
  const Case cases[] = {
      {"words, markup and lines", "<b>a</b> &amp; name of  blanks\nand lines", false},
      {"a run a line holds", "a " + QString(32, QLatin1Char('x')), false},
      {"a run too long", "a " + QString(33, QLatin1Char('x')), true},
      {"letters with accents", QString::fromUtf8("e\xcc\x81").repeated(40), true},
      {"surrogate pairs", boldA.repeated(40), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    document.setHtml(VDXShownText::toolTip(c.text));
    const QString shown = document.toPlainText();
    EXPECT_EQ(QString(shown).remove(placeToBreak), c.text);
    EXPECT_EQ(shown.contains(placeToBreak), c.broken);
    for (qsizetype k = shown.indexOf(placeToBreak); k != -1 && k + 1 < shown.size();
         k = shown.indexOf(placeToBreak, k + 1))
      EXPECT_FALSE(shown[k + 1].isMark() || shown[k + 1].isLowSurrogate()) << "at " << k;
  }
  EXPECT_EQ(VDXShownText::toolTip(""), "") << "no tool tip";
}

}  // namespace
