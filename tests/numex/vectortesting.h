// Helpers of the vector and matrix tests: element lists and error
// expectations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/exception.h"
#include "numex/borrowedvector.h"
#include "numex/numexvector.h"
#include "support/expecterror.h"
#include "support/vectorelements.h"

// Equal elements where NaN matches NaN and the sign of zero counts.
template <class T>
bool sameElements(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(a[i]) && std::isnan(b[i])) continue;
      if (std::signbit(a[i]) != std::signbit(b[i])) return false;
    }
    if (!(a[i] == b[i])) return false;
  }
  return true;
}
