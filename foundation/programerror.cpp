// An internal inconsistency or a missing implementation.
#include "foundation/programerror.h"

ProgramError::ProgramError() { setWhat("Undocumented program error"); }
