// The iteration count of repeatable filters.
#include "image/iteratedfilter.h"

IteratedFilter::IteratedFilter() { setNumIterations(1); }

IteratedFilter::~IteratedFilter() = default;
