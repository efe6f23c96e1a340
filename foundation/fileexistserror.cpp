// A write refused because the file it would replace is there.
#include "foundation/fileexistserror.h"

FileExistsError::FileExistsError() { setWhat("Undocumented file exists error"); }
