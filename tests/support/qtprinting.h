// GoogleTest prints Qt values as text, so that a failed comparison of
// strings, string lists or colours shows words and "#rrggbb", not their
// bytes.
#pragma once

#include <QColor>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor& color, std::ostream* os) {
  *os << color.name().toStdString();
}
