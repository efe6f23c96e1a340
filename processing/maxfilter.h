// MaxFilter<T>: the sliding maximum over a square or cube, the flat
// grey-level dilatation of the spot extraction's top-hat.
#pragma once

#include "processing/extremumfilter.h"

// The largest element of the (2h + 1)-wide square or cube around each
// element, clipped to the raster, in place; masks, ties, NaN, progress and
// cost as ExtremumFilter tells. Half size 1 after construction, ball mode
// not accepted.
template <class T>
class MaxFilter : public ExtremumFilter<T, ExtremumKind::Maximum> {
 public:
  MaxFilter();
  ~MaxFilter() override;
};
