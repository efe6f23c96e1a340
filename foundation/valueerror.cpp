// An argument with an invalid value.
#include "foundation/valueerror.h"

ValueError::ValueError() { setWhat("Undocumented value error"); }
