// An operation that the element type does not support.
#include "foundation/typeerror.h"

TypeError::TypeError() { setWhat("Undocumented type error"); }
