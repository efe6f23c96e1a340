// Depth texts of the panorama.
#include "app/views/vdxdepthtext.h"

#include <limits>

#include "stack/stack.h"
#include "stack/stackslice.h"

namespace detail {

namespace {

// The 6 significant digits depths have always been shown with, and the
// digits beyond which two floats never read alike.
constexpr int kFewestDepthDigits = 6;
constexpr int kMostDepthDigits = std::numeric_limits<float>::max_digits10;

QString generalText(float value, int digits) {
  return QString::number(static_cast<double>(value), 'g', digits);
}

}  // namespace

QString depthText(const std::vector<float>& depths, std::size_t index) {
  const auto readsAsNeighbour = [&](const QString& text, int digits) {
    return (index > 0 && generalText(depths[index - 1], digits) == text) ||
           (index + 1 < depths.size() && generalText(depths[index + 1], digits) == text);
  };
  int digits = kFewestDepthDigits;
  QString text = generalText(depths[index], digits);
  while (digits < kMostDepthDigits &&
         (text.contains(QLatin1String("e+")) || readsAsNeighbour(text, digits)))
    text = generalText(depths[index], ++digits);
  return text;
}

QString depthText(const StackSlice& s) {
  const Stack* const stack = s.getStack();
  const int index = stack == nullptr ? -1 : stack->findSlice(s);
  if (index < 0) return depthText({s.getAbsolutePosition()}, 0);
  return depthText(stack->resolvePositions().absolute, static_cast<std::size_t>(index));
}

}  // namespace detail
