// A numerically impossible request (a singular system, a zero divisor).
#include "foundation/matherror.h"

MathError::MathError() { setWhat("Undocumented mathematical error"); }
