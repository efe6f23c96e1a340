// A file whose content is not in the expected format.
#include "foundation/fileformaterror.h"

FileFormatError::FileFormatError() { setWhat("Undocumented file format error"); }
