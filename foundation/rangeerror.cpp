// An index or an order outside its range.
#include "foundation/rangeerror.h"

RangeError::RangeError() { setWhat("Undocumented range error"); }
