// Number texts of the property editors.
#include "app/widgets/vdxnumbertext.h"

#include <cmath>
#include <limits>

namespace detail {

QString numberText(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

bool readNumber(const QString& text, float& value) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  ok = ok && std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
  value = ok ? static_cast<float>(number) : 0.0f;
  return ok;
}

}  // namespace detail
