// Numbers shown in and read from the line edits of the property editors.
//
// Internal to app/.
#pragma once

#include <QString>

namespace detail {

// The value in the general format with 6 significant digits: fixed
// notation from 0.0001 up to 1000000, exponent notation otherwise,
// trailing zeros dropped ("0.123457", "1e-05", "1e+06"); "." as the
// decimal point whatever the locale.
QString numberText(float value);

// The text read as a number ("." as the decimal point, blanks around it
// allowed); false when it is none, or not finite as a float (beyond the
// float range, "inf", "nan"); `value` is then 0.
bool readNumber(const QString& text, float& value);

}  // namespace detail
