// Whether a stack description file can hold a text: the test that every
// entry field for a name, an annotation or a file name applies before it
// takes the text, so that a stack never holds what its save would refuse.
#pragma once

#include <string_view>

// True when `text`, written as a quoted text argument of a statement (with
// StackIO's escapes), reads back as exactly `text` under the reader's rules:
// the rule by which StackWriter refuses a text. Texts the format cannot
// hold are those with a tab, carriage return, vertical tab or form feed,
// with a leading blank or a run of blanks (the reader collapses white
// space), and those holding a literal escape word ("__NL__", "__SC__",
// "__DQ__", "__HS__") or forming one once escaped (as "__SC" before a line
// feed). ";", double quotes, "#", line feeds, a trailing blank and any
// other byte are held. O(length); the text is followed piece by piece, so
// that a text of hundreds of MB takes a few hundred kB beside it.
bool stackFileHoldsText(std::string_view text);
