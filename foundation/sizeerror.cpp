// Operand sizes that do not match, or an empty operand.
#include "foundation/sizeerror.h"

SizeError::SizeError() { setWhat("Undocumented size error"); }
