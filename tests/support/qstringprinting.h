// GoogleTest prints Qt strings as text, so that a failed comparison of
// QString or QStringList values shows the words, not their UTF-16 bytes.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
