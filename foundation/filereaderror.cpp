// A file that cannot be opened or read.
#include "foundation/filereaderror.h"

FileReadError::FileReadError() { setWhat("Undocumented file read error"); }
