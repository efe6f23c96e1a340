// A call that the object's state forbids.
#include "foundation/usageerror.h"

UsageError::UsageError() { setWhat("Undocumented usage error"); }
