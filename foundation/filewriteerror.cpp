// A file that cannot, or may not, be written.
#include "foundation/filewriteerror.h"

FileWriteError::FileWriteError() { setWhat("Undocumented file write error"); }
